#pragma once
// The battle scene's owner of every fish and bullet. Each frame while a game is played it tests
// free-flying bullets against the fish, creates the fish whose waves are due (at most 20 + 20 a
// frame) and turns queued shots into bullets, announcing the local player's shots to the server.
// It performs the deaths it is told and reports hits as events; the server settles catches.
// Main thread only; one live instance.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fishing/battle/bullets/BulletNode.h"
#include "fishing/battle/fish/FishGroup.h"
#include "fishing/battle/fish/FishNode.h"
#include "fishing/battle/scene/CollisionInfo.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Transform.h"

namespace fishing {

class GameView final : public engine::MonoBehaviour {
    ENGINE_COMPONENT(GameView, "GameView")
public:
    // Descending priority.
    struct SortedDictionaryComparer {
        bool operator()(float x, float y) const { return x > y; }
    };
    // A new instance of a template from a group ("fish", "cannon"), or null. Defaults to the
    // fishing asset access, which resolves fish names through the package's template manifest.
    using TemplateLoader =
        std::function<engine::GameObject*(engine::Transform* parent, const std::string& group, const std::string& name)>;
    static TemplateLoader& templates();
    // The analytics reporter: an event id and its name and value pairs. Empty until the fishing
    // side's reporter installs itself; the scene reports table-sync repairs through it.
    using Report = std::function<void(int32_t eventId, const engine::Args& pairs)>;
    static Report& report();
    static constexpr int32_t SYNC_FISH_DIFF = 120202;
    // The object pool switch: on, fish of the pooled kinds, bullets and nets come from the
    // "FishPackage" spawner. Off when none is installed.
    static std::function<bool()>& poolSwitch();

    static inline GameView* inst = nullptr;
    static constexpr int kFishPerListPerFrame = 20;

    std::vector<CollisionInfo> list;
    engine::Transform* fishRoot = nullptr;
    engine::Transform* bulletRoot = nullptr;
    engine::Transform* lockRoot = nullptr;
    std::unordered_map<int32_t, BulletNode*> bullets;
    std::vector<BulletNode*> bulletList;
    std::unordered_map<int32_t, FishNode*> fishes;
    std::vector<FishNode*> fishList;
    // Live fish by display priority, highest first; within one priority in creation order.
    std::map<float, std::map<uint64_t, FishNode*>, SortedDictionaryComparer> fishSorted;
    bool showLockMark = false;
    std::vector<int32_t> showMatchMark;
    std::vector<int32_t> showTargetMark;
    bool notiPhone6 = true;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void BulletHit(int32_t seatId, int32_t bulletId, int32_t weaponId, int32_t fishId, engine::Vector2 bulletDir);
    void BulletDie(int32_t seatId, int32_t bulletId);
    void DelBullet(BulletNode* bullet);
    void SyncFish(const std::vector<FishGroup>& groups);
    void DelFish(FishNode* fish);
    void FishOutScreen(int32_t fishId);
    void ReleasLock(FishNode* fish);
    void FishDie(int32_t fishId, int32_t reason, int32_t seatId, const engine::Value& items, float dirx, float diry);

    FishView* GetFishByFishId(int32_t fishId) const;
    int32_t GetFishResID(int32_t fishId) const;
    int32_t GetFishAtPosition(engine::Vector2 ptView) const;
    std::vector<int32_t> GetFishAtLine(engine::Vector2 ptA, engine::Vector2 ptB, float width) const;
    std::vector<FishNode*> GetFishesInScreen() const;
    std::vector<int32_t> GetFishesInRangeEvenly(engine::Vector2 ptWorld, float radius, float interval) const;
    engine::Vector2 GetFishPosUI(int32_t fishId) const;

    void SetFishLockMark(int32_t fishId, bool isAnim, int32_t excludeFishId);
    void ClearFishLockMark();
    void SetMatchMark(const std::vector<int32_t>& fishResIds);
    void ClearMatchMark();
    void SetTargetMark(const std::vector<int32_t>& fishResIds);
    void ClearTargetMark();
    void Freeze();
    void Unfreeze(double frozenBgnTime, double frozenEndTime);

    // The net where a bullet died with effect: "net_{cannon}{_fury}", else "net_fury".
    void ShowNet(BulletNode* bullet);

    // The per-frame steps (public for the table runner and tests).
    void CheckCollision();
    void GenFish();
    void GenBullet();
    FishNode* InitFishNode(const FishWave& wave);

    static int32_t BulletKey(int32_t seatId, int32_t bulletId) { return bulletId + seatId * 100; }
    // The device models on which the hit test runs every second frame.
    static bool IsSlowDevice(const std::string& model);

private:
    FishNode* Live(int32_t fishId) const;
    BulletNode* LoadBullet(int cannonId, int level, bool fury, bool laserFury,
                           std::shared_ptr<FishSpawnHandle>& spawnHandle);
    void RestackDepths();
    uint64_t nextSerial_ = 0;
    std::unordered_map<const FishNode*, uint64_t> serial_;
};

}  // namespace fishing
