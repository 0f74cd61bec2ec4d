/*
 * Runs the battle scene frame by frame: Update tests hits, then creates due fish, then turns
 * queued shots into bullets. Bullets are held in a map by key and in a list, fish in a map by id,
 * a list and a priority-sorted map; InitFishNode, GenBullet, DelFish and DelBullet keep these in
 * step. A dying node leaves the containers before its Die runs. Event handlers may change the
 * scene, so a fish is looked up again after its death event. Awake installs static callbacks that
 * go through inst, and OnDestroy takes them back if this instance is still the live one.
 */
#include "fishing/battle/scene/GameView.h"

#include <algorithm>
#include <cmath>

#include "fishing/battle/bullets/BulletManager.h"
#include "fishing/battle/bullets/BulletNet.h"
#include "fishing/battle/fish/FishManager.h"
#include "fishing/battle/geometry/Position.h"
#include "fishing/battle/movement/DieReason.h"
#include "fishing/battle/net/NetCenter.h"
#include "fishing/battle/routes/Path.h"
#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/config/Config.h"
#include "fishing/foundation/constants/Events.h"
#include "fishing/foundation/core/Game.h"
#include "fishing/foundation/core/GameLogger.h"
#include "fishing/foundation/core/Me.h"
#include "fishing/foundation/core/Utils.h"
#include "fishing/foundation/events/EventCenter.h"
#include "framework/hooks/HookSlot.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/native/NativeLayer.h"
#include "platform/instances/GameObjectPoolManager.h"
#include "platform/instances/SpawnHandle.h"
#include "platform/instances/Spawner.h"

#include <nlohmann/json.hpp>

