// UTF-8 <-> code points. Malformed input decodes to U+FFFD per bad byte, so
// text from the network never breaks a screen.

#ifndef MMO_UTIL_UTF8_H_
#define MMO_UTIL_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace mmo {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::u32string DecodeUtf8(std::string_view bytes);
// Code points that are not valid scalar values encode as U+FFFD.
std::string EncodeUtf8(std::u32string_view text);
// The longest prefix of `bytes` of at most `max_bytes` bytes that does not
// end inside a multi-byte character.
std::string_view CutUtf8(std::string_view bytes, size_t max_bytes);

// Decodes the character at the start of `bytes` into *c and returns the
// number of bytes it took (1 and U+FFFD for a malformed byte).
// REQUIRES: !bytes.empty().
size_t DecodeUtf8Char(std::string_view bytes, char32_t* c);
// The number of bytes EncodeUtf8 gives for `c` / for `text`.
size_t Utf8Length(char32_t c);
size_t Utf8Length(std::u32string_view text);

}  // namespace mmo

#endif  // MMO_UTIL_UTF8_H_
