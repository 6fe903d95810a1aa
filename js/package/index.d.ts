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
