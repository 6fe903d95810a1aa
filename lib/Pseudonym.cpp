// Numbers in running text replaced by their surrogates under a key.

#include <core/Pseudonymizer.h>
#include <data/BuiltInCodes.h>
#include <data/BuiltInTable.h>
#include <idquery/idquery.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "detail/Library.h"

// The key's bytes alone: each call hashes under its own copy, so that calls on many threads
// share nothing that changes.
struct idquery_pseudonym_key {
  std::string bytes;
  ~idquery_pseudonym_key() { idq::ClearSecret(bytes.data(), bytes.size()); }
};

namespace {

static_assert(IDQUERY_PSEUDONYM_KEY_MIN_SIZE == idq::kShortestPseudonymKey);

const std::vector<std::string>& Regions() {
  static const std::vector<std::string> regions =
      idq::SurrogateRegions(idq::BuiltInDivisionTable(), idq::BuiltInCodeHistory());
  return regions;
}

}  // namespace

extern "C" {

idquery_status idquery_pseudonym_key_new(const void* key, size_t size,
                                         idquery_pseudonym_key** made) {
  if (made != nullptr) *made = nullptr;
  if ((key == nullptr && size != 0) || made == nullptr) return IDQUERY_ERROR_NULL_POINTER;
  if (size < IDQUERY_PSEUDONYM_KEY_MIN_SIZE) return IDQUERY_ERROR_KEY_TOO_SHORT;
  try {
    auto* made_key = new idquery_pseudonym_key{std::string(static_cast<const char*>(key), size)};
    try {
      // The system's cryptography is tried once here, so that a key that is made works.
      idq::TKeyedHash check(made_key->bytes);
    } catch (const std::runtime_error&) {
      delete made_key;
      return IDQUERY_ERROR_CRYPTOGRAPHY;
    }
    *made = made_key;
  } catch (const std::bad_alloc&) {
    return IDQUERY_ERROR_OUT_OF_MEMORY;
  }
  return IDQUERY_OK;
}

void idquery_pseudonym_key_free(idquery_pseudonym_key* key) { delete key; }

idquery_status idquery_pseudonymize(const idquery_pseudonym_key* key, const char* text, size_t size,
                                    int encoding, int flags, int min_confidence, int keep,
                                    char* buffer, size_t capacity, size_t* copy_size) {
  constexpr int kKeeps = IDQUERY_PSEUDONYM_KEEP_REGION | IDQUERY_PSEUDONYM_KEEP_YEAR;
  const idq::TSurrogateOptions options{.keepRegion = (keep & IDQUERY_PSEUDONYM_KEEP_REGION) != 0,
                                       .keepYear = (keep & IDQUERY_PSEUDONYM_KEEP_YEAR) != 0};
  const idq::TCivilDate today = idq::Today();
  const idq::TTextEncoding textEncoding =
      encoding == IDQUERY_GBK ? idq::TTextEncoding::Gbk : idq::TTextEncoding::Utf8;
  std::optional<idq::TPseudonymizer> pseudonymizer;
  try {
    return idq::library::HideNumbers(
        {text, size, encoding, flags, min_confidence, buffer, capacity, copy_size}, key == nullptr,
        (keep & ~kKeeps) != 0, true, today,
        [&](std::string& copy, const idq::TFoundNumber& number, std::string_view written) {
          // Made at the first number, so that a text without any needs no cryptography.
          if (!pseudonymizer) pseudonymizer.emplace(key->bytes, Regions(), today, options);
          const std::string& surrogate = pseudonymizer->SurrogateOf(number.number);
          idq::AppendWithCharacters(copy, written, textEncoding,
                                    [&](std::size_t index) { return surrogate[index]; });
        });
  } catch (const std::runtime_error&) {
    if (capacity > 0 && buffer != nullptr) buffer[0] = '\0';
    if (copy_size != nullptr) *copy_size = 0;
    return IDQUERY_ERROR_CRYPTOGRAPHY;
  }
}

}  // extern "C"
