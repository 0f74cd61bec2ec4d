// The route, fish-group and track readers on any text: a loaded route has 10 (n - 1) + 1
// points, times and headings, its times start at 0, never decrease and are finite, headings lie
// in [-180, 180], and the step search agrees with a walk from the start.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "fishing/battle/geometry/Position.h"
#include "fishing/battle/routes/FishType.h"
#include "fishing/battle/routes/Path.h"
#include "fishing/battle/routes/Track.h"

namespace {

void Geometry() {
    using fishing::Position;
    Position::design2ViewWidth = 11.377778f / 1136;
    Position::design2ViewHeight = 6.4f / 640;
    Position::view2DesignWidth = 1136 / 11.377778f;
    Position::view2DesignHeight = 640 / 6.4f;
    Position::halfViewWidth = 5.688889f;
    Position::halfViewHeight = 3.2f;
}

size_t Walk(const fishing::Path& p, double t) {
    size_t i = 0;
    while (i + 1 < p.times.size() && t >= p.times[i + 1]) ++i;
    return i;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    Geometry();
    const std::string_view text = fuzz::Text(data, size);
    const auto result = fishing::Path::LoadFromText(text);
    FUZZ_EXPECT(result.loaded >= fishing::Path::Count());
    for (int32_t id = -2; id < 64; ++id) {
        auto route = fishing::Path::Get(id);
        if (!route) continue;
        const size_t n = route->path.size();
        FUZZ_EXPECT(n >= 11 && (n - 1) % 10 == 0);
        FUZZ_EXPECT(route->times.size() == n && route->angles.size() == n);
        FUZZ_EXPECT(route->times[0] == 0);
        for (size_t i = 1; i < n; ++i) FUZZ_EXPECT(std::isfinite(route->times[i]) && route->times[i] >= route->times[i - 1]);
        for (float a : route->angles) FUZZ_EXPECT(a >= -180 && a <= 180);
        for (double t : {-1.0, 0.0, route->times[n / 2] * 1.0, route->totalTime(), route->totalTime() + 1})
            FUZZ_EXPECT(route->StepIndex(t) == Walk(*route, t));
    }
    fishing::FishType::LoadFromText(text);
    (void)fishing::FishType::GetMoveType(1);
    fishing::Track::LoadTrack("fuzz", text);
    if (const auto* waves = fishing::Track::GetWaves("fuzz"))
        for (const auto& w : *waves) FUZZ_EXPECT(std::isfinite(w.enterTime) && std::isfinite(w.exitTime));
    return 0;
}
