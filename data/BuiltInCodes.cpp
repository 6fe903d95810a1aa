/*
 * Turns the embedded revisions and listings into one shared history.
 */
#include "BuiltInCodes.h"

#include "EmbeddedCodes.h"

namespace idq {

// Built on the first call; concurrent callers wait for it.
const TCodeHistory& BuiltInCodeHistory() {
  static const TCodeHistory history(embedded::CodeRevisions(), embedded::CodeListings());
  return history;
}

}  // namespace idq
