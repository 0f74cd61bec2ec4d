// The Lua host: its two loaders, the start, restart and close of the state, the sample hall
// scripts, the enumerator over Lua iterators.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "platform/testing/EngineTest.h"
#include "services/config/Configs.h"
#include "services/lua/LuaBindings.h"
#include "services/lua/LuaConst.h"
#include "services/lua/LuaIEnumerator.h"
#include "services/lua/LuaLoader.h"
#include "services/lua/LuaManager.h"
#include "services/lua/LuaResLoader.h"
#include "services/lua/LuaScriptSource.h"
#include "services/tests/SampleHallPackage.h"

namespace services {
namespace {

namespace fs = std::filesystem;
// No slash at the end: StartDirectory adds one for the search path, while StartPackage hands the
// folder over as it stands.
const std::string kHallLua = std::string(CLIENT_CONTENT_DIR) + "/packages/MjPackage/Assets/Lua";

// Makes the parent folders first, because an ofstream creates a file but no folders and would fail
// without a word. Binary mode keeps the bytes as given, and the temporary stream is flushed and
// closed at the end of its statement, so a test can read the file straight after.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A package in memory: asset path -> (bytes, verified).
class FakePackage : public LuaScriptSource {
public:
    std::vector<std::pair<std::string, std::string>> assets;
    // The key alone marks an asset: IsVerified counts entries and does not look at the bool, so an
    // entry holding false would also make its asset unverified.
    std::map<std::string, bool> unverified;
    // Answers for the tag "lua" only; under another tag the package looks empty.
    std::vector<std::string> AssetPaths(const std::string& tag) override {
        std::vector<std::string> out;
        if (tag == "lua")
            for (auto& [path, bytes] : assets) out.push_back(path);
        return out;
    }
    // The match is exact, case included, so a loader that lower-cases its keys must come back with
    // the path as AssetPaths listed it. An asset with no bytes gives an empty string, which
    // differs from the nullopt of an unknown path.
    std::optional<std::string> ReadAsset(const std::string& path) override {
        for (auto& [p, bytes] : assets)
            if (p == path) return bytes;
        return std::nullopt;
    }
    bool IsVerified(const std::string& path) override { return !unverified.count(path); }
};

// An empty component, since InitLuaManager needs one to work on. Coroutines started by scripts
// depend on it too, see LuaRoutinesRunOnTheLoadingComponent.
class Host : public engine::MonoBehaviour {
    ENGINE_COMPONENT(Host, "LuaHostTestHost")
};

// The manager, the installed script source and Configs are shared by the whole process, so a test
// sees whatever the one before it left. The helpers below therefore set the play mode on each
// start, and TearDown puts everything back.
class LuaHostTest : public engine::testing::EngineTest {
protected:
    // The base goes first, as the game object needs a running engine. The fixture does not delete
    // host_.
    void SetUp() override {
        EngineTest::SetUp();
        host_ = engine::GameObject::Create("loading")->AddComponent<Host>();
    }
    // The order counts: the Lua state is closed while the engine still runs, then the singleton,
    // the source and the settings go, and the base ends last. Close also runs after tests that
    // closed the state themselves or had a failed start, so it has to accept a manager without a
    // state.
    void TearDown() override {
        LuaManager::Instance()->Close();
        LuaManager::DestorySingle();
        LuaScriptSource::Install(nullptr);
        Configs::Reset();
        EngineTest::TearDown();
    }
    // Directory mode on the sample scripts.
    LuaManager& StartDirectory(bool isbuild = false) {
        // The play mode must be set before InitLuaManager, which picks the loader by it: 0 gives
        // the directory loader (beZip() false), 2 the package loader (beZip() true).
        Configs::resPlayMode = 0;
        auto& m = *LuaManager::Instance();
        m.InitLuaManager(host_, kHallLua + "/", isbuild);
        return m;
    }
    // Package mode on the sample scripts as package assets.
    LuaManager& StartPackage() {
        Configs::resPlayMode = 2;
        // The source has to be in place before the start, because InitLuaManager already runs
        // LuaInit from it. The prefix gives the assets a Lua folder in their path; without one,
        // KeyOf answers an empty key. The search path stays empty here, as no folder is searched.
        LuaScriptSource::Install(std::make_shared<FolderScriptSource>(kHallLua, "Assets/Lua/"));
        auto& m = *LuaManager::Instance();
        m.InitLuaManager(host_, "", false);
        return m;
    }
    // The error text of a start; empty when it started.
    std::string StartError(const std::string& findpath) {
        // Turns a throwing start into text the tests can search. Only a std::exception is caught;
        // anything else would end the test as an unexpected exception.
        try {
            LuaManager::Instance()->InitLuaManager(host_, findpath, false);
        } catch (const std::exception& e) {
            EXPECT_FALSE(LuaManager::Instance()->lua);  // a failed start leaves no half-made state
            return e.what();
        }
        return {};
    }
    // ... in package mode on these assets.
    std::string PackageStartError(std::vector<std::pair<std::string, std::string>> assets) {
        auto pkg = std::make_shared<FakePackage>();
        pkg->assets = std::move(assets);
        LuaScriptSource::Install(pkg);
        Configs::resPlayMode = 2;
        return StartError("");
    }
    // ... in directory mode on these files (names below the search folder root()/scripts).
    std::string DirectoryStartError(const std::vector<std::pair<std::string, std::string>>& files) {
        // The files must exist before the start, which runs LuaInit at once. The search folder is
        // passed without a trailing slash here and with one in StartDirectory, so the manager has
        // to take both forms.
        for (auto& [name, text] : files) Write(root() / "scripts" / name, text);
        Configs::resPlayMode = 0;
        return StartError((root() / "scripts").string());
    }
    // Gives the first result of a chunk, or nil when the chunk returns nothing, so that r[0] is
    // not read from an empty list. Further results are lost; a script that wants the second one
    // has to select it. The state must be open.
    static engine::Value Eval(LuaManager& m, const std::string& code) {
        auto r = m.lua->DoString(code);
        return r.empty() ? engine::Value() : r[0];
    }
    Host* host_ = nullptr;
};

// Three rules meet in these rows. For "Assets/Lua/UI/Lua/Main.lua.bytes" the cut falls after the
// first Lua folder, leaving "UI/Lua/Main.lua.bytes"; then the ending ".bytes" goes and the rest is
// lower-cased to "ui/lua/main.lua". In "a.bytes.lua.bytes" just the last ".bytes" is removed. A
// path without a Lua folder has no key and gives an empty text.
TEST(LuaLoaderKeys, KeyIsTheLowerCasePathAfterTheFirstLuaFolderUpToTheLastBytes) {
    struct Case {
        const char* path;
        const char* key;
    } cases[] = {
        {"Assets/AssetsMJ/Lua/Data/GameData.lua.bytes", "data/gamedata.lua"},
        {"Assets/Lua/UI/Lua/Main.lua.bytes", "ui/lua/main.lua"},
        {"Assets/Lua/a.bytes.lua.bytes", "a.bytes.lua"},
        {"Assets/Lua/Plain.lua", "plain.lua"},
        {"Assets/Scripts/Main.lua.bytes", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LuaLoader::KeyOf(c.path), c.key) << c.path;
}

TEST(LuaLoaderKeys, NamesFindTheirAssetInAnyCaseWithOrWithoutLua) {
    auto pkg = std::make_shared<FakePackage>();
    pkg->assets = {{"Assets/AssetsMJ/Lua/Data/GameData.lua.bytes", "return 1"}, {"Assets/AssetsMJ/Lua/Bad.lua.bytes", "x"}};
    pkg->unverified["Assets/AssetsMJ/Lua/Bad.lua.bytes"] = true;
    LuaLoader loader(pkg);
    EXPECT_TRUE(loader.beZip());
    // Builds the index from key to asset path that ReadFile searches. The count of 2 includes the
    // unverified script: being indexed says nothing about trust, which is checked when the script
    // is read.
    loader.SetLuaBundle();
    EXPECT_EQ(loader.assetsKey.size(), 2u);
    // All four spellings come down to the key "data/gamedata.lua": the name is lower-cased, and
    // ".lua" is added where it is absent.
    for (const char* name : {"Data/GameData", "data/gamedata.lua", "DATA/GAMEDATA.LUA", "Data/GameData.lua"})
        EXPECT_EQ(loader.ReadFile(name), "return 1") << name;
    // An unknown name and an unverified script fail with different types. std::out_of_range is a
    // logic_error, not a runtime_error, so neither check could pass on the other's exception.
    EXPECT_THROW(loader.ReadFile("Data/Other"), std::out_of_range);
    // A script its package does not vouch for never reaches the state.
    EXPECT_THROW(loader.ReadFile("Bad"), std::runtime_error);
}

// Both paths shorten to "main.lua", one from "Main" and one from "main". Keeping either would make
// the script that runs depend on the listing order, so the index refuses both.
TEST(LuaLoaderKeys, TwoAssetsWithOneKeyFailTheBuild) {
    auto pkg = std::make_shared<FakePackage>();
    pkg->assets = {{"Assets/A/Lua/Main.lua.bytes", "a"}, {"Assets/B/Lua/main.lua.bytes", "b"}};
    LuaLoader loader(pkg);
    try {
        loader.SetLuaBundle();
        // FAIL() records the failure and returns from the test, so the handler below sees only
        // what SetLuaBundle threw.
        FAIL();
    } catch (const std::runtime_error& e) {
        // The message has to hold both full paths, since the shared key alone would not tell which
        // two assets clash.
        const std::string what = e.what();
        EXPECT_NE(what.find("Assets/A/Lua/Main.lua.bytes"), std::string::npos) << what;
        EXPECT_NE(what.find("Assets/B/Lua/main.lua.bytes"), std::string::npos) << what;
    }
}

// Every folder's bindings reach a new state through the hub, under the names scripts call.
TEST_F(LuaHostTest, TheHubPublishesEveryFoldersBindings) {
    // A bare state without LuaManager or scripts, so that the names found below can come from
    // PublishLuaBindings alone.
    engine::LuaState lua;
    PublishLuaBindings(lua);
    const char* functions[] = {
        "engine.Debug.Log", "engine.Time.frameCount", "Notification.Listen", "Notification.Trigger",
        "SocketConnect.Instance", "HeartBeat.Instance", "JsonRequestData.SendMsgStr", "AccountData.getToken",
        "Configs.SetStrClientId", "LuaManager.Instance", "GameInterface.Instance", "CommonInterfaceToLua.LoadAssetBundle",
        "SDKManager.Instance", "NativeManager.Instance", "GaManager.SendTecLog", "GPS.Instance", "Util.md5",
    };
    // A missing function gives "nil" and a readable mismatch. A missing table raises a Lua error
    // instead, as indexing nil is not allowed.
    for (const char* name : functions)
        EXPECT_EQ(lua.DoString(std::string("return type(") + name + ")")[0], "function") << name;
    // Lua's getmetatable returns the __metatable field when there is one. "locked" thus shows that
    // the class is there and that scripts can neither fetch nor replace its metatable.
    const char* classes[] = {"AssetHandle", "MjConfigs", "LuaUIBase", "BridgeUIBase"};
    for (const char* name : classes)
        EXPECT_EQ(lua.DoString(std::string("return getmetatable(") + name + ")")[0], "locked") << name;
}

TEST_F(LuaHostTest, DirectoryModeReadsDownloadsFirstThenInAppResourcesThenTheSearchFolders) {
    LuaResLoader loader;
    EXPECT_FALSE(loader.beZip());
    const fs::path search = root() / "search";
    loader.AddSearchPath(search.string());
    // Each name is placed so that its text tells which root answered: a.lua lies in the download
    // and in-app folders, b.lua in the in-app and search folders, c.lua and Sub/d.lua in the
    // search folder alone.
    Write(fs::path(LuaConst::luaResDir()) / "a.lua", "downloaded a");
    Write(fs::path(engine::Application::dataPath()) / "Resources/Lua/a.lua", "in-app a");
    Write(fs::path(engine::Application::dataPath()) / "Resources/Lua/b.lua", "in-app b");
    Write(search / "b.lua", "search b");
    Write(search / "c.lua", "search c");
    Write(search / "Sub/d.lua", "search d");
    // "a" gives the downloaded text although an in-app copy exists, and "b" the in-app one
    // although the search folder has it too. "e" lies nowhere and gives nullopt, where the package
    // loader throws for an unknown name.
    struct Case {
        const char* name;
        std::optional<std::string> bytes;
    } cases[] = {
        {"a", "downloaded a"}, {"a.lua", "downloaded a"}, {"b", "in-app b"}, {"c.lua", "search c"},
        {"Sub/d", "search d"}, {"e", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(loader.ReadFile(c.name), c.bytes) << c.name;
    // An absolute path is read as it is, without going through the roots.
    const std::string rooted = (search / "c.lua").string();
    EXPECT_EQ(loader.ReadFile(rooted), "search c");
}

TEST_F(LuaHostTest, FindFileErrorListsEveryPlaceWithTheName) {
    LuaResLoader loader;
    loader.AddSearchPath("/x/?.lua");
    loader.AddSearchPath("/y/?.lua");
    const std::string res = LuaConst::luaResDir();
    // The name loses its ".lua" before it replaces the "?", so "a/b.lua" in "/x/?.lua" becomes
    // "/x/a/b.lua" and not "/x/a/b.lua.lua". The message lists the search paths first and the
    // download folder last, which is not the order in which files are read.
    EXPECT_EQ(loader.FindFileError("a/b.lua"), "\n\tno file '/x/a/b.lua'\n\tno file '/y/a/b.lua'\n\tno file './Resources/a/b.lua'"
                                               "\n\tno file '" + res + "/a/b.lua'");
    // An absolute name has no list of places to show and comes back unchanged.
    EXPECT_EQ(loader.FindFileError("/abs/x.lua"), "/abs/x.lua");
}

TEST_F(LuaHostTest, StartRunsLuaInitAndCachesTheLifecycleFunctionsInBothModes) {
    // Both modes share one set of checks, so the two loaders must lead to the same running hall.
    // The Close at the end of a round is needed for the next round to begin with a new state.
    for (bool package : {false, true}) {
        auto& m = package ? StartPackage() : StartDirectory();
        ASSERT_TRUE(m.lua);
        EXPECT_EQ(m.loader->beZip(), package);
        for (auto* f : {&LuaManager::funcAwake, &LuaManager::funcStart, &LuaManager::funcEnable, &LuaManager::funcUpdate,
                        &LuaManager::funcDisable, &LuaManager::funcDestroy, &LuaManager::funcSetParam,
                        &LuaManager::funcFixUpdate})
            EXPECT_TRUE(f->isFunction()) << package;
        // The sample's LuaInit counts its runs in this global. It is 1 in the second round too,
        // which shows that nothing was carried over from the first state.
        EXPECT_EQ(Eval(m, "return HallStarts"), 1);
        EXPECT_EQ(m.GetAddPlayMode(), "0");
        // The native modules come without files.
        EXPECT_EQ(Eval(m, "return require('cjson').encode({a = 1})"), "{\"a\":1}");
        // The safe variant of cjson returns nil and a message where the plain one raises an error;
        // select(2, ...) picks that message for the unfinished "{".
        EXPECT_EQ(Eval(m, "return select(2, require('cjson.safe').decode('{'))") .isString(), true);
        EXPECT_EQ(Eval(m, "return type(require('socket.core').gettime())"), "number");
        EXPECT_EQ(Eval(m, "return type(require('mime.core').b64)"), "function");
        m.Close();
    }
}

TEST_F(LuaHostTest, StartLuaRerunsLuaInitOnTheSameState) {
    auto& m = StartDirectory();
    // The identity is taken before the rerun, because a check for a function alone would also pass
    // on a newly made copy.
    const void* before = LuaManager::funcAwake.identity();
    m.StartLua();
    // The count goes from 1 to 2 only if the globals survived, so the second run used the same
    // state.
    EXPECT_EQ(Eval(m, "return HallStarts"), 2);
    EXPECT_TRUE(LuaManager::funcAwake.isFunction());
    EXPECT_EQ(LuaManager::funcAwake.identity(), before);  // LuaUIManager kept its functions
}

TEST_F(LuaHostTest, CloseNullsEveryReferenceAndASecondStartWorks) {
    auto& m = StartDirectory();
    // These two calls make the manager look up the scripts' bind and iterator functions, so that
    // Close has those references to drop as well. No script "Missing/View" is needed for a bind to
    // give a table.
    engine::LuaRef window = m.BindLua(engine::Value("window"), "Missing/View", engine::Value(1), engine::Value());
    EXPECT_TRUE(m.IsLuaIEnumerator(engine::LuaRef::FromValue(Eval(m, "return System.ListIterator({})"))));
    // A copy made outside the manager: Close clears the manager's own references but cannot reach
    // this one.
    engine::LuaRef awake = LuaManager::funcAwake;
    m.Close();
    EXPECT_FALSE(m.lua);
    for (auto* f : {&LuaManager::funcAwake, &LuaManager::funcStart, &LuaManager::funcEnable, &LuaManager::funcUpdate,
                    &LuaManager::funcDisable, &LuaManager::funcDestroy, &LuaManager::funcSetParam,
                    &LuaManager::funcFixUpdate})
        EXPECT_FALSE(f->valid());
    // A reference kept from the old state fails clearly.
    EXPECT_THROW(awake.Call(), engine::LuaError);
    EXPECT_THROW(window.Get("window"), engine::LuaError);
    m.LuaGC();  // without a state: nothing
    // "print" exists in a Lua state, so the null comes from the state being closed and not from an
    // unknown name.
    EXPECT_EQ(m.CallFunction("print", {}), nullptr);

    // The reference m still holds, as Close ends the state but not the singleton. A count of 1
    // shows a new state, and the bind works only if its function is looked up again there.
    StartDirectory();
    EXPECT_EQ(Eval(m, "return HallStarts"), 1);
    engine::LuaRef again = m.BindLua(engine::Value("w2"), "Missing/View", engine::Value(), engine::Value());
    EXPECT_EQ(again.GetValue("window"), engine::Value("w2"));
}

// With isbuild set the start ends after the class loader: LuaInit does not run, so HallStarts
// stays nil and no lifecycle function is cached.
TEST_F(LuaHostTest, BuildModeRunsClassloaderOnly) {
    auto& m = StartDirectory(true);
    EXPECT_EQ(Eval(m, "return ClassloaderRan"), true);
    EXPECT_TRUE(Eval(m, "return HallStarts").isNil());
    EXPECT_FALSE(LuaManager::funcAwake.valid());
}

TEST_F(LuaHostTest, ScriptErrorsReachTheCallerWithTheirTraceback) {
    // The error arises two levels down, in a module that LuaInit requires, and must still come out
    // of InitLuaManager. The name "explode" can appear only if the traceback is taken while the
    // Lua stack still stands; once the call has unwound, the frame is gone.
    const std::string what = DirectoryStartError(
        {{"LuaInit.lua", "require('Broken')"}, {"Broken.lua", "local function explode() error('broken script') end\nexplode()"}});
    EXPECT_NE(what.find("Broken:1: broken script"), std::string::npos) << what;
    EXPECT_NE(what.find("stack traceback"), std::string::npos) << what;
    EXPECT_NE(what.find("explode"), std::string::npos) << what;
}

TEST_F(LuaHostTest, MissingModulesNameEveryPlaceAndPackageMissesAreKeyErrors) {
    // In directory mode the miss ends in Lua's own "module not found" text with the places tried:
    // the search folder and ./Resources.
    std::string what = DirectoryStartError({{"LuaInit.lua", "require('Nowhere')"}});
    EXPECT_NE(what.find("module 'Nowhere' not found"), std::string::npos) << what;
    EXPECT_NE(what.find("no file '" + (root() / "scripts" / "Nowhere.lua").string() + "'"), std::string::npos) << what;
    EXPECT_NE(what.find("no file './Resources/Nowhere.lua'"), std::string::npos) << what;
    // In package mode there are no places to list. The message names the key instead, here
    // "Nowhere" lower-cased with ".lua" added.
    what = PackageStartError({{"Assets/Lua/LuaInit.lua.bytes", "require('Nowhere')"}});
    EXPECT_NE(what.find("no script for the key 'nowhere.lua'"), std::string::npos) << what;
}

TEST_F(LuaHostTest, ADuplicateKeyStopsTheStart) {
    // Both scripts are empty and would run without error, so the failure can only come from
    // building the index.
    const std::string what = PackageStartError({{"Assets/A/Lua/LuaInit.lua.bytes", ""}, {"Assets/B/Lua/luainit.lua.bytes", ""}});
    EXPECT_NE(what.find("duplicate key 'luainit.lua'"), std::string::npos) << what;
}

TEST_F(LuaHostTest, PackageScriptsAreTextOnly) {
    // A separate state makes the bytecode at run time, so it fits the Lua library the test is
    // linked with. Without the text-only rule the chunk would therefore load and the start would
    // succeed.
    engine::LuaState probe;
    const std::string bytecode = probe.DoString("return string.dump(function() return 1 end)")[0].AsString();
    const std::string what =
        PackageStartError({{"Assets/Lua/LuaInit.lua.bytes", "require('Compiled')"}, {"Assets/Lua/Compiled.lua.bytes", bytecode}});
    // The word comes from Lua's refusal to load a binary chunk in text mode.
    EXPECT_NE(what.find("binary"), std::string::npos) << what;
}

TEST_F(LuaHostTest, AScriptItsPackageDoesNotVouchForNeverRuns) {
    // Built by hand, because PackageStartError has no way to mark an asset as unverified. The
    // marked script is LuaInit itself, so the start fails at its first read.
    auto pkg = std::make_shared<FakePackage>();
    pkg->assets = {{"Assets/Lua/LuaInit.lua.bytes", "Ran = true"}};
    pkg->unverified["Assets/Lua/LuaInit.lua.bytes"] = true;
    LuaScriptSource::Install(pkg);
    Configs::resPlayMode = 2;
    EXPECT_NE(StartError("").find("did not match its manifest's digest"), std::string::npos);
}

TEST_F(LuaHostTest, CallFunctionAnswersNullForUnknownNamesAndResultsOtherwise) {
    auto& m = StartDirectory();
    m.lua->DoString("Calc = { add = function(a, b) return a + b, 'sum' end }");
    // The dotted name is followed through the tables, first Calc and then add. Both results come
    // back, 2 + 3 = 5 and the text, where Eval would keep the first alone.
    auto r = m.CallFunction("Calc.add", {2, 3});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (engine::Args{5, "sum"}));
    EXPECT_EQ(m.CallFunction("Calc.nothing", {}), nullptr);
}

TEST_F(LuaHostTest, BindAndIteratorChecksFailWhileTheScriptsLackTheirFunctions) {
    auto& m = StartDirectory();
    // The functions are removed after the start, so the checks hold only if the manager looks them
    // up at first use and not during the start.
    m.lua->DoString("engine.bind = nil; System.IsIEnumerator = nil");
    EXPECT_THROW(m.BindLua({}, "X", {}, {}), std::logic_error);
    // The argument is a table of the live state, so the exception is due to the missing checker
    // and not to a bad reference.
    EXPECT_THROW(m.IsLuaIEnumerator(m.lua->NewTable()), std::logic_error);
    // The lookup is tried again on the next call.
    m.lua->DoString("function engine.bind() return { bound = true } end");
    EXPECT_EQ(m.BindLua({}, "X", {}, {}).GetValue("bound"), true);
}

TEST_F(LuaHostTest, EnumeratorWalksALuaIteratorAndNestedOnes) {
    auto& m = StartDirectory();
    // The inner iterator is an element of the outer list, between a number and a text, so one walk
    // meets plain values before and after a nested one.
    engine::LuaRef outer = engine::LuaRef::FromValue(
        Eval(m, "inner = System.ListIterator({'x'}); return System.ListIterator({1, inner, 'two'})"));
    auto e = LuaIEnumerator::Create(outer);
    EXPECT_EQ(LuaIEnumerator::Create(outer), e);  // one enumerator per table
    std::vector<std::string> seen;
    // MoveNext must come before each Current, as the enumerator starts in front of the first
    // element. Current either carries a plain value or sets nested, and a nested walk is driven
    // here by the caller to its end before the outer one goes on.
    while (e->MoveNext()) {
        auto cur = e->Current();
        if (cur.nested) {
            // The nested enumerator is the registered one for its table, so asking for it again
            // gives the same object and not a second walk over the same iterator.
            EXPECT_EQ(LuaIEnumerator::Create(cur.nested->table()), cur.nested);
            while (cur.nested->MoveNext()) seen.push_back("[" + cur.nested->Current().value.ToString() + "]");
        } else {
            seen.push_back(cur.value.ToString());
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "[x]", "two"}));
    // A walk goes one way: Reset throws and does not rewind.
    EXPECT_THROW(e->Reset(), std::logic_error);
}

TEST_F(LuaHostTest, ScriptsCannotCloseTheirOwnState) {
    auto& m = StartDirectory();
    // Closing or restarting from inside a script would pull the state from under the Lua call that
    // is still running, so both calls raise an error and the state stays open.
    EXPECT_THROW(m.lua->DoString("LuaManager.Instance():Close()"), engine::LuaError);
    EXPECT_THROW(m.lua->DoString("LuaManager.Instance():StartLua()"), engine::LuaError);
    EXPECT_TRUE(m.lua);
    EXPECT_EQ(Eval(m, "return LuaManager.Instance():GetAddPlayMode()"), "0");
    // The cached functions are open to scripts for writing: nil set from Lua clears the C++
    // reference.
    m.lua->DoString("LuaManager.funcAwake = nil");
    EXPECT_FALSE(LuaManager::funcAwake.valid());
}

TEST_F(LuaHostTest, LuaRoutinesRunOnTheLoadingComponent) {
    auto& m = StartDirectory();
    // The routine runs to its first yield inside StartCoroutine, so ticks is 1 before a frame has
    // passed. Each later frame adds one, which makes 3 after two frames; the remaining frames show
    // that it has ended.
    m.lua->DoString("ticks = 0; StartCoroutine(function() for i = 1, 3 do ticks = ticks + 1; coroutine.yield() end end)");
    EXPECT_EQ(Eval(m, "return ticks"), 1);
    Frames(5);
    EXPECT_EQ(Eval(m, "return ticks"), 3);
}

TEST_F(LuaHostTest, TheHallPackageItselfServesTheScripts) {
    // The helper cannot call the fixture's Frames itself, so it gets it as a function. A fatal
    // failure inside the helper leaves only the helper, hence the check on the next line.
    testing::OpenSampleHallPackage(root() / "packed", [](int n) { Frames(n); });
    if (HasFatalFailure()) return;
    Configs::resPlayMode = 2;
    auto& m = *LuaManager::Instance();
    m.InitLuaManager(host_, "", false);  // no source installed: the hall package
    auto* loader = dynamic_cast<LuaLoader*>(m.loader.get());
    ASSERT_NE(loader, nullptr);
    // The packed assets end in ".lua" without ".bytes", which KeyOf accepts. Keys are lower case,
    // but the mapped path keeps its own case, as it is what the package is asked for.
    EXPECT_EQ(loader->assetsKey.at("data/gamedata.lua"), "Assets/Lua/Data/GameData.lua");
    EXPECT_EQ(loader->assetsKey.at("hall/hallview.lua"), "Assets/Lua/hall/HallView.lua");
    EXPECT_EQ(Eval(m, "return HallStarts"), 1);
    EXPECT_EQ(m.GetAddPlayMode(), "0");
    EXPECT_TRUE(LuaManager::funcSetParam.isFunction());
}

}  // namespace
}  // namespace services
