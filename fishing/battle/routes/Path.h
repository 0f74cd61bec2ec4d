#pragma once
// The fish routes. The route table writes each route as key points joined by cubic curves with a
// speed per curve, in design space; a route is sampled into a polyline in view space where every
// point carries the seconds a fish needs to reach it (measured in design space, so a route's time
// does not depend on the screen) and the heading of the step leaving it.
//
// Routes are shared: a swimming fish keeps its route alive across a reload. When the view size
// changes (Position::Init) every stored route is rebuilt in place from its design-space key
// points, so fish already swimming move in the new units at once.
//
// A malformed route line is skipped with a warning naming its line; the rest of the table loads.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {
class Transform;
}

namespace fishing {

class Path {
public:
    // An event at a route time. The battle stores the events; nothing here runs them.
    class Action {
    public:
        virtual ~Action() = default;
        virtual void DoAction(engine::Transform* trans) const;
        float time = 0;
    };
    // Sets the local rotation to (0, 0, angle).
    class ActionRotate final : public Action {
    public:
        void DoAction(engine::Transform* trans) const override;
        float angle = 0;
    };
    // Sets the integer "state" of the first animator on the transform or below it.
    class ActionSpecialAni final : public Action {
    public:
        void DoAction(engine::Transform* trans) const override;
        int32_t AniNum = 0;
    };

    int32_t pathId = 0;
    std::vector<engine::Vector3> path;  // view space; z carried from the key points
    std::vector<float> times;           // seconds from the start; never decreasing
    std::vector<float> angles;          // degrees; 0 left, +90 down, -90 up, -180 right
    std::vector<std::unique_ptr<Action>> actions;

    // The step holding route time t: the last index whose time is at most t (0 before the
    // start). An index of times.size() - 1 means the route has ended.
    size_t StepIndex(double t) const;
    double totalTime() const { return times.empty() ? 0.0 : times.back(); }

    static void Init();
    static void Reload() { Init(); }
    // The route, or null for a number not in the table.
    static std::shared_ptr<Path> Get(int32_t pathId);
    // Whether a fish that entered at enterTime (server seconds) is still on its route, at
    // frozenTime when that is above 0, else now. In double seconds throughout.
    static bool CheckTime(int32_t pathId, double enterTime, double frozenTime);

    struct LoadResult {
        size_t loaded = 0;
        size_t skipped = 0;
    };
    // Replaces the table with the routes of the text. A text above the size bound loads nothing.
    static LoadResult LoadFromText(std::string_view text);
    // Every stored route sampled again with the present geometry.
    static void Rebuild();
    static void Clear();
    static size_t Count();

    // Bounds on what one table may make the client hold.
    static constexpr size_t kMaxKeyPoints = 2000;
    static constexpr size_t kMaxSamples = 2000000;

    // The design-space description the samples are built from.
    struct KeyPoint {
        engine::Vector3 point;  // x, y design; z depth
        engine::Vector2 in, out;
    };
    struct Curve {
        float speed = 0;
        int actionIndex = -1;  // into actions, or -1
    };

private:
    // One route line, or null with the reason in why.
    static std::unique_ptr<Path> FromLine(std::string_view line, const char*& why);
    void Build();
    // Every point and time is a finite number (huge coordinates or tiny speeds overflow).
    bool Finite() const;
    std::vector<KeyPoint> keys_;
    std::vector<Curve> curves_;
};

}  // namespace fishing
