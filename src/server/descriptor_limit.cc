/*
 * Raises the open-file soft limit to the hard limit when it is lower; errors from either call are
 * ignored.
 */
#include "server/descriptor_limit.h"

#include <sys/resource.h>

namespace mmo::server {

void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace mmo::server
