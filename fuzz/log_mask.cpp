// Masking of log texts, which carry requests and server replies whole. Any text is masked
// without harm; JSON stays JSON; a secret under a secret key (any spelling, any value type)
// never shows in the clear.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "framework/logging/LogMask.h"
#include "platform/codec/JsonLimits.h"

using framework::LogMask;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    (void)LogMask::Mask(text);

    const std::string masked = LogMask::MaskSecrets(text);
    const bool isJson = !engine::ParseJson(text).is_discarded();
    if (isJson) FUZZ_EXPECT(!engine::ParseJson(masked).is_discarded());

    (void)LogMask::MaskJsonFields(text, {"a", "token"});

    // A token of 9 characters or more, in a request that carries the input as one of its values.
    const std::string secret = "S3cr3tT0k3nValue";
    if (text.find(secret) != std::string_view::npos) return 0;
    const std::string value =
        isJson ? std::string(text)
               : nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string request = R"({"token":")" + secret + R"(","x":)" + value + "}";
    FUZZ_EXPECT(LogMask::MaskSecrets(request).find(secret) == std::string::npos);
    // The same secret under other spellings of a secret key, and as an array or object value.
    for (const std::string& shaped :
         {R"({"accessToken":[")" + secret + R"("],"x":)" + value + "}",
          R"({"AuthorCode":{"v":")" + secret + R"("},"x":)" + value + "}",
          R"({"x":)" + value + R"(,"jwt_token":")" + secret + R"("})"})
        FUZZ_EXPECT(LogMask::MaskSecrets(shaped).find(secret) == std::string::npos);
    return 0;
}
