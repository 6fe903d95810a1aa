// Pseudonyms through the C and C++ interfaces: one surrogate for each number under a key, valid
// and in the number's form, another under another key; short keys and misuse as statuses.

#include <gtest/gtest.h>
#include <idquery/idquery.h>

#include <fstream>
#include <idquery/idquery.hpp>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GbkLiteral.h"

namespace {

using idq::test::Gbk;

// The unique_ptr hands the key back to the library's own free function at the end of the scope,
// also when a failed ASSERT leaves a test early.
struct TKeyDeleter {
  void operator()(idquery_pseudonym_key* key) const { idquery_pseudonym_key_free(key); }
};
using TKey = std::unique_ptr<idquery_pseudonym_key, TKeyDeleter>;

constexpr std::string_view kKey = "key of the test, printable: 0123456789";

// EXPECT rather than ASSERT, because ASSERT returns without a value and compiles only in a void
// function. A failed call is reported and the test goes on with whatever the call left in the
// pointer, null at the start.
TKey MakeKey(std::string_view bytes) {
  idquery_pseudonym_key* key = nullptr;
  EXPECT_EQ(idquery_pseudonym_key_new(bytes.data(), bytes.size(), &key), IDQUERY_OK);
  return TKey(key);
}

std::string Pseudonymized(const TKey& key, std::string_view text, int encoding = IDQUERY_UTF8,
                          int flags = IDQUERY_FIND_SPACED, int keep = 0) {
  // Surrogates take as many bytes as the numbers they replace, so the text's size and one byte for
  // the NUL are enough.
  std::string copy(text.size() + 1, '\0');
  std::size_t size = 0;
  EXPECT_EQ(idquery_pseudonymize(key.get(), text.data(), text.size(), encoding, flags,
                                 IDQUERY_CONFIDENCE_LOW, keep, copy.data(), copy.size(), &size),
            IDQUERY_OK);
  // The reported size leaves out the NUL, so this cuts it off.
  copy.resize(size);
  return copy;
}

std::string FixtureFile(const std::string& name) {
  // Binary mode keeps line ends as they are stored, so the comparison is byte for byte on Windows
  // too. It also means that a line end in the key file would be part of the key.
  std::ifstream file(IDQUERY_PSEUDONYM_FIXTURE "/" + name, std::ios::binary);
  EXPECT_TRUE(file.is_open()) << name;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The surrogates idquery-cli --mask --spaced --pseudonymize gives the fixture's text, on every
// system and in every version, so that data pseudonymised apart still joins.
TEST(LibraryPseudonym, GivesTheSurrogatesTheCommandLineToolGivesInCAndCpp) {
  const std::string key = FixtureFile("key");
  const std::string text = FixtureFile("text.txt");
  const idquery::PseudonymKey cppKey{key};
  idquery::PseudonymOptions options;
  options.spaced = true;
  for (const bool kept : {false, true}) {
    const std::string expected = FixtureFile(kept ? "surrogates-kept.txt" : "surrogates.txt");
    const int keep = kept ? IDQUERY_PSEUDONYM_KEEP_REGION | IDQUERY_PSEUDONYM_KEEP_YEAR : 0;
    EXPECT_EQ(Pseudonymized(MakeKey(key), text, IDQUERY_UTF8, IDQUERY_FIND_SPACED, keep), expected);
    options.keep_region = options.keep_year = kept;
    EXPECT_EQ(idquery::Pseudonymize(text, cppKey, options), expected);
  }
}

TEST(LibraryPseudonym, GivesEachNumberOneValidSurrogateInItsFormAndAnotherUnderAnotherKey) {
  // One number written five ways (18, 15, full-width, spaced, 18 again), a lower-case x, and a
  // number whose check fails.
  const std::string text =
      "a 110101199003074514, 110101900307451 x 11010519491231002x\n"
      "１１０１０１１９９００３０７４５１４ 110101 19900307 4514 110101199003074515 "
      "110101199003074514.";
  const TKey key = MakeKey(kKey);
  const std::string copy = Pseudonymized(key, text);
  // A second key object made from the same bytes gives the same copy: the surrogates depend on the
  // key's bytes, not on the object.
  EXPECT_EQ(Pseudonymized(MakeKey(std::string(kKey)), text), copy);
  EXPECT_NE(Pseudonymized(MakeKey("another key, 16 bytes or more"), text), copy);

  const std::vector<idquery::Found> before = idquery::Find(text, idquery::Encoding::Utf8, true);
  const std::vector<idquery::Found> after = idquery::Find(copy, idquery::Encoding::Utf8, true);
  // The loop indexes both results and cuts both texts at the same offsets, so the counts and sizes
  // have to match before it starts.
  ASSERT_EQ(before.size(), 7u);
  ASSERT_EQ(after.size(), before.size());
  ASSERT_EQ(copy.size(), text.size());
  std::size_t outside = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].offset, before[i].offset);
    // Offset and size describe the bytes as written, while the number is in plain digits: the
    // full-width one takes 18 * 3 = 54 bytes, yet its number is compared with the plain surrogate
    // below.
    EXPECT_EQ(after[i].size, before[i].size);
    // Text between numbers must stay as it was. The first number starts at 2 and takes 18 bytes,
    // so the first pass compares "a " and the second starts at 20 with ", ".
    EXPECT_EQ(copy.substr(outside, before[i].offset - outside),
              text.substr(outside, before[i].offset - outside));
    outside = before[i].offset + before[i].size;
    EXPECT_NE(after[i].number, before[i].number);
    // This holds for the sixth number too, whose own check fails: its surrogate is valid all the
    // same.
    EXPECT_TRUE(idquery::Query(after[i].number).valid) << after[i].number;
  }
  EXPECT_EQ(copy.substr(outside), text.substr(outside));
  const std::string& surrogate = after[0].number;
  // The 15-digit form keeps its length, so its surrogate is compared once upgraded to 18
  // characters.
  EXPECT_EQ(idquery::Query(after[1].number).upgraded_number, surrogate);
  EXPECT_EQ(after[3].number, surrogate);
  EXPECT_EQ(after[4].number, surrogate);
  EXPECT_EQ(after[6].number, surrogate);
  // It differs from the first number in the check digit alone, and still counts as another number.
  EXPECT_NE(after[5].number, surrogate);
  // The surrogate's check character may come out as a digit, which has no case to keep.
  if (after[2].number.back() == 'X' || after[2].number.back() == 'x') {
    EXPECT_EQ(after[2].number.back(), 'x');
  }

  // Twelve characters are "a ", the six of the region and the four of the year: 2 + 6 + 4.
  EXPECT_EQ(Pseudonymized(key, text, IDQUERY_UTF8, 0,
                          IDQUERY_PSEUDONYM_KEEP_REGION | IDQUERY_PSEUDONYM_KEEP_YEAR)
                .substr(0, 12),
            "a 1101011990");
  // Only the plausible ones: the failed check stays.
  const std::string plausible = Pseudonymized(key, text, IDQUERY_UTF8, IDQUERY_MASK_PLAUSIBLE_ONLY);
  EXPECT_NE(plausible.find(" 110101199003074515 "), std::string::npos);
  // The spaced form is not looked for in this call, and its blanks keep it from matching here.
  EXPECT_EQ(plausible.find("110101199003074514"), std::string::npos);
  // GBK text gets the surrogates UTF-8 text gets, in GBK.
  EXPECT_EQ(Pseudonymized(key, Gbk(text), IDQUERY_GBK), Gbk(copy));
}

