// The framing reader and writer: the splits a network makes, the UTF-16
// lengths, the format errors and the width limit.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sdk/socket/SocketFrameReader.h"
#include "sdk/socket/SocketFrameWriter.h"

namespace {

using Lib::SocketFrameReader;
using Lib::SocketFrameWriter;
using Lib::SocketProtocalVersion;
using namespace std::string_literals;

const std::string kEAcute = "\xC3\xA9";                // U+00E9, two bytes, one unit
const std::string kGrin = "\xF0\x9F\x98\x80";          // U+1F600, four bytes, two units
const std::string kReplacement = "\xEF\xBF\xBD";       // U+FFFD

struct ReadCase {
  // Becomes part of the test's name in GoogleTest, so it must be unique and made of letters and
  // digits only.
  const char* name;
  SocketProtocalVersion version;
  // The number of decimal digits in the ver2 length prefix. The ver1 rows are split at the NUL
  // that ends each text.
  std::size_t width;
  // Each entry is handed over in one Feed call, so the borders between entries are the network's
  // splits.
  std::vector<std::string> chunks;
  std::vector<std::string> messages;
  bool formatError;
  std::string pending;  // what the reader keeps at the end
};

class SocketFrameReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SocketFrameReadTest, GivesTheMessages) {
  const ReadCase& c = GetParam();
  SocketFrameReader reader(c.version, c.width);
  std::vector<std::string> messages;
  SocketFrameReader::Status status = SocketFrameReader::Status::Ok;
  // Keeping the last status is enough, because a reader that has failed goes on reporting the
  // failure.
  for (const std::string& chunk : c.chunks) status = reader.Feed(chunk, messages);
  EXPECT_EQ(messages, c.messages);
  EXPECT_EQ(status == SocketFrameReader::Status::FormatError, c.formatError);
  EXPECT_EQ(reader.PendingText(), c.pending);
}

