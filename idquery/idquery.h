/*
 * idquery: the query of a mainland-China resident identity number, as a C library.
 *
 * One number in, every result of its query out: whether its check character is right
 * (ISO 7064 MOD 11-2, as GB 11643-1999 uses it), the birth date and sex it gives, and the place of
 * household registration from the built-in table of division codes (GB/T 2260). A number of
 * exactly 15 bytes (in the window's encoding, GBK) is first upgraded to 18 characters. No input is
 * rejected: any text gives a full result, as the idquery window and idquery-cli answer it.
 *
 * Texts.  A number comes in as UTF-8 text or as GBK (code page 936) bytes, and results go out in
 * UTF-8 or GBK, as each call asks. UTF-8 input is converted to GBK as the window converts typed
 * text: a character GBK cannot hold, and each ill-formed UTF-8 sequence, becomes "?" for the
 * query. In UTF-8 results, bytes that do not decode as GBK (a birth-date cut can split a
 * character) become U+FFFD, and so does ill-formed UTF-8 of the input; in GBK results every byte
 * is kept as the query made it. A text is given as a pointer and a size in bytes and may hold NUL
 * bytes; IDQUERY_NUL_TERMINATED as the size reads up to the first NUL instead.
 *
 * Ownership.  A result (idquery_result) or a batch (idquery_batch) is made by its _new function
 * and freed by its _free function; the caller owns it. The texts a result gives belong to it and
 * stay valid until the next query into it, or until it is freed. Reusing one result for many
 * queries spares an allocation per query.
 *
 * Threads.  The built-in table is read-only: any number of threads may query at once, each into
 * its own result or batch. One result or batch must not be used by two threads at once.
 *
 * Errors.  Every function that can fail returns an idquery_status; misuse (a null pointer, an
 * encoding or field out of range, a buffer too small) is a status, never a crash. Encodings and
 * fields are passed as int, so that any value a caller passes is defined to be checked. Nothing
 * throws across this interface and nothing is printed.
 *
 * Version.  IDQUERY_VERSION_* give the version of this header, idquery_version() that of the
 * library loaded. The major version is the soname's (libidquery.so.1): it changes only when a
 * function, type or value of this header changes in a way that breaks a program built against an
 * earlier header; functions and values are only added within it.
 */
#ifndef IDQUERY_IDQUERY_H
#define IDQUERY_IDQUERY_H

#include <stddef.h>
#include <stdint.h>

#define IDQUERY_VERSION_MAJOR 1
#define IDQUERY_VERSION_MINOR 2
#define IDQUERY_VERSION_PATCH 0
#define IDQUERY_VERSION_NUMBER \
  (IDQUERY_VERSION_MAJOR * 10000 + IDQUERY_VERSION_MINOR * 100 + IDQUERY_VERSION_PATCH)

#if defined(_WIN32)
#if defined(IDQUERY_BUILDING_LIBRARY)
#define IDQUERY_API __declspec(dllexport)
#else
#define IDQUERY_API __declspec(dllimport)
#endif
#else
#define IDQUERY_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The version of the library loaded, as IDQUERY_VERSION_NUMBER counts it: 10200 for 1.2.0. */
IDQUERY_API unsigned idquery_version(void);

typedef enum idquery_status {
  IDQUERY_OK = 0,
  IDQUERY_ERROR_NULL_POINTER = 1,     /* a pointer that must not be null was null */
  IDQUERY_ERROR_INVALID_ARGUMENT = 2, /* an encoding, a field or an index out of range */
  IDQUERY_ERROR_BUFFER_TOO_SMALL = 3, /* the caller's buffer cannot hold the text and its NUL */
  IDQUERY_ERROR_OUT_OF_MEMORY = 4,
  IDQUERY_ERROR_KEY_TOO_SHORT = 5, /* a pseudonym key of fewer than 16 bytes (since 1.2.0) */
  IDQUERY_ERROR_CRYPTOGRAPHY = 6   /* the system's cryptography failed (since 1.2.0) */
} idquery_status;

/* A short English description of a status, such as "buffer too small"; never null. */
IDQUERY_API const char* idquery_status_text(int status);

typedef enum idquery_encoding {
  IDQUERY_UTF8 = 0,
  IDQUERY_GBK = 1 /* code page 936, as the window holds its texts */
} idquery_encoding;

