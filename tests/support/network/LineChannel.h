#pragma once
// LineChannel: one end of a two-way text link between a test's socket
// session and its relay, over a pair of pipes. Each message is one line of
// JSON text (the JSON writer escapes line breaks inside strings, so a line
// is always a whole message).
//
// Write puts one line on the outgoing pipe (blocking until it is written, so
// a test that never reads may fill the pipe: read every frame). ReadLines
// takes every whole line that has arrived, without waiting; a part of a line
// stays until the rest comes. Close closes both ends; writes after it, and
// after the other end has gone, fail (false) instead of raising SIGPIPE.
//
// The two ends may live in two processes (after fork or through inherited
// descriptors); one end is used by one thread. FromSocket makes an end of
// one connected stream socket (a socketpair's end handed to a child
// process), read and written through two descriptors of it; since the two
// share the socket's non-blocking mode, Write waits for room when the
// socket is full rather than failing.
//
// WaitForLines blocks until a whole line has arrived, the other end has
// closed or timeoutMs has passed (a bound against a peer that hangs, not a
// pace; a negative one waits without bound): true when there are lines to
// read.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace NetworkTest {

class LineChannel {
 public:
  LineChannel() = default;
  // Takes ownership of the two descriptors.
  LineChannel(int readFd, int writeFd);
  LineChannel(LineChannel&& other) noexcept;
  LineChannel& operator=(LineChannel&& other) noexcept;
  LineChannel(const LineChannel&) = delete;
  LineChannel& operator=(const LineChannel&) = delete;
  ~LineChannel();

  // Two connected ends: what one writes, the other reads.
  static std::pair<LineChannel, LineChannel> MakePair();
  // An end over a connected stream socket; takes ownership of fd.
  static LineChannel FromSocket(int fd);

  bool IsOpen() const { return readFd_ >= 0 || writeFd_ >= 0; }
  bool Write(std::string_view line);
  std::vector<std::string> ReadLines();
  bool WaitForLines(int timeoutMs);
  // The other end has closed and every line before that has been read.
  bool PeerClosed() const { return peerClosed_; }
  void Close();

 private:
  int readFd_ = -1;
  int writeFd_ = -1;
  // Reads what has arrived into pending_, without waiting.
  void Fill();

  std::string pending_;
  bool peerClosed_ = false;
};

}  // namespace NetworkTest
