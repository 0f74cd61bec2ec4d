// The template reader on text from outside (a template packed in a downloaded bundle). A text
// is refused with a reason or parsed within the bounds; what parses writes back to JSON that
// parses to the same template, and instantiates (its unknown components reported) without
// fault.
#include <string>

#include "FuzzSupport.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string error;
    auto prefab = engine::Prefab::Parse(fuzz::Text(data, size), "fuzz", &error);
    if (!prefab) {
        FUZZ_EXPECT(!error.empty());
        return 0;
    }
    FUZZ_EXPECT(prefab->nodeCount() >= 1 && prefab->nodeCount() <= engine::Prefab::kMaxNodes);
    const std::string json = prefab->ToJson();
    auto again = engine::Prefab::Parse(json, "fuzz", &error);
    FUZZ_EXPECT(again);
    FUZZ_EXPECT(again->ToJson() == json);
    engine::GameObject* instance = engine::Instantiate(*prefab);
    FUZZ_EXPECT(instance && instance->name() == prefab->rootName() + "(Clone)");
    engine::Engine::Reset();
    return 0;
}
