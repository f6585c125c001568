// Every connection is a file descriptor; a process that serves (or
// simulates) many of them raises its soft limit to the hard one.

#ifndef MMO_SERVER_DESCRIPTOR_LIMIT_H_
#define MMO_SERVER_DESCRIPTOR_LIMIT_H_

namespace mmo::server {

// Raises the soft RLIMIT_NOFILE to the hard limit; failures are ignored.
void RaiseDescriptorLimit();

}  // namespace mmo::server

#endif  // MMO_SERVER_DESCRIPTOR_LIMIT_H_
