/*
 * Writes log lines to an append-only file. VStringPrintf builds the message, FormatLine puts the
 * logger's prefix, optional date, time and file:line in front of it, and LogFile::Write pushes the
 * finished line out with direct write calls. Loggers::ForFile makes the error and info loggers
 * share one LogFile, and a logger without a file returns before formatting anything.
 */
#include "log/logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace mmo {

namespace {

std::string VStringPrintf(const char* format, va_list args) {
  char small[256];
  // The first vsnprintf uses up its va_list, so it gets a copy and the original stays usable for
  // the second pass.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return std::string();
  // n excludes the terminating NUL, so the 256-byte buffer fits results of up to 255 characters. A
  // 300-character result gets a 301-byte string, which is then cut back to 300.
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string_view BaseName(const char* path) {
  std::string_view p(path);
  size_t slash = p.rfind('/');
  // "src/a/b.cc" gives "b.cc"; a path without a slash comes back whole.
  return slash == std::string_view::npos ? p : p.substr(slash + 1);
}

}  // namespace

std::shared_ptr<LogFile> LogFile::Open(const std::string& path, std::string* error) {
  // O_APPEND puts each write at the end of the file; a new file gets mode 0666 as reduced by the
  // process umask.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = std::strerror(errno);
    return nullptr;
  }
  return std::make_shared<LogFile>(fd);
}

LogFile::~LogFile() { ::close(fd_); }

void LogFile::Write(std::string_view line) {
  // write may take only part of the line, so the loop resends the rest and retries after an
  // interrupting signal.
  while (!line.empty()) {
    ssize_t n = ::write(fd_, line.data(), line.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // Nowhere to report a failing log; drop the line.
    line.remove_prefix(static_cast<size_t>(n));
  }
}

std::string LocalDateTime(std::time_t when) {
  std::tm tm{};
  localtime_r(&when, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string StringPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = VStringPrintf(format, args);
  va_end(args);
  return s;
}

Logger::Logger(std::shared_ptr<LogFile> file, std::string prefix, int flags)
    : file_(std::move(file)), prefix_(std::move(prefix)), flags_(flags) {}

std::string Logger::FormatLine(std::string_view message, std::source_location where,
                               std::time_t when) const {
  std::string line = prefix_;
  if (flags_ & (kDate | kTime)) {
    std::string stamp = LocalDateTime(when);  // "YYYY/MM/DD HH:MM:SS "
    // The date is the first 11 characters with its trailing space and the time the following 9.
    if (flags_ & kDate) line.append(stamp, 0, 11);
    if (flags_ & kTime) line.append(stamp, 11, 9);
  }
  if (flags_ & kShortFile) {
    line.append(BaseName(where.file_name()));
    line.push_back(':');
    line.append(std::to_string(where.line()));
    line.append(": ");
  }
  line.append(message);
  // A newline is added only when the text does not already end in one, so a message ending in "\n"
  // still gives a single line.
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  return line;
}

void Logger::Print(std::string_view message, std::source_location where) const {
  if (file_ == nullptr) return;
  file_->Write(FormatLine(message, where, std::time(nullptr)));
}

void Logger::Line(std::initializer_list<std::string_view> operands,
                  std::source_location where) const {
  if (file_ == nullptr) return;
  std::string joined;
  bool first = true;
  for (std::string_view op : operands) {
    // Operands are joined with single spaces; an empty list logs an empty line.
    if (!first) joined.push_back(' ');
    joined.append(op);
    first = false;
  }
  Print(joined, where);
}

void Logger::Format(std::source_location where, const char* format, ...) const {
  if (file_ == nullptr) return;
  va_list args;
  va_start(args, format);
  std::string message = VStringPrintf(format, args);
  va_end(args);
  Print(message, where);
}

void Logger::Fatal(std::string_view message, std::source_location where) const {
  Print(message, where);
  throw FatalError(std::string(message));
}

void Logger::FatalExit(std::string_view message, std::source_location where) const {
  Print(message, where);
  // std::_Exit runs no destructors or exit handlers, but the line is already in the file because
  // Write keeps no buffer of its own.
  std::_Exit(1);
}

Loggers Loggers::ForFile(std::shared_ptr<LogFile> file) {
  // The third logger has no file, so every call on it returns at once.
  return Loggers{
      Logger(file, "[error] ", Logger::kDate | Logger::kTime | Logger::kShortFile),
      Logger(file, "[info]  ", Logger::kDate | Logger::kTime),
      Logger(nullptr, "", 0),
  };
}

}  // namespace mmo
