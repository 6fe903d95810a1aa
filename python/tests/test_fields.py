"""The stubs' Result, written by hand, against the module's, which is made from the one table of
fields (core/Answer.h)."""

import ast
import pathlib
import typing

import idquery

STUBS = pathlib.Path(idquery.__file__).with_name("__init__.pyi")


def stub_properties():
    """The Result properties of the stubs, in order: (name, annotation as written)."""
    tree = ast.parse(STUBS.read_text(encoding="utf-8"))
    result = next(n for n in tree.body if isinstance(n, ast.ClassDef) and n.name == "Result")
    return [
        (node.name, ast.unparse(node.returns))
        for node in result.body
        if isinstance(node, ast.FunctionDef) and any(
            isinstance(d, ast.Name) and d.id == "property" for d in node.decorator_list
        )
    ]


def test_the_stubs_name_every_field_in_order():
    assert tuple(name for name, _ in stub_properties()) == idquery.FIELDS


def test_the_stubs_give_each_field_the_type_of_its_values():
    for number in ("110101991301001", b"341302199001010011"):
        result = idquery.query(number)
        for name, annotation in stub_properties():
            value = getattr(result, name)
            if annotation == "AnyStr":
                assert type(value) is type(number), name
            elif annotation.startswith("Literal["):
                literal = eval(annotation, {"Literal": typing.Literal})  # the stubs' own text
                assert value in typing.get_args(literal) and type(value) is str, name
            elif annotation.endswith(" | None"):
                expected = annotation.removesuffix(" | None").rsplit(".", 1)[-1]
                assert value is None or type(value).__name__ == expected, name
            else:
                assert type(value).__name__ == annotation, name
