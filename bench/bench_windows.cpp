// Window manager hot paths: showing a window (layer list, orders over its tree, stack, backdrop
// pass) and re-ordering a full stack of windows. Each target is followed by its anchor, the
// plainest walk of the same trees writing the same orders, so the ratio is read from one run.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/windows/UIBase.h"
#include "framework/windows/UIDepth.h"
#include "framework/windows/UILayerManager.h"
#include "framework/windows/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRenderer.h"

namespace {

using framework::UIBase;
using framework::UIManager;
using framework::UIType;

void SetUpScene() {
    engine::Engine::Reset();
    engine::CreateUIObject("UIRoot");
    UIManager::Instance()->Init();
    engine::Engine::Tick(1.0f / 60);
}

// A window of n nodes: images in a tree four wide, every tenth node also a sprite.
UIBase* MakeWindow(const std::string& name, int nodes, UIType type) {
    auto* root = engine::CreateUIObject(name);
    root->SetActive(false);
    auto* ui = root->AddComponent<UIBase>();
    ui->uiType = type;
    std::vector<engine::Transform*> all{root->transform()};
    for (int i = 1; i < nodes; ++i) {
        auto* go = engine::CreateUIObject("n" + std::to_string(i), all[size_t(i - 1) / 4]);
        go->AddComponent<engine::Image>();
        if (i % 10 == 0) go->AddComponent<engine::SpriteRenderer>()->sortingOrder = i % 100;
        all.push_back(go->transform());
    }
    root->SetActive(true);
    UIManager::SetUIParent(ui);
    return ui;
}

// The anchor: every renderer of the tree given an order, found the plain way.
void PlainOrder(engine::GameObject* root, int order) {
    for (auto* r : root->GetComponentsInChildren<engine::Renderer>(true)) r->sortingOrder = order + r->sortingOrder % 100;
}

void BM_ShowUI300Nodes(benchmark::State& state) {
    SetUpScene();
    for (int i = 0; i < 3; ++i) UIManager::ShowUI(MakeWindow("Hall" + std::to_string(i), 300, UIType::NormalUI));
    UIBase* w = MakeWindow("Dialog", 300, UIType::PopUpUI);
    for (auto _ : state) {
        UIManager::ShowUI(w);
        state.PauseTiming();
        UIManager::CloseUI(w);
        state.ResumeTiming();
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_ShowUI300Nodes)->Unit(benchmark::kMicrosecond);

// A 300-node pop-up shown with n other pop-ups of 300 nodes open (arg), against the same show
// with none open (arg 0, the anchor): the show must cost the same however many are open.
void BM_ShowUI300NodesWithPopUpsOpen(benchmark::State& state) {
    SetUpScene();
    for (int i = 0; i < state.range(0); ++i)
        UIManager::ShowUI(MakeWindow("Pop" + std::to_string(i), 300, UIType::PopUpUI));
    UIBase* w = MakeWindow("Dialog", 300, UIType::PopUpUI);
    for (auto _ : state) {
        UIManager::ShowUI(w);
        state.PauseTiming();
        UIManager::CloseUI(w);
        state.ResumeTiming();
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_ShowUI300NodesWithPopUpsOpen)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_ShowUIAnchorPlainWalk300Nodes(benchmark::State& state) {
    SetUpScene();
    UIBase* w = MakeWindow("Dialog", 300, UIType::PopUpUI);
    int order = 2000;
    for (auto _ : state) {
        w->gameObject()->SetActive(true);
        PlainOrder(w->gameObject(), order);
        state.PauseTiming();
        w->gameObject()->SetActive(false);
        state.ResumeTiming();
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_ShowUIAnchorPlainWalk300Nodes)->Unit(benchmark::kMicrosecond);

void BM_Relayer20Windows500Nodes(benchmark::State& state) {
    SetUpScene();
    std::vector<UIBase*> windows;
    for (int i = 0; i < 20; ++i) windows.push_back(UIManager::ShowUI(MakeWindow("Pop" + std::to_string(i), 500, UIType::PopUpUI)));
    for (auto _ : state) UIManager::LayerManager->ResetOrder(windows[0]);
    engine::Engine::Reset();
}
BENCHMARK(BM_Relayer20Windows500Nodes)->Unit(benchmark::kMicrosecond);

void BM_RelayerAnchorPlainWalk20Windows500Nodes(benchmark::State& state) {
    SetUpScene();
    std::vector<UIBase*> windows;
    for (int i = 0; i < 20; ++i) windows.push_back(MakeWindow("Pop" + std::to_string(i), 500, UIType::PopUpUI));
    for (auto _ : state)
        for (size_t i = 0; i < windows.size(); ++i) PlainOrder(windows[i]->gameObject(), 2000 + 100 * int(i));
    engine::Engine::Reset();
}
BENCHMARK(BM_RelayerAnchorPlainWalk20Windows500Nodes)->Unit(benchmark::kMicrosecond);

// List cells: n cells of one template taken from the cache, shown, and put back, per cell.
// The per-cell time must stay flat as n grows.
void BM_ListCellsShownAndPutBack(benchmark::State& state) {
    SetUpScene();
    auto* templ = engine::CreateUIObject("Row");
    auto* row = templ->AddComponent<UIBase>();
    row->uiType = UIType::ItemUI;
    const int n = int(state.range(0));
    std::vector<UIBase*> cells;
    for (int i = 0; i < n; ++i) cells.push_back(UIManager::GetScrollItem(row));
    for (auto _ : state) {
        for (UIBase* c : cells) UIManager::CloseUI(c);
        for (int i = 0; i < n; ++i) UIManager::InstantiateUI(row, {}, false);
    }
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::Reset();
}
BENCHMARK(BM_ListCellsShownAndPutBack)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
