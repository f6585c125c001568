/*
 * Tests the UTF-8 helpers: DecodeUtf8 turns each byte of an invalid sequence into its own U+FFFD,
 * EncodeUtf8 writes U+FFFD for surrogates and values above U+10FFFF, Utf8Length agrees with the
 * size EncodeUtf8 produces, and CutUtf8 shortens text to a byte limit without splitting a
 * character.
 */
#include "util/utf8.h"

#include <gtest/gtest.h>

namespace mmo {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string text;
};

TEST(Utf8Test, Decode) {
  const DecodeCase cases[] = {
      {"ascii", "abc", U"abc"},
      {"two, three and four bytes", "\xc3\xa9\xe2\x80\xa2\xf0\x9f\x98\x80",
       U"\u00e9\u2022\U0001F600"},
      {"zero byte", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
      {"lone continuation", "a\x80z", U"a\uFFFDz"},
      {"truncated at end", "a\xe2\x80", U"a\uFFFD\uFFFD"},
      {"truncated before ascii", "\xe2\x80z", U"\uFFFD\uFFFDz"},
      {"overlong two bytes", "\xc0\xaf", U"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xe0\x80\xaf", U"\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead", "\xff", U"\uFFFD"},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.text) << c.name;
}

TEST(Utf8Test, EncodeRoundTripsAndReplacesInvalidValues) {
  const std::u32string text = U"a\u00e9\u2022\U0001F600";
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
  EXPECT_EQ(EncodeUtf8(U"\xD800"), "\xef\xbf\xbd");
  EXPECT_EQ(EncodeUtf8(std::u32string(1, char32_t{0x110000})), "\xef\xbf\xbd");
  for (char32_t c : {char32_t{0}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                     char32_t{0xD800}, char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF},
                     char32_t{0x110000}}) {
    // For 0xD800 and 0x110000 the length must be 3, the size of the U+FFFD that replaces them.
    EXPECT_EQ(Utf8Length(c), EncodeUtf8(std::u32string(1, c)).size()) << static_cast<uint32_t>(c);
  }
}

TEST(Utf8Test, CutNeverEndsInsideACharacter) {
  const std::string text = "a\xc3\xa9\xe2\x80\xa2";  // a, 2-byte, 3-byte
  const struct {
    size_t max;
    std::string want;
  } cases[] = {
      {0, ""},          {1, "a"},         {2, "a"},  {3, "a\xc3\xa9"},
      {4, "a\xc3\xa9"}, {5, "a\xc3\xa9"}, {6, text}, {100, text},
  };
  for (const auto& c : cases) EXPECT_EQ(CutUtf8(text, c.max), c.want) << c.max;
  // Continuation bytes with no lead byte count as one-byte characters, so the cut is exact.
  EXPECT_EQ(CutUtf8("\x80\x80\x80\x80", 2), "\x80\x80");  // stray continuations stand alone
}

}  // namespace
}  // namespace mmo
