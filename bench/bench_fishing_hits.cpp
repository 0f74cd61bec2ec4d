// The battle scene's hit test: 40 free bullets against 300 fish (half boxes, half circles), all
// misses, next to a Box2D broad-phase query of the same scene (tiny box queries at the bullets,
// then the exact point test of each candidate); a creation burst of 40 fish with 300 alive; a frame
// of 40 flying bullets of which 10 home on fish. Targets: under 0.25 ms per hit test, under 1 ms
// per burst, under 20 us per bullet frame.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <vector>

#include "fishing/battle/bullets/BulletNode.h"
#include "fishing/battle/fish/FishColliderBox.h"
#include "fishing/battle/fish/FishColliderCircle.h"
#include "fishing/battle/fish/FishNode.h"
#include "fishing/battle/scene/GameView.h"
#include "fishing/battle/geometry/Position.h"
#include "fishing/battle/routes/Path.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/core/Game.h"
#include "fishing/foundation/core/Utils.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

using namespace fishing;

constexpr int kFish = 300, kBullets = 40;

// Fish on a grid over the view, bullets between the rows, so no bullet touches a fish.
engine::Vector3 FishAt(int i) { return {-5.4f + 0.6f * static_cast<float>(i % 20), -3.0f + 0.4f * static_cast<float>(i / 20), 0}; }
// The miss comes from y alone. Fish rows lie at -3.0, -2.6 and so on, bullets at -2.8, -2.4 and so
// on, always 0.2 from the nearest row. In x a bullet may sit right on a fish column: bullet 1 and
// fish 1 are both at -4.8.
engine::Vector3 BulletAt(int i) { return {-5.1f + 0.3f * static_cast<float>(i % 40), -2.8f + 0.4f * static_cast<float>(i % 15), 0}; }
// A box turned by 30 degrees reaches 0.1 * (cos 30 + sin 30), about 0.137, above its centre, which
// is short of the 0.2 to a bullet. From about 0.146 on, its corners would reach the bullets' rows.
constexpr float kHalf = 0.1f;  // half-size of a box, radius of a circle

void MakeScreen() {
    engine::Screen::SetResolution(1920, 1080);
    auto* canvas = engine::GameObject::Create("main_canvas");
    canvas->AddComponent<engine::RectTransform>()->set_sizeDelta({1136, 640});
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographic = true;
    // Orthographic size is half the view's height, so the view is 6.4 world units high against the
    // canvas's 640, or 100 canvas units to one world unit.
    camera->orthographicSize = 3.2f;
    Position::Init();
}

// Lives as long as one benchmark function. It resets the engine at both ends and sets the global
// playing flag, so two must not be alive together: the second would reset the engine under the
// first.
struct Scene {
    GameView* view = nullptr;
    Scene() {
        engine::Engine::Reset();
        MakeScreen();
        Game::playing = true;
        view = engine::GameObject::Create("battle")->AddComponent<GameView>();
        // The fish are wired by hand, not through InitFishNode, so this needs no route or
        // template. Even indices get boxes and odd ones circles, 150 of each.
        for (int i = 0; i < kFish; ++i) {
            auto* go = engine::GameObject::Create("fish");
            go->transform()->set_position(FishAt(i));
            go->transform()->set_localEulerAngles({0, 0, 30});
            auto* node = go->AddComponent<FishNode>();
            node->controller = go->AddComponent<FishController>();
            node->controller->isInScreen = true;
            node->isAlive = true;
            node->fishId = i + 1;
            if (i % 2) {
                auto* c = go->AddComponent<FishColliderCircle>();
                c->radius = kHalf;
                c->Calculate();
                node->colliders.push_back(c);
            } else {
                auto* b = go->AddComponent<FishColliderBox>();
                // size is the full edge, 0.2, while SetAsBox in the Box2D scene takes half edges
                // and gets kHalf itself.
                b->size = {2 * kHalf, 2 * kHalf, 0};
                b->Calculate();
                node->colliders.push_back(b);
            }
            view->fishes[node->fishId] = node;
            view->fishList.push_back(node);
        }
        for (int i = 0; i < kBullets; ++i) {
            auto* b = engine::GameObject::Create("bullet")->AddComponent<BulletNode>();
            b->transform()->set_position(BulletAt(i));
            b->seatId = 1;
            b->bulletId = i + 1;
            b->enableCollide = true;
            view->bullets[GameView::BulletKey(1, b->bulletId)] = b;
            view->bulletList.push_back(b);
        }
    }
    ~Scene() {
        Game::playing = false;
        engine::Engine::Reset();
    }
};

void BM_HitTest40x300AllMiss(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.view->CheckCollision();
        benchmark::DoNotOptimize(scene.view->list.data());
    }
    // A hit would change the work being timed, so the result is rejected unless list is empty and
    // all 40 bullets are still there.
    if (!scene.view->list.empty() || scene.view->bulletList.size() != kBullets) state.SkipWithError("a bullet hit");
}
BENCHMARK(BM_HitTest40x300AllMiss)->Unit(benchmark::kMicrosecond);

