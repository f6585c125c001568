// Hex text <-> bytes, so wire vectors in tests read like a protocol dump.

#ifndef MMO_TESTS_PROTOCOL_HEX_H_
#define MMO_TESTS_PROTOCOL_HEX_H_

#include <cctype>
#include <string>
#include <string_view>

namespace mmo {

// "28 05" -> the two bytes 0x28 0x05. Blanks are ignored.
inline std::string FromHex(std::string_view hex) {
  std::string bytes;
  int high = -1;
  for (char c : hex) {
    if (c == ' ') continue;
    int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  return bytes;
}

// Bytes as lower-case hex pairs separated by blanks.
inline std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    if (!hex.empty()) hex.push_back(' ');
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

}  // namespace mmo

#endif  // MMO_TESTS_PROTOCOL_HEX_H_
