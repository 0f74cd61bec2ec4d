// The login service's app-version answer and the native free-storage text: any text gives an
// answer or none, never an exception; only a JSON object announces an app.
#include "FuzzSupport.h"
#include "startup/update/MJUpManager.h"

using startup::MJUpManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string text(fuzz::Text(data, size));
    for (const char* id : {"c1", ""}) {
        const auto app = MJUpManager::ParseVersionAnswer(text, id, 5.71f);
        if (app) FUZZ_EXPECT(text.find('{') != std::string::npos);
    }
    FUZZ_EXPECT(MJUpManager::CheckStorage(0, text));
    MJUpManager::CheckStorage(int64_t{1} << 40, text);
    return 0;
}
