#include "platform/codec/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<uint8_t> B(std::string_view s) { return {s.begin(), s.end()}; }

// RFC 4648 section 10.
TEST(Base64Test, RfcVectorsBothWays) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(std::string_view(plain)), encoded);
        EXPECT_EQ(Base64::Decode(encoded), B(plain)) << encoded;
    }
}

TEST(Base64Test, AllByteValuesRoundTrip) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    std::string text = Base64::Encode(all);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(Base64::Decode(text), all);
}

TEST(Base64Test, WhiteSpaceIsSkipped) {
    EXPECT_EQ(Base64::Decode(" Zm9v\r\nYmFy\t"), B("foobar"));
    EXPECT_EQ(Base64::Decode("Zg= =\n"), B("f"));
}

TEST(Base64Test, TextThatIsNotBase64Raises) {
    const char* bad[] = {"Zm9", "Z", "Zm9v!", "Zg=", "Zg===", "Z===", "====", "Zg==Zg==", "Zm=v", "Zm9v\x80", "-_8="};
    for (const char* text : bad) {
        EXPECT_THROW(Base64::Decode(text), Base64FormatError) << text;
        std::vector<uint8_t> out{1, 2};
        EXPECT_FALSE(Base64::TryDecode(text, out)) << text;
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
}  // namespace engine
