// The package's answers, against the native idquery-cli where the build names one
// (IDQUERY_NATIVE_CLI): the same query, byte for byte, as the Linux build gives.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { find, make, mask, query, queryMany, version } from "../index.js";

const nativeCli = process.env.IDQUERY_NATIVE_CLI;
const gbk = (...bytes) => Uint8Array.from(bytes);
const ascii = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

// Every kind of input the query meets: both lengths, x and X, a wrong check, the empty text, the
// window's start text and 15 bytes of Chinese (upgraded too), letters, Chinese, full-width digits, a lone surrogate, characters outside
// GBK and outside the BMP, a code the table lacks, a foreign country's row and a NUL.
const numbers = [
  "110101991301001",
  "341302199001010011",
  "11010519491231002X",
  "11010519491231002x",
  "",
  "输入身份证号码",
  "输入身份证号码1",
  "abc",
  "１１０１０１１９９９１３０１００１",
  "11010119\uD800",
  "한국😀",
  "99999919900101001",
  "900000199001010011",
  "1101\u00001991301001",
  "110101991301001 ",
];

test("a query answers as the command-line tool's JSON names it", () => {
  // The fields the window shows; the comparison with the tool below covers any others.
  const answer = query("110101991301001");
  const shown = Object.fromEntries(
    ["input", "upgrade_notice", "upgraded_number", "check_passed", "check_text", "birth_date", "sex", "province", "locality"]
      .map((name) => [name, answer[name]]));
  assert.deepEqual(shown, {
    input: "110101991301001",
    upgrade_notice: "升为18位为:",
    upgraded_number: "110101199913010018",
    check_passed: true,
    check_text: "成功",
    birth_date: "1999年13月01日",
    sex: "男",
    province: "北京市",
    locality: "(市辖区)东城区",
  });
  // The fields for programs: words, years and dates as strings and numbers, null for none.
  assert.equal(answer.valid, false);
  assert.equal(answer.reason, "date");
  assert.equal(answer.code_first_year, 2002);
  assert.equal(answer.birth_date_iso, null);
  const newer = query(Uint8Array.from(Buffer.from("120116199003074510")));
  assert.equal(newer.valid, true);
  assert.equal(newer.code_status, "newer");
  assert.equal(newer.code_first_year, 2009);
  assert.equal(newer.birth_date_iso, "1990-03-07");
});

test("every answer is the Linux build's", { skip: !nativeCli && "IDQUERY_NATIVE_CLI not set" }, () => {
  const lines = numbers.map((n) => n.replaceAll("\u0000", "")).join("\n") + "\n";
  const expected = execFileSync(nativeCli, ["--format", "json"], { input: lines, encoding: "utf8" })
    .trimEnd()
    .split("\n")
    .map((line) => JSON.parse(line));
  const given = numbers.map((n) => n.replaceAll("\u0000", ""));
  const answered = queryMany(given);
  // The input comes back as given; the tool was handed a lone surrogate as U+FFFD.
  assert.deepEqual(answered.map((a) => a.input), given);
  assert.deepEqual(answered.map((a, i) => ({ ...a, input: expected[i].input })), expected);
  assert.deepEqual(Object.keys(answered[0]), Object.keys(expected[0]));
});

test("queryMany gives what query gives, in order, across its calls into the module", () => {
  const many = Array.from({ length: 10000 }, (_, i) => numbers[i % numbers.length] + (i % 7 === 0 ? "" : String(i)));
  const answers = queryMany(many);
  assert.equal(answers.length, many.length);
  for (const i of [0, 1, 4095, 4096, 4097, 8191, 9999]) assert.deepEqual(answers[i], query(many[i]));
  assert.deepEqual(queryMany(new Set(["110101991301001"])), [query("110101991301001")]);
  assert.deepEqual(queryMany([]), []);
});

test("GBK bytes in give GBK bytes out", () => {
  const answer = query(ascii("110101991301001"));
  assert.deepEqual(answer.upgraded_number, ascii("110101199913010018"));
  assert.deepEqual(answer.check_text, gbk(0xb3, 0xc9, 0xb9, 0xa6)); // 成功
  assert.deepEqual(answer.province, gbk(0xb1, 0xb1, 0xbe, 0xa9, 0xca, 0xd0)); // 北京市
  assert.equal(answer.check_passed, true);
  // A byte that starts no GBK character is kept as the query made it.
  const cut = query(gbk(0x31, 0x31, 0x30, 0x31, 0x30, 0x31, 0x31, 0x39, 0x39, 0x30, 0xc4));
  assert.deepEqual(cut.birth_date.subarray(0, 4), ascii("1990"));
  assert.deepEqual(queryMany([ascii("110101991301001")]), [answer]);
});