// A ver2 prefix is judged only when more than width characters are there: "abcd" waits, "abcd{}"
// fails, and "0000" gives its empty message once further text arrives. Lengths count UTF-16 units.
// In "0002a" plus the emoji, two units are the letter and half of the pair; each half turns into a
// replacement character, one in the message and one left pending. A length of 999999999999 is all
// digits but does not fit 32 bits, so it fails like a bad prefix.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketFrameReadTest,
    ::testing::Values(
        ReadCase{"V2TwoMessagesInOneRead", SocketProtocalVersion::ver2, 4, {"0005hello0003abc"}, {"hello", "abc"}, false, ""},
        ReadCase{"V2SplitInsidePrefixAndBody", SocketProtocalVersion::ver2, 4, {"00", "05hel", "lo0003abc"}, {"hello", "abc"}, false, ""},
        ReadCase{"V2CharacterSplitBetweenReads", SocketProtocalVersion::ver2, 4,
                 {"0005h\xC3", "\xA9llo"}, {"h" + kEAcute + "llo"}, false, ""},
        ReadCase{"V2LengthCountsUnitsNotBytes", SocketProtocalVersion::ver2, 4,
                 {"0005h" + kEAcute + "llo0001x"}, {"h" + kEAcute + "llo", "x"}, false, ""},
        ReadCase{"V2PairCountsTwoUnits", SocketProtocalVersion::ver2, 4, {"0003a" + kGrin}, {"a" + kGrin}, false, ""},
        ReadCase{"V2LengthCuttingAPairGivesTwoReplacements", SocketProtocalVersion::ver2, 4,
                 {"0002a" + kGrin}, {"a" + kReplacement}, false, kReplacement},
        ReadCase{"V2BadPrefixIsAFormatError", SocketProtocalVersion::ver2, 4, {"abcd{}"}, {}, true, "abcd{}"},
        ReadCase{"V2BadPrefixWaitsForMoreThanWidthCharacters", SocketProtocalVersion::ver2, 4, {"abcd"}, {}, false, "abcd"},
        ReadCase{"V2NegativeLengthIsAFormatError", SocketProtocalVersion::ver2, 4, {"-001x"}, {}, true, "-001x"},
        ReadCase{"V2LengthBeyond32BitsIsAFormatError", SocketProtocalVersion::ver2, 12, {"999999999999x"}, {}, true, "999999999999x"},
        ReadCase{"V2MessagesBeforeABadPrefixArrive", SocketProtocalVersion::ver2, 4, {"0002okxxxxy"}, {"ok"}, true, "xxxxy"},
        ReadCase{"V2ExactlyWidthCharactersWait", SocketProtocalVersion::ver2, 4, {"0000"}, {}, false, "0000"},
        ReadCase{"V2EmptyMessageOnceMoreArrives", SocketProtocalVersion::ver2, 4, {"0000", "0001z"}, {"", "z"}, false, ""},
        ReadCase{"V2SixDigitWidth", SocketProtocalVersion::ver2, 6, {"000012hello world!"}, {"hello world!"}, false, ""},
        ReadCase{"V2OneDigitWidth", SocketProtocalVersion::ver2, 1, {"3abc2de"}, {"abc", "de"}, false, ""},
        ReadCase{"V1TwoTextsInOneRead", SocketProtocalVersion::ver1, 4, {"aGVsbG8=\0YWJj\0"s}, {"aGVsbG8=", "YWJj"}, false, ""},
        ReadCase{"V1TextSplitOverTwoReads", SocketProtocalVersion::ver1, 4, {"aGVs", "bG8=\0"s}, {"aGVsbG8="}, false, ""},
        ReadCase{"V1CharacterSplitBetweenReads", SocketProtocalVersion::ver1, 4, {"h\xC3", "\xA9\0"s}, {"h" + kEAcute}, false, ""},
        ReadCase{"V1KeepsTheUnfinishedText", SocketProtocalVersion::ver1, 4, {"ab\0cd"s}, {"ab"}, false, "cd"},
        ReadCase{"V1IllFormedBytesBecomeReplacements", SocketProtocalVersion::ver1, 4, {"a\xFF\0"s}, {"a" + kReplacement}, false, ""}),
    [](const ::testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

TEST(SocketFrameReaderTest, AFailedReaderStaysFailed) {
  SocketFrameReader reader(SocketProtocalVersion::ver2, 4);
  std::vector<std::string> messages;
  ASSERT_EQ(reader.Feed("zzzzz", messages), SocketFrameReader::Status::FormatError);
  // This package is well formed by itself. After a bad prefix the reader no longer knows where a
  // message starts, so it must not pick up again.
  EXPECT_EQ(reader.Feed("0001a", messages), SocketFrameReader::Status::FormatError);
  EXPECT_TRUE(messages.empty());
}

TEST(SocketFrameReaderTest, WebSocketMessagesPassWholeInV1AndAppendInV2) {
  std::vector<std::string> messages;
  SocketFrameReader v1(SocketProtocalVersion::ver1, 4);
  // In ver1 a WebSocket message is already one whole text, so the NUL inside does not split it.
  // The s suffix keeps that NUL in the literal, which would otherwise end there.
  v1.FeedWebSocketMessage("whole\0text"s, messages);
  EXPECT_EQ(messages, (std::vector<std::string>{"whole\0text"s}));
  // The reader appends to the vector and does not empty it, so the results of the first reader are
  // cleared here.
  messages.clear();
  SocketFrameReader v2(SocketProtocalVersion::ver2, 4);
  // In ver2 the messages are pieces of one stream: "0005he", "llo0001" and "x" join to
  // 0005hello0001x, which holds two texts.
  v2.FeedWebSocketMessage("0005he", messages);
  v2.FeedWebSocketMessage("llo0001", messages);
  v2.FeedWebSocketMessage("x", messages);
  EXPECT_EQ(messages, (std::vector<std::string>{"hello", "x"}));
}

// However the stream is cut, the reader gives the messages the writer framed.
TEST(SocketFrameReaderTest, AnyChunkingGivesTheSameMessages) {
  // The list mixes an empty text, characters of two and four bytes and a long run. The empty one
  // must not come last: in ver2 its zero prefix would wait for text that never follows.
  const std::vector<std::string> texts = {"", "a", "h" + kEAcute + "llo", kGrin + kGrin, std::string(300, 'q'),
                                          "{\"ret\":\"auth\",\"sn\":1}"};
  // The fixed seed makes a failing split come back on the next run.
  std::mt19937 random(12345);
  for (SocketProtocalVersion version : {SocketProtocalVersion::ver1, SocketProtocalVersion::ver2}) {
    for (std::size_t width : {1u, 3u, 4u, 6u}) {
      const SocketFrameWriter writer(version, width);
      std::string stream;
      std::vector<std::string> expected;
      for (const std::string& text : texts) {
        // A text too long for the width is refused and left out of both the stream and the
        // expectation. With width 1 the limit is 9 units, so the 300 letters and the 21 units of
        // JSON drop out in ver2.
        if (std::optional<std::string> package = writer.Package(text)) {
          stream += *package;
          expected.push_back(text);
        }
      }
      for (int round = 0; round < 50; ++round) {
        // Each round starts with a new reader, so nothing pending carries over from the previous
        // split.
        SocketFrameReader reader(version, width);
        std::vector<std::string> messages;
        std::size_t at = 0;
        while (at < stream.size()) {
          // Takes 1 to 9 bytes, limited to what is left. Such short pieces cut through prefixes
          // and through the four bytes of an emoji.
          const std::size_t n = std::min<std::size_t>(stream.size() - at, random() % 9 + 1);
          ASSERT_EQ(reader.Feed(std::string_view(stream).substr(at, n), messages), SocketFrameReader::Status::Ok);
          at += n;
        }
        EXPECT_EQ(messages, expected) << "version " << static_cast<int>(version) << " width " << width;
      }
    }
  }
}

struct WriteCase {
  const char* name;
  SocketProtocalVersion version;
  std::size_t width;
  std::string text;
  // Empty when the writer refuses the text because its length needs more digits than the width
  // has.
  std::optional<std::string> package;
};

class SocketFrameWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SocketFrameWriteTest, FramesTheText) {
  const WriteCase& c = GetParam();
  EXPECT_EQ(SocketFrameWriter(c.version, c.width).Package(c.text), c.package);
}

