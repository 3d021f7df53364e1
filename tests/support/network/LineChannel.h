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
// descriptors); one end is used by one thread.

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

  bool IsOpen() const { return readFd_ >= 0 || writeFd_ >= 0; }
  bool Write(std::string_view line);
  std::vector<std::string> ReadLines();
  // The other end has closed and every line before that has been read.
  bool PeerClosed() const { return peerClosed_; }
  void Close();

 private:
  int readFd_ = -1;
  int writeFd_ = -1;
  std::string pending_;
  bool peerClosed_ = false;
};

}  // namespace NetworkTest
