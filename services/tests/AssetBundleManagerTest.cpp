// The hall's bundle manager over bundle files written by the test: a text manifest, bundles with
// the 13-byte prefix in the unpacked folder, frames stepped on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "framework/windows/UIManager.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleWriter.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/lua/LuaState.h"
#include "platform/testing/EngineTest.h"
#include "services/assets/AssetBundleLuaBindings.h"
#include "services/assets/AssetBundleManager.h"
#include "services/assets/AssetBundleRemoteManager.h"
#include "services/assets/MobileAssetBundleLoader.h"
#include "services/config/Configs.h"

namespace services {
namespace {

namespace fs = std::filesystem;

// Describes a bundle for both the file and the manifest. The two are written by separate helpers,
// so a case can make them disagree.
struct Bundle {
    std::string name;                            // "ui.panel.ab"
    std::vector<std::string> assets;             // full paths, the text of each is its path
    std::vector<std::string> deps;               // bundle names
};

// A text manifest of the bundles: one record per asset.
std::string TextManifest(const std::vector<Bundle>& bundles) {
    // A bundle's dependencies are repeated in the record of each of its assets, and a bundle
    // without assets gets no record at all. The separator line is left empty here.
    std::string s = "ABDT\n";
    for (const auto& b : bundles)
        for (const auto& a : b.assets) {
            s += a + "\n" + b.name + "\n" + fs::path(a).filename().string() + "\nhash\n1\n" + std::to_string(b.deps.size()) + "\n";
            for (const auto& d : b.deps) s += d + "\n";
            s += "\n";
        }
    return s;
}

// Filler placed ahead of the bundle data; its length comes from the loader's own constant, so the
// files keep matching what the loader skips.
std::vector<uint8_t> Prefix() { return std::vector<uint8_t>(MobileAssetBundleLoader::kBundleOffset, 0x5A); }

// Gives each case an empty window table and an existing unpacked folder. The usual order is to
// write the files, call Start, load, and step frames until the answer arrives.
class AssetBundleManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The window table and depLoadOver are static, so they would otherwise carry over from the
        // previous case.
        framework::UIManager::UIConfig.clear();
        AssetBundleManager::depLoadOver = false;
        folder_ = fs::path(engine::Application::persistentDataPath()) / Configs::ABZipFilePath();
        fs::create_directories(folder_);
    }
    void TearDown() override {
        framework::UIManager::UIConfig.clear();
        EngineTest::TearDown();
    }

    void WriteBundle(const fs::path& dir, const Bundle& b) {
        engine::BundleWriter w(b.name);
        // An asset's content is its own path, so the text that comes back proves which asset was
        // loaded and not merely that one was.
        for (const auto& a : b.assets) ASSERT_TRUE(w.Add(a, engine::AssetType::Text, std::string_view(a)));
        fs::create_directories(dir);
        std::string error;
        ASSERT_TRUE(w.WriteFile((dir / b.name).string(), Prefix(), &error)) << error;
    }
    // Writes the files and a dep.all that agree with each other. Cases about disagreement call
    // WriteBundle and write the manifest themselves.
    void WriteAll(const std::vector<Bundle>& bundles) {
        for (const auto& b : bundles) WriteBundle(folder_, b);
        std::ofstream(folder_ / "dep.all", std::ios::binary) << TextManifest(bundles);
    }
    AssetBundleManager* Start() {
        auto* m = AssetBundleManager::Instance();
        bool done = false;
        m->Init([&] { done = true; });
        // Init reports back through a callback that may need frames; the limit of 20 turns a
        // start-up that never completes into a failed expectation instead of an endless loop.
        for (int i = 0; i < 20 && !done; ++i) Frames(1);
        EXPECT_TRUE(done) << "start-up completes";
        return m;
    }
    // Loads a path and steps frames until its handler ran; the text the record's main object has.
    struct Answer {
        // Counting the calls shows a handler that ran twice, and it separates "answered with null"
        // from "not answered yet", since info is null in both.
        int calls = 0;
        AssetBundleInfo* info = nullptr;
        std::string resName;
        std::string text;
    };
    // Copies the name and text during the call, because requests of one bundle share a record
    // whose ResName follows the request being answered. The handler keeps a reference, so the
    // Answer must outlive the load.
    static LoadAssetCompleteHandler Into(Answer& a) {
        return [&a](AssetBundleInfo* info) {
            ++a.calls;
            a.info = info;
            if (info) {
                a.resName = info->ResName();
                if (auto* t = dynamic_cast<engine::TextAsset*>(info->mainObject())) a.text = t->text();
            }
        };
    }
    // Game time moves at most maximumDeltaTime a frame: whole seconds take several frames.
    static void Seconds(double s) {
        // Steps are at most 0.25 s and the last covers the remainder: 5.0 s takes about twenty
        // frames and 0.1 s takes one. The 1e-9 margin stops a rounding remainder from adding
        // another step.
        const double end = engine::Time::time() + s;
        while (engine::Time::time() < end - 1e-9) Frames(1, static_cast<float>(std::min(0.25, end - engine::Time::time())));
    }
    void FramesUntil(const std::function<bool()>& done, int limit = 50) {
        // Gives up silently after the limit, so the caller has to check the result afterwards.
        for (int i = 0; i < limit && !done(); ++i) Frames(1);
    }

