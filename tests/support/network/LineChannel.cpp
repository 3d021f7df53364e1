/*
 * Carries newline-ended text over raw descriptors, turning a byte stream back into whole lines.
 * Fill moves what has arrived into pending_, from which ReadLines cuts the complete lines, while
 * WaitForLines repeats Fill and poll until one is there. A descriptor of -1 means closed, and
 * moving, closing and each read or write rely on that mark.
 */
#include "support/network/LineChannel.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace NetworkTest {

namespace {

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Writing to a pipe whose reader is gone raises SIGPIPE, which by default ends the process; once
// it is ignored, write returns an error instead and Write can answer false. The setting holds for
// the whole process, and the static makes the call only once.
void IgnoreSigPipe() {
  static const bool done = [] {
    ::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)done;
}

}  // namespace

LineChannel::LineChannel(int readFd, int writeFd) : readFd_(readFd), writeFd_(writeFd) {
  IgnoreSigPipe();
  // Fill reads until the descriptor has nothing more, so a blocking one would hang there. Or-ing
  // the flag in keeps the others already set.
  if (readFd_ >= 0) ::fcntl(readFd_, F_SETFL, ::fcntl(readFd_, F_GETFL) | O_NONBLOCK);
}

// Leaves -1 in the source, so that its destructor does not close descriptors this object now owns.
LineChannel::LineChannel(LineChannel&& other) noexcept
    : readFd_(std::exchange(other.readFd_, -1)),
      writeFd_(std::exchange(other.writeFd_, -1)),
      pending_(std::move(other.pending_)),
      peerClosed_(other.peerClosed_) {}

LineChannel& LineChannel::operator=(LineChannel&& other) noexcept {
  if (this != &other) {
    // The descriptors held so far must be closed before they are overwritten, or they would leak.
    Close();
    readFd_ = std::exchange(other.readFd_, -1);
    writeFd_ = std::exchange(other.writeFd_, -1);
    pending_ = std::move(other.pending_);
    peerClosed_ = other.peerClosed_;
  }
  return *this;
}

LineChannel::~LineChannel() { Close(); }

std::pair<LineChannel, LineChannel> LineChannel::MakePair() {
  int aToB[2];
  int bToA[2];
  if (::pipe2(aToB, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  if (::pipe2(bToA, O_CLOEXEC) != 0) {
    ::close(aToB[0]);
    ::close(aToB[1]);
    throw std::runtime_error("pipe2 failed");
  }
  // The pipes are crossed: the first end reads bToA and writes aToB, the second the reverse.
  return {LineChannel(bToA[0], aToB[1]), LineChannel(aToB[0], bToA[1])};
}

LineChannel LineChannel::FromSocket(int fd) {
  // A second descriptor lets Close close the reading and writing sides separately, without closing
  // one number twice.
  const int writeFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (writeFd < 0) {
    ::close(fd);
    throw std::runtime_error("dup of the socket failed");
  }
  return LineChannel(fd, writeFd);
}

bool LineChannel::Write(std::string_view line) {
  if (writeFd_ < 0) return false;
  std::string text(line);
  text.push_back('\n');
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so done marks where the next round goes on.
    const ssize_t n = ::write(writeFd_, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd room{writeFd_, POLLOUT, 0};
        if (::poll(&room, 1, -1) < 0 && errno != EINTR) return false;
        continue;
      }
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void LineChannel::Fill() {
  if (readFd_ < 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(readFd_, buffer, sizeof buffer);
    if (n > 0) {
      pending_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) peerClosed_ = true;
    if (n < 0 && errno == EINTR) continue;
    break;  // nothing more now (EAGAIN), or the other end has closed
  }
}

bool LineChannel::WaitForLines(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // The deadline is set once, so partial lines do not extend it: with 100 ms, half a line arriving
  // after 60 ms leaves 40 ms for the next poll.
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Filling comes before the check for a closed peer, so a line sent just before the close still
    // counts.
    Fill();
    if (pending_.find('\n') != std::string::npos) return true;
    if (readFd_ < 0 || peerClosed_) return false;
    long long left = -1;
    if (timeoutMs >= 0) {
      left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
    }
    pollfd in{readFd_, POLLIN, 0};
    if (::poll(&in, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
  }
}

std::vector<std::string> LineChannel::ReadLines() {
  std::vector<std::string> lines;
  if (readFd_ < 0) return lines;
  Fill();
  // With "a\nb\nc" pending, the loop takes "a" and "b" and leaves start at 4; the erase then keeps
  // "c" for the next call.
  std::size_t start = 0;
  for (std::size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n', start)) {
    lines.push_back(pending_.substr(start, end - start));
    start = end + 1;
  }
  pending_.erase(0, start);
  return lines;
}

void LineChannel::Close() {
  CloseFd(readFd_);
  CloseFd(writeFd_);
}

}  // namespace NetworkTest
