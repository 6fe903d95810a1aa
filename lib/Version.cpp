// The library's version and the names of its statuses.

#include <idquery/idquery.h>

extern "C" {

// Reports the version number the library was compiled with and maps a status code to a fixed
// English text.
unsigned idquery_version(void) { return IDQUERY_VERSION_NUMBER; }

// Takes a plain int, so a value that is no known status still gets a text; the caller must not
// free the literals.
const char* idquery_status_text(int status) {
  switch (status) {
    case IDQUERY_OK:
      return "no error";
    case IDQUERY_ERROR_NULL_POINTER:
      return "null pointer";
    case IDQUERY_ERROR_INVALID_ARGUMENT:
      return "invalid argument";
    case IDQUERY_ERROR_BUFFER_TOO_SMALL:
      return "buffer too small";
    case IDQUERY_ERROR_OUT_OF_MEMORY:
      return "out of memory";
    case IDQUERY_ERROR_KEY_TOO_SHORT:
      return "pseudonym key too short (fewer than 16 bytes)";
    case IDQUERY_ERROR_CRYPTOGRAPHY:
      return "the system's cryptography failed";
    default:
      return "unknown status";
  }
}

}  // extern "C"
