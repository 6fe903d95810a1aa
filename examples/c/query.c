/* Queries each number given as an argument and prints its results, one line each.
 *
 *   cc query.c $(pkg-config --cflags --libs idquery) -o query
 *   ./query 110101991301001 341302199001010011
 */
#include <idquery/idquery.h>
#include <stdio.h>

static const char* text(const idquery_result* result, int field) {
  return idquery_result_text(result, field, NULL);
}

int main(int argc, char** argv) {
  idquery_result* result = idquery_result_new();
  if (result == NULL) {
    fputs("out of memory\n", stderr);
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    idquery_status status =
        idquery_query(result, argv[i], IDQUERY_NUL_TERMINATED, IDQUERY_UTF8, IDQUERY_UTF8);
    if (status != IDQUERY_OK) {
      fprintf(stderr, "%s: %s\n", argv[i], idquery_status_text(status));
      idquery_result_free(result);
      return 1;
    }
    printf("%s\t%s%s\t%s\t%s\t%s\t%s\t%s\n", text(result, IDQUERY_FIELD_INPUT),
           text(result, IDQUERY_FIELD_UPGRADE_NOTICE), text(result, IDQUERY_FIELD_UPGRADED_NUMBER),
           text(result, IDQUERY_FIELD_CHECK_TEXT), text(result, IDQUERY_FIELD_BIRTH_DATE),
           text(result, IDQUERY_FIELD_SEX), text(result, IDQUERY_FIELD_PROVINCE),
           text(result, IDQUERY_FIELD_LOCALITY));
  }
  idquery_result_free(result);
  return 0;
}
