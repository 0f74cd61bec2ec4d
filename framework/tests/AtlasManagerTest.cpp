// The atlas manager over a fake hall package installed in its hook.
#include <gtest/gtest.h>

#include <map>

#include "framework/assets/AtlasManager.h"
#include "framework/hooks/AtlasAssetsHook.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/SpriteAtlasManager.h"
#include "platform/assets/TextAsset.h"
#include "platform/testing/EngineTest.h"

namespace framework {
namespace {

// Runs AtlasManager against an in-memory package, so each test can see which paths were loaded and
// whether they were to be kept. SetUp installs three callbacks that capture the fixture: one lists
// tagged paths, the other two record a load and answer it through Make. Async loads answer before
// they return, so a test can check the outcome on its next line without pumping frames. The
// fixture owns every object it hands out until the test ends.
class AtlasManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AtlasAssetsHook::Assets a;
        a.pathsByTag = [this](const std::string& tag) {
            return tag == "atlas" ? tagged : std::vector<std::string>{};
        };
        // The load is recorded before Make runs, so one that yields null still counts. In that
        // case neither callback is called, as the error callback is ignored.
        a.loadAsync = [this](const std::string& path, bool keep, std::function<void(engine::Object*)> onLoaded,
                             std::function<void(const std::string&)>) {
            asyncLoads.push_back({path, keep});
            if (auto* o = Make(path)) onLoaded(o);
        };
        a.loadSync = [this](const std::string& path, bool keep) {
            syncLoads.push_back({path, keep});
            return Make(path);
        };
        AtlasAssetsHook::Install(std::move(a));
    }

    // A fresh object per load, as a package hands out after an unload.
    engine::Object* Make(const std::string& path) {
        if (path.find("missing") != std::string::npos) return nullptr;
        // The vector may move its unique_ptrs as it grows, but the objects stay where they are, so
        // pointers handed out earlier remain valid.
        if (path.ends_with(".spriteatlas")) return objects.emplace_back(std::make_unique<engine::SpriteAtlas>(path)).get();
        return objects.emplace_back(std::make_unique<engine::TextAsset>(path, "")).get();
    }

    // The png shares the name "common" with the first atlas but has no "spriteatlas" in its path.
    // broken.txt has it through its folder, yet Make gives a TextAsset for it.
    std::vector<std::string> tagged = {"Assets/UI/spriteatlas/common.spriteatlas", "Assets/UI/textures/common.png",
                                       "Assets/UI/spriteatlas/hall.spriteatlas", "Assets/UI/spriteatlas/broken.txt"};
    // Path and keep flag of each load, in call order.
    std::vector<std::pair<std::string, bool>> asyncLoads, syncLoads;
    std::vector<std::unique_ptr<engine::Object>> objects;
};

TEST_F(AtlasManagerTest, MapsOnlyTaggedPathsWithTheAtlasMark) {
    auto* m = AtlasManager::Instance();
    m->init();
    // Four tagged paths less the png.
    EXPECT_EQ(m->mappedCount(), 3u);
    EXPECT_EQ(m->GetAtlasFullName("common"), "Assets/UI/spriteatlas/common.spriteatlas");
    EXPECT_EQ(m->GetAtlasFullName("broken"), "Assets/UI/spriteatlas/broken.txt");
    // A folder name is no key; names come from the file name without its extension.
    EXPECT_THROW(m->GetAtlasFullName("textures"), std::out_of_range);
    EXPECT_THROW(m->getSpriteAtlas("nope"), std::out_of_range);
    // A second init without Close meets the same names again.
    EXPECT_THROW(m->init(), std::logic_error);
    m->Close();
    EXPECT_EQ(m->mappedCount(), 0u);
    EXPECT_NO_THROW(m->init());
}

TEST_F(AtlasManagerTest, PreloadCachesAndAnAgainReplacesTheEntryAndCallsTheActionAgain) {
    auto* m = AtlasManager::Instance();
    m->init();
    int actions = 0;
    m->PreCachedAtlas("hall", [&] { ++actions; });
    ASSERT_EQ(asyncLoads.size(), 1u);
    EXPECT_TRUE(asyncLoads[0].second);  // kept
    engine::SpriteAtlas* first = m->getSpriteAtlas("hall");
    ASSERT_NE(first, nullptr);
    m->PreCachedAtlas("hall", [&] { ++actions; });
    EXPECT_EQ(actions, 2);
    engine::SpriteAtlas* second = m->getSpriteAtlas("hall");
    // The first atlas is still alive in objects, so its address cannot be reused and a different
    // pointer proves the entry was replaced.
    EXPECT_NE(second, first);
    EXPECT_TRUE(syncLoads.empty());  // both answers from the cache
    // A non-atlas asset caches a null entry; a failed load touches nothing.
    m->PreCachedAtlas("broken", [&] { ++actions; });
    EXPECT_EQ(actions, 3);
    EXPECT_TRUE(m->IsCached("Assets/UI/spriteatlas/broken.txt"));
    EXPECT_EQ(m->getSpriteAtlas("broken"), nullptr);
}

TEST_F(AtlasManagerTest, UncachedRequestsLoadEachTimeAndDestroyAllEmptiesTheCache) {
    auto* m = AtlasManager::Instance();
    m->init();
    m->PreCachedAtlas("hall");
    m->DestroyAll();
    EXPECT_EQ(m->cachedCount(), 0u);
    engine::SpriteAtlas* got = nullptr;
    engine::SpriteAtlasManager::RequestAtlas("hall", [&](engine::SpriteAtlas* a) { got = a; });
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(syncLoads.size(), 1u);
    EXPECT_FALSE(syncLoads[0].second);  // not kept
    EXPECT_EQ(m->cachedCount(), 0u);
    m->getSpriteAtlas("hall");
    // The requested atlas was not cached, so asking for the same name loads it a second time.
    EXPECT_EQ(syncLoads.size(), 2u);
    EXPECT_EQ(m->mappedCount(), 3u);  // names survive DestroyAll
}

TEST_F(AtlasManagerTest, DisabledManagerAnswersNoMoreEvenWhenEnabledAgain) {
    auto* m = AtlasManager::Instance();
    m->init();
    int answers = 0;
    auto count = [&](engine::SpriteAtlas*) { ++answers; };
    engine::SpriteAtlasManager::RequestAtlas("hall", count);
    EXPECT_EQ(answers, 1);
    // Disabling drops the manager's listener and enabling does not add it back, so the count stays
    // at the 1 from the first request.
    m->set_enabled(false);
    engine::SpriteAtlasManager::RequestAtlas("hall", count);
    m->set_enabled(true);
    engine::SpriteAtlasManager::RequestAtlas("hall", count);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(engine::SpriteAtlasManager::ListenerCount(), 0);
}

TEST_F(AtlasManagerTest, DestroyedManagerLeavesNoListener) {
    // The first Instance call alone registers the listener; init is not needed for it.
    AtlasManager::Instance();
    EXPECT_EQ(engine::SpriteAtlasManager::ListenerCount(), 1);
    engine::DestroyImmediate(AtlasManager::Instance()->gameObject());
    EXPECT_EQ(engine::SpriteAtlasManager::ListenerCount(), 0);
}

}  // namespace
}  // namespace framework