// The broad phase offers fixtures by their loose bounding boxes, so TestPoint decides. Returning
// false ends the query at the first hit, true asks for the next candidate. The caller sets point
// and clears hit before each query, as nothing here does.
class PointQuery : public b2QueryCallback {
public:
    b2Vec2 point;
    bool hit = false;
    bool ReportFixture(b2Fixture* f) override {
        if (f->TestPoint(point)) {
            hit = true;
            return false;
        }
        return true;
    }
};

void BM_Box2DQuery40x300AllMiss(benchmark::State& state) {
    b2World world({0, 0});
    for (int i = 0; i < kFish; ++i) {
        b2BodyDef def;
        const auto p = FishAt(i);
        def.position.Set(p.x, p.y);
        // The same 30 degrees as the fish in Scene, in the radians Box2D expects.
        def.angle = 30 * b2_pi / 180;
        b2Body* body = world.CreateBody(&def);
        if (i % 2) {
            b2CircleShape c;
            c.m_radius = kHalf;
            body->CreateFixture(&c, 0);
        } else {
            b2PolygonShape box;
            box.SetAsBox(kHalf, kHalf);
            body->CreateFixture(&box, 0);
        }
    }
    world.Step(0, 1, 1);  // builds the broad phase
    PointQuery q;
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < kBullets; ++i) {
            const auto p = BulletAt(i);
            q.point.Set(p.x, p.y);
            q.hit = false;
            b2AABB box;
            box.lowerBound.Set(p.x - 0.001f, p.y - 0.001f);
            box.upperBound.Set(p.x + 0.001f, p.y + 0.001f);
            world.QueryAABB(&q, box);
            hits += q.hit;
        }
        benchmark::DoNotOptimize(hits);
        if (hits) state.SkipWithError("a bullet hit");
    }
}
BENCHMARK(BM_Box2DQuery40x300AllMiss)->Unit(benchmark::kMicrosecond);

// Builds the same fish whatever is asked for: the unnamed string is ignored, and the circle keeps
// its default radius.
engine::GameObject* FishTemplate(engine::Transform* parent, const std::string&, const std::string& name) {
    auto* go = engine::GameObject::Create(name, parent);
    auto* node = go->AddComponent<FishNode>();
    node->controller = go->AddComponent<FishController>();
    auto* c = go->AddComponent<FishColliderCircle>();
    c->Calculate();
    node->colliders.push_back(c);
    return go;
}

void BM_CreationBurst40With300Alive(benchmark::State& state) {
    Scene scene;
    Path::LoadFromText("7|x|0,320,0;1136,320,2|0,320,0,320;1136,320,1136,320|100\n");
    GameView::templates() = FishTemplate;
    // The first id used is 10,001, clear of the scene's 1 to 300, and the count keeps growing, so
    // no burst repeats an earlier id.
    int next = 10'000;
    const double enter = Utils::GetServerTimeElapse(0);
    for (auto _ : state) {
        std::vector<FishNode*> made;
        for (int i = 0; i < 40; ++i)
            made.push_back(scene.view->InitFishNode(FishWave(1101, ++next, 7, enter, 0, false, "t")));
        // Only making the 40 fish and growing the vector is timed. The new fish are removed before
        // the next burst, which keeps the number alive from building up.
        state.PauseTiming();
        if (std::find(made.begin(), made.end(), nullptr) != made.end()) state.SkipWithError("a fish was not made");
        for (FishNode* f : made) {
            if (!f) continue;
            scene.view->DelFish(f);
            engine::Destroy(f->gameObject());
        }
        engine::Engine::Tick(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreationBurst40With300Alive)->Unit(benchmark::kMicrosecond);

void BM_BulletFrame40With10Homing(benchmark::State& state) {
    Scene scene;
    int64_t now = 1'000'000;
    // Time is the local now, captured by reference, so each frame advances by exactly 16 ticks
    // however long it really took.
    Utils::SetTickSourceForTesting([&] { return now; });
    auto w = std::make_shared<Config::Weapon>();
    w->bulletSpeed = 600;
    Config::inst().weapons.Set(1, w);
    std::vector<BulletNode*> flying;
    for (int i = 0; i < kBullets; ++i) {
        auto* b = engine::GameObject::Create("b")->AddComponent<BulletNode>();
        // The first ten bullets home on fish 0, 7, 14 up to 63 in the list, all different,
        // alternating between boxes and circles. The other thirty have no target.
        FishNode* target = i < 10 ? scene.view->fishList[static_cast<size_t>(i * 7)] : nullptr;
        b->Init(1, i + 1, 1, false, 0, {0.5f * static_cast<float>(i % 9) - 2, 2}, target, nullptr);
        // These bullets are kept only here, not in the view's lists. The 40 that Scene made are
        // not updated in the loop.
        flying.push_back(b);
    }
    for (auto _ : state) {
        now += 16;
        for (BulletNode* b : flying) {
            // A homing bullet that arrived starts again, so ten keep homing.
            if (b->fishNode && b->srcTick >= b->dstTick) b->MoveToFish();
            b->Update();
        }
    }
    // Has to come before now goes out of scope, because the installed tick source refers to it.
    Utils::Reset();
}
BENCHMARK(BM_BulletFrame40With10Homing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
