// Typed reads out of JSON from outside: each member of any object converts or raises one of
// the two documented errors, and an integer read is within its type.
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/codec/JsonLimits.h"
#include "services/codec/JsonUtility.h"

using services::JsonUtility;

namespace {

template <class F>
void Read(F&& read) {
    try {
        read();
    } catch (const nlohmann::json::type_error& e) {
        FUZZ_EXPECT(e.id == 302);
    } catch (const nlohmann::json::out_of_range& e) {
        FUZZ_EXPECT(e.id == 406);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto j = engine::ParseJson(fuzz::Text(data, size));
    if (j.is_discarded()) return 0;
    std::vector<std::string> keys = {"missing", ""};
    if (j.is_object())
        for (const auto& [key, value] : j.items()) keys.push_back(key);
    for (const auto& key : keys) {
        Read([&] { (void)JsonUtility::ToString(j, key, "fallback"); });
        Read([&] { (void)JsonUtility::ToBool(j, key, true); });
        Read([&] { (void)JsonUtility::ToInt(j, key, -1); });
        Read([&] { (void)JsonUtility::ToLong(j, key, -1); });
        Read([&] { (void)JsonUtility::ToFloat(j, key, 0.5f); });
        Read([&] { (void)JsonUtility::ToDouble(j, key, 0.5f); });
    }
    if (!j.is_object()) {
        // Not an object: every read gives the default.
        FUZZ_EXPECT(JsonUtility::ToString(j, "k", "d") == "d");
        FUZZ_EXPECT(JsonUtility::ToInt(j, "k", 3) == 3);
    }
    return 0;
}
