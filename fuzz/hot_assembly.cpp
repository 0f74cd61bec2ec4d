// The downloaded game logic as the hot-update domain loads it: any bytes load or are refused with
// a reason (never an exception, never a hang past the load budget), and a loaded assembly answers
// its type names and method lookups.
#include "FuzzSupport.h"
#include "platform/hotupdate/HotDomain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    if (size > 4096) return 0;  // the chunk's size adds nothing the parser has not seen
    engine::HotDomain domain;
    std::string error;
    const bool loaded = domain.LoadAssembly(fuzz::Text(data, size), "GameData", &error, 2'000'000);
    FUZZ_EXPECT(loaded == error.empty());
    FUZZ_EXPECT(loaded == domain.Loaded());
    for (const std::string& type : domain.TypeNames())
        for (int count = 0; count < 3; ++count) domain.FindMethod(type, "Start", count);
    return 0;
}
