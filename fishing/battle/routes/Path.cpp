#include "fishing/battle/routes/Path.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "fishing/battle/geometry/Position.h"
#include "fishing/battle/routes/TableText.h"
#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/core/Utils.h"
#include "platform/core/Engine.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/ui/Animator.h"

namespace fishing {

namespace tt = tabletext;

namespace {
using Table = std::unordered_map<int32_t, std::shared_ptr<Path>>;

struct Store {
    Table paths;
    size_t samples = 0;
};

Store& TheStore() {
    static Store store;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { Path::Clear(); }); });
    return store;
}

// Angle in degrees between d and (-1, 0), negative when d points up or level; 0 for a zero step.
float Heading(engine::Vector2 d) {
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(len > 1e-15f)) return 0;
    const float c = std::clamp(-d.x / len, -1.0f, 1.0f);
    const float deg = static_cast<float>(std::acos(static_cast<double>(c))) * 57.29578f;
    if (deg == 0) return 0;
    return d.y >= 0 ? -deg : deg;
}

engine::Vector2 XY(const engine::Vector3& v) { return {v.x, v.y}; }

struct LineError {
    const char* reason;
};

std::vector<float> Numbers(std::string_view entry, size_t needed) {
    std::vector<float> out;
    for (std::string_view piece : tt::Split(entry, ',', false)) {
        if (out.size() == needed) break;
        auto v = tt::ParseFloat(piece);
        if (!v) throw LineError{"a number that does not read"};
        out.push_back(*v);
    }
    return out;
}

}  // namespace

void Path::Action::DoAction(engine::Transform*) const {}

void Path::ActionRotate::DoAction(engine::Transform* trans) const {
    if (trans) trans->set_localRotation(engine::Quaternion::Euler(0, 0, angle));
}

