// A fish group record of the table server, from a payload as the table client decodes it: the
// reader takes only whole records, and what it takes stays within its bounds.
#include "FuzzSupport.h"
#include "apps/client/FishTableRoad.h"
#include "fishing/battle/net/NetCoder.h"

namespace {
void Check(const fishing::JObject& record) {
    const auto g = client::ReadFishGroup(record);
    if (!g) return;
    FUZZ_EXPECT(!g->grpId.empty() && g->grpId.size() <= client::kMaxTrackNameBytes);
    FUZZ_EXPECT(g->died.size() <= client::kMaxGroupDead);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto d = fishing::NetCoder::DecodeInflated(std::span<const uint8_t>(data, size));
    if (!d.message || !d.message->is_object()) return 0;
    const auto& m = *d.message;
    Check(m);
    if (auto r = m.find("result"); r != m.end()) {
        Check(*r);
        if (r->is_object())
            if (auto groups = r->find("fishGroups"); groups != r->end() && groups->is_array())
                for (const auto& g : *groups) Check(g);
    }
    return 0;
}
