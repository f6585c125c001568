/*
 * Parses server options from argv into a CommandLine, keeping the defaults for options that are
 * not given. Each argument is either --help or -h, NAME=VALUE, or NAME followed by its value as
 * the next argument. The first malformed or unknown option stops parsing with InvalidArgument, and
 * the options read before it stay in *out.
 */
#include "server/command_line.h"

#include <charconv>
#include <string>
#include <string_view>

namespace mmo::server {

const char kUsage[] =
    "usage: mmo-server [--host ADDR] [--port N] [--data DIR]\n"
    "                  [--registration-pass TEXT] [--update-link URL]\n"
    "  --host ADDR               address to listen on (default 127.0.0.1)\n"
    "  --port N                  TCP port, 0 for any free one (default 6845)\n"
    "  --data DIR                data directory (default server-data)\n"
    "  --registration-pass TEXT  the pass new players must know (default: the\n"
    "                            one in DIR/registration-pass, made on first start)\n"
    "  --update-link URL         where outdated clients are sent\n";

Status ParseCommandLine(int argc, const char* const* argv, CommandLine* out) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      out->help = true;
      continue;
    }
    std::string_view name = arg;
    std::string value;
    // Only the first '=' splits, so "--host=a=b" gives the value "a=b". Without '=' the next
    // argument is always taken as the value, even when it starts with dashes, so "--port --data"
    // tries to parse "--data" as a port and fails.
    size_t eq = arg.find('=');
    if (eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = std::string(arg.substr(eq + 1));
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      return Status::InvalidArgument(std::string(arg) + " needs a value");
    }
    ServerOptions& o = out->options;
    if (name == "--host") {
      o.host = value;
    } else if (name == "--port") {
      int port = -1;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
      // from_chars must consume the whole text, so "80x" is refused, as are values below 0 or
      // above 65535; 0 passes.
      if (ec != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
        return Status::InvalidArgument("bad port: " + value);
      }
      o.port = port;
    } else if (name == "--data") {
      if (value.empty()) return Status::InvalidArgument("empty data directory");
      o.data_dir = value;
    } else if (name == "--registration-pass") {
      o.registration_pass = value;
      // Set even when the value is empty, so an empty pass still counts as given.
      out->pass_given = true;
    } else if (name == "--update-link") {
      o.update_link = value;
    } else {
      return Status::InvalidArgument("unknown option " + std::string(name));
    }
  }
  return Status::OK();
}

}  // namespace mmo::server
