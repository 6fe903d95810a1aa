// The JavaScript API over the WebAssembly module, for Node, browsers and bundlers alike (no
// system API here): strings in, strings out; a Uint8Array of GBK bytes in, Uint8Arrays out.

const UTF8 = 0;
const GBK = 1;
const FIND_SPACED = 1;
const MASK_PLAUSIBLE_ONLY = 4;
const MADE_NUMBER_SIZE = 19;
// The types of the fields given as texts: text, word, date, year (idquery_js_fields).
const TEXTS = ["T", "W", "D", "Y"];
const STATUS_BUFFER_TOO_SMALL = 3;
// Numbers queried per crossing into the module: enough to spread its cost, few enough that the
// module's areas stay small.
const NUMBERS_PER_CALL = 4096;
// The longest text handed to the module, as idquery-cli's longest record by default: the module
// is built without catching C++ exceptions, so it must never run out of memory.
const MAX_TEXT_BYTES = 64 * 1024 * 1024;

function typeName(value) {
  if (value === null) return "null";
  if (typeof value !== "object") return typeof value;
  return value.constructor?.name ?? "object";
}

function checkText(value, what) {
  let encoding;
  if (typeof value === "string") {
    encoding = UTF8;
  } else if (value instanceof Uint8Array) {
    encoding = GBK;
  } else {
    throw new TypeError(`${what} takes a string or a Uint8Array, not ${typeName(value)}`);
  }
  if (roomOf(value, encoding) > MAX_TEXT_BYTES) {
    throw new RangeError(`${what} takes texts of at most ${MAX_TEXT_BYTES} bytes`);
  }
  return encoding;
}

// The most bytes a text takes in the module: three UTF-8 bytes at most for each UTF-16 unit.
function roomOf(text, encoding) {
  return encoding === UTF8 ? text.length * 3 : text.length;
}

// Full-width digits and X, x as the query reads them; the blanks of spaced groups go.
function asciiForm(text) {
  return text.replace(/[\uFF10-\uFF19\uFF38\uFF58]/g, (c) => String.fromCharCode(c.charCodeAt(0) - 0xfee0))
    .replace(/[ \t]/g, "");
}

function asciiFormOfGbk(bytes) {
  const out = [];
  for (let i = 0; i < bytes.length; ++i) {
    const byte = bytes[i];
    if (byte === 0xa3 && i + 1 < bytes.length) {
      out.push(bytes[++i] - 0x80);  // A3 B0..B9, D8, F8: full-width 0-9, X, x
    } else if (byte !== 0x20 && byte !== 0x09) {
      out.push(byte);
    }
  }
  return Uint8Array.from(out);
}

function yyyymmdd(date, what) {
  if (typeof date === "string" && /^\d{4}-\d{2}-\d{2}$/.test(date)) {
    return Number(date.replaceAll("-", ""));
  }
  if (date instanceof Date && !Number.isNaN(date.getTime())) {
    return date.getUTCFullYear() * 10000 + (date.getUTCMonth() + 1) * 100 + date.getUTCDate();
  }
  throw new TypeError(`${what} takes a Date or a "YYYY-MM-DD" string, not ${typeName(date)}`);
}

// A seed of 64 random bits; Node 18 has the Web Crypto API only as a module, not as a global.
function randomSeed() {
  if (globalThis.crypto?.getRandomValues) return globalThis.crypto.getRandomValues(new BigUint64Array(1))[0];
  const word = () => BigInt(Math.floor(Math.random() * 2 ** 32));
  return (word() << 32n) | word();
}

