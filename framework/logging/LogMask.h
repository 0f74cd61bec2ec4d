#pragma once
// Masking of secrets in log texts: tokens, passwords, author codes and keys never reach a log in
// the clear. Mask keeps a short head and tail of a long value so lines stay recognisable; a short
// value (a PIN, a verification code, a short password) is masked whole. Every text is handled in
// time linear in its length; JSON deeper than engine::kMaxJsonDepth is masked as text.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace framework {

class LogMask {
public:
    // Values of this many characters or fewer are masked whole.
    static constexpr size_t kMaskWhole = 8;
    // "abcdef123456" -> "ab***56"; texts of kMaskWhole characters or fewer become "***".
    static std::string Mask(std::string_view secret);
    // JSON text with the values of the named keys (in any letter case) masked at any depth,
    // whatever their type: strings and numbers by Mask, arrays, objects and booleans as "***".
    // Text that is not JSON is returned with every value after one of the keys masked: a
    // bracketed one whole, any other as far as the next quote, comma, brace or '&'.
    static std::string MaskJsonFields(std::string_view jsonText, std::initializer_list<std::string_view> keys);
    // As MaskJsonFields, with every key IsSecretKey names.
    static std::string MaskSecrets(std::string_view jsonText);
    // Whether a key names a secret, by its words in any letter case: a word holding "token",
    // "password", "passwd" or "secret", starting with "jwt" or ending with "pwd", "author code"
    // (also written as one word), "key" and "vcode". "accessToken", "jwt_token", "AuthorCode".
    static bool IsSecretKey(std::string_view key);
};

}  // namespace framework
