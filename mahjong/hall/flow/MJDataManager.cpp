#include "mahjong/hall/flow/MJDataManager.h"

#include "framework/logging/MJDebug.h"
#include "mahjong/hall/config/MJConfigManager.h"
#include "mahjong/hall/flow/GameManager.h"
#include "mahjong/hall/flow/Preloading.h"
#include "mahjong/hall/protocol/NetWorkWrapper.h"
#include "platform/core/Engine.h"

namespace mahjong {

namespace {

using Slots = std::array<MJDataManager::Manager, static_cast<size_t>(MJDataManager::Slot::Count)>;

Slots& S() {
    static Slots& slots = *[] {
        engine::Engine::AddResetHook([] { MJDataManager::Reset(); });
        return new Slots;
    }();
    return slots;
}

MJDataManager::Manager& At(MJDataManager::Slot s) { return S()[static_cast<size_t>(s)]; }

void Run(const std::function<void()>& f) {
    if (f) f();
}

}  // namespace

void MJDataManager::Install(Slot slot, Manager manager) { At(slot) = std::move(manager); }

void MJDataManager::Init() {
    framework::MJDebug::Log("MJDataManager----------------Init");
    Preloading::Instance()->Init();
    GameManager::Instance()->StartUp();
    MJConfigManager::Instance()->PreloadJsonFiles();
    // The router begins routing (and handing messages to the scripts) from here.
    NetWorkWrapper::Instance();
    for (size_t i = 0; i < static_cast<size_t>(Slot::Count); ++i) Run(S()[i].init);
}

void MJDataManager::RemoveAllEvent() {
    for (Slot s : {Slot::MatchHub, Slot::CMM, Slot::VRAX, Slot::Standard}) Run(At(s).resetRegistration);
    if (auto* router = NetWorkWrapper::GetInstance()) router->Clear();
}

void MJDataManager::Clear() {
    MJConfigManager::Instance()->Destory();
    for (Slot s : {Slot::UserManager, Slot::ShelfProducts, Slot::RedPoints, Slot::HallManager, Slot::MatchHub,
                   Slot::CMM, Slot::VRAX, Slot::Standard})
        Run(At(s).destroy);
}

void MJDataManager::Reset() {
    for (auto& m : S()) m = Manager{};
}

}  // namespace mahjong
