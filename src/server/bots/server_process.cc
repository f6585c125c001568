/*
 * Runs the game server as a child whose stdout is a pipe back to this process. Start forks and
 * execs the binary with port 0, then reads the log until a listening line names the port the
 * server chose. ReadLines is the one reader of that pipe and keeps an unfinished line in partial_,
 * so Start, the driver's log draining and Stop share one line stream. Stop and an exit seen during
 * start clear pid_, after which the destructor sends no signal.
 */
#include "server/bots/server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace mmo::bots {

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr char kPortMarker[] = " port ";

}  // namespace

ServerProcess::~ServerProcess() {
  if (pid_ > 0) Stop();
  if (log_fd_ >= 0) ::close(log_fd_);
}

Status ServerProcess::Start(const std::string& binary, const std::string& data_dir,
                            const std::string& registration_pass) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return Status::IOError(std::strerror(errno));
  pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) return Status::IOError(std::strerror(errno));
  if (pid_ == 0) {
    // The server must not outlive the driver, whatever happens to it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the driver died before prctl ran, the child's parent already differs from the pid saved
    // before fork and the child exits instead of running without it.
    if (::getppid() != parent) ::_exit(1);
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    std::string pass_arg = "--registration-pass=" + registration_pass;
    std::string data_arg = "--data=" + data_dir;
    ::execl(binary.c_str(), binary.c_str(), "--host=127.0.0.1", "--port=0", data_arg.c_str(),
            pass_arg.c_str(), static_cast<char*>(nullptr));
    std::perror(binary.c_str());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  log_fd_ = pipe_fds[0];
  ::fcntl(log_fd_, F_SETFL, O_NONBLOCK);
  // Each pass waits up to 100 ms for log data and counts as 100 ms, so at most 100 passes run
  // before giving up.
  for (int waited = 0; port_ == 0 && waited < kStartTimeoutMs; waited += 100) {
    pollfd p{log_fd_, POLLIN, 0};
    ::poll(&p, 1, 100);
    for (const std::string& line : ReadLines()) {
      std::printf("server: %s\n", line.c_str());
      size_t at = line.find(kPortMarker);
      if (line.find("listening on") != std::string::npos && at != std::string::npos) {
        // For a line holding "listening on" and " port 4321", atoi reads from just past the marker
        // and port_ becomes 4321.
        port_ = std::atoi(line.c_str() + at + std::strlen(kPortMarker));
      }
    }
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return Status::IOError("the server exited at start");
    }
  }
  return port_ > 0 ? Status::OK() : Status::IOError("the server named no port");
}

std::vector<std::string> ServerProcess::ReadLines() {
  char buf[4096];
  for (;;) {
    // The descriptor is non-blocking, so this loop ends at EAGAIN or end of file instead of
    // waiting.
    ssize_t n = ::read(log_fd_, buf, sizeof buf);
    if (n <= 0) break;
    partial_.append(buf, static_cast<size_t>(n));
  }
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(partial_.substr(start, end - start));
  }
  // Only complete lines leave: with "ab\ncd" buffered, "ab" is returned and "cd" stays for the
  // next call.
  partial_.erase(0, start);
  return lines;
}

double ServerProcess::CpuSeconds() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields 14 and 15 (utime, stime) follow the command name in parentheses.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  // close + 2 skips ") ", so the first token read is field 3 and the loop's count matches the
  // field numbers.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0;
  long long stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) stime = std::atoll(field.c_str());
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

int ServerProcess::Stop() {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  ReadLines();  // the log of the shutdown: every player leaving
  return status;
}

}  // namespace mmo::bots
