// The game server as a child process of the load driver: started on a
// free loopback port over a data directory of its own, its log read line
// by line from a pipe, its CPU time read from /proc, stopped with SIGTERM.

#ifndef MMO_SERVER_BOTS_SERVER_PROCESS_H_
#define MMO_SERVER_BOTS_SERVER_PROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include "util/status.h"

namespace mmo::bots {

class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess();  // stops the server if it still runs
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts `binary` with its data in `data_dir` and waits for the line
  // that names its port.
  Status Start(const std::string& binary, const std::string& data_dir,
               const std::string& registration_pass);

  int port() const { return port_; }
  // The read end of the log pipe (non-blocking), for the caller's poll.
  int log_fd() const { return log_fd_; }

  // Takes the complete log lines that have arrived.
  std::vector<std::string> ReadLines();

  // CPU time used so far (user + system), in seconds.
  double CpuSeconds() const;

  // Sends SIGTERM and waits for the server to exit; its exit status.
  int Stop();

 private:
  pid_t pid_ = -1;
  int log_fd_ = -1;
  int port_ = 0;
  std::string partial_;
};

}  // namespace mmo::bots

#endif  // MMO_SERVER_BOTS_SERVER_PROCESS_H_
