// The battle scene's hit test: 40 free bullets against 300 fish (half boxes, half circles), all
// misses, next to a Box2D broad-phase query of the same scene (tiny box queries at the bullets,
// then the exact point test of each candidate). Target: under 0.25 ms per hit test.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <vector>

#include "fishing/battle/bullets/BulletNode.h"
#include "fishing/battle/fish/FishColliderBox.h"
#include "fishing/battle/fish/FishColliderCircle.h"
#include "fishing/battle/fish/FishNode.h"
#include "fishing/battle/scene/GameView.h"
#include "fishing/foundation/core/Game.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

using namespace fishing;

constexpr int kFish = 300, kBullets = 40;

// Fish on a grid over the view, bullets between the rows, so no bullet touches a fish.
engine::Vector3 FishAt(int i) { return {-5.4f + 0.6f * static_cast<float>(i % 20), -3.0f + 0.4f * static_cast<float>(i / 20), 0}; }
engine::Vector3 BulletAt(int i) { return {-5.1f + 0.3f * static_cast<float>(i % 40), -2.8f + 0.4f * static_cast<float>(i % 15), 0}; }
constexpr float kHalf = 0.1f;  // half-size of a box, radius of a circle

struct Scene {
    GameView* view = nullptr;
    Scene() {
        engine::Engine::Reset();
        Game::playing = true;
        view = engine::GameObject::Create("battle")->AddComponent<GameView>();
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
    if (!scene.view->list.empty() || scene.view->bulletList.size() != kBullets) state.SkipWithError("a bullet hit");
}
BENCHMARK(BM_HitTest40x300AllMiss)->Unit(benchmark::kMicrosecond);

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

}  // namespace

BENCHMARK_MAIN();
