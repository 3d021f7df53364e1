/*
 * Checks DES-CBC encryption and decryption against known Base64 vectors, fill sizes and input that
 * must be refused. The tests share one eight-byte key, which also serves as the initial vector
 * except where a case sets the two apart. The refusal cases are built from a ciphertext that the
 * encryptor itself makes at program start, so both directions are tied to one another.
 */
#include "sdk/wire/DesCbc.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/wire/Base64.h"

namespace {

using namespace Velk::Wire;

// Must stay above kGood and kRefusals: objects in one file are initialized in order of definition,
// and both read it.
const std::string kKey = "m3kq8vzt";

struct CipherCase {
  const char* name;
  std::string plain;
  std::string cipherBase64;
};

// The device-identity texts of the two UUIDs the file format is known by.
const CipherCase kCiphers[] = {
    {"Hello", "hello", "QgLr7M1jMoQ="},
    {"Guid", "0f8fad5b-d9cb-469f-a165-70867728950e", "9ZSZ3GI3A1bxUHMo/zorCXdrmoQ04ul68FOwMVq6YS3KVRHdGwiYfA=="},
};

class DesCbcVectorTest : public ::testing::TestWithParam<CipherCase> {};

TEST_P(DesCbcVectorTest, EnciphersWithTheKeyAsKeyAndVectorAndBack) {
  const CipherCase& c = GetParam();
  const auto cipher = DesCbcEncrypt(c.plain, kKey, kKey);
  ASSERT_TRUE(cipher.has_value());
  EXPECT_EQ(Base64Encode(*cipher), c.cipherBase64);
  EXPECT_EQ(DesCbcDecrypt(*cipher, kKey, kKey), c.plain);
}

INSTANTIATE_TEST_SUITE_P(Known, DesCbcVectorTest, ::testing::ValuesIn(kCiphers),
                         [](const ::testing::TestParamInfo<CipherCase>& p) { return std::string(p.param.name); });

// Fill is at least one byte, so 8 bytes of text become 16 and an empty text becomes 8.
TEST(DesCbcTest, AWholeBlockOfPlainTextGetsAWholeBlockOfFill) {
  const auto cipher = DesCbcEncrypt("12345678", kKey, kKey);
  ASSERT_TRUE(cipher.has_value());
  EXPECT_EQ(cipher->size(), 16u);
  EXPECT_EQ(DesCbcDecrypt(*cipher, kKey, kKey), "12345678");
  EXPECT_EQ(DesCbcEncrypt("", kKey, kKey)->size(), 8u);
}

struct RefusalCase {
  const char* name;
  std::string cipher;
  std::string key;
  std::string iv;
};

// A block whose fill is well formed under kKey, and its damaged forms.
const std::string kGood = DesCbcEncrypt("hello", kKey, kKey).value();

// Flips the lowest bit of one byte; the index must be below 8, the size of kGood.
RefusalCase Tampered(const char* name, std::size_t at) {
  std::string cipher = kGood;
  cipher[at] = static_cast<char>(cipher[at] ^ 0x01);
  return {name, cipher, kKey, kKey};
}

// The swapped letters in AnotherKey differ in more than the parity bits, which DES ignores. Eight
// bytes of 0x01 are one of the known weak DES keys.
const RefusalCase kRefusals[] = {
    {"Empty", "", kKey, kKey},
    {"NotWholeBlocks", kGood.substr(0, 7), kKey, kKey},
    {"AnotherKey", kGood, "k3mq8vzt", "k3mq8vzt"},
    {"ShortKey", kGood, "m3kq8vz", kKey},
    {"LongVector", kGood, kKey, "m3kq8vzt!"},
    {"WeakKey", kGood, std::string(8, '\x01'), kKey},
    Tampered("FillByteChanged", 7),
};

class DesCbcRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DesCbcRefusalTest, IsRefused) {
  const RefusalCase& c = GetParam();
  EXPECT_FALSE(DesCbcDecrypt(c.cipher, c.key, c.iv).has_value());
}

INSTANTIATE_TEST_SUITE_P(Damaged, DesCbcRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

TEST(DesCbcTest, EnciphermentRefusesKeysThatDoNotFit) {
  EXPECT_FALSE(DesCbcEncrypt("x", "short", kKey).has_value());
  EXPECT_FALSE(DesCbcEncrypt("x", kKey, "").has_value());
  EXPECT_FALSE(DesCbcEncrypt("x", std::string(8, '\x01'), kKey).has_value());
}

}  // namespace
