// The server's command line:
//   mmo-server [--host ADDR] [--port N] [--data DIR]
//              [--registration-pass TEXT] [--update-link URL]
// Each option takes its value as the next argument or after "=".

#ifndef MMO_SERVER_COMMAND_LINE_H_
#define MMO_SERVER_COMMAND_LINE_H_

#include "server/server.h"
#include "util/status.h"

namespace mmo::server {

struct CommandLine {
  ServerOptions options;
  bool pass_given = false;  // --registration-pass was on the command line
  bool help = false;        // --help or -h
};

extern const char kUsage[];

// Parses argv[1..argc-1] into `*out`, over the options' defaults.
Status ParseCommandLine(int argc, const char* const* argv, CommandLine* out);

}  // namespace mmo::server

#endif  // MMO_SERVER_COMMAND_LINE_H_
