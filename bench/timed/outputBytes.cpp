/*
 * Picks its source once, in the constructor: a descriptor that answers TCP_INFO is asked again on
 * every total(), and for others the opened /proc/self/io is reread. A source that cannot be read
 * counts as 0.
 */
#include "timed/outputBytes.hpp"

#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vexor {

namespace {

bool tcpInfo(int descriptor, tcp_info& info) {
  socklen_t size = sizeof info;
  std::memset(&info, 0, sizeof info);
  return getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &size) == 0;
}

}  // namespace

OutputBytes::OutputBytes(int descriptor) : descriptor_(descriptor) {
  tcp_info info{};
  socket_ = tcpInfo(descriptor, info);
  if (!socket_) processIo_ = open("/proc/self/io", O_RDONLY | O_CLOEXEC);
}

OutputBytes::~OutputBytes() {
  if (processIo_ >= 0) close(processIo_);
}

std::uint64_t OutputBytes::total() const {
  if (socket_) {
    tcp_info info{};
    if (!tcpInfo(descriptor_, info)) return 0;
    // With 1000 bytes sent, 200 of them repeats, and 50 still waiting, this gives 850.
    return info.tcpi_bytes_sent - info.tcpi_bytes_retrans + info.tcpi_notsent_bytes;
  }
  if (processIo_ < 0) return 0;
  char text[512];
  // Reading at offset 0 needs no seek between calls.
  const ssize_t length = pread(processIo_, text, sizeof text - 1, 0);
  if (length <= 0) return 0;
  text[length] = '\0';
  const char* field = std::strstr(text, "wchar: ");
  return field ? std::strtoull(field + 7, nullptr, 10) : 0;
}

}  // namespace vexor
