#include <string>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/terminal/terminalStream.hpp"

namespace vexor {
namespace {

// A connected pair of sockets, the show's end and the caller's, closed at the end of the test.
struct SocketPair {
  SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0); }
  ~SocketPair() {
    close(ends[0]);
    close(ends[1]);
  }
  SocketPair(const SocketPair&) = delete;
  SocketPair& operator=(const SocketPair&) = delete;

  // Everything the caller's end holds now.
  std::string drain() const {
    std::string received;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = recv(ends[1], buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
      received.append(buffer, static_cast<std::size_t>(got));
    return received;
  }

  int ends[2] = {-1, -1};
};

TerminalLine lineOn(int descriptor, LineProtocol protocol) {
  TerminalLine line;
  line.input = descriptor;
  line.output = descriptor;
  line.protocol = protocol;
  return line;
}

// The count is of what the caller gets: telnet's opening and its doubled IACs are in it.
TEST(TerminalStream, countsTheBytesAsTheyWentOut) {
  SocketPair pair;
  TerminalStream stream(lineOn(pair.ends[0], LineProtocol::telnet));
  EXPECT_EQ(stream.bytesSent(), 0u);
  stream.send(
      "a\xff"
      "b");
  const std::string received = pair.drain();
  EXPECT_NE(received.find("a\xff\xff"
                          "b"),
            std::string::npos);
  EXPECT_EQ(stream.bytesSent(), received.size());
}

// What the output cannot take yet is not counted until it goes.
TEST(TerminalStream, leavesWhatWaitsOutOfTheCount) {
  SocketPair pair;
  const int smallBuffer = 4096;
  ASSERT_EQ(setsockopt(pair.ends[0], SOL_SOCKET, SO_SNDBUF, &smallBuffer, sizeof smallBuffer), 0);
  TerminalStream stream(lineOn(pair.ends[0], LineProtocol::plain));
  const std::string picture(1 << 20, 'x');
  stream.send(picture);
  ASSERT_TRUE(stream.waiting());
  std::string received = pair.drain();
  EXPECT_EQ(stream.bytesSent(), received.size());
  EXPECT_LT(stream.bytesSent(), picture.size());
  for (int round = 0; round < 100000 && !stream.flush(); ++round)
    received += pair.drain();
  received += pair.drain();
  EXPECT_EQ(stream.bytesSent(), picture.size());
  EXPECT_EQ(received.size(), picture.size());
}

}  // namespace
}  // namespace vexor