    fs::path folder_;
};

// A chain: panel.ab needs common.ab, which needs shared.shader.ab. Several cases use the positions
// in this list and expect exactly three bundles.
const std::vector<Bundle> kHall = {
    {"shared.shader.ab", {"Assets/Shaders/ui.shader"}, {}},
    {"common.ab", {"Assets/UI/Common/a.txt", "Assets/UI/Common/b.txt"}, {"shared.shader.ab"}},
    {"panel.ab", {"Assets/UI/Panel/panel.txt"}, {"common.ab"}},
};

TEST_F(AssetBundleManagerTest, StartUpCompletesWhateverTheManifestHolds) {
    struct Case {
        const char* what;
        std::string manifest;  // "" : no dep.all anywhere
        bool indexed;
    } cases[] = {
        {"a text manifest", TextManifest(kHall), true},
        {"a manifest with a byte-order mark", "\xEF\xBB\xBF" + TextManifest(kHall), true},
        {"no manifest", "", false},
        {"four bytes", "ABDT", false},
        {"a wrong magic", "XYZT\nAssets/UI/Panel/panel.txt\npanel.ab\n", false},
        {"a malformed record", "ABDT\nAssets/UI/Panel/panel.txt\npanel.ab\npanel.txt\nh\n1\nmany\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a manager that has not indexed anything yet, and a folder without the
        // previous case's dep.all; otherwise an earlier manifest could answer for this one.
        engine::Engine::Reset();
        AssetBundleManager::depLoadOver = false;
        fs::remove_all(folder_);
        for (const auto& b : kHall) WriteBundle(folder_, b);
        // An empty text writes no file at all, which is a different case from a file that is
        // empty.
        if (!c.manifest.empty()) std::ofstream(folder_ / "dep.all", std::ios::binary) << c.manifest;
        auto* m = Start();
        // True for the unusable manifests too: start-up ends either way, and what changes is that
        // loads are then answered with null.
        EXPECT_TRUE(AssetBundleManager::depLoadOver);
        Answer a;
        m->Load("Assets/UI/Panel/panel.txt", Into(a));
        FramesUntil([&] { return a.calls > 0; });
        EXPECT_EQ(a.calls, 1);
        EXPECT_EQ(a.info != nullptr, c.indexed);
        if (c.indexed) {
            EXPECT_EQ(a.text, "Assets/UI/Panel/panel.txt");
        }
    }
}

TEST_F(AssetBundleManagerTest, LoadsBeforeStartUpAndAfterRemoveAllAreRefused) {
    WriteAll(kHall);
    auto* m = AssetBundleManager::Instance();
    Answer a;
    // A refused request returns no loader and never runs its handler. That differs from an unknown
    // path after start-up, whose handler runs once with null.
    EXPECT_EQ(m->Load("Assets/UI/Panel/panel.txt", Into(a)), nullptr);
    m = Start();
    m->RemoveAll();
    EXPECT_EQ(m->Load("Assets/UI/Panel/panel.txt", Into(a)), nullptr);
    Frames(5);
    // Both refused requests share this Answer, so a zero covers the two of them.
    EXPECT_EQ(a.calls, 0);
}

TEST_F(AssetBundleManagerTest, TheWindowTableComesFromTheConfigBundle) {
    engine::BundleWriter w("uiconfigs.ab");
    // The number 3 checks that a value which is not text is turned into text and not dropped.
    ASSERT_TRUE(w.Add("Assets/AssetsMJ/ABRes/UIConfigs/UIConfigs.json", engine::AssetType::Text,
                      std::string_view(R"({"HallView":"Assets/UI/HallView.prefab","Odd":3})")));
    ASSERT_TRUE(w.WriteFile((folder_ / "uiconfigs.ab").string(), Prefix()));
    // The manifest written here does not list uiconfigs.ab, so the window table must be found
    // without a record in the index.
    WriteAll(kHall);
    auto* m = Start();
    EXPECT_EQ(framework::UIManager::UIConfig["HallView"], std::optional<std::string>("Assets/UI/HallView.prefab"));
    EXPECT_EQ(framework::UIManager::UIConfig["Odd"], std::optional<std::string>("3"));
    EXPECT_TRUE(m->configbundle);
    m->RemoveAll();
    // The config bundle is held from start-up until RemoveAll lets it go.
    EXPECT_FALSE(m->configbundle);
}

TEST_F(AssetBundleManagerTest, WindowTableTextsAreReadOrRefusedWithAReason) {
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {R"({"A":"a.prefab","B":null})", true},
        {"[1,2]", false},
        {"{", false},
        {std::string(framework::UIManager::kMaxConfigBytes + 1, ' '), false},
    };
    // A null entry is acceptable, while a list, a cut text and a text one byte over the limit are
    // refused, each with a reason in why.
    for (const auto& c : cases) {
        std::string why;
        auto t = AssetBundleManager::ReadUIPathConfig(c.text, &why);
        EXPECT_EQ(t.has_value(), c.ok) << c.text.substr(0, 20);
        if (!c.ok) EXPECT_FALSE(why.empty());
    }
}

