// UTF-8 read strictly: only well-formed characters count, each other byte stands alone.

#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace zem {
namespace {

// Holds decodeUtf8 to a table of byte strings, and wellFormedUtf8Length to what appendUtf8 writes.
// In the table each byte outside a well-formed character is expected as one U+FFFD of its own, so
// E2 94 followed by z gives two of them and then the z.
struct Utf8Case {
    const char* what;
    std::string bytes;
    std::vector<char32_t> characters;
};

const Utf8Case Utf8Cases[] = {
    {"ASCII", "aZ", {U'a', U'Z'}},
    {"two three and four bytes", "\xC3\xA9\xE2\x94\x80\xF0\x9F\x98\x80", {U'\u00E9', U'\u2500', U'\U0001F600'}},
    {"the last character", "\xF4\x8F\xBF\xBF", {U'\U0010FFFF'}},
    {"past the last character", "\xF4\x90\x80\x80", {U'\uFFFD', U'\uFFFD', U'\uFFFD', U'\uFFFD'}},
    {"an overlong slash", "\xC0\xAF", {U'\uFFFD', U'\uFFFD'}},
    {"an overlong three byte form", "\xE0\x80\xAF", {U'\uFFFD', U'\uFFFD', U'\uFFFD'}},
    {"a surrogate", "\xED\xA0\x80", {U'\uFFFD', U'\uFFFD', U'\uFFFD'}},
    {"a stray continuation byte",
     "a\x80"
     "b",
     {U'a', U'\uFFFD', U'b'}},
    {"a character cut short at the end", "a\xE2\x94", {U'a', U'\uFFFD', U'\uFFFD'}},
    {"a character cut short by ASCII", "\xE2\x94z", {U'\uFFFD', U'\uFFFD', U'z'}},
};

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, TakesWellFormedCharactersAndNothingElse) {
    EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().characters);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decoding, ::testing::ValuesIn(Utf8Cases),
                         test_support::NamedAfter<&Utf8Case::what>{});

TEST(Utf8, EveryCharacterWrittenReadsBackWhole) {
    // Every code point below 0x800, the one and two byte forms, is tried; from there on a step of
    // 97 takes samples of the three and four byte forms.
    for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x800 ? 1 : 97)) {
        // Surrogates have no well-formed UTF-8, so no round trip can be asked of them.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string bytes;
        appendUtf8(bytes, c);
        char32_t read = 0;
        // The length must cover all the bytes written, and std::hex prints a failing code point in
        // hexadecimal.
        ASSERT_EQ(wellFormedUtf8Length(bytes, read), bytes.size()) << std::hex << static_cast<std::uint32_t>(c);
        ASSERT_EQ(static_cast<std::uint32_t>(read), static_cast<std::uint32_t>(c));
    }
}

}  // namespace
}  // namespace zem
