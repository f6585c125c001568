// Line loggers writing to client.log.
//
// A Logger formats one line as: its prefix, then the fields its flags select
// (local date "YYYY/MM/DD ", local time "HH:MM:SS ", the caller's source
// file base name and line "file.cc:12: "), then the message, then a line
// break unless the message already ends with one. Each line reaches the
// file in one write(2), so loggers may be used from any thread.
//
// A Logger without a file (the discard logger, or any logger after the log
// file could not be opened) formats nothing and writes nowhere.

#ifndef MMO_LOG_LOGGER_H_
#define MMO_LOG_LOGGER_H_

#include <ctime>
#include <initializer_list>
#include <memory>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mmo {

// An append-only log file shared by several loggers.
class LogFile {
 public:
  // Opens `path` for appending, creating it with mode 0666 (before the
  // umask). Returns null and sets `*error` when it cannot be opened.
  static std::shared_ptr<LogFile> Open(const std::string& path, std::string* error);

  // Adopts an open descriptor (tests use a pipe or a temporary file).
  explicit LogFile(int fd) : fd_(fd) {}
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  void Write(std::string_view line);

 private:
  int fd_;
};

// The error raised by a fatal-unwinding logging call. main() catches it
// after the end-of-run request has run, prints what() on stderr and exits
// with a failure status.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Logger {
 public:
  enum Flags { kDate = 1, kTime = 2, kShortFile = 16 };

  // `file` may be null: the logger then discards everything.
  Logger(std::shared_ptr<LogFile> file, std::string prefix, int flags);

  // A plain line.
  void Print(std::string_view message,
             std::source_location where = std::source_location::current()) const;

  // A line-style call: the operands joined with single blanks.
  void Line(std::initializer_list<std::string_view> operands,
            std::source_location where = std::source_location::current()) const;

  // A format-style call (use the MMO_LOGF macro, which supplies `where`).
  void Format(std::source_location where, const char* format, ...) const
      __attribute__((format(printf, 3, 4)));

  // Fatal-unwinding: writes the line, then throws FatalError(message).
  [[noreturn]] void Fatal(std::string_view message,
                          std::source_location where = std::source_location::current()) const;

  // Fatal-exit: writes the line, then ends the process at once with status 1.
  [[noreturn]] void FatalExit(std::string_view message,
                              std::source_location where = std::source_location::current()) const;

  // The formatted line for `message` at local time `when` (exposed for tests).
  std::string FormatLine(std::string_view message, std::source_location where,
                         std::time_t when) const;

 private:
  std::shared_ptr<LogFile> file_;
  std::string prefix_;
  int flags_;
};

// The three loggers of the client.
struct Loggers {
  Logger error;    // "[error] ", date, time, file:line
  Logger info;     // "[info]  ", date, time
  Logger discard;  // no prefix, writes nowhere

  // Loggers writing to `file` (null: all three write nowhere).
  static Loggers ForFile(std::shared_ptr<LogFile> file);
};

// "YYYY/MM/DD HH:MM:SS " in local time.
std::string LocalDateTime(std::time_t when);

// printf-style formatting into a std::string.
std::string StringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mmo

#define MMO_LOGF(logger, ...) (logger).Format(std::source_location::current(), __VA_ARGS__)

#endif  // MMO_LOG_LOGGER_H_
