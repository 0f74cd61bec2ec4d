// The settings text: any text loads or is refused without harm, and a loaded object answers
// its top-level values by their keys (strings as they are, numbers and bools in JSON form).
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/codec/JsonLimits.h"
#include "services/config/ClientSettings.h"

using services::ClientSettings;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const bool loaded = ClientSettings::LoadFromText(text);
    const auto j = engine::ParseJson(text);
    if (j.is_object()) FUZZ_EXPECT(loaded);
    if (loaded) {
        // Typed reads of keys the client uses, whatever the file holds there.
        (void)ClientSettings::GetInt("app.id", 7);
        (void)ClientSettings::GetBool("app.debug", true);
        (void)ClientSettings::GetString("crypto.aesKey");
        if (j.is_object()) {
            for (const auto& [key, value] : j.items()) {
                if (key.find('.') != std::string::npos) continue;  // may meet a flattened nested key
                if (value.is_string()) FUZZ_EXPECT(ClientSettings::GetString(key) == value.get<std::string>());
                else if (value.is_number() || value.is_boolean()) FUZZ_EXPECT(ClientSettings::GetString(key) == value.dump());
            }
        }
    }
    ClientSettings::Reset();
    return 0;
}