TEST_F(AssetBundleManagerTest, TwoRequestsOfOneBundleShareALoaderAndSeeTheirOwnPaths) {
    WriteAll(kHall);
    auto* m = Start();
    Answer a, b;
    auto* la = m->Load("Assets/UI/Common/a.txt", Into(a));
    // Issued before any frame has run, so the bundle is still loading and this request joins the
    // first one's loader.
    auto* lb = m->Load("Assets/UI/Common/b.txt", Into(b));
    ASSERT_NE(la, nullptr);
    EXPECT_EQ(la, lb);
    FramesUntil([&] { return a.calls && b.calls; });
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(a.resName, "Assets/UI/Common/a.txt");
    EXPECT_EQ(b.resName, "Assets/UI/Common/b.txt");
    EXPECT_EQ(a.text, "Assets/UI/Common/a.txt");
    EXPECT_EQ(b.text, "Assets/UI/Common/b.txt");
    // Now loaded: answered at once, from the record.
    Answer c;
    // A null loader here means that the request is already answered, not that it failed; the call
    // count is checked without stepping a frame.
    EXPECT_EQ(m->Load("Assets/UI/Common/b.txt", Into(c)), nullptr);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(c.text, "Assets/UI/Common/b.txt");
}

TEST_F(AssetBundleManagerTest, DependenciesLoadFirstAndHoldOneCountPerDependant) {
    WriteAll(kHall);
    auto* m = Start();
    std::vector<std::string> loadedWhenAnswered;
    Answer a;
    // Notes which bundles are registered at the moment of the answer; looking later could not show
    // that the dependencies came first.
    m->Load("Assets/UI/Panel/panel.txt", [&](AssetBundleInfo* info) {
        for (const auto& [name, abi] : m->loadedBundles()) loadedWhenAnswered.push_back(name);
        Into(a)(info);
    });
    FramesUntil([&] { return a.calls > 0; });
    ASSERT_NE(a.info, nullptr);
    EXPECT_EQ(loadedWhenAnswered.size(), 3u);
    const auto& loaded = m->loadedBundles();
    auto& common = *loaded.at("common.ab");
    auto& shader = *loaded.at("shared.shader.ab");
    // Only common.ab depends on the shader bundle, which gives the first count; panel.ab reaches
    // it indirectly and adds nothing.
    EXPECT_EQ(common.refCount, 1);
    EXPECT_EQ(*common.dependants(), std::vector<std::string>{"panel.ab"});
    EXPECT_EQ(shader.refCount, 2) << "one for its dependant, one because shaders stay";
    // Only direct dependencies are listed: panel.ab has one, although two bundles had to load
    // before it.
    EXPECT_EQ(loaded.at("panel.ab")->dependencies()->size(), 1u);
    EXPECT_FALSE(m->isCurrentLoading());
}

