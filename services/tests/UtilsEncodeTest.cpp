#include "services/net/UtilsEncode.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/codec/Base64.h"
#include "platform/core/Debug.h"
#include "services/config/ClientSettings.h"

namespace services {
namespace {

using Bytes = std::vector<uint8_t>;

// Test secrets only; the reference values below were computed with
// `openssl enc -des-ecb -nopad -provider legacy`, base64 and md5sum over the padded text.
const UtilsEncode::Secrets kSecrets{"k3Y8q1Zx", "PreFix", "sfx_eighteen_chars"};

Bytes Hex(std::string_view hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

TEST(UtilsEncodeTest, DesVectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},  // "Now is t"
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
        {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    };
    for (const auto& c : cases) {
        auto out = UtilsEncode::Encrypt8(Hex(c.plain), Hex(c.key));
        EXPECT_EQ(Bytes(out.begin(), out.end()), Hex(c.cipher)) << c.key;
    }
    EXPECT_THROW(UtilsEncode::Encrypt8(Hex("00"), Hex("0123456789ABCDEF")), std::invalid_argument);
    EXPECT_THROW(UtilsEncode::Encrypt8(Hex("4E6F772069732074"), Hex("01234567")), std::invalid_argument);
}

TEST(UtilsEncodeTest, PaddingAlwaysAddsOneToEightZeros) {
    const std::string key = "\x01\x23\x45\x67\x89\xAB\xCD\xEF";
    // "Now is t" is a whole block: eight "0" follow, encrypted as a second block.
    Bytes out = UtilsEncode::EncryptDesEcb("Now is t", key, UtilsEncode::kFishing);
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), Hex("3FA40E8A984D4815"));
    auto zeros = UtilsEncode::Encrypt8(Bytes(8, '0'), Bytes(key.begin(), key.end()));
    EXPECT_EQ(Bytes(out.begin() + 8, out.end()), Bytes(zeros.begin(), zeros.end()));

    for (size_t n : {0u, 1u, 7u, 8u, 9u, 15u, 16u})
        EXPECT_EQ(UtilsEncode::EncryptDesEcb(std::string(n, 'a'), "abcdefgh").size(), (n / 8 + 1) * 8) << n;
    EXPECT_THROW(UtilsEncode::EncryptDesEcb("x", "short"), std::invalid_argument);
}

