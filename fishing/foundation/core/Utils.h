#pragma once
// The fishing utilities the battle needs: the two clocks (local milliseconds and server seconds)
// and the curve and segment helpers of the routes and the screen edges. Main thread only.
//
// Server time is kept in double seconds: a float of the server's uptime loses a tenth of a
// second after twelve days, and every fish is placed from it.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace fishing {

class Utils {
public:
    // Milliseconds since 1970-01-01 UTC (the installed source in tests).
    static int64_t Tick();
    // The server's start and the server clock minus the local clock, both in milliseconds; the
    // table client writes them.
    static inline int64_t serverStartTime = 0;
    static inline int64_t timeDifferences = 0;
    // Server seconds since the server started: at serverNowTime (absolute server seconds) when
    // it is above 0, otherwise now.
    static double GetServerTimeElapse(double serverNowTime);

    // Appends segments + 1 points of the cubic curve: segments samples at u = the float sum of k
    // steps of 1 / segments (z linear in k), then destination itself.
    static void GetCubicBezierVertices(const engine::Vector3& origin, const engine::Vector2& control1,
                                       const engine::Vector2& control2, const engine::Vector3& destination,
                                       int segments, std::vector<engine::Vector3>& path);
    // Intersection of the segments AB and CD, both ends included; false for a zero-length segment
    // or parallel ones.
    static bool GetIntersectPoint(engine::Vector2 A, engine::Vector2 B, engine::Vector2 C, engine::Vector2 D,
                                  engine::Vector2& pt);
    static void Clamp(engine::Vector2& v, engine::Vector2 min, engine::Vector2 max);

    // Replaces the local clock (null: the system clock again). Reset with the engine.
    static void SetTickSourceForTesting(std::function<int64_t()> source);
    // Both server values back to 0 and the system clock.
    static void Reset();
};

}  // namespace fishing