TEST_F(AssetBundleManagerTest, AMissingAssetAnswersNullWhetherItsBundleIsLoadedOrNot) {
    auto bundles = kHall;
    // Position 2 is panel.ab. Only the manifest learns of the extra asset, because the files are
    // written from kHall.
    bundles[2].assets.push_back("Assets/UI/Panel/ghost.txt");
    for (const auto& b : kHall) WriteBundle(folder_, b);  // the bundle file lacks ghost.txt
    std::ofstream(folder_ / "dep.all", std::ios::binary) << TextManifest(bundles);
    auto* m = Start();
    Answer cold;
    m->Load("Assets/UI/Panel/ghost.txt", Into(cold));
    FramesUntil([&] { return cold.calls > 0; });
    EXPECT_EQ(cold.calls, 1);
    EXPECT_EQ(cold.info, nullptr);
    Answer warm;
    m->Load("Assets/UI/Panel/ghost.txt", Into(warm));
    // The cold request left the bundle loaded even though its answer was null, so this one is
    // answered from memory without a frame.
    EXPECT_EQ(warm.calls, 1);
    EXPECT_EQ(warm.info, nullptr);
}

TEST_F(AssetBundleManagerTest, UnknownPathsBrokenFilesAndUnsafeNamesAnswerNull) {
    std::vector<Bundle> bundles = kHall;
    bundles.push_back({"broken.ab", {"Assets/Broken/x.txt"}, {}});
    bundles.push_back({"../outside.ab", {"Assets/Outside/y.txt"}, {}});
    bundles.push_back({"absent.ab", {"Assets/Absent/z.txt"}, {}});
    bundles.push_back({"needsghost.ab", {"Assets/G/g.txt"}, {"ghost.ab"}});  // ghost.ab has no record
    for (const auto& b : kHall) WriteBundle(folder_, b);
    // back() must be needsghost.ab; a bundle appended after it would be written in its place.
    WriteBundle(folder_, bundles.back());
    // The text is longer than the 13-byte prefix, so the failure lies in the bundle data itself
    // and not in a file that ends too early.
    std::ofstream(folder_ / "broken.ab") << "thirteen byte and then no bundle";
    // A valid bundle does exist where the listed name points, so the null answer comes from
    // refusing the name and not from a file that cannot be found.
    WriteBundle(folder_.parent_path(), {"outside.ab", {"Assets/Outside/y.txt"}, {}});
    std::ofstream(folder_ / "dep.all", std::ios::binary) << TextManifest(bundles);
    auto* m = Start();
    for (const char* path : {"Assets/Not/listed.txt", "Assets/Broken/x.txt", "Assets/Outside/y.txt", "Assets/Absent/z.txt"}) {
        SCOPED_TRACE(path);
        Answer a;
        m->Load(path, Into(a));
        FramesUntil([&] { return a.calls > 0; });
        EXPECT_EQ(a.calls, 1);
        EXPECT_EQ(a.info, nullptr);
    }
    Answer g;
    m->Load("Assets/G/g.txt", Into(g));
    FramesUntil([&] { return g.calls > 0; });
    EXPECT_NE(g.info, nullptr) << "a dependency without a record is skipped";
    EXPECT_FALSE(m->isCurrentLoading());
    // Failed loads must return the slots they took and no more; one extra return would lift the
    // count above the limit.
    EXPECT_EQ(m->requestRemain(), AssetBundleManager::MAX_REQUEST) << "failures give back only the slots they took";
}