/* The texts of a result, named as idquery-cli's JSON names them. From VALID on (since 1.1.0)
   they answer a program's questions: VALID is "true" or "false", REASON, CODE_STATUS and SEX_CODE
   are ASCII words, the years digits, and a field with nothing to say is empty. A library older
   than the header answers a field it lacks with IDQUERY_ERROR_INVALID_ARGUMENT. */
typedef enum idquery_field {
  IDQUERY_FIELD_INPUT = 0,           /* the input as given, in the result encoding */
  IDQUERY_FIELD_UPGRADE_NOTICE = 1,  /* 升为18位为: after an upgrade, else empty */
  IDQUERY_FIELD_UPGRADED_NUMBER = 2, /* the 18-character number after an upgrade, else empty */
  IDQUERY_FIELD_CHECK_TEXT = 3,      /* 成功 or 失败 */
  IDQUERY_FIELD_BIRTH_DATE = 4,      /* as cut from the number: 1990年01月01日 */
  IDQUERY_FIELD_SEX = 5,             /* 男 or 女 */
  IDQUERY_FIELD_PROVINCE = 6,        /* 北京市; empty when the table has no row for it */
  IDQUERY_FIELD_LOCALITY = 7,        /* (市辖区)东城区; empty or partial likewise */
  /* true when the number could be real: 15 digits or 18 characters with a right check, a real
     birth date not after today in China, a province (or a residence permit's code) */
  IDQUERY_FIELD_VALID = 8,
  /* the first rule an invalid number fails: length, characters, check, date, future_date or
     province; empty when valid */
  IDQUERY_FIELD_REASON = 9,
  IDQUERY_FIELD_CODE = 10,            /* the six digits of the division code, else empty */
  IDQUERY_FIELD_CODE_STATUS = 11,     /* current, abolished, newer, permit or unknown */
  IDQUERY_FIELD_CODE_FIRST_YEAR = 12, /* of the oldest revision that lists the code: 2009 */
  IDQUERY_FIELD_CODE_LAST_YEAR = 13,  /* of the newest */
  IDQUERY_FIELD_CODE_YEARS = 14,      /* of the revisions that list it: 2009-2016,2021 */
  IDQUERY_FIELD_CODE_PROVINCE = 15,   /* of the newest revision that lists it, else the table's */
  IDQUERY_FIELD_CODE_PREFECTURE = 16, /* likewise; empty where that revision lists none */
  IDQUERY_FIELD_CODE_COUNTY = 17,     /* likewise: 滨海新区 */
  IDQUERY_FIELD_BIRTH_DATE_ISO = 18,  /* 1990-03-07; empty when no real date */
  IDQUERY_FIELD_SEX_CODE = 19         /* M or F when the 17th character is a digit, else empty */
} idquery_field;
#define IDQUERY_FIELD_COUNT 20

/* Pass as a text's size to read the text up to its first NUL byte. */
#define IDQUERY_NUL_TERMINATED ((size_t)-1)

/* The result of one query. */
typedef struct idquery_result idquery_result;

/* A new, empty result (as if the empty text had been queried), or null when out of memory. */
IDQUERY_API idquery_result* idquery_result_new(void);
/* Frees a result and its texts; null is ignored. */
IDQUERY_API void idquery_result_free(idquery_result* result);

/*
 * Queries the `size` bytes at `number`, in `input` encoding, into `result`, whose texts are then
 * in `output` encoding. `number` may be null only when `size` is 0. A null pointer or an
 * argument out of range leaves `result` as it was; running out of memory leaves its texts empty.
 */
IDQUERY_API idquery_status idquery_query(idquery_result* result, const char* number, size_t size,
                                         int input, int output);

/*
 * The text of `field`: a NUL-terminated text owned by the result, and its size in bytes without
 * the NUL in *size when `size` is not null (the text may hold NUL bytes of the input). Null, with
 * *size set to 0, for a null result or a field out of range.
 */
IDQUERY_API const char* idquery_result_text(const idquery_result* result, int field, size_t* size);

/*
 * Copies the text of `field` and a NUL into `buffer`, which holds `capacity` bytes; *size gets
 * the text's size without the NUL when `size` is not null, also when the buffer is too small, so
 * a call with a null buffer and capacity 0 asks for the size.
 */
IDQUERY_API idquery_status idquery_result_copy_text(const idquery_result* result, int field,
                                                    char* buffer, size_t capacity, size_t* size);

