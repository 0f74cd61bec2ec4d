/*
 * Checks the text cipher against fixed cipher texts, with keys passed in and with the default key
 * from the settings. The fixture loads the shipped settings before each test and afterwards clears
 * both the settings and a key set through KeyValue, since both are static. Failures are expected
 * to reach the caller as exceptions whose type tells a bad key from bad data.
 */
#include "services/storage/DataEncryptionAndDecryptionManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/codec/Base64.h"
#include "services/config/ClientSettings.h"

namespace services {
namespace {

using Cipher = DataEncryptionAndDecryptionManager;

// The default key as the settings file the tests use holds it, read straight from the file.
std::string ShippedKey() {
    // Reads the file without going through ClientSettings, so the expected key does not depend on
    // the code being checked.
    std::ifstream in(ClientSettings::DefaultPath());
    return nlohmann::json::parse(in).at("crypto").at("aesKey").get<std::string>();
}

class CipherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ClientSettings::Load(ClientSettings::DefaultPath())); }
    void TearDown() override {
        // A test may replace the default key, and without this the next one would encrypt with
        // that key instead of the shipped one.
        Cipher::ResetKeyValue();
        ClientSettings::Reset();
    }
};

// Reference cipher texts from `openssl enc -aes-*-ecb` (PKCS#7 padding), with test keys; the
// default key gives what its own value gives.
TEST_F(CipherTest, MatchesTheReference) {
    // The key length picks the AES variant: 32, 16 and 24 bytes give AES-256, AES-128 and AES-192.
    // The second text has 18 bytes and so takes two 16-byte blocks, while the empty text still
    // gives one full block of padding.
    const struct {
        const char* text;
        std::optional<std::string> key;
        const char* cipher;
    } cases[] = {
        {"hello", "TestOnly-32-byte-key-for-AES-256", "+yr+Hba6EEpNukniQQPiug=="},
        {"麻将 settings 16", "TestOnly-32-byte-key-for-AES-256", "zymeWrFf2K1cqgzcvGjBo8QL4SZusm+0dVVmSzQRqCc="},
        {"hello", "0123456789abcdef", "Z0x+8454yr2c7JwSWCOmOQ=="},
        {"", "0123456789abcdef01234567", "DGdTta4MJQgKttDjLjGNMg=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cipher::Encryption(c.text, c.key), c.cipher) << c.text;
        EXPECT_EQ(Cipher::Decryption(c.cipher, c.key), c.text) << c.text;
        EXPECT_EQ(Cipher::Encryption(c.text), Cipher::Encryption(c.text, ShippedKey())) << c.text;
    }
}

TEST_F(CipherTest, DefaultKeyRoundTripIsDeterministic) {
    const std::string shipped = ShippedKey();
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(Cipher::KeyValue(), shipped);
    const std::string once = Cipher::Encryption("player settings");
    EXPECT_EQ(Cipher::Encryption("player settings"), once);
    EXPECT_EQ(Cipher::Decryption(once), "player settings");

    // Replaces the key used when a call passes none; the result must equal the reference for the
    // same key given explicitly.
    Cipher::KeyValue("0123456789abcdef");
    EXPECT_EQ(Cipher::Encryption("hello"), "Z0x+8454yr2c7JwSWCOmOQ==");
}

TEST_F(CipherTest, ErrorsReachTheCaller) {
    // The lengths are 0, 5, 17 and 33 bytes, none of them the 16, 24 or 32 that AES takes. A wrong
    // length must raise and not be padded or cut to fit.
    for (const char* key : {"", "short", "0123456789abcdef0", "0123456789abcdef0123456789abcdef0"}) {
        EXPECT_THROW(Cipher::Encryption("x", std::string(key)), std::invalid_argument) << key;
        EXPECT_THROW(Cipher::Decryption("3Ds6tdd7x6628JIo96ZixA==", std::string(key)), std::invalid_argument) << key;
    }
    // This text fails in the Base64 step. The next two decode, but 3 bytes are not a whole 16-byte
    // block, and empty input lacks the padding block that even an empty text produces.
    EXPECT_THROW(Cipher::Decryption("not base64!"), engine::Base64FormatError);
    EXPECT_THROW(Cipher::Decryption("QUJD"), std::runtime_error);  // 3 bytes
    EXPECT_THROW(Cipher::Decryption(""), std::runtime_error);
    // Another key: the padding does not check out (or, rarely, gives other text).
    EXPECT_NE([] {
        try {
            return Cipher::Decryption("3Ds6tdd7x6628JIo96ZixA==", std::string("0123456789abcdef"));
        } catch (const std::runtime_error&) {
            // Folds the exception into a plain string, so the one comparison accepts either
            // outcome and rejects only the original text.
            return std::string("raised");
        }
    }(), "hello");
}

TEST_F(CipherTest, MissingKeySettingIsAnErrorNotABuiltInKey) {
    // Replaces the settings loaded in SetUp, so the key reads as empty and is refused for its
    // length when used.
    ClientSettings::LoadFromText("{}");
    EXPECT_EQ(Cipher::KeyValue(), "");
    EXPECT_THROW(Cipher::Encryption("x"), std::invalid_argument);
}

}  // namespace
}  // namespace services