TEST_F(AssetBundleManagerTest, NoMoreThanTheLimitOfFilesOpenAtOnceAndEverySlotComesBack) {
    std::vector<Bundle> bundles;
    // The number must be at least MAX_REQUEST, or the free slots would never reach the zero
    // expected below.
    for (int i = 0; i < 150; ++i)
        bundles.push_back({"b" + std::to_string(i) + ".ab", {"Assets/B/" + std::to_string(i) + ".txt"}, {}});
    WriteAll(bundles);
    auto* m = Start();
    int answered = 0;
    // All requests are made before the first frame, so they queue up and compete for the slots.
    for (int i = 0; i < 150; ++i) m->Load("Assets/B/" + std::to_string(i) + ".txt", [&](AssetBundleInfo* info) {
        answered += info != nullptr;
    });
    // Misses and answers from the cache never give back a slot they did not take.
    for (int i = 0; i < 20; ++i) m->Load("Assets/Not/listed.txt", nullptr);
    int lowest = AssetBundleManager::MAX_REQUEST;
    for (int f = 0; f < 20 && answered < 150; ++f) {
        Frames(1);
        // Sampled after each frame, so the lowest value shows the greatest use seen between
        // frames.
        lowest = std::min(lowest, m->requestRemain());
        EXPECT_LE(m->requestRemain(), AssetBundleManager::MAX_REQUEST);
    }
    EXPECT_EQ(answered, 150);
    EXPECT_EQ(lowest, 0) << "the limit was reached, not passed";
    EXPECT_EQ(m->requestRemain(), AssetBundleManager::MAX_REQUEST);
    // These bundles are loaded by now and answered at once, so the number of free slots must not
    // move; a null handler is allowed.
    for (int i = 0; i < 150; ++i) m->Load("Assets/B/" + std::to_string(i) + ".txt", nullptr);
    EXPECT_EQ(m->requestRemain(), AssetBundleManager::MAX_REQUEST);
}

TEST_F(AssetBundleManagerTest, PriorityRaisesTheWholeDependencyChainAndNeverLowersIt) {
    WriteAll(kHall);
    auto* m = Start();
    // The number is the priority. It is given to this loader and handed on to the dependency
    // loaders once they exist.
    auto* panel = m->Load("Assets/UI/Panel/panel.txt", 5, nullptr);
    ASSERT_NE(panel, nullptr);
    Frames(1);  // started: its dependency loaders exist
    ASSERT_TRUE(panel->depLoaders);
    auto common = (*panel->depLoaders)[0];
    ASSERT_TRUE(common->depLoaders);
    auto shader = (*common->depLoaders)[0];
    EXPECT_EQ(common->prority(), 5);
    EXPECT_EQ(shader->prority(), 5);
    // A change after the start must also pass through common.ab to the shader bundle, two levels
    // down.
    panel->SetPrority(9);
    EXPECT_EQ(common->prority(), 9);
    EXPECT_EQ(shader->prority(), 9);
    // 3 is below the current 9. The direct request lowers common.ab, but the value handed on to
    // the shader bundle is ignored because it is not higher.
    m->Load("Assets/UI/Common/a.txt", 3, nullptr);
    EXPECT_EQ(common->prority(), 3) << "a request sets its own loader's priority";
    EXPECT_EQ(shader->prority(), 9) << "a dependency is never lowered";
}

