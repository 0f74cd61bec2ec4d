/*
 * Checks MD5 digests of texts, byte vectors and files against published values and against each
 * other. The in-memory forms are tied to the standard's test values first, so the file tests can
 * use them as the measure for large content.
 */
#include "services/codec/MD5.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/EngineTest.h"

namespace services {
namespace {

// RFC 1321, appendix A.5.
TEST(MD5Test, RfcTestSuite) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // Each text goes in three ways: as a string, as bytes, and as a raw digest turned to hex, so
    // the overloads cannot drift apart.
    for (const auto& [text, hex] : cases) {
        EXPECT_EQ(MD5::ComputeHashString(text), hex) << text;
        std::vector<uint8_t> bytes(text.begin(), text.end());
        EXPECT_EQ(MD5::ComputeHashString(bytes), hex);
        EXPECT_EQ(MD5::ToString(MD5::ComputeHash(bytes)), hex);
    }
}

TEST(MD5Test, ToStringIsLowerCaseHexPairs) {
    // Small bytes keep their leading zero: 0x0F must give "0f", or the text would lose its fixed
    // two characters per byte.
    EXPECT_EQ(MD5::ToString(std::vector<uint8_t>{0x00, 0xAB, 0x0F, 0xF0}), "00ab0ff0");
    EXPECT_EQ(MD5::ToString(std::vector<uint8_t>{}), "");
}

class MD5FileTest : public engine::testing::EngineTest {};

TEST_F(MD5FileTest, FilesHashWhole) {
    const std::string empty = (root() / "empty").string();
    // Opening and closing the stream is enough to create a file of zero bytes.
    std::ofstream(empty).close();
    EXPECT_EQ(MD5::ComputeHashStringFromFile(empty), "d41d8cd98f00b204e9800998ecf8427e");

    // Larger than one read chunk, so the pieces must chain.
    const std::string big = (root() / "big").string();
    std::string content(600 * 1024 + 13, 'z');
    // The step of 4097 is 16 * 256 + 1, so the marks run 0, 1, 2 and so on. Chunks that were
    // swapped or read twice would thus change the digest.
    for (size_t i = 0; i < content.size(); i += 4097) content[i] = static_cast<char>(i);
    std::ofstream(big, std::ios::binary) << content;
    EXPECT_EQ(MD5::ComputeHashStringFromFile(big), MD5::ComputeHashString(content));
    EXPECT_EQ(MD5::ComputeHashFromFile(big), MD5::ComputeHash(content));
}

TEST_F(MD5FileTest, MissingFileOrFolderRaises) {
    EXPECT_THROW(MD5::ComputeHashStringFromFile((root() / "missing").string()), std::runtime_error);
    // On Linux a folder can be opened like a file and fails only on reading, so a check of the
    // open alone would miss it.
    EXPECT_THROW(MD5::ComputeHashStringFromFile(root().string()), std::runtime_error);
}

}  // namespace
}  // namespace services
