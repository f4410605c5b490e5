// Non-blocking open, fstat, bounded read.
#include "runtime/core/OutsideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace bw {
namespace {

// Called once a regular file has been ruled out, so the last line catches whatever type the other
// tests miss.
const char* KindOf(mode_t m) {
  if (S_ISDIR(m)) return "is a directory";
  if (S_ISFIFO(m)) return "is a pipe (FIFO)";
  if (S_ISSOCK(m)) return "is a socket";
  if (S_ISCHR(m) || S_ISBLK(m)) return "is a device";
  return "is not a regular file";
}

// Closes the descriptor on every return from ReadRegularFile; the test skips the -1 of a failed
// open. A copy would close the same descriptor a second time.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool ReadRegularFile(const std::string& path, std::string* bytes, std::string* error, size_t maxBytes,
                     double timeoutSeconds) {
  auto fail = [&](const std::string& why) {
    *error = path + ": " + why;
    return false;
  };
  // O_NONBLOCK: opening a FIFO without a writer, or a device, returns at once instead of
  // waiting; a regular file reads the same either way.
  Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (f.fd < 0) return fail(std::string("cannot open (") + std::strerror(errno) + ")");
  struct stat st {};
  // Asks about the open descriptor rather than the path, so the file checked is the file read even
  // if the path is replaced in between.
  if (::fstat(f.fd, &st) != 0) return fail(std::string("cannot read (") + std::strerror(errno) + ")");
  if (!S_ISREG(st.st_mode)) return fail(KindOf(st.st_mode));
  // The size at this moment, refused before any reading; a file of exactly `maxBytes` passes.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return fail("larger than " + std::to_string(maxBytes) + " bytes");
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(timeoutSeconds));
  // Gathered in a local, so a failure leaves the caller's `*bytes` as it was.
  std::string data;
  data.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    ssize_t got = ::read(f.fd, buf, sizeof buf);
    if (got == 0) break;
    if (got < 0) {
      // Neither error is final: an interrupted read is retried at once, while EAGAIN sleeps 1 ms
      // first so that a stall does not spin. Both stay bound by the deadline.
      if (errno == EINTR || errno == EAGAIN) {
        if (std::chrono::steady_clock::now() > deadline) return fail("not read in time");
        if (errno == EAGAIN) ::usleep(1000);
        continue;
      }
      return fail(std::string("cannot read (") + std::strerror(errno) + ")");
    }
    data.append(buf, static_cast<size_t>(got));
    // A file that grows while it is read is still held to the limit.
    if (data.size() > maxBytes) return fail("larger than " + std::to_string(maxBytes) + " bytes");
    if (std::chrono::steady_clock::now() > deadline) return fail("not read in time");
  }
  *bytes = std::move(data);
  return true;
}

bool ReadJsonFile(const std::string& path, nlohmann::json* out, std::string* error, const JsonSyntax& syntax,
                  size_t maxBytes) {
  std::string text;
  if (!ReadRegularFile(path, &text, error, maxBytes)) return false;
  // The parser's message gets the path put in front below; the one from ReadRegularFile already
  // carries it.
  std::string why;
  if (!ParseJson(text, out, &why, syntax)) {
    *error = path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace bw
