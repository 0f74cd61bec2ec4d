#include "fishing/foundation/core/Utils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "platform/core/Engine.h"

namespace fishing {

namespace {
std::function<int64_t()>& TickSource() {
    static std::function<int64_t()> source;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { Utils::Reset(); }); });
    return source;
}
}  // namespace

int64_t Utils::Tick() {
    if (auto& s = TickSource()) return s();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

double Utils::GetServerTimeElapse(double serverNowTime) {
    if (serverNowTime > 0) return serverNowTime - static_cast<double>(serverStartTime) / 1000.0;
    return static_cast<double>(Tick() + timeDifferences - serverStartTime) / 1000.0;
}

void Utils::GetCubicBezierVertices(const engine::Vector3& origin, const engine::Vector2& control1,
                                   const engine::Vector2& control2, const engine::Vector3& destination,
                                   int segments, std::vector<engine::Vector3>& path) {
    if (segments <= 0) {
        path.push_back(destination);
        return;
    }
    const float step = 1.0f / static_cast<float>(segments);
    float u = 0;
    for (int k = 0; k < segments; ++k) {
        const float v = 1 - u;
        const float a = v * v * v, b = 3 * v * v * u, c = 3 * v * u * u, d = u * u * u;
        engine::Vector3 p;
        p.x = a * origin.x + b * control1.x + c * control2.x + d * destination.x;
        p.y = a * origin.y + b * control1.y + c * control2.y + d * destination.y;
        p.z = origin.z + (destination.z - origin.z) * (static_cast<float>(k) / static_cast<float>(segments));
        path.push_back(p);
        u += step;
    }
    path.push_back(destination);
}

bool Utils::GetIntersectPoint(engine::Vector2 A, engine::Vector2 B, engine::Vector2 C, engine::Vector2 D,
                              engine::Vector2& pt) {
    if (A == B || C == D) return false;
    const float denom = (B.x - A.x) * (D.y - C.y) - (B.y - A.y) * (D.x - C.x);
    if (denom == 0) return false;
    const float r = ((A.y - C.y) * (D.x - C.x) - (A.x - C.x) * (D.y - C.y)) / denom;
    const float s = ((A.y - C.y) * (B.x - A.x) - (A.x - C.x) * (B.y - A.y)) / denom;
    if (r < 0 || r > 1 || s < 0 || s > 1) return false;
    pt = A + (B - A) * r;
    return true;
}

void Utils::Clamp(engine::Vector2& v, engine::Vector2 min, engine::Vector2 max) {
    v.x = std::clamp(v.x, min.x, std::max(min.x, max.x));
    v.y = std::clamp(v.y, min.y, std::max(min.y, max.y));
}

bool Utils::GetIntersectPoint(engine::Vector2& pt, engine::Vector2 A, engine::Vector2 B, engine::Vector2 dir,
                              engine::Vector2 centre, float radius) {
    // The diameter across the direction of travel: where AB crosses it is the foot F, and the
    // circle's edge lies half a chord back along dir.
    const engine::Vector2 across{dir.y * radius, -dir.x * radius};
    engine::Vector2 foot;
    if (!GetIntersectPoint(A, B, centre + across, centre - across, foot)) return false;
    const engine::Vector2 d = centre - foot;
    const float half = std::sqrt(std::max(0.0f, radius * radius - (d.x * d.x + d.y * d.y)));
    pt = foot - dir * half;
    return true;
}

float Utils::DistanceSquared(engine::Vector2 p1, engine::Vector2 p2) {
    const float dx = p1.x - p2.x, dy = p1.y - p2.y;
    return dx * dx + dy * dy;
}

void Utils::Rotate(engine::Vector2& v, engine::Vector2 pivot, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float x = v.x - pivot.x, y = v.y - pivot.y;
    v.x = pivot.x + c * x - s * y;
    v.y = pivot.y + s * x + c * y;
}

void Utils::SetTickSourceForTesting(std::function<int64_t()> source) { TickSource() = std::move(source); }

void Utils::Reset() {
    TickSource() = nullptr;
    serverStartTime = 0;
    timeDifferences = 0;
}

}  // namespace fishing