TEST_F(AssetBundleManagerTest, UnusedBundlesGoAfterTheirLifeTimeDependantsFirstShadersNever) {
    WriteAll(kHall);
    auto* m = Start();
    Answer a;
    m->Load("Assets/UI/Panel/panel.txt", Into(a));
    FramesUntil([&] { return a.calls > 0; });
    ASSERT_NE(a.info, nullptr);
    m->UnloadUnusedBundle(false);
    EXPECT_EQ(m->loadedBundles().size(), 3u) << "younger than the life time";
    Seconds(5.0);
    // The limit is exclusive: at an age of 5 s the bundles stay, and the 0.1 s added next is what
    // lets them go.
    m->UnloadUnusedBundle(false);
    EXPECT_EQ(m->loadedBundles().size(), 3u) << "5 s is not more than 5 s";
    Seconds(0.1);
    m->UnloadUnusedBundle(false);
    // One call repeats its passes: removing the panel drops the count on common.ab to zero, which
    // a later pass of the same call then removes.
    ASSERT_EQ(m->loadedBundles().size(), 1u) << "the panel, then in a later pass its dependency";
    EXPECT_TRUE(m->loadedBundles().count("shared.shader.ab"));
    // The count from common.ab has gone, and the one that keeps shaders loaded remains.
    EXPECT_EQ(m->loadedBundles().at("shared.shader.ab")->refCount, 1);

    // The cached loaders load again after their records went.
    Answer again;
    m->Load("Assets/UI/Panel/panel.txt", Into(again));
    FramesUntil([&] { return again.calls > 0; });
    ASSERT_NE(again.info, nullptr);
    EXPECT_EQ(again.text, "Assets/UI/Panel/panel.txt");
    // 2 and not 3: the shader's own permanent count was not added a second time when its dependant
    // was loaded again.
    EXPECT_EQ(m->loadedBundles().at("shared.shader.ab")->refCount, 2);
}

TEST_F(AssetBundleManagerTest, CountsOwnersAndPreloadsKeepABundle) {
    WriteAll(kHall);
    auto* m = Start();
    Answer pinned;
    // Unlike Load, this pins the bundle until ReleaseAssetBundle is called for the same path.
    m->PreLoad("Assets/UI/Common/a.txt", Into(pinned));
    Answer owned;
    m->Load("Assets/UI/Panel/panel.txt", Into(owned));
    FramesUntil([&] { return pinned.calls && owned.calls; });
    ASSERT_NE(owned.info, nullptr);
    auto* owner = engine::GameObject::Create("owner");
    owned.info->Retain(owner);
    owned.info->Retain(owner);
    EXPECT_EQ(owned.info->UpdateReference(), 1) << "an owner is counted once";
    EXPECT_THROW(owned.info->Retain(nullptr), std::invalid_argument);
    // Beyond the 5 s life time, so from here on only counts and owners can keep a bundle.
    Seconds(6.0);
    m->UnloadUnusedBundle(false);
    EXPECT_EQ(m->loadedBundles().size(), 3u) << "an owner keeps the panel, the panel its dependencies";
    // Destroying the owner is enough; no release call is made for it.
    engine::DestroyImmediate(owner);
    m->UnloadUnusedBundle(false);
    EXPECT_EQ(m->loadedBundles().size(), 2u) << "common is preloaded";
    m->ReleaseAssetBundle("Assets/UI/Common/a.txt");
    m->UnloadUnusedBundle(false);
    // Once the pin on common.ab is gone it is removed too, and the shader bundle is the one left.
    EXPECT_EQ(m->loadedBundles().size(), 1u);
}

TEST_F(AssetBundleManagerTest, ADownloadedReplacementReleasesTheBundleByName) {
    WriteAll(kHall);
    auto* m = Start();
    Answer a;
    m->Load("Assets/UI/Common/a.txt", Into(a));
    FramesUntil([&] { return a.calls > 0; });
    ASSERT_TRUE(m->loadedBundles().count("common.ab"));
    auto& hook = AssetBundleRemoteManager::RemoveBundleHook();
    ASSERT_TRUE(hook);
    // The hook takes a bundle name, not an asset path, and acts at once: no time has passed, so
    // the life time plays no part.
    hook("common.ab");
    EXPECT_FALSE(m->loadedBundles().count("common.ab"));
    EXPECT_EQ(m->loadedBundles().at("shared.shader.ab")->refCount, 1) << "the dependency count went with it";
}

