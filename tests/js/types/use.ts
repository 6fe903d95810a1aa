// A program a TypeScript user writes against the package; it must compile under --strict, and
// the lines marked @ts-expect-error must not.
import { find, make, mask, query, queryMany, type Result } from "idquery";

const answer: Result<string> = query("110101991301001");
const passed: boolean = answer.check_passed;
const locality: string = answer.locality;
const bytes: Uint8Array = query(new Uint8Array([0x31])).province;
const many: Result<string>[] = queryMany(new Set(["110101991301001"]));
const start: number = find("id: 110101199003074514.", { spaced: true })[0].start;
const masked: string = mask("id: 110101199003074514.", { keep: [6, 4], plausibleOnly: true });
const maskedBytes: Uint8Array = mask(new Uint8Array(0));
const made: string[] = make(3, { region: "4401", born: ["1980-01-01", new Date()], sex: "f", seed: 1n });

// @ts-expect-error a number is no text
query(110101991301001);
// @ts-expect-error string results are strings
const wrong: Uint8Array = query("1").sex;
// @ts-expect-error sex is m or f
make(1, { sex: "x" });

console.log(passed, locality, bytes, many, start, masked, maskedBytes, made, wrong);