/* 1 when the number's check character is right, 0 when not or for a null result. */
IDQUERY_API int idquery_result_check_passed(const idquery_result* result);

/*
 * The colour the window shows the check text in, red in the low byte, then green, then blue:
 * 0x008000 (green) when the check passed, 0x0000FF (red) when not or for a null result. The
 * other texts are always blue, 0xFF0000.
 */
IDQUERY_API uint32_t idquery_result_check_color(const idquery_result* result);

/* The results of many queries, in the order of their numbers. */
typedef struct idquery_batch idquery_batch;

/* A new, empty batch, or null when out of memory. */
IDQUERY_API idquery_batch* idquery_batch_new(void);
/* Frees a batch and its results; null is ignored. */
IDQUERY_API void idquery_batch_free(idquery_batch* batch);

/*
 * Queries `count` numbers into `batch`, in place of what it held: number i is the sizes[i] bytes
 * at numbers[i] (`sizes` null: every number NUL-terminated). `threads` threads answer them, 0
 * meaning one for each core the process may run on; fewer run when there are few numbers, or
 * when the system cannot start more. On an error the batch is left empty.
 */
IDQUERY_API idquery_status idquery_batch_query(idquery_batch* batch, const char* const* numbers,
                                               const size_t* sizes, size_t count, int input,
                                               int output, unsigned threads);

/* The number of results in the batch; 0 for null. */
IDQUERY_API size_t idquery_batch_count(const idquery_batch* batch);

/* Result `index` of the batch, owned by it and valid until its next query; null past the end. */
IDQUERY_API const idquery_result* idquery_batch_result(const idquery_batch* batch, size_t index);

/*
 * Numbers in running text.  A candidate is 18 characters (17 digits, then a digit, X or x) or 15
 * digits, ASCII or full-width (０-９, Ｘ, ｘ), that no ASCII or full-width letter or digit touches;
 * with IDQUERY_FIND_SPACED also one printed as 6, 8 and 4, or 6, 4, 4 and 4 characters with
 * separators (spaces, tabs, dashes, no-break spaces in UTF-8, ideographic spaces)
 * between. A candidate is plausible when it could be real: when it is valid, as
 * IDQUERY_FIELD_VALID says (a right check, a real birth date not after today in China, a
 * province). A byte that starts no character of the encoding is a character of its own.
 */
#define IDQUERY_FIND_SPACED 1         /* flag: also numbers printed in groups of 6, 8 and 4 */
#define IDQUERY_MASK_ALL 2            /* flag of idquery_mask: every candidate (the default) */
#define IDQUERY_MASK_PLAUSIBLE_ONLY 4 /* flag of idquery_mask: only the plausible candidates */

/* Where a candidate lies in a text, in bytes from its start. */
typedef struct idquery_span {
  size_t offset;
  size_t size;   /* the blanks between spaced groups included */
  int plausible; /* 1 when it could be real, else 0 */
} idquery_span;

/*
 * Finds the candidates in the `size` bytes at `text`, in `encoding`, and writes the first
 * `capacity` of them, in order, to `spans`; *count gets how many there are, also when the spans
 * cannot hold them all (IDQUERY_ERROR_BUFFER_TOO_SMALL), so a call with null spans and capacity 0
 * asks for the count. `flags` is 0 or IDQUERY_FIND_SPACED.
 */
IDQUERY_API idquery_status idquery_find(const char* text, size_t size, int encoding, int flags,
                                        idquery_span* spans, size_t capacity, size_t* count);

/* How sure it is that a candidate is an identity number, as data-loss-prevention tools grade it
   (since 1.1.0). */
typedef enum idquery_confidence {
  IDQUERY_CONFIDENCE_LOW = 0,    /* the shape alone */
  IDQUERY_CONFIDENCE_MEDIUM = 1, /* a plausible candidate */
  IDQUERY_CONFIDENCE_HIGH = 2    /* a keyword stands shortly before it */
} idquery_confidence;

/*
 * The confidence of the candidate at `span`, as idquery_find or idquery_find_numbers gave it for
 * the `size` bytes at `text` in `encoding`: IDQUERY_CONFIDENCE_HIGH when one of 身份证,
 * 居民身份证, 公民身份号码, 身份号码, 证件号, "ID card", "IDcard", "ID no", "ID number",
 * "identity card" or "sfz" (ASCII in any case) stands in the 60 bytes before it, else
 * IDQUERY_CONFIDENCE_MEDIUM when it is plausible, else IDQUERY_CONFIDENCE_LOW; -1 for a null
 * pointer, an encoding out of range or a span that is not inside the text. Since 1.1.0.
 */
