// The fishing battle's hot paths: a frame of 300 fish on routes of 30 key points (half of them
// carrying a spinning lock mark), a frame of 2,000 action targets (with and without 1,000
// entries of destroyed objects to drop), the easing curves, and loading 500 routes of 30 points.
// Targets: under 0.15 ms per fish frame, under 1 ms per action frame (+0.05 ms for the dead
// entries), at least 20 M polynomial evaluations per second, under 20 ms per route load.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fishing/battle/actions/EaseManager.h"
#include "fishing/battle/actions/GAction.h"
#include "fishing/battle/actions/GActionManager.h"
#include "fishing/battle/geometry/Position.h"
#include "fishing/battle/movement/FishAnchor.h"
#include "fishing/battle/movement/FishController.h"
#include "fishing/battle/routes/FishType.h"
#include "fishing/battle/routes/Path.h"
#include "fishing/foundation/core/Utils.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace {

using namespace fishing;

// Sets up the resolution, the canvas and the tagged main camera, and calls Position::Init last,
// when all of them exist. It must run after Engine::Reset and before the routes are loaded, as
// both callers do.
void MakeScreen() {
    engine::Screen::SetResolution(1920, 1080);
    auto* canvas = engine::GameObject::Create("main_canvas");
    canvas->AddComponent<engine::RectTransform>()->set_sizeDelta({1136, 640});
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 3.2f;
    Position::Init();
}

// Routes of `points` key points wandering from left to right across the table.
std::string RouteTable(int routes, int points) {
    // A route is one line of five fields parted by bars: its number, the letter r, the key points,
    // the handles and the speeds. Items within a field end with a semicolon.
    std::string text;
    char buf[96];
    for (int r = 0; r < routes; ++r) {
        std::string keys, handles, speeds;
        for (int k = 0; k < points; ++k) {
            // Runs from -100 to 1236 on a canvas 1136 wide, so a route begins and ends 100 units
            // outside the table. At least two points are needed, since the divisor is points - 1.
            const float x = -100 + 1336.0f * k / (points - 1);
            // Keeps y between 70 and 570, inside the canvas height of 640. The route number shifts
            // the wave, so the routes differ from one another.
            const float y = 320 + 250 * std::sin(0.7f * k + r);
            std::snprintf(buf, sizeof buf, "%.2f,%.2f,0;", x, y);
            keys += buf;
            // A key point has two handles, placed at equal distances on opposite sides of it.
            std::snprintf(buf, sizeof buf, "%.2f,%.2f,%.2f,%.2f;", x - 15, y - 10, x + 15, y + 10);
            handles += buf;
            // Speeds belong to the stretches between points, so there is one fewer than there are
            // points: 29 for 30. Stretches 3, 10, 17 and 24 of those also carry a rotation.
            if (k + 1 < points) speeds += (k % 7 == 3) ? "40,rotate_30;" : "40;";
        }
        text += std::to_string(r) + "|r|" + keys + "|" + handles + "|" + speeds + "\n";
    }
    return text;
}

