/** The answer of one query, named as `idquery-cli --format json` names its members. */
export interface Result<Text extends string | Uint8Array = string> {
  /** The number as given. */
  input: Text;
  /** 升为18位为: after an upgrade of a 15-byte number, else empty. */
  upgrade_notice: Text;
  /** The 18-character number after an upgrade, else empty. */
  upgraded_number: Text;
  /** Whether the check character is right. */
  check_passed: boolean;
  /** 成功 or 失败. */
  check_text: Text;
  /** As cut from the number: 1990年01月01日. */
  birth_date: Text;
  /** 男 or 女. */
  sex: Text;
  /** 北京市; empty when the table has no row for it. */
  province: Text;
  /** (市辖区)东城区; empty or partial likewise. */
  locality: Text;
  /** Whether the number could be real: a right check, a real birth date not after today in
   * China, a province. */
  valid: boolean;
  /** The first rule an invalid number fails; empty when valid. */
  reason: "" | "length" | "characters" | "check" | "date" | "future_date" | "province";
  /** The six digits of the division code, else empty. */
  code: Text;
  /** current, abolished, newer (than the built-in table), permit or unknown. */
  code_status: "current" | "abolished" | "newer" | "permit" | "unknown";
  /** The year of the oldest revision that lists the code; null when none does. */
  code_first_year: number | null;
  /** The year of the newest. */
  code_last_year: number | null;
  /** The years of the revisions that list it: 2009-2016,2021. */
  code_years: Text;
  /** The names of the newest revision that lists the code, or of the table when none does. */
  code_province: Text;
  code_prefecture: Text;
  code_county: Text;
  /** The birth date as YYYY-MM-DD; null when it is no real date. */
  birth_date_iso: string | null;
  /** M or F when the 17th character is a digit, else empty. */
  sex_code: "" | "M" | "F";
}

/** A number found in a text: `text.slice(start, end)` as written, with its query. */
export interface Found<Text extends string | Uint8Array = string> {
  start: number;
  end: number;
  text: Text;
  /** Whether it could be real: check, birth date and division code. */
  plausible: boolean;
  result: Result<Text>;
}

export interface FindOptions {
  /** Also numbers printed as 6, 8 and 4 characters with blanks between. */
  spaced?: boolean;
}

export interface MaskOptions extends FindOptions {
  /** The characters kept at a number's start and end, fewer than 15 in all; [6, 4] when left out. */
  keep?: [number, number];
  /** One printable ASCII character; "*" when left out. */
  maskChar?: string;
  /** Only the plausible candidates, not every one. */
  plausibleOnly?: boolean;
}

export interface MakeOptions {
  /** A 2-, 4- or 6-digit code of the table. */
  region?: string | null;
  /** The first and last birth date: a Date (read in UTC) or "YYYY-MM-DD". */
  born?: [Date | string, Date | string] | null;
  sex?: "m" | "f" | null;
  seed?: number | bigint | null;
}

export function query(number: string): Result<string>;
export function query(number: Uint8Array): Result<Uint8Array>;
export function queryMany(numbers: Iterable<string>): Result<string>[];
export function queryMany(numbers: Iterable<Uint8Array>): Result<Uint8Array>[];
export function find(text: string, options?: FindOptions): Found<string>[];
export function find(text: Uint8Array, options?: FindOptions): Found<Uint8Array>[];
export function mask(text: string, options?: MaskOptions): string;
export function mask(text: Uint8Array, options?: MaskOptions): Uint8Array;
export function make(n: number, options?: MakeOptions): string[];
export function version(): string;