IDQUERY_API int idquery_span_confidence(const char* text, size_t size, int encoding,
                                        const idquery_span* span);

/* A candidate as idquery_find_numbers gives it: its span, where it starts, and its characters. */
typedef struct idquery_found {
  idquery_span span;
  /* Characters before it in the text, from 0; a byte that starts no character counts as one. */
  size_t column;
  /* Its 15 or 18 characters in ASCII and a NUL: full-width ones as their ASCII forms, X and x as
   * written, without the blanks between spaced groups. */
  char number[19];
} idquery_found;

/*
 * As idquery_find, each candidate with its column and its characters in ASCII, ready for
 * idquery_query: the first `capacity` candidates to `found`, and how many there are to *count.
 * Counting the characters before each candidate reads the whole text, which idquery_find does not
 * need to do for GBK.
 */
IDQUERY_API idquery_status idquery_find_numbers(const char* text, size_t size, int encoding,
                                                int flags, idquery_found* found, size_t capacity,
                                                size_t* count);

/*
 * Copies the `size` bytes at `text`, in `encoding`, and a NUL into `buffer`, which holds
 * `capacity` bytes, with every candidate (only the plausible ones, with
 * IDQUERY_MASK_PLAUSIBLE_ONLY) masked: its first `keep_first` and last `keep_last` characters
 * stay, each other one becomes `mask_char` (printable ASCII, 0x21 to 0x7E), full-width for a
 * full-width character. `keep_first` + `keep_last` below 15, so that no number stays whole.
 * Blanks between spaced groups stay, so the copy has exactly `size` bytes, and every byte
 * outside the masked characters is as it was. `flags` combines IDQUERY_FIND_SPACED and
 * IDQUERY_MASK_PLAUSIBLE_ONLY (IDQUERY_MASK_ALL, the default, is taken too).
 */
IDQUERY_API idquery_status idquery_mask(const char* text, size_t size, int encoding, int flags,
                                        int keep_first, int keep_last, int mask_char, char* buffer,
                                        size_t capacity);

/*
 * As idquery_mask, with two choices more: only the candidates of at least `min_confidence` (an
 * idquery_confidence) are hidden, and with a `replacement` of `replacement_size` bytes (in
 * `encoding`, such as "[身份证号]"; IDQUERY_NUL_TERMINATED reads up to its NUL) each of them is
 * replaced whole by it instead of masked. A null or empty replacement masks as idquery_mask does;
 * `keep_first`, `keep_last` and `mask_char` are checked as there in either case. The copy and a
 * NUL go into `buffer`, which holds `capacity` bytes, and *copy_size gets the copy's size without
 * the NUL, also when the buffer cannot hold it (IDQUERY_ERROR_BUFFER_TOO_SMALL, with nothing of
 * the text in the buffer), so a call with a null buffer and capacity 0 asks for the size. Since
 * 1.1.0.
 */
IDQUERY_API idquery_status idquery_mask_with(const char* text, size_t size, int encoding, int flags,
                                             int min_confidence, int keep_first, int keep_last,
                                             int mask_char, const char* replacement,
                                             size_t replacement_size, char* buffer, size_t capacity,
                                             size_t* copy_size);

/*
 * Pseudonyms (since 1.2.0).  In place of a masked number, a surrogate: another number of its
 * length and form that passes its check, with a real birth date from 1940 to 1999 (or of the
 * number's own year, when kept) and a county of the table (or its own code, when kept), chosen by
 * the HMAC-SHA-256 of the number under a secret key, so that the same number under the same key
 * gives the same surrogate on any day and in any version (as idquery-cli --pseudonymize gives
 * it), written with 15 or 18 characters alike, and data pseudonymised apart still joins, while
 * another key gives another. The hash comes from the
 * system's cryptography: OpenSSL's libcrypto on Linux, CNG (bcrypt.dll) on Windows; the
 * WebAssembly build, which has none, has no pseudonyms.
 */

/* The fewest bytes a pseudonym key may have. */
#define IDQUERY_PSEUDONYM_KEY_MIN_SIZE 16

/* A pseudonym key: its own copy of the key's bytes, which nothing of this library prints. It is
   never changed once made, so any number of threads may use one key at once. */