TEST(UtilsEncodeTest, UrlEncoding) {
    const std::pair<const char*, const char*> cases[] = {
        {"azAZ09-_.!*()", "azAZ09-_.!*()"},
        {"a b", "a+b"},
        {"&=?/+%~'", "%26%3D%3F%2F%2B%25%7E%27"},
        {"中", "%E4%B8%AD"},
        {"\xE9", "%E9"},
        {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(UtilsEncode::UrlEncode(in), out) << in;
}

TEST(UtilsEncodeTest, PlainStringIsRawAndQueryIsEncoded) {
    const UtilsEncode::Params params{{"userId", "7"}, {"nick", "a b&c=d中"}, {"appId", "10010"}};
    EXPECT_EQ(UtilsEncode::PlainParams(params), "appId=10010&nick=a b&c=d中&userId=7");
    EXPECT_EQ(UtilsEncode::QueryParams(params), "appId=10010&nick=a+b%26c%3Dd%E4%B8%AD&userId=7");
}

// Reference codes: the same text through openssl, base64 and md5sum.
TEST(UtilsEncodeTest, RequestCodesMatchTheReference) {
    struct Case {
        const char* plain;
        UtilsEncode::Variant variant;
        const char* base64;
        const char* code;
    };
    const Case cases[] = {
        {"appId=10010&prodCount=1&userId=7", UtilsEncode::kAccount,
         "mWCsasENIiPF9k+Q0hPE418pKqM7t+JXzo2bL5SPLmLGoSYEETGTdn3BRclgUXPTQzjGewC1oTzrppIu7Dnk1A==",
         "C5A3DA224C4E3FB7C4C1C1A06F0A7C2C"},
        {"", UtilsEncode::kAccount, "0taNxSdS1np9wUXJYFFz00M4xnsAtaE866aSLuw55NQ=", "2C56929474D29ED6464FDF2F5399BEB0"},
        {"a=b c&d=e&f=g=h", UtilsEncode::kAccount, "kIH1W7eoYk8vPRZz/VAjTo7S6TjL8WDdF2OTazBvNIIKW4TsSk9lQA==",
         "5343D9733B814B7422BDF6FC1A772DE2"},
        // U+00E9: one byte in the account member, two in the fishing one.
        {"name=\xC3\xA9", UtilsEncode::kAccount, "mZpPaOGXfZzgJJEaWph2Zb/2hksrFtNjyXpu/Kf1P/U=",
         "494808BBD954272FD3D3401855F7E8E8"},
        {"name=\xC3\xA9", UtilsEncode::kFishing, "mZpPaOGXfZwN2Q60LrWGexdjk2swbzSCCluE7EpPZUA=",
         "6853CF7B2AC11F71DAC6E2B44D9AF6EF"},
        {"name=中", UtilsEncode::kFishing, "mZpPaOGXfZxBpX6QZ702TX3BRclgUXPTQzjGewC1oTzrppIu7Dnk1A==",
         "FF0184EC497AFC3F3BBF1781FF5DF944"},
        {"user=7&nick=中", UtilsEncode::kPluginData, "HQmM4cwcEk+yVvDXVQAwNKSI0SB1Irg5F2OTazBvNIIq+8WSt7cdhw==",
         "01200553E85CC525BE6769179CF07844"},
    };
    const std::regex upperHex32("[0-9A-F]{32}");
    for (const auto& c : cases) {
        EXPECT_EQ(UtilsEncode::DesNicaiAndBase64(c.plain, c.variant, kSecrets), c.base64) << c.plain;
        std::string code = UtilsEncode::RequestCode(c.plain, c.variant, kSecrets);
        EXPECT_EQ(code, c.code) << c.plain;
        EXPECT_TRUE(std::regex_match(code, upperHex32));
    }
}

TEST(UtilsEncodeTest, SignedQuery) {
    const UtilsEncode::Params params{{"appId", "10010"}, {"prodCount", "1"}, {"userId", "7"}};
    EXPECT_EQ(UtilsEncode::GetUrlParamsWithNicai("code", params, UtilsEncode::kAccount, kSecrets),
              "appId=10010&prodCount=1&userId=7&code=C5A3DA224C4E3FB7C4C1C1A06F0A7C2C");
    // No parameters: the code of prefix + suffix alone, and a query that starts with "&".
    EXPECT_EQ(UtilsEncode::GetUrlParamsWithNicai("code", {}, UtilsEncode::kAccount, kSecrets),
              "&code=2C56929474D29ED6464FDF2F5399BEB0");
}

TEST(UtilsEncodeTest, CharactersAbove255AreRefusedOnlyByTheAccountMember) {
    const UtilsEncode::Params params{{"nick", "中"}};
    EXPECT_THROW(UtilsEncode::GetUrlParamsWithNicai("code", params, UtilsEncode::kAccount, kSecrets), std::overflow_error);
    EXPECT_NO_THROW(UtilsEncode::GetUrlParamsWithNicai("code", params, UtilsEncode::kFishing, kSecrets));
    EXPECT_THROW(UtilsEncode::RequestCode("bad\xFF", UtilsEncode::kAccount, kSecrets), std::invalid_argument);
}

TEST(UtilsEncodeTest, Md5IsUpperCase) {
    EXPECT_EQ(UtilsEncode::GetMd5("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(UtilsEncodeTest, PluginDataDecodes) {
    EXPECT_EQ(UtilsEncode::DecodePluginData("HQmM4cwcEk+yVvDXVQAwNKSI0SB1Irg5F2OTazBvNIIq+8WSt7cdhw==", kSecrets),
              "user=7&nick=中");
    const std::string rt = UtilsEncode::DesNicaiAndBase64("{\"a\":1}", UtilsEncode::kPluginData, kSecrets);
    EXPECT_EQ(UtilsEncode::DecodePluginData(rt, kSecrets), "{\"a\":1}");
    // Not Base64, not whole blocks, another key, nothing between prefix and suffix.
    EXPECT_EQ(UtilsEncode::DecodePluginData("!!", kSecrets), "");
    EXPECT_EQ(UtilsEncode::DecodePluginData("QUJD", kSecrets), "");
    EXPECT_EQ(UtilsEncode::DecodePluginData(rt, {"otherKey", kSecrets.prefix, kSecrets.suffix}), "");
    EXPECT_EQ(UtilsEncode::DecodePluginData(UtilsEncode::DesNicaiAndBase64("", UtilsEncode::kPluginData, kSecrets), kSecrets),
              "");
}

// Decrypted data no longer than prefix + suffix (6 + 18 bytes) cannot hold a text: a clear error,
// whatever those bytes are (even a prefix and a cut suffix).
TEST(UtilsEncodeTest, PluginDataShorterThanItsWrappingIsAnError) {
    auto encrypted = [](std::string_view plain) {
        std::vector<uint8_t> bytes(plain.begin(), plain.end());
        bytes.resize((bytes.size() + 7) / 8 * 8, 0);
        std::vector<uint8_t> out;
        for (size_t i = 0; i < bytes.size(); i += 8) {
            auto block = UtilsEncode::Encrypt8(std::span(bytes).subspan(i, 8),
                                               std::span(reinterpret_cast<const uint8_t*>(kSecrets.desKey.data()), 8));
            out.insert(out.end(), block.begin(), block.end());
        }
        return engine::Base64::Encode(out);
    };
    const std::string shortTexts[] = {"PreFix", "PreFixsfx_eighte", "PreFixsfx_eighteen_char", "PreFixsfx_eighteen_chars",
                                      "x"};
    for (const auto& plain : shortTexts) {
        engine::Debug::Capture cap;
        EXPECT_EQ(UtilsEncode::DecodePluginData(encrypted(plain), kSecrets), "") << plain;
        EXPECT_EQ(cap.Count(engine::LogType::Error), 1u) << plain;
        EXPECT_TRUE(cap.Contains("too short")) << plain;
        EXPECT_FALSE(cap.Contains(kSecrets.prefix)) << plain;
    }
    engine::Debug::Capture cap;
    EXPECT_EQ(UtilsEncode::DecodePluginData(encrypted("PreFixAsfx_eighteen_chars"), kSecrets), "A");
    EXPECT_EQ(cap.Count(engine::LogType::Error), 0u);
}

class UtilsEncodeSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { ClientSettings::Reset(); }
};

TEST_F(UtilsEncodeSettingsTest, SecretsComeFromTheSettings) {
    ClientSettings::LoadFromText(R"({"sign": {"desKey": "k3Y8q1Zx", "prefix": "PreFix", "suffix": "sfx_eighteen_chars"}})");
    EXPECT_EQ(UtilsEncode::GetUrlParamsWithNicai("code", {{"appId", "10010"}, {"prodCount", "1"}, {"userId", "7"}}),
              "appId=10010&prodCount=1&userId=7&code=C5A3DA224C4E3FB7C4C1C1A06F0A7C2C");
}

TEST_F(UtilsEncodeSettingsTest, MissingOrBadSecretsRaise) {
    const char* settings[] = {
        R"({})",
        R"({"sign": {"desKey": "short", "prefix": "PreFix", "suffix": "sfx_eighteen_chars"}})",
        R"({"sign": {"desKey": "k3Y8q1Zx", "suffix": "sfx_eighteen_chars"}})",
        R"({"sign": {"desKey": "k3Y8q1Zx", "prefix": "PreFix"}})",
    };
    for (const char* text : settings) {
        ClientSettings::LoadFromText(text);
        EXPECT_THROW(UtilsEncode::GetUrlParamsWithNicai("code", {{"a", "1"}}), std::runtime_error) << text;
        EXPECT_THROW(UtilsEncode::LoadSecrets(), std::runtime_error) << text;
    }
}

}  // namespace
}  // namespace services