export function bindCore(core) {
  // The fields of an answer after its input, as idquery-cli's JSON names and orders them.
  const given = core.UTF8ToString(core._idquery_js_fields()).trimEnd().split("\n").map((line) => {
    const [name, type] = line.split("\t");
    return { name, type };
  });
  const names = given.map((field) => field.name);
  const types = given.map((field) => field.type);
  const encoder = new TextEncoder();
  // The module's numbered texts, by number (Answers.cpp).
  const known = [];
  const utf8Decoder = new TextDecoder("utf-8");
  const utf16Decoder = new TextDecoder("utf-16le");

  function fail(status, what) {
    const message = `${what}: ${core.UTF8ToString(core._idquery_status_text(status))}`;
    throw status === 2 ? new RangeError(message) : new Error(message);
  }

  // Queries numbers[begin, end), all strings or all Uint8Arrays, into `results`.
  function queryPart(numbers, begin, end, encoding, results) {
    const count = end - begin;
    let room = 0;
    for (let i = begin; i < end; ++i) room += roomOf(numbers[i], encoding);
    let at = core._idquery_js_input(room, count);
    const sizes = core._idquery_js_sizes() >>> 2;
    const heap = core.HEAPU8;
    const heap32 = core.HEAPU32;
    for (let i = begin; i < end; ++i) {
      let size;
      if (encoding === UTF8) {
        size = encoder.encodeInto(numbers[i], heap.subarray(at, at + numbers[i].length * 3)).written;
      } else {
        heap.set(numbers[i], at);
        size = numbers[i].length;
      }
      heap32[sizes + i - begin] = size;
      at += size;
    }
    const answers = core._idquery_js_query(encoding) >>> 2;
    const [texts, lengths, fields, status] = core.HEAPU32.subarray(answers, answers + 4);
    if (status !== 0) fail(status, "query");
    const values = core.HEAPU32.subarray(fields >>> 2, (fields >>> 2) + count * names.length);
    let text;
    if (encoding === UTF8) {
      // A text is a number: of a string JavaScript keeps, or of the next of the texts written
      // out in this call (kept, when the number is new).
      let newCount = 0;
      for (let i = 0; i < values.length; ++i) {
        if (TEXTS.includes(types[i % types.length]) && values[i] >= known.length) ++newCount;
      }
      const newLengths = core.HEAPU32.subarray(lengths >>> 2, (lengths >>> 2) + newCount);
      let units = 0;
      for (const length of newLengths) units += length;
      const written = utf16Decoder.decode(core.HEAPU8.subarray(texts, texts + units * 2));
      let offset = 0;
      let newText = 0;
      text = (id) => {
        if (id < known.length) return known[id];
        const value = written.slice(offset, (offset += newLengths[newText++]));
        if (id === known.length) known.push(value);
        return value;
      };
    } else {
      const answerBytes = core.HEAPU8;  // anew: the query may have grown the memory
      let offset = texts;
      text = (length) => answerBytes.slice(offset, (offset += length));
    }
    let next = 0;
    for (let n = 0; n < count; ++n) {
      const input = numbers[begin + n];
      // The fields in the same order every time, so that every result has one shape.
      const result = { input: encoding === UTF8 ? input : Uint8Array.from(input) };
      for (let f = 0; f < names.length; ++f) {
        const value = values[next++];
        const type = types[f];
        if (type === "T") {
          result[names[f]] = text(value);
        } else if (TEXTS.includes(type)) {
          // A word, date or year: ASCII, a string or number (null for none) whatever the input.
          const ascii = encoding === UTF8 ? text(value) : utf8Decoder.decode(text(value));
          result[names[f]] = type === "W" ? ascii : ascii === "" ? null : type === "Y" ? Number(ascii) : ascii;
        } else {
          result[names[f]] = type === "F" ? value === 1 : value === 1 ? "green" : "red";
        }
      }
      results.push(result);
    }
  }

  function queryMany(numbers) {
    if (numbers === null || typeof numbers !== "object" || typeof numbers[Symbol.iterator] !== "function") {
      throw new TypeError(`queryMany() takes an iterable of strings or Uint8Arrays, not ${typeName(numbers)}`);
    }
    const list = Array.isArray(numbers) ? numbers : Array.from(numbers);
    const results = [];
    if (list.length === 0) return results;
    const encoding = checkText(list[0], "queryMany()");
    for (let i = 0; i < list.length; ++i) {
      if (checkText(list[i], "queryMany()") !== encoding) {
        throw new TypeError(`queryMany() takes numbers of one kind, but number ${i} is a ${typeName(list[i])}`);
      }
    }
    // Parts of at most NUMBERS_PER_CALL numbers and MAX_TEXT_BYTES bytes, but one number each.
    for (let begin = 0; begin < list.length;) {
      let end = begin + 1;
      let room = roomOf(list[begin], encoding);
      while (end < list.length && end - begin < NUMBERS_PER_CALL &&
             room + roomOf(list[end], encoding) <= MAX_TEXT_BYTES) {
        room += roomOf(list[end++], encoding);
      }
      queryPart(list, begin, end, encoding, results);
      begin = end;
    }
    return results;
  }

  function query(number) {
    const encoding = checkText(number, "query()");
    const results = [];
    queryPart([number], 0, 1, encoding, results);
    return results[0];
  }

  // Calls use(pointer, size) with the text's bytes in the module's memory, freed after.
  function withText(text, encoding, use) {
    const bytes = encoding === UTF8 ? encoder.encode(text) : text;
    const pointer = core._malloc(bytes.length + 1);
    if (pointer === 0) fail(4, "memory");
    try {
      core.HEAPU8.set(bytes, pointer);
      return use(pointer, bytes);
    } finally {
      core._free(pointer);
    }
  }

  function find(text, { spaced = false } = {}) {
    const encoding = checkText(text, "find()");
    const flags = spaced ? FIND_SPACED : 0;
    return withText(text, encoding, (pointer, bytes) => {
      const countAt = core._malloc(4);
      let spansAt = 0;
      try {
        let status = core._idquery_find(pointer, bytes.length, encoding, flags, 0, 0, countAt);
        const count = core.HEAPU32[countAt >>> 2];
        if (status !== 0 && status !== STATUS_BUFFER_TOO_SMALL) fail(status, "find()");
        spansAt = core._malloc(count * 12 + 1);
        status = core._idquery_find(pointer, bytes.length, encoding, flags, spansAt, count, countAt);
        if (status !== 0) fail(status, "find()");
        const spans = core.HEAPU32.slice(spansAt >>> 2, (spansAt >>> 2) + count * 3);
        const found = [];
        let units = 0;
        let scanned = 0;
        for (let i = 0; i < count; ++i) {
          const [offset, size, plausible] = spans.subarray(i * 3, i * 3 + 3);
          let start;
          let end;
          let written;
          let number;
          if (encoding === GBK) {
            start = offset;
            end = offset + size;
            written = text.slice(start, end);
            number = asciiFormOfGbk(written);
          } else {
            // A string's index counts UTF-16 units: one per UTF-8 lead byte, two for a
            // four-byte one.
            const countUnits = (from, to) => {
              for (let b = from; b < to; ++b) {
                const byte = bytes[b];
                if ((byte & 0xc0) !== 0x80) units += byte >= 0xf0 ? 2 : 1;
              }
            };
            countUnits(scanned, offset);
            start = units;
            countUnits(offset, offset + size);
            end = units;
            scanned = offset + size;
            written = text.slice(start, end);
            number = asciiForm(written);
          }
          found.push({ start, end, text: written, plausible: plausible === 1, result: query(number) });
        }
        return found;
      } finally {
        core._free(spansAt);
        core._free(countAt);
      }
    });
  }

  function mask(text, { keep = [6, 4], maskChar = "*", plausibleOnly = false, spaced = false } = {}) {
    const encoding = checkText(text, "mask()");
    if (!Array.isArray(keep) || keep.length !== 2 || !keep.every(Number.isInteger)) {
      throw new TypeError(`mask() takes keep as two integers, not ${typeName(keep)}`);
    }
    if (typeof maskChar !== "string" || maskChar.length !== 1) {
      throw new TypeError("mask() takes maskChar as one printable ASCII character");
    }
    const flags = (spaced ? FIND_SPACED : 0) | (plausibleOnly ? MASK_PLAUSIBLE_ONLY : 0);
    return withText(text, encoding, (pointer, bytes) => {
      const status = core._idquery_mask(pointer, bytes.length, encoding, flags, keep[0], keep[1],
                                        maskChar.charCodeAt(0), pointer, bytes.length + 1);
      if (status !== 0) fail(status, "mask()");
      const masked = core.HEAPU8.slice(pointer, pointer + bytes.length);
      return encoding === UTF8 ? utf8Decoder.decode(masked) : masked;
    });
  }

  function make(n, { region = null, born = null, sex = null, seed = null } = {}) {
    if (!Number.isSafeInteger(n) || n < 0) throw new TypeError(`make() takes a count of numbers, not ${n}`);
    if (region !== null && typeof region !== "string") {
      throw new TypeError(`make() takes region as a string, not ${typeName(region)}`);
    }
    const sexes = { m: 1, f: 2 };
    if (sex !== null && !(sex in sexes)) throw new RangeError(`make() takes sex as "m", "f" or null, not ${sex}`);
    let [from, to] = [0, 0];
    if (born !== null) {
      if (!Array.isArray(born) || born.length !== 2) throw new TypeError("make() takes born as [first, last]");
      [from, to] = born.map((date) => yyyymmdd(date, "make()"));
    }
    let seed64;
    if (seed === null) {
      seed64 = randomSeed();
    } else if (typeof seed === "bigint" || Number.isSafeInteger(seed)) {
      seed64 = BigInt.asUintN(64, BigInt(seed));
    } else {
      throw new TypeError(`make() takes seed as an integer or a BigInt, not ${typeName(seed)}`);
    }
    const regionBytes = encoder.encode(region ?? "");
    const size = n * MADE_NUMBER_SIZE;
    const numbersAt = core._malloc(size + 1);
    const regionAt = core._malloc(regionBytes.length + 1);
    try {
      if (numbersAt === 0 || regionAt === 0) fail(4, "make()");
      core.HEAPU8.set(regionBytes, regionAt);
      core.HEAPU8[regionAt + regionBytes.length] = 0;
      const status = core._idquery_make(numbersAt, size, n, regionAt, from, to, sexes[sex] ?? 0,
                                        Number(seed64 & 0xffffffffn), Number(seed64 >> 32n));
      if (status !== 0) fail(status, "make()");
      const made = [];
      for (let i = 0; i < n; ++i) {
        const at = numbersAt + i * MADE_NUMBER_SIZE;
        made.push(utf8Decoder.decode(core.HEAPU8.subarray(at, at + 18)));
      }
      return made;
    } finally {
      core._free(regionAt);
      core._free(numbersAt);
    }
  }

  function version() {
    const number = core._idquery_version();
    return `${Math.floor(number / 10000)}.${Math.floor(number / 100) % 100}.${number % 100}`;
  }

  return { query, queryMany, find, mask, make, version };
}
