// npm id-validator as a whole process over a file of numbers, one a line, as idquery-cli reads
// one: isValid, then getInfo for a valid number, one line of JSON out for each number.
//
//     node bench/js/validator_lines.mjs NUMBERS_FILE > answers
import { createRequire } from "node:module";
import { readFileSync, writeSync } from "node:fs";

const require = createRequire(import.meta.url);
const IDValidator = require("id-validator");
const GB2260 = require("id-validator/src/GB2260.js");

const validator = new IDValidator(GB2260);
const lines = readFileSync(process.argv[2], "utf8").split("\n");
if (lines[lines.length - 1] === "") lines.pop();
const chunk = 65536;
for (let begin = 0; begin < lines.length; begin += chunk) {
  let out = "";
  for (const number of lines.slice(begin, begin + chunk)) {
    out += JSON.stringify(validator.isValid(number) ? validator.getInfo(number) : false) + "\n";
  }
  writeSync(1, out);
}