test("anything else is a TypeError that names its type", () => {
  for (const [call, name] of [
    [() => query(110101991301001), "number"],
    [() => query(null), "null"],
    [() => query(undefined), "undefined"],
    [() => query({}), "Object"],
    [() => query(new Uint16Array(2)), "Uint16Array"],
    [() => queryMany("110101991301001"), "string"],
    [() => queryMany(7), "number"],
    [() => queryMany(["110101991301001", 1]), "number"],
    [() => queryMany(["110101991301001", ascii("1")]), "Uint8Array"],
    [() => find(1), "number"],
    [() => mask([]), "Array"],
  ]) {
    assert.throws(call, (error) => error instanceof TypeError && error.message.includes(name), name);
  }
});

test("a text longer than the module takes is a RangeError, and the module goes on", () => {
  const long = "1".repeat(64 * 1024 * 1024 / 3 + 1);
  assert.throws(() => query(long), RangeError);
  assert.throws(() => queryMany(["1", long]), RangeError);
  assert.throws(() => mask(long), RangeError);
  assert.equal(query("1".repeat(1000000)).check_text, "失败");
  assert.equal(queryMany(Array(70).fill("1".repeat(1000000))).length, 70);
  assert.equal(query("110101991301001").check_text, "成功");
});

test("find gives each number's span in string indices, and its query", () => {
  const text = "😀 id: 110101199003074514, ｉｄ １１０１０１１９９００３０７４５１４ and 110101 19900307 4514.";
  const found = find(text);
  assert.deepEqual(found.map((f) => [f.start, f.end, f.plausible]), [[7, 25, true], [30, 48, true]]);
  for (const f of found) {
    assert.equal(text.slice(f.start, f.end), f.text);
    assert.equal(f.result.input, "110101199003074514");
    assert.equal(f.result.check_text, "成功");
  }
  assert.equal(find(text, { spaced: true }).length, 3);
  assert.deepEqual(find("no number"), []);
  const [inGbk] = find(ascii("x 110101199003074514"));
  assert.deepEqual([inGbk.start, inGbk.end], [2, 20]);
  assert.deepEqual(inGbk.text, ascii("110101199003074514"));
});

test("mask hides the middle of every number, or of the plausible ones only", () => {
  assert.equal(mask("id: 110101199003074514."), "id: 110101********4514.");
  assert.equal(mask("id: 110101199003074515."), "id: 110101********4515.");
  assert.equal(mask("id: 110101199003074515.", { plausibleOnly: true }), "id: 110101199003074515.");
  assert.equal(mask("id: 110101199003074515.", { keep: [0, 0], maskChar: "#" }), "id: ##################.");
  assert.equal(mask("😀 １１０１０１１９９００３０７４５１４"), "😀 １１０１０１＊＊＊＊＊＊＊＊４５１４");
  assert.deepEqual(mask(ascii("110101199003074514")), ascii("110101********4514"));
  assert.throws(() => mask("x", { maskChar: "**" }), TypeError);
  assert.throws(() => mask("x", { maskChar: "\u00e9" }), RangeError);
  assert.throws(() => mask("x", { keep: [10, 8] }), RangeError);
});

test("make gives distinct numbers that pass their check, the same for the same seed", () => {
  const made = make(50, { region: "4401", born: ["1980-01-01", new Date(Date.UTC(1989, 11, 31))], sex: "f", seed: 7 });
  assert.equal(new Set(made).size, 50);
  for (const number of made) {
    assert.match(number, /^4401\d{2}198\d{8}[\dX]$/);
    assert.equal(query(number).check_passed, true);
    assert.equal(query(number).sex, "女");
  }
  assert.deepEqual(make(50, { region: "4401", born: ["1980-01-01", "1989-12-31"], sex: "f", seed: 7n }), made);
  assert.throws(() => make(1, { region: "999999" }), RangeError);
  assert.throws(() => make(1, { born: ["1990-01-01", 19900101] }), TypeError);
  assert.throws(() => make(-1), TypeError);
  assert.equal(make(3).length, 3);
});

test("make gives the Linux build's numbers for a seed", { skip: !nativeCli && "IDQUERY_NATIVE_CLI not set" }, () => {
  const expected = execFileSync(nativeCli, ["--make=20", "--region=4401", "--sex=m", "--seed=12345678901234567890"], {
    encoding: "utf8",
  });
  assert.deepEqual(make(20, { region: "4401", sex: "m", seed: 12345678901234567890n }), expected.trimEnd().split("\n"));
});

test("version is the library's", () => {
  assert.match(version(), /^\d+\.\d+\.\d+$/);
});
