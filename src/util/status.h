// Status: the result of an operation that can fail, returned as a value.
// An OK status carries nothing; a failed one carries a code and a text.

#ifndef MMO_UTIL_STATUS_H_
#define MMO_UTIL_STATUS_H_

#include <string>
#include <string_view>
#include <utility>

namespace mmo {

class Status {
 public:
  enum Code { kOk = 0, kEndOfStream, kIOError, kCorruption, kInvalidArgument, kNotFound };

  Status() = default;
  static Status OK() { return Status(); }
  static Status EndOfStream(std::string_view msg = "EOF") { return Status(kEndOfStream, msg); }
  static Status IOError(std::string_view msg) { return Status(kIOError, msg); }
  static Status Corruption(std::string_view msg) { return Status(kCorruption, msg); }
  static Status InvalidArgument(std::string_view msg) { return Status(kInvalidArgument, msg); }
  static Status NotFound(std::string_view msg) { return Status(kNotFound, msg); }

  bool ok() const { return code_ == kOk; }
  Code code() const { return code_; }
  bool IsEndOfStream() const { return code_ == kEndOfStream; }
  // The error's text ("OK" for success).
  const std::string& ToString() const {
    static const std::string kOkText = "OK";
    return ok() ? kOkText : message_;
  }

 private:
  Status(Code code, std::string_view msg) : code_(code), message_(msg) {}

  Code code_ = kOk;
  std::string message_;
};

}  // namespace mmo

#endif  // MMO_UTIL_STATUS_H_