bool Path::Finite() const {
    for (float t : times)
        if (!std::isfinite(t)) return false;
    for (const auto& p : path)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

void Path::ActionSpecialAni::DoAction(engine::Transform* trans) const {
    if (!trans) return;
    if (auto* animator = trans->gameObject()->GetComponentInChildren<engine::Animator>(true))
        animator->SetInteger("state", AniNum);
}

size_t Path::StepIndex(double t) const {
    // The first time above t, minus one: times never decrease, so equal times are skipped as a
    // walk from the start would skip them.
    auto it = std::upper_bound(times.begin(), times.end(), t,
                               [](double value, float time) { return value < static_cast<double>(time); });
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

std::unique_ptr<Path> Path::FromLine(std::string_view line, const char*& why) try {
    auto fields = tt::Split(line, '|', false);
    if (fields.size() < 5) throw LineError{"fewer than five fields"};
    auto id = tt::ParseInt(fields[0]);
    if (!id) throw LineError{"a route number that does not read"};

    auto route = std::make_unique<Path>();
    route->pathId = *id;
    std::vector<KeyPoint> keys;
    for (std::string_view entry : tt::Split(fields[2], ';', true)) {
        if (keys.size() == kMaxKeyPoints) throw LineError{"too many key points"};
        auto n = Numbers(entry, 3);
        if (n.size() < 3) throw LineError{"a key point without x, y and z"};
        keys.push_back({{n[0], n[1], n[2]}, {}, {}});
    }
    if (keys.size() < 2) throw LineError{"fewer than two key points"};

    auto handles = tt::Split(fields[3], ';', true);
    if (handles.size() < keys.size()) throw LineError{"a key point without handles"};
    for (size_t i = 0; i < keys.size(); ++i) {
        const size_t count = tt::Split(handles[i], ',', false).size();
        if (count < 4) throw LineError{"a handle entry of fewer than four numbers"};
        auto n = Numbers(handles[i], 5);
        keys[i].in = {n[0], n[1]};
        keys[i].out = count == 4 ? engine::Vector2(n[2], n[3]) : engine::Vector2(n[3], n[4]);
    }

    auto settings = tt::Split(fields[4], ';', true);
    if (settings.size() < keys.size() - 1) throw LineError{"a curve without a speed"};
    std::vector<Curve> curves;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const size_t comma = settings[i].find(',');
        auto speed = tt::ParseFloat(settings[i].substr(0, comma));
        if (!speed) throw LineError{"a speed that does not read"};
        if (!(*speed > 0)) throw LineError{"a speed that is not positive"};
        Curve curve{*speed, -1};
        if (comma != std::string_view::npos) {
            const std::string_view text = settings[i].substr(comma + 1);
            const size_t us = text.find('_');
            const std::string_view kind = text.substr(0, us);
            const std::string_view arg = us == std::string_view::npos ? std::string_view{} : text.substr(us + 1);
            if (kind == "rotate") {
                auto angle = tt::ParseFloat(tt::Split(arg, '_', false)[0]);
                if (!angle) throw LineError{"a rotate action without an angle"};
                auto a = std::make_unique<Path::ActionRotate>();
                a->angle = *angle;
                curve.actionIndex = static_cast<int>(route->actions.size());
                route->actions.push_back(std::move(a));
            } else if (kind == "Animation") {
                auto num = tt::ParseInt(tt::Split(arg, '_', false)[0]);
                if (!num) throw LineError{"an animation action without a number"};
                auto a = std::make_unique<Path::ActionSpecialAni>();
                a->AniNum = *num;
                curve.actionIndex = static_cast<int>(route->actions.size());
                route->actions.push_back(std::move(a));
            }
        }
        curves.push_back(curve);
    }
    route->keys_ = std::move(keys);
    route->curves_ = std::move(curves);
    return route;
} catch (const LineError& e) {
    why = e.reason;
    return nullptr;
}


void Path::Build() {
    path.clear();
    times.clear();
    angles.clear();
    const size_t n = keys_.size();
    path.reserve(10 * (n - 1) + 1);
    times.reserve(10 * (n - 1) + 1);
    angles.reserve(10 * (n - 1) + 1);

    auto toView = [](engine::Vector2 p) { return Position::Design2View(p); };
    auto viewKey = [&](const KeyPoint& k) {
        const engine::Vector2 xy = toView(XY(k.point));
        return engine::Vector3(xy.x, xy.y, k.point.z);
    };

    std::vector<engine::Vector3> samples;
    samples.reserve(10 * (n - 1) + 1);
    samples.push_back(viewKey(keys_[0]));
    times.push_back(0);
    float T = 0;
    std::vector<engine::Vector3> curve;
    curve.reserve(11);
    for (size_t i = 0; i + 1 < n; ++i) {
        const engine::Vector3 a = viewKey(keys_[i]), b = viewKey(keys_[i + 1]);
        curve.clear();
        Utils::GetCubicBezierVertices(a, toView(keys_[i].out), toView(keys_[i + 1].in), b, 10, curve);
        samples.insert(samples.end(), curve.begin() + 1, curve.end());
        if (curves_[i].actionIndex >= 0) actions[static_cast<size_t>(curves_[i].actionIndex)]->time = T;
        const float speed = curves_[i].speed;
        for (size_t j = 0; j < 10; ++j) {
            const engine::Vector2 p = Position::View2Design(XY(curve[j]));
            const engine::Vector2 q = Position::View2Design(XY(curve[j + 1]));
            const engine::Vector2 d = q - p;
            T += std::sqrt(d.x * d.x + d.y * d.y) / speed;
            times.push_back(T);
            angles.push_back(Heading(d));
        }
    }
    angles.push_back(angles.back());
    for (const auto& s : samples)
        path.push_back({s.x - Position::halfViewWidth, s.y - Position::halfViewHeight, s.z});
}


bool Path::CheckTime(int32_t pathId, double enterTime, double frozenTime) {
    auto route = Get(pathId);
    if (!route || route->times.size() < 2) return false;
    const double t = Utils::GetServerTimeElapse(frozenTime) - enterTime;
    return t < route->totalTime();
}

std::shared_ptr<Path> Path::Get(int32_t pathId) {
    auto& paths = TheStore().paths;
    auto it = paths.find(pathId);
    return it == paths.end() ? nullptr : it->second;
}

void Path::Init() {
    auto text = Asset::LoadText("path", "Config");
    if (!text) {
        // The asset access has logged the missing table; fish cannot swim without it.
        Clear();
        return;
    }
    LoadFromText(*text);
}

Path::LoadResult Path::LoadFromText(std::string_view text) {
    Clear();
    LoadResult result;
    if (text.size() > tt::kMaxTextBytes) {
        GameLogger::LogError("route table of " + std::to_string(text.size()) + " bytes is above the bound of " +
                             std::to_string(tt::kMaxTextBytes) + "; no routes loaded");
        return result;
    }
    Store& store = TheStore();
    std::string storage;
    size_t lineNo = 0;
    for (std::string_view line : tt::Lines(text, storage)) {
        ++lineNo;
        const char* why = nullptr;
        auto route = FromLine(line, why);
        const size_t samples = route ? 10 * (route->keys_.size() - 1) + 1 : 0;
        if (route && store.samples + samples > kMaxSamples) {
            route.reset();
            why = "the table holds too many route points";
        }
        if (!route) {
            ++result.skipped;
            GameLogger::LogWarning("route table: line " + std::to_string(lineNo) + " skipped: " + why);
            continue;
        }
        route->Build();
        if (!route->Finite()) {
            ++result.skipped;
            GameLogger::LogWarning("route table: line " + std::to_string(lineNo) +
                                   " skipped: coordinates or times out of range");
            continue;
        }
        auto& slot = store.paths[route->pathId];
        if (slot) store.samples -= slot->path.size();
        store.samples += samples;
        slot = std::shared_ptr<Path>(std::move(route));
        ++result.loaded;
    }
    return result;
}

void Path::Rebuild() {
    for (auto& [id, route] : TheStore().paths) route->Build();
}

void Path::Clear() {
    Store& store = TheStore();
    store.paths.clear();
    store.samples = 0;
}

size_t Path::Count() { return TheStore().paths.size(); }

}  // namespace fishing
