/*
 * Keeps the registration pass in a file inside the data directory and creates it on first start.
 * LoadOrCreateRegistrationPass first tries to create the file exclusively and write a fresh random
 * pass into it. If the file already exists, it reads the file's first line instead, and *created
 * tells the caller which of the two happened.
 */
#include "server/registration_pass.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mmo::server {

namespace {

// 32 letters and digits that cannot be mistaken for one another, so that
// a random byte's low five bits pick one without bias.
constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
constexpr size_t kPassLength = 16;

Status ErrnoStatus(const std::string& what) {
  return Status::IOError(what + ": " + std::strerror(errno));
}

Status ReadPass(int fd, const std::string& path, std::string* pass) {
  std::string text;
  char buf[256];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoStatus("cannot read " + path);
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  // Only the first line counts: text from the first CR or LF on is dropped, a file with no line
  // break gives its whole contents, and an empty file gives an empty pass.
  size_t end = text.find_first_of("\r\n");
  *pass = text.substr(0, end);
  return Status::OK();
}

Status WriteNewPass(int fd, const std::string& path, std::string* pass) {
  unsigned char random[kPassLength];
  if (RAND_bytes(random, sizeof random) != 1) return Status::IOError("no random bytes");
  std::string fresh;
  // Masking each byte to 0..31 picks one of the 32 letters with equal chance, so 16 letters carry
  // 80 random bits.
  for (unsigned char byte : random) fresh.push_back(kAlphabet[byte & 31]);
  std::string line = fresh + "\n";
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    return ErrnoStatus("cannot write " + path);
  }
  *pass = fresh;
  return Status::OK();
}

}  // namespace

std::string RegistrationPassPath(const std::string& data_dir) {
  return data_dir + "/registration-pass";
}

Status LoadOrCreateRegistrationPass(const std::string& data_dir, std::string* pass,
                                    bool* created) {
  *created = false;
  // mkdir creates only the last path component, and a directory that already exists is accepted
  // whatever its mode.
  if (::mkdir(data_dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return ErrnoStatus("cannot create " + data_dir);
  }
  std::string path = RegistrationPassPath(data_dir);
  // O_EXCL makes the open fail with EEXIST when the file exists, so an existing pass is never
  // overwritten; that case falls through to reading it.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    Status s = WriteNewPass(fd, path, pass);
    ::close(fd);
    *created = s.ok();
    return s;
  }
  if (errno != EEXIST) return ErrnoStatus("cannot create " + path);
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrnoStatus("cannot open " + path);
  Status s = ReadPass(fd, path, pass);
  ::close(fd);
  return s;
}

}  // namespace mmo::server