typedef struct idquery_pseudonym_key idquery_pseudonym_key;

/*
 * Makes a key of the `size` bytes at `key` (any bytes, such as 32 from a random source) into
 * *made, which the caller frees with idquery_pseudonym_key_free; *made is null on an error:
 * IDQUERY_ERROR_KEY_TOO_SHORT for fewer than IDQUERY_PSEUDONYM_KEY_MIN_SIZE bytes,
 * IDQUERY_ERROR_CRYPTOGRAPHY when the system's cryptography cannot make HMAC-SHA-256.
 */
IDQUERY_API idquery_status idquery_pseudonym_key_new(const void* key, size_t size,
                                                     idquery_pseudonym_key** made);
/* Overwrites the key's bytes with zeros and frees it; null is ignored. */
IDQUERY_API void idquery_pseudonym_key_free(idquery_pseudonym_key* key);

/* What a surrogate keeps of its number, for idquery_pseudonymize's `keep`. */
#define IDQUERY_PSEUDONYM_KEEP_REGION 1 /* the six digits of the division code */
#define IDQUERY_PSEUDONYM_KEEP_YEAR 2   /* the birth year, when it is a real one */

/*
 * As idquery_mask_with, with each candidate hidden (every one, or only the plausible ones with
 * IDQUERY_MASK_PLAUSIBLE_ONLY in `flags`, and only those of at least `min_confidence`) replaced
 * by its surrogate under `key`: character for character, full-width for a full-width character,
 * an x in the case the number wrote it, the blanks between spaced groups kept. `keep` combines
 * IDQUERY_PSEUDONYM_KEEP_REGION and IDQUERY_PSEUDONYM_KEEP_YEAR, or is 0. The copy has exactly
 * `size` bytes; it and a NUL go into `buffer`, which holds `capacity` bytes, and *copy_size gets
 * its size without the NUL when `copy_size` is not null. Since 1.2.0.
 */
IDQUERY_API idquery_status idquery_pseudonymize(const idquery_pseudonym_key* key, const char* text,
                                                size_t size, int encoding, int flags,
                                                int min_confidence, int keep, char* buffer,
                                                size_t capacity, size_t* copy_size);

/* The sex of made numbers. */
typedef enum idquery_sex {
  IDQUERY_SEX_ANY = 0,
  IDQUERY_SEX_MALE = 1,
  IDQUERY_SEX_FEMALE = 2
} idquery_sex;

/* The size of one made number in idquery_make's buffer: 18 characters and a NUL. */
#define IDQUERY_MADE_NUMBER_SIZE 19

/*
 * Makes `count` distinct numbers for test data into `numbers`, which holds `capacity` bytes: number
 * i is the 18 characters and NUL at numbers + i * IDQUERY_MADE_NUMBER_SIZE. Each has a county code
 * of the table under `region` (2, 4 or 6 digits, NUL-terminated; the code itself where it has no
 * county; null or empty for any county; never a row abroad, 90, nor one that names no division,
 * 8888), a birth date from `born_from` to `born_to` (YYYYMMDD as an int, such as 19800101, of a
 * year up to 9999; 0 for 19400101 and today in China), a sequence number of `sex`, and the check
 * character (X for 10) that fits them, so that each is valid. The same `seed` makes the same
 * numbers. A region the table does not hold, dates that are not real or out of order, or more
 * numbers than fit them is IDQUERY_ERROR_INVALID_ARGUMENT.
 */
IDQUERY_API idquery_status idquery_make(char* numbers, size_t capacity, size_t count,
                                        const char* region, int born_from, int born_to, int sex,
                                        uint64_t seed);

/* Where idquery_make_from takes its counties from (since 1.1.0). */
typedef enum idquery_codes {
  IDQUERY_CODES_TABLE = 0, /* the built-in table, as idquery_make does */
  IDQUERY_CODES_NEWEST = 1 /* the newest revision of the division codes of every year */
} idquery_codes;

/* As idquery_make, with the counties of `codes` (an idquery_codes); any other value is
   IDQUERY_ERROR_INVALID_ARGUMENT. Since 1.1.0. */
IDQUERY_API idquery_status idquery_make_from(char* numbers, size_t capacity, size_t count,
                                             const char* region, int born_from, int born_to,
                                             int sex, uint64_t seed, int codes);

#ifdef __cplusplus
}
#endif

#endif /* IDQUERY_IDQUERY_H */
