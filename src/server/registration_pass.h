// The registration pass kept in the data directory: the file
// "registration-pass" holds the pass as its only line. The first start
// creates it, readable by its owner only, with a random pass.

#ifndef MMO_SERVER_REGISTRATION_PASS_H_
#define MMO_SERVER_REGISTRATION_PASS_H_

#include <string>

#include "util/status.h"

namespace mmo::server {

// The pass file's path inside `data_dir`.
std::string RegistrationPassPath(const std::string& data_dir);

// Reads the pass from `data_dir` (created, mode 0700, when missing), or
// creates the file with a new random pass of 16 letters and digits, in
// which case `*created` is set.
Status LoadOrCreateRegistrationPass(const std::string& data_dir, std::string* pass,
                                    bool* created);

}  // namespace mmo::server

#endif  // MMO_SERVER_REGISTRATION_PASS_H_