TEST_F(AssetBundleManagerTest, ADependencyCycleInTheManifestDoesNotHang) {
    std::vector<Bundle> bundles = {
        {"x.ab", {"Assets/X/x.txt"}, {"y.ab"}},
        {"y.ab", {"Assets/Y/y.txt"}, {"x.ab", "y.ab"}},
    };
    WriteAll(bundles);
    auto* m = Start();
    Answer a;
    m->Load("Assets/X/x.txt", Into(a));
    // The frame limit turns a deadlock between the two loaders into a failed call count.
    FramesUntil([&] { return a.calls > 0; });
    ASSERT_EQ(a.calls, 1);
    EXPECT_NE(a.info, nullptr);
    EXPECT_FALSE(m->isCurrentLoading());
}

TEST_F(AssetBundleManagerTest, BundlesAreLookedForRemoteThenUnpackedThenInThePackage) {
    AssetBundlePathResolver r;
    const std::string persist = engine::Application::persistentDataPath();
    const std::string jar = "jar:file://" + engine::Application::dataPath() + "!/assets/" + Configs::osDir + "/assetbundles/";
    fs::create_directories(persist + "/remoteRes");
    // both.ab exists in two places so that the order is visible; only the returned path is
    // compared, not the content.
    std::ofstream(persist + "/remoteRes/both.ab") << "r";
    std::ofstream(folder_ / "both.ab") << "u";
    std::ofstream(folder_ / "unpacked.ab") << "u";
    struct Case {
        std::string name, expected;
    } cases[] = {
        {"both.ab", persist + "/remoteRes/both.ab"},
        {"unpacked.ab", folder_.string() + "/unpacked.ab"},
        {"packaged.ab", jar + "packaged.ab"},
        {"", folder_.string() + "/"},
        {"../x.ab", ""},
        {"/etc/passwd", ""},
        {"a/../../x.ab", ""},
        {"a\\..\\x.ab", ""},
    };
    // packaged.ab exists nowhere, yet it gets the package path: the last place is returned without
    // being checked. Names that climb out of the folder or start at the root give an empty path,
    // also when written with backslashes, and an empty name gives the folder itself.
    for (const auto& c : cases) EXPECT_EQ(r.GetBundleSourceFile(c.name), c.expected) << c.name;
}

TEST_F(AssetBundleManagerTest, ABundleInsideTheAppPackageLoads) {
    // Nothing is written to the unpacked folder, so both the manifest and the bundles have to come
    // from the package.
    const fs::path packaged = fs::path(engine::Application::dataPath()) / "assets" / Configs::osDir / "assetbundles";
    for (const auto& b : kHall) WriteBundle(packaged, b);
    std::ofstream(packaged / "dep.all", std::ios::binary) << TextManifest(kHall);
    auto* m = Start();
    Answer a;
    m->Load("Assets/UI/Panel/panel.txt", Into(a));
    FramesUntil([&] { return a.calls > 0; });
    ASSERT_NE(a.info, nullptr);
    EXPECT_EQ(a.text, "Assets/UI/Panel/panel.txt");
}

TEST_F(AssetBundleManagerTest, NamesConvertAsTheContentBuildWritesThem) {
    // Letters become lower case, both kinds of slash become dots, and the space becomes an
    // underscore.
    EXPECT_EQ(AssetBundleManager::ConvertToABName("Assets/UI\\My Panel.prefab"), "assets.ui.my_panel.prefab");
    AssetBundlePathResolver r;
    // The way back turns dots into slashes except for the last, which stays as the extension's
    // dot; a name without a dot is returned unchanged.
    EXPECT_EQ(r.GetEditorModePath("assets.ui.panel.ab"), "assets/ui/panel.ab");
    EXPECT_EQ(r.GetEditorModePath("noext"), "noext");
}

