/*
 * Feeds UTF-8 to the decoder in chunks and checks that a character cut between chunks is held back
 * until it is complete or proves ill-formed. The outputs joined with what Finish adds must equal
 * the repaired form of the whole stream. Each stream gets a fresh decoder, since held bytes carry
 * over from one call to the next.
 */
#include "sdk/wire/Utf8StreamDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/wire/TextEncoding.h"

namespace {

using Velk::Wire::ToValidUtf8;
using Velk::Wire::Utf8StreamDecoder;

// There must be one output for each chunk, because the test reads both lists with the same index.
struct StreamCase {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<std::string> outputs;  // after each chunk
  std::string finish;                // what Finish adds
};

const std::string kFFFD = "\xEF\xBF\xBD";

// E4 B8 followed by z is one truncated sequence and gives one U+FFFD. E0 followed by 80 gives two,
// since 80 can't follow E0 and stands alone.
const StreamCase kStreams[] = {
    {"AsciiPassesThrough", {"ab", "cd"}, {"ab", "cd"}, ""},
    {"TwoByteSplit", {"caf\xC3", "\xA9!"}, {"caf", "\xC3\xA9!"}, ""},
    {"FourByteOverThreeChunks", {"\xF0\x9F", "\x8E", "\xB1"}, {"", "", "\xF0\x9F\x8E\xB1"}, ""},
    {"FourByteOneByteAChunk", {"\xF0", "\x9F", "\x8E", "\xB1z"}, {"", "", "", "\xF0\x9F\x8E\xB1z"}, ""},
    {"SplitSequenceBrokenByTheNextChunk", {"a\xE4\xB8", "z"}, {"a", kFFFD + "z"}, ""},
    {"KeptLeadFollowedByABadSecondByte", {"\xE0", "\x80z"}, {"", kFFFD + kFFFD + "z"}, ""},
    {"IllFormedByteIsNotKept", {"a\x80", "b"}, {"a" + kFFFD, "b"}, ""},
    {"StreamEndingInsideACharacter", {"ab\xF0\x9F\x8E"}, {"ab"}, kFFFD},
    {"EmptyChunkChangesNothing", {"\xC3", "", "\xA9"}, {"", "", "\xC3\xA9"}, ""},
};

class Utf8StreamDecoderTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(Utf8StreamDecoderTest, KeepsAnIncompleteSequenceForTheNextChunk) {
  const StreamCase& c = GetParam();
  Utf8StreamDecoder decoder;
  std::string whole;
  std::string all;
  for (std::size_t i = 0; i < c.chunks.size(); ++i) {
    const std::string out = decoder.Decode(c.chunks[i]);
    EXPECT_EQ(out, c.outputs[i]) << "chunk " << i;
    whole += c.chunks[i];
    all += out;
  }
  std::string end;
  decoder.Finish(end);
  EXPECT_EQ(end, c.finish);
  EXPECT_EQ(decoder.PendingBytes(), 0u);
  EXPECT_EQ(all + end, ToValidUtf8(whole)) << "the same text as decoding the stream whole";
}

INSTANTIATE_TEST_SUITE_P(Streams, Utf8StreamDecoderTest, ::testing::ValuesIn(kStreams),
                         [](const ::testing::TestParamInfo<StreamCase>& p) { return std::string(p.param.name); });

// The text has 14 bytes, so there are 15 cuts, with an empty part at either end.
TEST(Utf8StreamDecoderCutTest, EveryCutOfAMixedTextGivesTheWholeText) {
  const std::string text = "x\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xB1\x80y\xE4\xB8";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    Utf8StreamDecoder decoder;
    std::string out = decoder.Decode(text.substr(0, cut));
    // This form appends to the text from the first part, so both parts end up in one string.
    decoder.Decode(text.substr(cut), out);
    decoder.Finish(out);
    EXPECT_EQ(out, ToValidUtf8(text)) << "cut at " << cut;
  }
}

}  // namespace