namespace fishing {
namespace {

struct TemplatesTag {};
struct ReportTag {};
struct PoolSwitchTag {};

constexpr const char* kFishPrefabs = "Assets/Fishes/prefabs/";
constexpr const char* kCannonPrefabs = "Assets/GameRes/Cannon/Prefab/";

// A pooled object as the fish, bullet and net components keep it.
class PooledObject final : public FishSpawnHandle {
public:
    // Shares ownership of the spawner's handle and only forwards to it; the holder chooses between
    // Restore and Discard.
    explicit PooledObject(std::shared_ptr<engine::SpawnHandle> handle) : handle_(std::move(handle)) {}
    void Restore() override { handle_->Restore(); }
    void Discard() override { handle_->Discard(); }

private:
    std::shared_ptr<engine::SpawnHandle> handle_;
};

engine::Spawner* FishSpawner() { return engine::GameObjectPoolManager::GetSpawner(Game::FishPackageName); }

bool PoolOn() {
    auto& on = GameView::poolSwitch();
    return on && on();
}

// The first of the locations that is valid and spawns, or null; the last is tried unchecked.
std::shared_ptr<engine::SpawnHandle> SpawnFirst(const std::vector<std::string>& locations, engine::Transform* parent) {
    engine::Spawner* spawner = FishSpawner();
    if (!spawner) return nullptr;
    for (size_t i = 0; i < locations.size(); ++i) {
        if (i + 1 < locations.size() && !spawner->IsValidLocation(locations[i])) continue;
        // A handle without a game object counts as a miss, and the next location is tried.
        if (auto h = spawner->SpawnSync(locations[i], parent); h && h->GameObj()) return h;
    }
    return nullptr;
}

// Event arguments carry vectors and waves as JSON objects with their field names.
engine::Value Vec(engine::Vector2 v) { return engine::Value::FromJson(nlohmann::json{{"x", v.x}, {"y", v.y}}); }
engine::Value WaveValue(const FishWave& w) {
    return engine::Value::FromJson(nlohmann::json{{"fishResId", w.fishResId}, {"fishId", w.fishId},
                                                  {"pathId", w.pathId}, {"enterTime", w.enterTime},
                                                  {"frozenTime", w.frozenTime}, {"isLastWave", w.isLastWave},
                                                  {"trackName", w.trackName}});
}

bool Has(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

GameView::TemplateLoader& GameView::templates() {
    auto& slot = framework::HookSlot<TemplatesTag, TemplateLoader>();
    // The default goes in only while the slot is empty, so a loader set earlier is kept, and an
    // emptied slot gets the default back at the next call.
    if (!slot)
        slot = [](engine::Transform* parent, const std::string& group, const std::string& name) {
            return Asset::LoadPrefab(parent, group, name, false);
        };
    return slot;
}

bool GameView::IsSlowDevice(const std::string& model) { return model == "iPhone7,2" || model == "iPhone7,1"; }

GameView::Report& GameView::report() { return framework::HookSlot<ReportTag, Report>(); }
std::function<bool()>& GameView::poolSwitch() { return framework::HookSlot<PoolSwitchTag, std::function<bool()>>(); }

void GameView::Awake() {
    // The newest instance takes over. The callbacks below read inst when they run instead of
    // capturing this, so they reach the live scene and do nothing when there is none.
    inst = this;
    // These two models test hits every second frame only.
    notiPhone6 = !IsSlowDevice(engine::NativeLayer::Device().model);
    BulletNode::onLockHit() = [](int32_t seat, int32_t bullet, int32_t weapon, int32_t fish, engine::Vector2 dir) {
        if (inst) inst->BulletHit(seat, bullet, weapon, fish, dir);
    };
    // The three callbacks are told apart by position: the first only frees the bullets locked on a
    // fish that left the screen, the second removes a fish with reason EXIT, the third supplies
    // the lock root.
    FishController::InstallHost({
        [](int32_t fishId) {
            if (inst) inst->FishOutScreen(fishId);
        },
        [](int32_t fishId) {
            if (inst) inst->FishDie(fishId, DieReason::EXIT, 0, {}, 0, 0);
        },
        [] { return inst ? inst->lockRoot : nullptr; },
    });
    BulletNode::showNet() = [](BulletNode* b) {
        if (inst) inst->ShowNet(b);
    };
}

void GameView::ShowNet(BulletNode* bullet) {
    // The net follows the cannon the seat has now, not one stored with the bullet. A seat without
    // a player gets no net.
    auto pit = Game::players.find(bullet->seatId);
    if (pit == Game::players.end()) return;
    const int cannonId = pit->second.cannonId;
    std::string name = "net_" + std::to_string(cannonId) + (bullet->isFury ? "_fury" : "");
    if (bullet->isFury) {
        const auto* cannon = Config::GetCannon(cannonId);
        if (!cannon) return;
        if (cannon->isLaserFury == 1) name = "net_empty";
    }
    engine::Transform* parent = bullet->transform()->parent();
    std::shared_ptr<FishSpawnHandle> handle;
    engine::GameObject* go = nullptr;
    if (PoolOn()) {
        if (auto h = SpawnFirst({kCannonPrefabs + name, std::string(kCannonPrefabs) + "net_fury"}, parent)) {
            go = h->GameObj();
            // An object from the pool may carry a scale from an earlier use.
            go->transform()->set_localScale({1, 1, 1});
            handle = std::make_shared<PooledObject>(std::move(h));
        }
    } else {
        go = templates()(parent, "cannon", name);
        if (!go) go = templates()(parent, "cannon", "net_fury");
    }
    if (!go) {
        GameLogger::LogWarning("Not found net : " + name);
        return;
    }
    // The local position can be copied as it is because the net hangs under the bullet's own
    // parent.
    go->transform()->set_localPosition(bullet->transform()->localPosition());
    auto* net = go->GetComponent<BulletNet>();
    (net ? net : go->AddComponent<BulletNet>())->Init(std::move(handle));
}

void GameView::OnDestroy() {
    // Only the live scene owns the pooled objects and the hooks; a replaced one leaves them.
    if (inst != this) return;
    // Cleared before the pool is torn down, so a callback that runs during the teardown finds no
    // scene.
    inst = nullptr;
    if (engine::Spawner* spawner = FishSpawner()) spawner->DestroyAll();
    BulletNode::onLockHit() = nullptr;
    BulletNode::showNet() = nullptr;
    FishController::InstallHost({});
}

void GameView::Update() {
    if (!Game::playing) return;
    // On the slow models hits are tested on even frames only, while fish and bullets are still
    // created every frame. The test comes first, so a bullet made in this frame is not tested
    // before a later one.
    if (notiPhone6 || engine::Time::frameCount() % 2 == 0) CheckCollision();
    GenFish();
    GenBullet();
}

FishNode* GameView::Live(int32_t fishId) const {
    auto it = fishes.find(fishId);
    return it == fishes.end() ? nullptr : it->second;
}

// ---- hits and bullets ----

void GameView::CheckCollision() {
    for (BulletNode* b : bulletList) {
        if (!b->enableCollide) continue;
        const engine::Vector3 pt = b->transform()->position();
        for (FishNode* f : fishList) {
            // A bullet hits at most one fish, the first match in fishList, which is in creation
            // order and not in display order. The scan only records hits, so no handler runs while
            // the two lists are being walked.
            if (f->CheckCollision(pt)) {
                list.push_back({b->seatId, b->bulletId, b->weaponId, f->fishId, b->dir()});
                break;
            }
        }
    }
    // Handlers may add or remove fish and bullets: walk a copy.
    auto hits = std::move(list);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the next
    // scan.
    list.clear();
    // Hits carry ids instead of pointers, so a handler of one hit may remove the fish or bullet of
    // a later one.
    for (const auto& h : hits) BulletHit(h.seatId, h.bulletId, h.weaponId, h.fishId, h.bulletDir);
}

void GameView::BulletHit(int32_t seatId, int32_t bulletId, int32_t weaponId, int32_t fishId,
                         engine::Vector2 bulletDir) {
    EventCenter::Trigger(Events::INNER_BULLET_HIT_FISH, {seatId, bulletId, weaponId, fishId, Vec(bulletDir)});
    BulletDie(seatId, bulletId);
    // Looked up after the event, since a handler may have removed the fish. Only hits from the
    // local player's seat make the fish react.
    if (FishNode* f = Live(fishId); f && seatId == Game::seatId) f->OnBulletHit();
}

void GameView::BulletDie(int32_t seatId, int32_t bulletId) {
    if (!Game::playing) return;
    if (bulletId != 0) {
        // Done before the lookup, so a shot that has no node is released as well.
        if (Game::bulletManager) Game::bulletManager->RemoveFired(seatId, bulletId);
        auto it = bullets.find(BulletKey(seatId, bulletId));
        if (it == bullets.end()) return;
        BulletNode* b = it->second;
        DelBullet(b);
        b->Die(true);
        return;
    }
    // Bullet id 0 stands for all bullets of the seat. They are collected first because DelBullet
    // erases from bulletList, and they get Die(false) where a single bullet gets Die(true).
    std::vector<BulletNode*> seat;
    for (BulletNode* b : bulletList)
        if (b->seatId == seatId) seat.push_back(b);
    for (BulletNode* b : seat) {
        DelBullet(b);
        b->Die(false);
    }
}

void GameView::DelBullet(BulletNode* b) {
    auto it = bullets.find(BulletKey(b->seatId, b->bulletId));
    // The key may by now belong to a newer bullet of the same seat and id, so only this very node
    // is taken out. The node itself is not destroyed here; callers follow up with Die.
    if (it == bullets.end() || it->second != b) return;
    bullets.erase(it);
    std::erase(bulletList, b);
}

// ---- fish ----

void GameView::GenFish() {
    auto* manager = Game::fishManager.get();
    if (!manager) return;
    const double t = Utils::GetServerTimeElapse(0);
    for (int i = 0; i < kFishPerListPerFrame; ++i) {
        auto wave = manager->FetchBD(t);
        // No wave, or one whose fish is already live, ends this list for the frame. A wave that
        // InitFishNode turns down still uses up one of the 20 tries.
        if (!wave || Live(wave->fishId)) break;
        InitFishNode(*wave);
    }
    // While the table is frozen only the FetchBD waves go on; those from Fetch wait.
    if (Game::isFrozen) return;
    for (int i = 0; i < kFishPerListPerFrame; ++i) {
        auto wave = manager->Fetch(t);
        if (!wave || Live(wave->fishId)) break;
        InitFishNode(*wave);
    }
}

FishNode* GameView::InitFishNode(const FishWave& wave) {
    // Checked before anything is spawned, so a refused wave leaves nothing to undo.
    if (!Path::CheckTime(wave.pathId, wave.enterTime, wave.frozenTime)) return nullptr;
    // The kind is a number: its decimal text is the template's key in the fish manifest.
    const int32_t resId = Utils::GetFishResId(wave.fishResId);
    const std::string name = std::to_string(resId);
    FishNode* fish = nullptr;
    std::shared_ptr<FishSpawnHandle> handle;
    // The pool test takes the wave's own kind, while the prefab name uses the mapped resId; the
    // two may differ.
    if (FishNode::IsPooledKind(wave.fishResId) && PoolOn()) {
        const std::string location = kFishPrefabs + name + ".prefab";
        engine::Spawner* spawner = FishSpawner();
        if (!spawner || !spawner->IsValidLocation(location)) {
            GameLogger::LogError("Not found fish prefab : " + location);
            return nullptr;
        }
        auto spawned = spawner->SpawnSync(location, fishRoot);
        if (!spawned || !spawned->GameObj()) return nullptr;
        fish = spawned->GameObj()->GetComponent<FishNode>();
        if (!fish) {
            GameLogger::LogError("Not found FishNode component : " + location);
            // This object came from the spawner and is given up through its handle; the loaded one
            // below has no handle and is destroyed directly.
            spawned->Discard();
            return nullptr;
        }
        handle = std::make_shared<PooledObject>(std::move(spawned));
    } else {
        engine::GameObject* go = templates()(fishRoot, "fish", name);
        if (!go) return nullptr;
        fish = go->GetComponent<FishNode>();
        if (!fish) {
            GameLogger::LogError("Not found FishNode : " + name);
            engine::Destroy(go);
            return nullptr;
        }
    }
    // The fish takes over the handle; a null one tells it that it was loaded and not pooled.
    fish->Init(wave, resId, wave.fishId, wave.pathId, wave.enterTime, wave.frozenTime, false, std::move(handle));
    // A newcomer takes on the marks that were set before it existed, with the same limit of 1200
    // that SetFishLockMark uses.
    if (showLockMark && wave.fishResId > 1200) fish->SetLockMark(false);
    if (Has(showMatchMark, wave.fishResId)) fish->SetMatchMark();
    if (Has(showTargetMark, wave.fishResId)) fish->SetTargetMark();
    fishes[fish->fishId] = fish;
    fishList.push_back(fish);
    // Serials only count up, which gives creation order within one priority. serial_ remembers the
    // number so that DelFish can find the sorted entry again.
    const uint64_t serial = nextSerial_++;
    serial_[fish] = serial;
    fishSorted[Config::GetFishPriority(resId)][serial] = fish;
    RestackDepths();
    // Sent last, so handlers find the fish registered, marked and placed in depth.
    EventCenter::Trigger(Events::FISH_NEW, {wave.fishId, wave.fishResId, wave.isLastWave, WaveValue(wave)});
    return fish;
}

// Stacks the fish in sorted order, adding each zDepth before and after its place so that
// neighbours do not overlap. With depths 2 and 4 the first lies at 2 and spans 0 to 4, the second
// lies at 8 and spans 4 to 12. Run after each creation; a removal leaves only a gap, and the order
// still holds.
void GameView::RestackDepths() {
    float s = 0;
    for (auto& [priority, set] : fishSorted) {
        for (auto& [serial, fish] : set) {
            s += fish->zDepth;
            fish->SetZ(s);
            s += fish->zDepth;
        }
    }
}

void GameView::SyncFish(const std::vector<FishGroup>& groups) {
    // Collects only the ids that were still live here, for example "5,9". Nothing is reported when
    // the scene already agreed with the groups.
    std::string removed;
    for (const auto& g : groups) {
        for (int32_t id : g.died) {
            FishNode* f = Live(id);
            if (!f) continue;
            EventCenter::Trigger(Events::FISH_DIE, {id, f->fishResId, DieReason::EXIT});
            // A handler may already have removed it.
            if (!(f = Live(id))) continue;
            DelFish(f);
            f->Die(DieReason::EXIT, 0, {}, 0, 0);
            removed += (removed.empty() ? "" : ",") + std::to_string(id);
        }
    }
    const auto& r = report();
    if (!removed.empty() && r) r(SYNC_FISH_DIFF, {"diff", removed});
}

void GameView::DelFish(FishNode* fish) {
    // Bullets locked on the fish are let go first, so none keeps following a node that is about to
    // die.
    ReleasLock(fish);
    auto it = fishes.find(fish->fishId);
    // The id may already belong to another node, so the entry goes only if it points to this one.
    if (it != fishes.end() && it->second == fish) fishes.erase(it);
    std::erase(fishList, fish);
    if (auto s = serial_.find(fish); s != serial_.end()) {
        // The priority is not stored with the serial, so the buckets are searched. A serial sits
        // in one bucket at most, and the loop must stop after the erase because p is then invalid.
        // Empty buckets are dropped.
        for (auto p = fishSorted.begin(); p != fishSorted.end(); ++p) {
            if (p->second.erase(s->second)) {
                if (p->second.empty()) fishSorted.erase(p);
                break;
            }
        }
        serial_.erase(s);
    }
}

void GameView::FishOutScreen(int32_t fishId) {
    if (FishNode* f = Live(fishId)) ReleasLock(f);
}

void GameView::ReleasLock(FishNode* fish) {
    // This walks bulletList itself, so MoveFreely must not add or remove bullets.
    for (auto it = bulletList.rbegin(); it != bulletList.rend(); ++it)
        if ((*it)->fishNode.get() == fish) (*it)->MoveFreely();
}

void GameView::FishDie(int32_t fishId, int32_t reason, int32_t seatId, const engine::Value& items, float dirx,
                       float diry) {
    if (FishNode* f = Live(fishId)) {
        // Sent while the fish is still registered, so handlers can query it by id.
        EventCenter::Trigger(Events::FISH_DIE, {fishId, f->fishResId, reason});
        if ((f = Live(fishId))) {
            DelFish(f);
            f->Die(reason, seatId, items, dirx, diry);
        }
    }
    // Runs even when no node exists, so the manager also hears of the death of a fish that was
    // never created here.
    if (Game::fishManager) Game::fishManager->DeleteByFishId(fishId);
}

// ---- lookups ----

FishView* GameView::GetFishByFishId(int32_t fishId) const {
    FishNode* f = Live(fishId);
    return f ? f->fishView.get() : nullptr;
}

int32_t GameView::GetFishResID(int32_t fishId) const {
    FishNode* f = Live(fishId);
    // 0 means that the fish is not live.
    return f ? f->fishResId : 0;
}

int32_t GameView::GetFishAtPosition(engine::Vector2 ptView) const {
    // Goes from the highest priority down, so where fish overlap the highest one wins, and among
    // equals the oldest. 0 means no fish there.
    for (const auto& [priority, set] : fishSorted)
        for (const auto& [serial, fish] : set)
            if (fish->CheckCollision(engine::Vector3{ptView.x, ptView.y, 0})) return fish->fishId;
    return 0;
}

std::vector<int32_t> GameView::GetFishAtLine(engine::Vector2 ptA, engine::Vector2 ptB, float width) const {
    std::vector<int32_t> ids;
    for (const auto& [priority, set] : fishSorted)
        for (const auto& [serial, fish] : set)
            if (fish->CheckCollision(ptA, ptB, width)) ids.push_back(fish->fishId);
    return ids;
}

std::vector<FishNode*> GameView::GetFishesInScreen() const {
    std::vector<FishNode*> out;
    // A fish without a controller counts as off screen.
    for (FishNode* f : fishList)
        if (f->controller && f->controller->isInScreen) out.push_back(f);
    return out;
}

std::vector<int32_t> GameView::GetFishesInRangeEvenly(engine::Vector2 ptWorld, float radius, float interval) const {
    std::vector<int32_t> ids;
    if (!(interval > 0) || !(radius > 0)) return ids;  // no grid
    // Builds a square grid of n by n points. Radius 100 and interval 50 give n = 4 and h = 2, so
    // offsets of -100, -50, 0 and 50 on each axis and 16 points. An interval above twice the
    // radius gives n = 0 and an empty result.
    const int n = static_cast<int>(2 * radius / interval);
    const int h = n / 2;
    std::vector<engine::Vector3> points;
    points.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            points.push_back({ptWorld.x + static_cast<float>(i - h) * interval,
                              ptWorld.y + static_cast<float>(j - h) * interval, 0});
    for (FishNode* f : fishList) {
        const auto* cfg = Config::GetFish(f->fishResId);
        // A fish without a config entry is not filtered out.
        if (cfg && cfg->fishType > 2) continue;
        for (size_t k = 0; k < points.size();) {
            // Each point goes to the first fish in creation order that covers it and is then
            // removed. A fish covering three free points is therefore listed three times. After an
            // erase k stays, since the next point has moved into its slot.
            if (f->CheckInRange(points[k], interval * 0.5f)) {
                ids.push_back(f->fishId);
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(k));
            } else {
                ++k;
            }
        }
    }
    return ids;
}

engine::Vector2 GameView::GetFishPosUI(int32_t fishId) const {
    FishNode* f = Live(fishId);
    // Zero stands for "no position"; GenBullet relies on this to drop a shot at a missing fish.
    if (!f) return {};
    return Position::View2UI(Position::ConvertPtView(f->GetAnchor()));
}

// ---- marks and freezing ----

void GameView::SetFishLockMark(int32_t fishId, bool isAnim, int32_t excludeFishId) {
    EventCenter::Trigger(Events::SET_LOCK_MARK, {fishId});
    // Decides whether fish created later are marked too. Arguments (0, false, 5) mark every live
    // kind above 1200 except fish 5, and newcomers as well; (0, true, 5) marks the same live fish
    // but no newcomers; (7, true, 0) touches fish 7 only.
    showLockMark = fishId == 0 && !isAnim;
    if (fishId == 0) {
        for (FishNode* f : fishList)
            if (f->fishId != excludeFishId && f->fishResId > 1200) f->SetLockMark(false);
    } else if (FishNode* f = Live(fishId)) {
        f->SetLockMark(isAnim);
    }
}

void GameView::ClearFishLockMark() {
    showLockMark = false;
    for (FishNode* f : fishList) f->ClearLockMark();
}

void GameView::SetMatchMark(const std::vector<int32_t>& ids) {
    // These are kinds, not fish ids. The list is kept so that InitFishNode can mark later
    // arrivals; clearing it stops that.
    showMatchMark = ids;
    for (FishNode* f : fishList)
        if (Has(ids, f->fishResId)) f->SetMatchMark();
}

void GameView::ClearMatchMark() {
    showMatchMark.clear();
    for (FishNode* f : fishList) f->ClearMatchMark();
}

void GameView::SetTargetMark(const std::vector<int32_t>& ids) {
    // Works like SetMatchMark, with a list of its own, so both marks can be on at once.
    showTargetMark = ids;
    for (FishNode* f : fishList)
        if (Has(ids, f->fishResId)) f->SetTargetMark();
}

void GameView::ClearTargetMark() {
    showTargetMark.clear();
    for (FishNode* f : fishList) f->ClearTargetMark();
}

void GameView::Freeze() {
    for (FishNode* f : fishList) f->Freeze();
}

void GameView::Unfreeze(double frozenBgnTime, double frozenEndTime) {
    for (FishNode* f : fishList) {
        // Caught per fish, so one failure does not leave the rest of the list frozen.
        try {
            f->Unfreeze(frozenBgnTime, frozenEndTime);
        } catch (const std::exception& e) {
            GameLogger::LogError(std::string("unfreeze of a fish failed: ") + e.what());
        }
    }
}

// ---- shots ----

BulletNode* GameView::LoadBullet(int cannonId, int level, bool fury, bool laserFury,
                                 std::shared_ptr<FishSpawnHandle>& spawnHandle) {
    // Names run from special to general: cannon 3 at level 2 in fury tries "bullet_3_2_fury",
    // "bullet_3_fury", then "bullet_fury". A laser fury shot starts with "bullet_empty" instead.
    const std::string suffix = fury ? "_fury" : "";
    const std::string first = fury && laserFury
                                  ? std::string("bullet_empty")
                                  : "bullet_" + std::to_string(cannonId) + "_" + std::to_string(level) + suffix;
    const std::string second = "bullet_" + std::to_string(cannonId) + suffix;
    engine::GameObject* go = nullptr;
    if (PoolOn()) {
        const std::string folder = kCannonPrefabs;
        if (auto h = SpawnFirst({folder + first, folder + second, folder + "bullet_fury"}, bulletRoot)) {
            go = h->GameObj();
            // Set on the pooled path only; GenBullet reads a null handle as "destroy the object
            // directly".
            spawnHandle = std::make_shared<PooledObject>(std::move(h));
        }
    } else {
        go = templates()(bulletRoot, "cannon", first);
        if (!go) go = templates()(bulletRoot, "cannon", second);
        if (!go) go = templates()(bulletRoot, "cannon", "bullet_fury");
    }
    if (!go) {
        GameLogger::LogWarning("Not found bullet : " + first);
        return nullptr;
    }
    auto* b = go->GetComponent<BulletNode>();
    return b ? b : go->AddComponent<BulletNode>();
}

void GameView::GenBullet() {
    auto* manager = Game::bulletManager.get();
    if (!manager) return;
    for (int seat = 1; seat <= 4; ++seat) {
        auto pit = Game::players.find(seat);
        if (pit == Game::players.end()) continue;
        const Player& player = pit->second;
        // Takes at most one shot per seat and frame.
        auto info = manager->Fetch(seat);
        if (!info) continue;
        engine::Vector2 aim = info->ptUI;
        // A zero point marks a shot whose aim is still to be found and which is announced through
        // FireVerify. A shot that brings its own point skips this block.
        if (aim == engine::Vector2{}) {
            if (info->fishId <= 0) {
                // Without a locked fish the last aim is used again, and before there is one, the
                // local player's cannon position.
                if (Game::lastFirePtUI == engine::Vector2{})
                    Game::lastFirePtUI = Position::GetCannonPositionUI(Position::GetRelativeSeat(Game::seatId));
                aim = Game::lastFirePtUI;
            } else {
                if (auto me = Game::players.find(Me::userId); me != Game::players.end())
                    me->second.lockFishId = info->fishId;
                aim = GetFishPosUI(info->fishId);
                if (aim == engine::Vector2{}) {
                    manager->RemoveFired(seat, info->bulletId);
                    continue;
                }
                Game::lastFirePtUI = aim;
            }
            const engine::Vector2 p = Position::Value2PercentUI(aim);
            NetCenter::FireVerify(Me::userId, Game::tableId, Game::seatId, info->weaponId, p.x, p.y, info->bulletId);
        }
        FishNode* target = nullptr;
        if (info->fishId > 0) {
            // A locked shot aims at where the fish is now, replacing any point it came with. If
            // the fish is gone or has no position, the shot is released and no bullet is made.
            target = Live(info->fishId);
            const engine::Vector2 at = target ? GetFishPosUI(info->fishId) : engine::Vector2{};
            if (!target || at == engine::Vector2{}) {
                manager->RemoveFired(seat, info->bulletId);
                continue;
            }
            aim = at;
        }
        EventCenter::Trigger(Events::ROTATE_BATTERY, {player.userId, Vec(aim)});
        EventCenter::Trigger(Events::FIRE_BATTERY, {player.userId});
        EventCenter::Trigger(Events::PLAYER_FIRE, {player.userId});
        // An older node under the same key is retired first; otherwise overwriting the map entry
        // would leave it in bulletList with no way to find it by key.
        if (auto old = bullets.find(BulletKey(seat, info->bulletId)); old != bullets.end()) {
            BulletNode* b = old->second;
            DelBullet(b);
            b->Die(false);
        }
        const engine::Vector2 ptView = Position::UI2View(Position::ConvertPtUI(aim));
        const auto* cannon = Config::GetCfgCannon(player.cannonId);
        if (!cannon) {
            // Release the shot first, so the seat can fire again once the cannon is known.
            manager->RemoveFired(seat, info->bulletId);
            GameLogger::LogWarning("Not found cannon id : " + std::to_string(player.cannonId));
            return;
        }
        std::shared_ptr<FishSpawnHandle> handle;
        BulletNode* bullet =
            LoadBullet(player.cannonId, player.cannonLevel, info->isFury, cannon->isLaserFury == 1, handle);
        if (!bullet) {
            manager->RemoveFired(seat, info->bulletId);
            continue;
        }
        bullet->transform()->set_localScale({1, 1, 1});
        // The handle is passed without a move, so it is still here to undo the spawn if Init
        // refuses.
        if (!bullet->Init(info->seatId, info->bulletId, info->weaponId, info->isFury, info->interval, ptView, target,
                          handle)) {
            manager->RemoveFired(seat, info->bulletId);
            if (handle)
                handle->Discard();
            else
                engine::Destroy(bullet->gameObject());
            continue;
        }
        // Registered only after Init succeeded, so the hit test never meets a half-made bullet.
        bullets[BulletKey(seat, info->bulletId)] = bullet;
        bulletList.push_back(bullet);
    }
}

}  // namespace fishing