// The scripts load by full path and get the bundle's record; a record they hold stays readable
// after its bundle is released, instead of pointing at freed memory.
TEST_F(AssetBundleManagerTest, ScriptsLoadByPathAndMayKeepTheRecords) {
    WriteAll(kHall);
    auto* m = Start();
    engine::LuaState lua;
    PublishAssetBundleLuaBindings(lua);
    // The table got is global, so the later chunks can read it. Handlers store false instead of
    // nil, because assigning nil to a Lua field leaves it absent and an answer could not be told
    // from no answer.
    lua.DoString(R"(
        got = {}
        local m = AssetBundleManager.Instance()
        -- The one record of a bundle: its ResName is the path of the request being answered.
        local function into(key)
            return function(info)
                got[key] = info or false
                got[key .. "Path"] = info and info.ResName
            end
        end
        got.loader = m:Load("Assets/UI/Common/a.txt", into("a"))
        got.same = m:Load("Assets/UI/Common/b.txt", 5, into("b"))
        m:Load("Assets/Not/listed.txt", into("unknown"))
        got.name = m:GetBundleName("Assets/UI/Panel/panel.txt")
        got.none = m:GetBundleName("Assets/Not/listed.txt")
    )");
    // Waits for both handlers, since each script answer may arrive in a later frame.
    FramesUntil([&] { return lua.DoString("return got.a ~= nil and got.b ~= nil")[0] == engine::Value(true); });
    auto v = lua.DoString(R"(
        local m = AssetBundleManager.Instance()
        return got.loader.bundleName, got.same.prority, got.loader.isComplete, got.aPath, got.bPath,
               got.a.bundleName, got.unknown, got.name, tostring(got.none), m.isCurrentLoading,
               AssetBundleManager.ConvertToABName("Assets/UI/My Panel.prefab"),
               pcall(function() got.a:Retain(nil) end)
    )");
    // Eleven single values and then the two results of pcall; being last in the return list, it
    // contributes both its status and its message.
    ASSERT_GE(v.size(), 13u);
    EXPECT_EQ(v[0].ToString(), "common.ab");
    // 5 was given with the second request but is read through the shared loader.
    EXPECT_EQ(v[1].AsDouble(), 5);
    EXPECT_EQ(v[2], engine::Value(true));
    EXPECT_EQ(v[3].ToString(), "Assets/UI/Common/a.txt") << "each handler sees its own path";
    EXPECT_EQ(v[4].ToString(), "Assets/UI/Common/b.txt");
    EXPECT_EQ(v[5].ToString(), "common.ab");
    EXPECT_EQ(v[6], engine::Value(false)) << "an unknown path is answered with nil";
    EXPECT_EQ(v[7].ToString(), "panel.ab");
    EXPECT_EQ(v[8].ToString(), "nil");
    EXPECT_EQ(v[9], engine::Value(false));
    EXPECT_EQ(v[10].ToString(), "assets.ui.my_panel.prefab");
    EXPECT_EQ(v[11], engine::Value(false));
    // The exception that Retain throws for a missing owner arrives in the script as an ordinary
    // Lua error that pcall can catch.
    EXPECT_NE(v[12].ToString().find("Please set the user!"), std::string::npos) << v[12].ToString();

    // The record is taken before the removal. RemoveBundle is given an asset path here, and the
    // bundle behind it is the one released.
    lua.DoString(R"(
        local m = AssetBundleManager.Instance()
        got.held = m:GetBundleInfo("Assets/UI/Common/a.txt")
        m:RemoveBundle("Assets/UI/Common/a.txt")
    )");
    EXPECT_FALSE(m->loadedBundles().count("common.ab"));
    // The two extra fields are read just to touch the held record after its release; only the name
    // has a fixed expected value.
    v = lua.DoString("return got.held.bundleName, got.held.isReady, got.held.refCount");
    EXPECT_EQ(v[0].ToString(), "common.ab");
}

}  // namespace
}  // namespace services