void BM_FishFrame(benchmark::State& state) {
    // Log lines echoed to stderr would add terminal or file output to the measured time.
    engine::Debug::SetEchoToStderr(false);
    engine::Engine::Reset();
    // The battle's clock is replaced by this variable, which the loop moves by hand. How far the
    // fish get in a frame then does not depend on the speed of the machine.
    int64_t now = 1'700'000'000'000;
    Utils::SetTickSourceForTesting([&now] { return now; });
    MakeScreen();
    // Four types, numbered 1 to 4, to match the i % 4 + 1 given to Init below.
    FishType::LoadFromText("[1]\n[2]\n[3]\n[4]");
    Path::LoadFromText(RouteTable(300, 30));
    std::vector<int32_t> ended;
    // Finished fish are only noted here and started again after the frame, so a fish is not set up
    // anew from inside its own callback.
    FishController::InstallHost({nullptr, [&ended](int32_t id) { ended.push_back(id); }, nullptr});
    std::vector<FishController*> fish;
    for (int i = 0; i < 300; ++i) {
        auto* go = engine::GameObject::Create("fish");
        auto* c = go->AddComponent<FishController>();
        for (int e = 0; e < 3; ++e) {
            auto* edge = engine::GameObject::Create("edge", go->transform());
            // The three edge points lie at x = -0.2, 0 and 0.2.
            edge->transform()->set_localPosition({0.2f * (e - 1), 0.1f, 0});
            c->edgePoints.push_back(edge->transform());
        }
        auto* anchorObject = engine::GameObject::Create("anchor", go->transform());
        auto* anchor = anchorObject->AddComponent<FishAnchor>();
        c->anchors.push_back(anchor);
        // Even-numbered fish get a mark, which makes 150 endless rotations for the action manager
        // to advance per frame.
        if (i % 2 == 0) {
            auto* mark = engine::GameObject::Create("lock_mark", anchorObject->transform());
            auto* spin = engine::GameObject::Create("spin", mark->transform());
            GActionManager::Run(spin, GAction::RepeatForever(GAction::RotateBy(3, 180)));
            anchor->lockMark = mark->transform();
        }
        // The second argument is the id that comes back through the ended list, where it serves as
        // an index into fish, so it must equal the position in that vector. Start times are set
        // back by 0 to 29, which spreads the fish along their routes.
        c->Init(i % 4 + 1, i, i, Utils::GetServerTimeElapse(0) - (i % 30), 0, false);
        fish.push_back(c);
    }
    for (auto _ : state) {
        now += 16;
        engine::Engine::Tick(1.0f / 60);
        // The measured frame is the engine's tick and the action manager's update together; the
        // marks turn through this second call.
        GActionManager::inst().Update();
        // Starting finished fish again keeps all 300 moving however long the benchmark runs;
        // otherwise later frames would have less to do and look faster.
        for (int32_t id : ended) fish[static_cast<size_t>(id)]->Init(1, id, id, Utils::GetServerTimeElapse(0), 0, false);
        ended.clear();
    }
    state.counters["fish"] = 300;
    engine::Engine::Reset();
}
BENCHMARK(BM_FishFrame)->Unit(benchmark::kMicrosecond);

