#include "sdk/wire/Utf8StreamDecoder.h"

#include <algorithm>

#include "sdk/wire/TextEncoding.h"

namespace Velk::Wire {

namespace {

// Decodes text from `at` on, appending to out; returns the offset of an
// incomplete sequence at the end (text.size() when there is none).
std::size_t DecodeWhole(std::string_view text, std::size_t at, std::string& out) {
  while (at < text.size()) {
    const Utf8Step step = DecodeUtf8At(text, at);
    if (step.incomplete) return at;
    if (step.wellFormed) {
      out.append(text.substr(at, step.length));
    } else {
      AppendUtf8(out, kReplacementCharacter);
    }
    at += step.length;
  }
  return at;
}

}  // namespace

// The kept bytes are always a valid beginning of a sequence, so the step that
// starts with them ends at or after their end: first finish that one
// character from the chunk's first bytes, then decode the rest of the chunk.
void Utf8StreamDecoder::Decode(std::string_view chunk, std::string& out) {
  std::size_t from = 0;
  if (!pending_.empty()) {
    const std::size_t kept = pending_.size();
    std::string head = pending_;
    head.append(chunk.substr(0, std::min<std::size_t>(chunk.size(), 4 - kept)));
    const Utf8Step step = DecodeUtf8At(head, 0);
    if (step.incomplete) {
      pending_ = head;
      return;
    }
    if (step.wellFormed) {
      out.append(head, 0, step.length);
    } else {
      AppendUtf8(out, kReplacementCharacter);
    }
    from = step.length - kept;
    pending_.clear();
  }
  const std::size_t end = DecodeWhole(chunk, from, out);
  pending_.assign(chunk.substr(end));
}

void Utf8StreamDecoder::Finish(std::string& out) {
  if (!pending_.empty()) AppendUtf8(out, kReplacementCharacter);
  pending_.clear();
}

}  // namespace Velk::Wire