// The largest length is the one written with nines only: width 1 carries 9 units and refuses 10.
// The prefix counts UTF-16 units, so the emoji of four bytes is framed as 0002.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketFrameWriteTest,
    ::testing::Values(
        WriteCase{"V1AppendsOneNul", SocketProtocalVersion::ver1, 4, "YWJj", "YWJj\0"s},
        WriteCase{"V2PadsToTheWidth", SocketProtocalVersion::ver2, 4, "hello", "0005hello"},
        WriteCase{"V2SixDigitsForA100000ByteBuffer", SocketProtocalVersion::ver2, 6, "hello world!", "000012hello world!"},
        WriteCase{"V2CountsUnitsNotBytes", SocketProtocalVersion::ver2, 4, "h" + kEAcute + "llo", "0005h" + kEAcute + "llo"},
        WriteCase{"V2CountsAPairAsTwo", SocketProtocalVersion::ver2, 4, kGrin, "0002" + kGrin},
        WriteCase{"V2LargestLengthOfTheWidth", SocketProtocalVersion::ver2, 1, "123456789", "9123456789"},
        WriteCase{"V2TooLongForTheWidthIsRefused", SocketProtocalVersion::ver2, 1, "1234567890", std::nullopt}),
    [](const ::testing::TestParamInfo<WriteCase>& p) { return std::string(p.param.name); });

TEST(SocketFrameWriterTest, TheWidthOfA1024ByteBufferCarries9999UnitsNot10000) {
  // The width is the number of decimal digits in the buffer size: 1024 has four and 100000 has
  // six.
  EXPECT_EQ(SocketFrameWriter::WidthOf(1024), 4u);
  EXPECT_EQ(SocketFrameWriter::WidthOf(100000), 6u);
  const SocketFrameWriter writer(SocketProtocalVersion::ver2, 4);
  const std::optional<std::string> fits = writer.Package(std::string(9999, 'x'));
  ASSERT_TRUE(fits.has_value());
  EXPECT_EQ(fits->substr(0, 4), "9999");
  // A length of 10000 would need a fifth digit, and a reader of width 4 would take 1000 as the
  // length and the last 0 as text. The writer gives nothing at all and does not shorten the text.
  EXPECT_FALSE(writer.Package(std::string(10000, 'x')).has_value());
  EXPECT_FALSE(writer.Package(std::string(12000, 'x')).has_value());
}

}  // namespace
