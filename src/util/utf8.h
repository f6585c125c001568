// UTF-8 <-> code points. Malformed input decodes to U+FFFD per bad byte, so
// text from the network never breaks a screen.

#ifndef MMO_UTIL_UTF8_H_
#define MMO_UTIL_UTF8_H_

#include <string>
#include <string_view>

namespace mmo {

std::u32string DecodeUtf8(std::string_view bytes);
// Code points that are not valid scalar values encode as U+FFFD.
std::string EncodeUtf8(std::u32string_view text);
// The longest prefix of `bytes` of at most `max_bytes` bytes that does not
// end inside a multi-byte character.
std::string_view CutUtf8(std::string_view bytes, size_t max_bytes);

}  // namespace mmo

#endif  // MMO_UTIL_UTF8_H_
