// The device-identity file: its exact bytes for known UUIDs, its round trip,
// the damaged files that give no identity, and the write's file rules.

#include "sdk/DeviceIdentityFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sdk/wire/Base64.h"
#include "sdk/wire/DesCbc.h"
#include "sdk/wire/NrbfString.h"

#include "support/HexText.h"

namespace {

using Velk::DeviceIdentityFile;
namespace Wire = Velk::Wire;

// Eight characters, the key size of DES; the padding case below also passes it as the initial
// vector. It must stay defined above kGood, since namespace-scope objects in one file are
// initialized in the order of their definition.
const std::string kKey = "m3kq8vzt";

using TestSupport::Hex;

TEST(DeviceIdentityFileTest, TheUuidHelloMakesExactlyTheseThirtySixBytes) {
  const auto bytes = DeviceIdentityFile::Format("hello", kKey);
  ASSERT_TRUE(bytes.has_value());
  // 23 bytes come before the text, the last of them its length, 0x0c. Five characters pad to one
  // 8-byte block, which is 12 Base64 characters; with the closing byte that makes 23 + 12 + 1 =
  // 36.
  EXPECT_EQ(Hex(*bytes), "00010000" "00ffffff" "ff010000" "00000000" "00060100" "00000c" + Hex("QgLr7M1jMoQ=") + "0b");
  EXPECT_EQ(bytes->size(), 36u);
  EXPECT_EQ(DeviceIdentityFile::Parse(*bytes, kKey), "hello");
}

TEST(DeviceIdentityFileTest, AGuidGivesTheKnownText) {
  // 36 characters pad to 40 bytes, hence 56 Base64 characters.
  EXPECT_EQ(DeviceIdentityFile::EncodeText("0f8fad5b-d9cb-469f-a165-70867728950e", kKey),
            "9ZSZ3GI3A1bxUHMo/zorCXdrmoQ04ul68FOwMVq6YS3KVRHdGwiYfA==");
}

TEST(DeviceIdentityFileTest, AUuidLongEnoughForATwoByteLengthGoesRound) {
  // A length that is a multiple of 8 still gains a full block of padding, so 120 becomes 128.
  const std::string uuid(120, 'u');  // 128 cipher bytes, a text of 172 characters
  const auto bytes = DeviceIdentityFile::Format(uuid, kKey);
  ASSERT_TRUE(bytes.has_value());
  // The length is stored seven bits at a time, lowest first, with the top bit set when another
  // byte follows: 172 gives 0xAC, then 1.
  EXPECT_EQ(static_cast<unsigned char>((*bytes)[22]), 0x80u | (172u & 0x7Fu));
  EXPECT_EQ(static_cast<unsigned char>((*bytes)[23]), 172u >> 7);
  EXPECT_EQ(DeviceIdentityFile::Parse(*bytes, kKey), uuid);
}

TEST(DeviceIdentityFileTest, AnEmptyUuidIsKeptAsTheEmptyString) {
  const auto bytes = DeviceIdentityFile::Format("", kKey);
  ASSERT_TRUE(bytes.has_value());
  // An empty UUID is not enciphered, as padding would turn it into a whole block. Parse returns an
  // empty string, which differs from returning no value.
  EXPECT_EQ(*bytes, Wire::NrbfWriteString(""));
  EXPECT_EQ(DeviceIdentityFile::Parse(*bytes, kKey), "");
}

struct DamageCase {
  const char* name;
  std::string bytes;
};

const std::string kGood = DeviceIdentityFile::Format("hello", kKey).value();

// Each entry spoils one thing. Byte 17 is the record type and byte 22 the text length: 0x30 claims
// 48 characters where 13 bytes remain. The padding case gives its string an explicit length of 8
// because it contains a zero byte, and keeps only the first cipher block to drop the padding added
// by the encryption.
const DamageCase kDamages[] = {
    {"Truncated", kGood.substr(0, 30)},
    {"AnotherRecordType", kGood.substr(0, 17) + "\x07" + kGood.substr(18)},
    {"LengthPastTheEnd", kGood.substr(0, 22) + "\x30" + kGood.substr(23)},
    {"NotBase64", Wire::NrbfWriteString("QgLr7M1jMo!=")},
    // One block that deciphers to "hello\3\3\0": a fill byte of 0.
    {"BadPadding", Wire::NrbfWriteString(Wire::Base64Encode(
                       Wire::DesCbcEncrypt(std::string("hello\x03\x03\x00", 8), kKey, kKey)->substr(0, 8)))},
    {"AnotherKey", DeviceIdentityFile::Format("hello", "zt8vkq3m").value()},
    {"Empty", ""},
};

class DeviceIdentityDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DeviceIdentityDamageTest, GivesNoIdentity) {
  // Damage must show as an empty optional; an exception would fail the test as well.
  EXPECT_FALSE(DeviceIdentityFile::Parse(GetParam().bytes, kKey).has_value());
}

INSTANTIATE_TEST_SUITE_P(Damaged, DeviceIdentityDamageTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

class DeviceIdentityFileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "identity-file-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters in place, so it needs a writable
    // buffer.
    folder_ = mkdtemp(pattern.data());
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(DeviceIdentityFileIoTest, AWriteReplacesTheFileWholeReadableByItsOwnerOnly) {
  const auto path = folder_ / "VelkData.dat";
  ASSERT_TRUE(DeviceIdentityFile::Write(path, "first", kKey));
  // The second write goes over an existing file, the case where replacing matters.
  ASSERT_TRUE(DeviceIdentityFile::Write(path, "hello", kKey));
  EXPECT_EQ(DeviceIdentityFile::Read(path, kKey), "hello");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask drops the file-type bits and keeps the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, *DeviceIdentityFile::Format("hello", kKey));
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
}

TEST_F(DeviceIdentityFileIoTest, MissingOversizedAndRelativeFilesGiveNothing) {
  EXPECT_FALSE(DeviceIdentityFile::Read(folder_ / "none.dat", kKey).has_value());
  const auto large = folder_ / "large.dat";
  // One byte over the limit. The temporary stream closes at the end of this statement, so the file
  // is complete before it is read.
  std::ofstream(large, std::ios::binary) << std::string(DeviceIdentityFile::kMaxBytes + 1, '\0');
  EXPECT_FALSE(DeviceIdentityFile::Read(large, kKey).has_value());
  EXPECT_FALSE(DeviceIdentityFile::Write("relative/VelkData.dat", "hello", kKey));
  // The refused write must not have created the folder either.
  EXPECT_FALSE(std::filesystem::exists("relative"));
  EXPECT_FALSE(DeviceIdentityFile::Read("relative/VelkData.dat", kKey).has_value());
}

TEST_F(DeviceIdentityFileIoTest, AWriteIntoAMissingFolderFailsAndLeavesNothing) {
  // Write does not create missing parent folders; it reports false.
  EXPECT_FALSE(DeviceIdentityFile::Write(folder_ / "missing" / "VelkData.dat", "hello", kKey));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

}  // namespace
