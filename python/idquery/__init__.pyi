import datetime
from typing import AnyStr, Generic, Iterable, Literal, NamedTuple, overload

import pandas as pd

__version__: str
library_version: int
FIELDS: tuple[str, ...]

class Result(tuple, Generic[AnyStr]):  # type: ignore[type-arg]
    """The answer for one number: texts are str for a str number, GBK bytes for bytes."""

    n_fields: int
    n_sequence_fields: int
    n_unnamed_fields: int
    @property
    def input(self) -> AnyStr: ...
    @property
    def upgrade_notice(self) -> AnyStr: ...
    @property
    def upgraded_number(self) -> AnyStr: ...
    @property
    def check_passed(self) -> bool: ...
    @property
    def check_text(self) -> AnyStr: ...
    @property
    def check_color(self) -> Literal["green", "red"]: ...
    @property
    def birth_date(self) -> AnyStr: ...
    @property
    def sex(self) -> AnyStr: ...
    @property
    def province(self) -> AnyStr: ...
    @property
    def locality(self) -> AnyStr: ...
    def as_dict(self) -> dict[str, AnyStr | bool | str]: ...

@overload
def query(number: str) -> Result[str]: ...
@overload
def query(number: bytes) -> Result[bytes]: ...
@overload
def query_many(numbers: Iterable[str], threads: int | None = None) -> list[Result[str]]: ...
@overload
def query_many(numbers: Iterable[bytes], threads: int | None = None) -> list[Result[bytes]]: ...
@overload
def query_many(
    numbers: Iterable[str | bytes], threads: int | None = None
) -> list[Result[str] | Result[bytes]]: ...
def query_frame(
    series: pd.Series, threads: int | None = None, objects: bool = False
) -> pd.DataFrame: ...

class Found(NamedTuple, Generic[AnyStr]):
    """A number found in a text, text[start:end] as written, with its query."""

    start: int
    end: int
    text: AnyStr
    plausible: bool
    result: Result[AnyStr]

def find(text: AnyStr, spaced: bool = False) -> list[Found[AnyStr]]: ...
def mask(
    text: AnyStr,
    keep: tuple[int, int] = (6, 4),
    mask_char: str = "*",
    plausible_only: bool = False,
    spaced: bool = False,
) -> AnyStr: ...
def make(
    n: int,
    region: str | None = None,
    born: tuple[datetime.date, datetime.date] | None = None,
    sex: Literal["m", "f"] | None = None,
    seed: int | None = None,
) -> list[str]: ...
