#include "util/utf8.h"

namespace mmo {

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

bool IsScalarValue(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

// The length of the sequence that lead byte `b` starts, 0 for a byte that
// cannot start one (a continuation byte, C0, C1, F5..FF).
size_t SequenceLength(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

}  // namespace

size_t DecodeUtf8Char(std::string_view bytes, char32_t* c) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const size_t length = SequenceLength(lead);
  *c = kReplacementChar;
  if (length == 0 || length > bytes.size()) return 1;
  if (length == 1) {
    *c = lead;
    return 1;
  }
  char32_t value = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (!IsContinuation(b)) return 1;
    value = (value << 6) | (b & 0x3F);
  }
  // Overlong forms of 3 and 4 bytes, surrogates and values past U+10FFFF
  // (2-byte overlongs are excluded by the lead byte check).
  static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kMinimum[length] || !IsScalarValue(value)) return 1;
  *c = value;
  return length;
}

std::u32string DecodeUtf8(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t c;
    bytes.remove_prefix(DecodeUtf8Char(bytes, &c));
    text.push_back(c);
  }
  return text;
}

size_t Utf8Length(char32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000 || !IsScalarValue(c)) return 3;  // U+FFFD for invalid values
  return 4;
}

size_t Utf8Length(std::u32string_view text) {
  size_t length = 0;
  for (char32_t c : text) length += Utf8Length(c);
  return length;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string bytes;
  bytes.reserve(Utf8Length(text));
  for (char32_t c : text) {
    if (!IsScalarValue(c)) c = kReplacementChar;
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | (c >> 6)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      bytes.push_back(static_cast<char>(0xE0 | (c >> 12)));
      bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xF0 | (c >> 18)));
      bytes.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return bytes;
}

std::string_view CutUtf8(std::string_view bytes, size_t max_bytes) {
  if (bytes.size() <= max_bytes) return bytes;
  // Find the lead byte of the character that the cut falls after; drop it
  // when its sequence reaches past the cut.
  size_t cut = max_bytes;
  for (size_t back = 1; back <= 3 && back <= cut; ++back) {
    const auto b = static_cast<unsigned char>(bytes[cut - back]);
    if (IsContinuation(b)) continue;
    if (SequenceLength(b) > back) cut -= back;
    break;
  }
  return bytes.substr(0, cut);
}

}  // namespace mmo