// The engine's own frame with the same objects but no fish logic, to read the fish share.
void BM_EmptyFrame(benchmark::State& state) {
    engine::Engine::Reset();
    // Six objects per fish is the average in BM_FishFrame: a body, three edges and an anchor make
    // five, and every second fish adds a mark and its spinning child.
    for (int i = 0; i < 300 * 6; ++i) engine::GameObject::Create("o");
    for (auto _ : state) engine::Engine::Tick(1.0f / 60);
    engine::Engine::Reset();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_ActionFrame(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine::Reset();
    const EaseType eases[] = {EaseType::Linear, EaseType::QuadOut, EaseType::SineInOut, EaseType::BackOut,
                              EaseType::ElasticOut, EaseType::BounceOut, EaseType::CubicInOut, EaseType::ExpoIn};
    auto& manager = GActionManager::inst();
    for (int i = 0; i < 2000; ++i) {
        auto* go = engine::GameObject::Create("t");
        // The targets take the eight curves in turn, and the way back uses the curve three places
        // on: target 0 goes out with Linear and returns with BackOut.
        const EaseType e = eases[i % 8];
        auto there = GAction::MoveBy(0.8f, {1, 0})->Ease(e);
        // The move back cancels the move out, so the targets stay near their place however many
        // rounds they run.
        auto back = GAction::MoveBy(0.8f, {-1, 0})->Ease(eases[(i + 3) % 8]);
        // Odd targets repeat a sequence of 1.9 seconds without end. Even ones run the two moves
        // beside a scale of the same 1.6 seconds, a million times over, which is about 96 million
        // passes at 1/60 second and so outlasts the benchmark.
        if (i % 2)
            GActionManager::Run(go, GAction::RepeatForever(GAction::Sequence({there, back, GAction::RotateBy(0.3f, 30)})));
        else
            GActionManager::Run(go, GAction::Repeat(GAction::Spawn({GAction::Sequence({there, back}),
                                                                    GAction::ScaleTo(1.6f, 1.2f, 1.2f)->Ease(e)}),
                                                    1000000));
    }
    // The first pass over the new actions is made here, outside the measure.
    manager.Update(1.0f / 60);
    // Before each measured pass 1,000 objects are made and destroyed (untimed). With argument 1
    // they ran actions, so the measured pass also walks and drops their 1,000 dead entries; the
    // difference between the two runs is that cost (both start from the same cache state).
    const bool withDead = state.range(0) != 0;
    std::vector<engine::GameObject*> doomed;
    for (auto _ : state) {
        state.PauseTiming();
        // The pointers left from the previous round refer to destroyed objects, so they are
        // dropped before new ones are added and are never followed.
        doomed.clear();
        for (int i = 0; i < 1000; ++i) {
            doomed.push_back(engine::GameObject::Create("d"));
            // The delay is far longer than the time that passes before the object is destroyed, so
            // the action is still unfinished at that point.
            if (withDead) GActionManager::Run(doomed.back(), GAction::DelayTime(100));
        }
        // A pass of zero seconds takes in the new entries without moving the 2,000 lasting targets
        // forward.
        manager.Update(0);
        // Destroyed at once rather than at the next engine frame, since this loop never ticks the
        // engine; the measured update then meets the entries with their objects already gone.
        for (auto* go : doomed) engine::DestroyImmediate(go);
        state.ResumeTiming();
        manager.Update(1.0f / 60);
    }
    state.counters["targets"] = static_cast<double>(manager.TargetCount());
    engine::Engine::Reset();
}
BENCHMARK(BM_ActionFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same number of targets without any pausing of the timer, whose own cost can blur short
// measurements, and without objects coming and going.
void BM_ActionFrameSteady(benchmark::State& state) {
    engine::Engine::Reset();
    auto& manager = GActionManager::inst();
    for (int i = 0; i < 2000; ++i) {
        auto* go = engine::GameObject::Create("t");
        auto there = GAction::MoveBy(0.8f, {1, 0})->Ease(i % 2 ? EaseType::QuadOut : EaseType::BackOut);
        auto back = GAction::MoveBy(0.8f, {-1, 0})->Ease(i % 3 ? EaseType::SineInOut : EaseType::BounceOut);
        GActionManager::Run(go, GAction::RepeatForever(GAction::Sequence({there, back})));
    }
    for (auto _ : state) manager.Update(1.0f / 60);
    engine::Engine::Reset();
}
BENCHMARK(BM_ActionFrameSteady)->Unit(benchmark::kMicrosecond);

void BM_EasePolynomial(benchmark::State& state) {
    const EaseType polys[] = {EaseType::Linear,    EaseType::QuadIn,    EaseType::QuadOut,  EaseType::QuadInOut,
                              EaseType::CubicIn,   EaseType::CubicOut,  EaseType::CubicInOut, EaseType::QuartOut,
                              EaseType::QuintInOut, EaseType::BackOut,  EaseType::BounceOut, EaseType::Custom};
    // The results are added up and handed to DoNotOptimize after the loop, so the compiler cannot
    // leave out the evaluations.
    float sum = 0;
    int64_t n = 0;
    for (auto _ : state) {
        for (EaseType e : polys)
            for (int k = 0; k < 64; ++k) sum += EaseManager::Evaluate(e, static_cast<float>(k) * (1.0f / 64));
        // Twelve curves at 64 points make 768 evaluations per iteration. The 12 is written by hand
        // and must follow the length of the array, or the reported rate is wrong.
        n += 12 * 64;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_EasePolynomial);

// These curves rest on sines, powers and roots, so they are timed apart from the polynomials, to
// which the target of 20 million evaluations per second applies.
void BM_EaseTranscendental(benchmark::State& state) {
    const EaseType curves[] = {EaseType::SineInOut, EaseType::ExpoOut, EaseType::CircInOut, EaseType::ElasticOut};
    float sum = 0;
    int64_t n = 0;
    for (auto _ : state) {
        for (EaseType e : curves)
            for (int k = 0; k < 64; ++k) sum += EaseManager::Evaluate(e, static_cast<float>(k) * (1.0f / 64));
        // Four curves at 64 points make 256 evaluations; the 4 must match the array here too.
        n += 4 * 64;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_EaseTranscendental);

void BM_LoadRoutes(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine::Reset();
    MakeScreen();
    // The table holds 15,000 key points and is built once, so formatting the numbers is not part
    // of the load time.
    const std::string text = RouteTable(500, 30);
    for (auto _ : state) {
        auto r = Path::LoadFromText(text);
        benchmark::DoNotOptimize(r.loaded);
    }
    // The rate is in bytes of table text, which keeps it comparable if the number of routes or
    // points changes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    engine::Engine::Reset();
}
BENCHMARK(BM_LoadRoutes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
