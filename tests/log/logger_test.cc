// The log file and the three loggers: exact line formats, appending, the
// file's mode, and the two fatal calls.

#include "log/logger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace mmo {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test with the path of its client.log.
class LogFileTest : public testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX in place, so it needs the writable buffer of pattern. The
  // directory it creates holds the log file.
  LogFileTest() {
    std::string pattern = (fs::temp_directory_path() / "mmo-log-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    path_ = (fs::path(dir_) / "client.log").string();
  }
  // The error_code overload keeps teardown from throwing.
  ~LogFileTest() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Each call opens the file again and wraps it in a fresh set of loggers.
  Loggers OpenLoggers() {
    std::string error;
    std::shared_ptr<LogFile> file = LogFile::Open(path_, &error);
    EXPECT_NE(file, nullptr) << error;
    return Loggers::ForFile(file);
  }

  std::string Contents() const {
    std::ifstream in(path_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  std::string dir_;
  std::string path_;
};

// Regular expressions for the start of an errorLog and an infoLog line.
const std::string kStamp = R"([0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} )";
const std::string kError = R"(\[error\] )" + kStamp;
// Both prefixes are 8 characters, "[error] " and "[info]" followed by two blanks, which is what
// StampOf's fixed offset relies on.
const std::string kInfo = R"(\[info\]  )" + kStamp;

// The date and time of `line`, which starts with an 8-character prefix.
std::string StampOf(const std::string& line) { return line.substr(8, 20); }

TEST_F(LogFileTest, ErrorLineNamesTheCallingFileAndLine) {
  Loggers log = OpenLoggers();
  // The stamp is read between before and after, so it matches one of them even if the second
  // changes during the call.
  std::time_t before = std::time(nullptr);
  // The error logger records the caller's line, which is the Print call on the next line.
  const int line = __LINE__ + 1;
  log.error.Print("boom");
  std::time_t after = std::time(nullptr);

  std::string text = Contents();
  EXPECT_THAT(text, testing::MatchesRegex(kError + "logger_test\\.cc:" + std::to_string(line) +
                                          ": boom\n"));
  std::string stamp = StampOf(text);
  EXPECT_TRUE(stamp == LocalDateTime(before) || stamp == LocalDateTime(after)) << stamp;
}

TEST_F(LogFileTest, InfoLineHasDateAndTimeOnly) {
  Loggers log = OpenLoggers();
  log.info.Print("Connected.");
  std::string text = Contents();
  EXPECT_THAT(text, testing::MatchesRegex(kInfo + "Connected\\.\n"));
}

// With tm_isdst set to -1, mktime reads the fields as local time, which FormatLine prints back.
// Loggers without a file still format lines.
TEST(Logger, FormatsLocalDateAndTimeWithZeroPadding) {
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 2;  // March
  tm.tm_mday = 5;
  tm.tm_hour = 7;
  tm.tm_min = 8;
  tm.tm_sec = 9;
  tm.tm_isdst = -1;
  std::time_t when = std::mktime(&tm);
  Loggers log = Loggers::ForFile(nullptr);
  EXPECT_EQ(log.info.FormatLine("hi", std::source_location::current(), when),
            "[info]  2024/03/05 07:08:09 hi\n");
  // kDate and kTime choose the date alone or the time alone, each followed by a single blank.
  Logger dated(nullptr, "", Logger::kDate);
  EXPECT_EQ(dated.FormatLine("hi", std::source_location::current(), when), "2024/03/05 hi\n");
  Logger timed(nullptr, "", Logger::kTime);
  EXPECT_EQ(timed.FormatLine("hi", std::source_location::current(), when), "07:08:09 hi\n");
}

// "one\n" keeps its single break, "two" gets one added, and an empty message becomes a prefix
// followed by a line break.
TEST_F(LogFileTest, LineBreakIsAddedOnlyWhenMissing) {
  Loggers log = OpenLoggers();
  log.info.Print("one\n");
  log.info.Print("two");
  log.info.Print("");
  std::string text = Contents();
  EXPECT_THAT(text, testing::MatchesRegex(kInfo + "one\n" + kInfo + "two\n" + kInfo + "\n"));
}

// Operands are joined with one blank each, and empty ones still count: {"", "leading", ""} after
// the stamp's trailing blank gives "  leading \n".
TEST_F(LogFileTest, LineJoinsOperandsWithSingleBlanks) {
  Loggers log = OpenLoggers();
  const int line = __LINE__ + 1;
  log.error.Line({"Failed to open", "db:", "no such file"});
  log.info.Line({"", "leading", ""});
  std::string text = Contents();
  EXPECT_THAT(text, testing::HasSubstr("logger_test.cc:" + std::to_string(line) +
                                       ": Failed to open db: no such file\n"));
  EXPECT_THAT(text, testing::HasSubstr("  leading \n"));
}

// Printf flags pass through unchanged: %-4s pads "ok" to 4, %05d gives 00042, "% d" gives " 7" and
// %% a percent sign. The 1000-character argument comes out whole, both in the log and from
// StringPrintf.
TEST_F(LogFileTest, FormatStyle) {
  Loggers log = OpenLoggers();
  const int line = __LINE__ + 1;
  MMO_LOGF(log.error, "%d items, %-4s|%05d|% d, 100%%", 3, "ok", 42, 7);
  std::string long_text(1000, 'x');
  MMO_LOGF(log.info, "[%s]", long_text.c_str());
  std::string text = Contents();
  EXPECT_THAT(text, testing::HasSubstr("logger_test.cc:" + std::to_string(line) +
                                       ": 3 items, ok  |00042| 7, 100%\n"));
  EXPECT_THAT(text, testing::HasSubstr(" [" + long_text + "]\n"));
  EXPECT_EQ(StringPrintf("%s-%d", long_text.c_str(), 9), long_text + "-9");
}

// The discard logger writes nothing to the file, yet FormatLine still returns the bare message
// with a line break and no prefix.
TEST_F(LogFileTest, DiscardLoggerWritesNothing) {
  Loggers log = OpenLoggers();
  log.discard.Print("Goodbye.");
  log.discard.Line({"a", "b"});
  MMO_LOGF(log.discard, "%d", 1);
  EXPECT_EQ(Contents(), "");
  EXPECT_EQ(log.discard.FormatLine("Goodbye.", std::source_location::current(), 0), "Goodbye.\n");
}

// Fatal writes its line first and then throws FatalError carrying the message. With no file, it
// still throws.
TEST_F(LogFileTest, FatalWritesTheLineThenThrows) {
  Loggers log = OpenLoggers();
  try {
    log.error.Fatal("cannot open db");
    ADD_FAILURE() << "Fatal returned";
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "cannot open db");
    EXPECT_THAT(Contents(), testing::HasSubstr(": cannot open db\n"));
  }
  // Without a log file the error still unwinds.
  EXPECT_THROW(Loggers::ForFile(nullptr).error.Fatal("x"), FatalError);
}

// Runs in the death test's child: logs to its stderr and exits.
[[noreturn]] void FatalExitToStderr(std::source_location where) {
  // If the process ended through a normal exit, this handler would print. The death test checks
  // that it did not.
  std::atexit([] { std::fputs("atexit handler ran\n", stderr); });
  // dup(2) lets the LogFile write to the child's stderr, where EXPECT_EXIT reads it.
  Loggers::ForFile(std::make_shared<LogFile>(::dup(2))).error.FatalExit("no terminal", where);
}

TEST(LoggerDeathTest, FatalExitWritesTheLineAndExitsAtOnceWithStatus1) {
  // Passing here as the location makes the expected line number here.line().
  const std::source_location here = std::source_location::current();
  const std::string line =
      kError + "logger_test\\.cc:" + std::to_string(here.line()) + ": no terminal\n";
  EXPECT_EXIT(FatalExitToStderr(here), testing::ExitedWithCode(1),
              testing::AllOf(testing::ContainsRegex(line),
                             testing::Not(testing::HasSubstr("atexit handler ran"))));
}

// The existing line survives, and two handles on the same file interleave in the order of their
// writes.
TEST_F(LogFileTest, OpenAppendsAndNeverTruncates) {
  {
    std::ofstream old(path_);
    old << "old line\n";
  }
  std::string error;
  std::shared_ptr<LogFile> first = LogFile::Open(path_, &error);
  std::shared_ptr<LogFile> second = LogFile::Open(path_, &error);
  ASSERT_NE(first, nullptr) << error;
  ASSERT_NE(second, nullptr) << error;
  first->Write("A\n");
  second->Write("B\n");
  first->Write("C\n");
  EXPECT_EQ(Contents(), "old line\nA\nB\nC\n");
}

// Open asks for mode 0666, and the umask removes bits from it: 022 gives 0644, 077 gives 0600 and
// 0 keeps 0666.
TEST_F(LogFileTest, OpenCreatesWithMode0666BeforeTheUmask) {
  struct Case {
    mode_t umask;
    mode_t mode;
  };
  for (Case c : {Case{022, 0644}, Case{077, 0600}, Case{0, 0666}}) {
    SCOPED_TRACE(c.umask);
    fs::remove(path_);
    mode_t saved = ::umask(c.umask);
    std::string error;
    std::shared_ptr<LogFile> file = LogFile::Open(path_, &error);
    ::umask(saved);
    ASSERT_NE(file, nullptr) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
  }
}

// Opening a file in a missing directory returns null and fills in the error text.
TEST_F(LogFileTest, OpenFailureIsReported) {
  std::string error;
  EXPECT_EQ(LogFile::Open(dir_ + "/missing/client.log", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace mmo