TEST(LibraryPseudonym, RefusesAShortOrMissingKeyAndMisuseAsAStatus) {
  // Starts as a non-null address that is never followed, so the null found below must have been
  // written by the refused call.
  idquery_pseudonym_key* made = reinterpret_cast<idquery_pseudonym_key*>(&made);
  EXPECT_EQ(idquery_pseudonym_key_new("15 bytes only..", 15, &made), IDQUERY_ERROR_KEY_TOO_SHORT);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(idquery_pseudonym_key_new("", 0, &made), IDQUERY_ERROR_KEY_TOO_SHORT);
  // The size is long enough here, so only the null pointer can be the reason.
  EXPECT_EQ(idquery_pseudonym_key_new(nullptr, 16, &made), IDQUERY_ERROR_NULL_POINTER);
  EXPECT_EQ(idquery_pseudonym_key_new(kKey.data(), kKey.size(), nullptr),
            IDQUERY_ERROR_NULL_POINTER);
  EXPECT_EQ(std::string(idquery_status_text(IDQUERY_ERROR_KEY_TOO_SHORT)),
            "pseudonym key too short (fewer than 16 bytes)");
  idquery_pseudonym_key_free(nullptr);

  // The shortest key accepted, against the 15 bytes refused above.
  const TKey key = MakeKey(kKey.substr(0, IDQUERY_PSEUDONYM_KEY_MIN_SIZE));
  const std::string_view text = "id 110101199003074514";
  char buffer[64];
  std::size_t size = 99;
  // Each refused call changes one argument of the call that succeeds at the end, so the status can
  // come only from that argument. A capacity of 0 passes a null buffer.
  const auto call = [&](const idquery_pseudonym_key* with, int flags, int confidence, int keep,
                        std::size_t capacity) {
    return idquery_pseudonymize(with, text.data(), text.size(), IDQUERY_UTF8, flags, confidence,
                                keep, capacity == 0 ? nullptr : buffer, capacity, &size);
  };
  EXPECT_EQ(call(nullptr, 0, 0, 0, sizeof buffer), IDQUERY_ERROR_NULL_POINTER);
  EXPECT_EQ(call(key.get(), 0, 0, 4, sizeof buffer), IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(call(key.get(), 8, 0, 0, sizeof buffer), IDQUERY_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(call(key.get(), 0, 3, 0, sizeof buffer), IDQUERY_ERROR_INVALID_ARGUMENT);
  // Too small for the copy and its NUL: nothing of the text is given, only the size.
  EXPECT_EQ(call(key.get(), 0, 0, 0, text.size()), IDQUERY_ERROR_BUFFER_TOO_SMALL);
  // 21 without the NUL, so a caller needs a buffer of size + 1, as the last call gives.
  EXPECT_EQ(size, text.size());
  EXPECT_EQ(call(key.get(), 0, 0, 0, 0), IDQUERY_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(call(key.get(), 0, 0, 0, text.size() + 1), IDQUERY_OK);
  // The buffer was never initialised, so reading it as a C string relies on the NUL the call
  // wrote.
  EXPECT_EQ(std::string_view(buffer).substr(0, 3), "id ");
}

TEST(LibraryCpp, PseudonymizesAsTheCLibraryDoesAndThrowsOnAShortKey) {
  const std::string text = "110101199003074515, 身份证 110101199003074514";
  const idquery::PseudonymKey key{kKey};
  idquery::PseudonymOptions options;
  options.min_confidence = idquery::Confidence::High;
  options.keep_region = true;
  std::string copy(text.size() + 1, '\0');
  // The size pointer may be null. The copy then has the text's length, and dropping the last byte
  // removes just the NUL.
  ASSERT_EQ(idquery_pseudonymize(MakeKey(kKey).get(), text.data(), text.size(), IDQUERY_UTF8, 0,
                                 IDQUERY_CONFIDENCE_HIGH, IDQUERY_PSEUDONYM_KEEP_REGION,
                                 copy.data(), copy.size(), nullptr),
            IDQUERY_OK);
  copy.pop_back();
  const std::string masked = idquery::Pseudonymize(text, key, options);
  EXPECT_EQ(masked, copy);
  // In UTF-8 the prefix is 18 + 2 + 9 + 1 + 6 = 36 bytes, up to the end of the kept region.
  EXPECT_EQ(masked.substr(0, 36), "110101199003074515, 身份证 110101");  // the first too unsure
  EXPECT_NE(masked.substr(36), text.substr(36));

  // Gives IDQUERY_OK when nothing is thrown, so a missing exception fails the comparison; an
  // exception of another type passes through and fails the test.
  const auto statusOf = [](auto call) {
    try {
      call();
    } catch (const idquery::Error& error) {
      return error.status();
    }
    return IDQUERY_OK;
  };
  EXPECT_EQ(statusOf([] { idquery::PseudonymKey{"15 bytes only.."}; }),
            IDQUERY_ERROR_KEY_TOO_SHORT);
  // The other options worked above, so the encoding alone causes the refusal.
  options.encoding = static_cast<idquery::Encoding>(2);
  EXPECT_EQ(statusOf([&] { idquery::Pseudonymize(text, key, options); }),
            IDQUERY_ERROR_INVALID_ARGUMENT);
}

}  // namespace
