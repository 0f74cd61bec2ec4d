// The general utilities: conversions, MD5, reply routing keys, paths, confined files, and the
// debounced button with its click sound.
#include "framework/utils/Util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "framework/hooks/UtilServicesHook.h"
#include "framework/windows/ButtonListener.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/testing/EngineTest.h"
#include "platform/ui/Button.h"

namespace framework {
namespace {

namespace fs = std::filesystem;
using engine::Value;

// Tests share a config hook that UtilServicesHook holds outside the fixture, so SetUp installs it
// and TearDown removes it. Files are written under the persistent data path that the engine
// fixture provides.
class UtilTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // "osDir" becomes the folder name MJ_Android, which the bundle path test expects between
        // the root and the relative file name. Other keys read as empty text.
        UtilServicesHook::InstallConfig([](std::string_view key) { return key == "osDir" ? "MJ_Android" : ""; });
    }
    void TearDown() override {
        UtilServicesHook::InstallConfig(nullptr);
        EngineTest::TearDown();
    }
    std::string Persistent(const std::string& rest) const {
        return engine::Application::persistentDataPath() + "/" + rest;
    }
};

TEST_F(UtilTest, ConversionsRoundHalvesToEvenOnTheSinglePrecisionValue) {
    // A tie goes to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. Text may carry
    // surrounding spaces, an empty Value counts as 0 and true as 1.
    const std::pair<Value, int> ints[] = {{Value(2.5), 2}, {Value(3.5), 4}, {Value(-2.5), -2}, {Value(2.6), 3},
                                          {Value("42"), 42}, {Value(" -7 "), -7}, {Value(), 0}, {Value(true), 1}};
    for (const auto& [v, want] : ints) EXPECT_EQ(Util::Int(v), want) << v.ToString();
    // Text must be a whole number: "4.5" is refused, although the number 2.6 is rounded.
    for (const Value& bad : {Value("4.5"), Value("x"), Value("")}) EXPECT_THROW(Util::Int(bad), std::invalid_argument);
    // 3e9 is above the 32-bit maximum of 2147483647, so Int throws instead of wrapping. Long takes
    // such sizes, both as a number and as text.
    EXPECT_THROW(Util::Int(Value(3e9)), std::out_of_range);
    EXPECT_EQ(Util::Long(Value(5000000000.0)), 5000000000LL);
    EXPECT_EQ(Util::Long(Value("5000000001")), 5000000001LL);

    // Rounding is to two decimals, after narrowing to float. 2.125 is exact in binary, so it is a
    // true tie: 212.5 hundredths go to the even 212. 2.345 and 1.005 only look like ties, and
    // their nearest floats fall on opposite sides.
    const std::pair<Value, double> rounds[] = {{Value(2.345), 2.35},  // 2.345f lies above the half
                                               {Value(2.125), 2.12},  // exactly a half: to even
                                               {Value(1.005), 1.0},   // 1.005f lies below the half
                                               {Value("0.5"), 0.5}};
    for (const auto& [v, want] : rounds) {
        EXPECT_DOUBLE_EQ(Util::Round(v), want) << v.ToString();
        EXPECT_FLOAT_EQ(Util::Float(v), static_cast<float>(want)) << v.ToString();
    }
    // The integer overload excludes its upper bound, so (1, 3) yields 1 or 2, while the float
    // overload may return either end. Repeated draws make a stray bound likely to show up.
    for (int i = 0; i < 2000; ++i) {
        const int r = Util::Random(1, 3);
        ASSERT_TRUE(r == 1 || r == 2) << r;
        const float f = Util::Random(0.5f, 0.75f);
        ASSERT_TRUE(f >= 0.5f && f <= 0.75f) << f;
    }
    // With equal bounds the half-open range is empty, and the result is the lower bound, not an
    // error.
    EXPECT_EQ(Util::Random(5, 5), 5);
}

TEST_F(UtilTest, DigestsAndRoutingKeys) {
    const std::pair<const char*, const char*> md5s[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"363", "00411460f7c92d2124a67ea0f4cb5f85"},  // leading zero bytes kept
    };
    for (const auto& [in, want] : md5s) EXPECT_EQ(Util::md5(in), want) << in;
    EXPECT_EQ(Util::md5file(std::vector<uint8_t>{'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before md5file reads it.
    std::ofstream(Persistent("f.bin")) << "abc";
    EXPECT_EQ(Util::md5file(Persistent("f.bin")), "900150983cd24fb0d6963f7d28e17f72");
    // The message is part of what is checked, hence a catch block in place of EXPECT_THROW. rfind
    // with position 0 returns 0 only when the text starts with the prefix.
    try {
        Util::md5file(Persistent("missing.bin"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u) << e.what();
    }

    // The key is cmd, joined by an underscore to result.action when there is one. A missing
    // result, or a result without an action, leaves cmd alone.
    const std::pair<const char*, const char*> keys[] = {
        {R"({"cmd":"game","result":{"action":"CMM_enter_match"}})", "game_CMM_enter_match"},
        {R"({"cmd":"heart_beat"})", "heart_beat"},
        {R"({"cmd":"x","result":{"code":0}})", "x"},
    };
    for (const auto& [in, want] : keys) EXPECT_EQ(Util::GetCmdAction(nlohmann::json::parse(in)), want) << in;
    // Spaces are replaced one for one by the no-break space U+00A0, so the double space stays two
    // characters wide.
    EXPECT_EQ(Util::ReplaceSpace("a b  c"), "a\u00A0b\u00A0\u00A0c");
}

TEST_F(UtilTest, BundlePathsPreferTheDownloadedFile) {
    // Nothing has been downloaded yet, so the path falls back to the copy inside the application
    // package. The order matters: the same call after the file is created must give the persistent
    // path.
    EXPECT_EQ(Util::GetBundleFile("lua/a.txt"),
              "jar:file://" + engine::Application::dataPath() + "!/assets/MJ_Android/lua/a.txt");
    EXPECT_FALSE(Util::GetDownFile("").has_value());
    fs::create_directories(Persistent("MJ_Android/lua"));
    std::ofstream(Persistent("MJ_Android/lua/a.txt")) << "x";
    EXPECT_EQ(Util::GetBundleFile("lua/a.txt"), Persistent("MJ_Android/lua/a.txt"));
    EXPECT_EQ(Util::GetDownFile(""), Persistent("MJ_Android/"));
    // The original path keeps pointing into the package even though the download folder now
    // exists.
    EXPECT_EQ(Util::getOriginalPath(), "jar:file://" + engine::Application::dataPath() + "!/assets/MJ_Android");
}

// Saving and listing inside the app's folder come first, then the same calls on paths that lead
// out of it. Inside, a missing file is an error; outside, a read just gives empty text.
TEST_F(UtilTest, FileOperationsStayInTheAppsFoldersAndSavingNeverLosesTheFile) {
    const std::string p = Persistent("save/s.txt");
    EXPECT_TRUE(Util::EnsurePath(Persistent("save")));
    // The second save replaces the first: the file reads back as "x" plus a newline, with nothing
    // left of "old".
    Util::SaveFile(p, "old");
    Util::SaveFile(p, "x");
    EXPECT_EQ(Util::GetFileText(p), "x\n");
    EXPECT_EQ(Util::GetFiles(Persistent("save"), "*.txt", 0), std::vector<std::string>{p});
    EXPECT_EQ(fs::directory_iterator(Persistent("save"))->path().filename(), "s.txt");  // no temporary left
    // SaveFile doesn't create missing parent folders, so a caller needs EnsurePath first.
    EXPECT_THROW(Util::SaveFile(Persistent("no/such/dir/f.txt"), "x"), std::runtime_error);
    EXPECT_THROW(Util::GetFileText(Persistent("none.txt")), std::runtime_error);

    fs::create_directories(Persistent("tree/sub"));
    std::ofstream(Persistent("tree/a.json")) << R"({"k":"v","n":2})";
    std::ofstream(Persistent("tree/sub/b.json")) << "{}";
    std::ofstream(Persistent("tree/sub/c.txt")) << "";
    // The last argument selects the depth: 1 also descends into sub and finds a.json and b.json, 0
    // stays at the top level. In patterns, ? stands for one character.
    EXPECT_EQ(Util::GetFiles(Persistent("tree"), "*.json", 1).size(), 2u);
    EXPECT_EQ(Util::GetFiles(Persistent("tree"), "?.json", 0).size(), 1u);
    // Values come back as text, so the number 2 reads as "2". An absent key and an absent file
    // both give nullopt.
    EXPECT_EQ(Util::ReadjsonEditor(Persistent("tree/a.json"), std::string("k")), "v");
    EXPECT_EQ(Util::ReadjsonEditor(Persistent("tree/a.json"), std::string("n")), "2");
    EXPECT_EQ(Util::ReadjsonEditor(Persistent("tree/a.json"), std::string("z")), std::nullopt);
    EXPECT_EQ(Util::ReadjsonEditor(Persistent("tree/none.json"), std::string("k")), std::nullopt);

    // The link's path text lies inside the app's folder but its target doesn't, so comparing path
    // prefixes alone would accept link/passwd.
    fs::create_symlink("/etc", Persistent("link"));
    const std::string outside[] = {"/etc/passwd", Persistent("../../../etc/passwd"), "relative.txt",
                                   Persistent("link/passwd"), (fs::temp_directory_path() / "other.txt").string()};
    for (const auto& path : outside) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Util::IsAppPath(path));
        EXPECT_FALSE(Util::FileExists(path));
        EXPECT_EQ(Util::GetFileText(path), "");
        // A refused delete is silent, so callers get no signal that nothing was removed.
        EXPECT_NO_THROW(Util::FileDelete(path));
        EXPECT_TRUE(Util::GetFiles(path, "*", 0).empty());
    }
    // Deleting an allowed path must really work; otherwise a FileDelete that did nothing would
    // satisfy the loop above.
    Util::FileDelete(p);
    EXPECT_FALSE(Util::FileExists(p));
}

TEST_F(UtilTest, TheDebounceCountsFromTheEndOfTheLastActionAndTheSoundFollowsIt) {
    double now = 10.0;
    ButtonListener::SetClock([&] { return now; });
    std::vector<std::string> log;
    ButtonListener::SetClickSound([&](const std::string&) { log.push_back("sound"); });
    auto* a = engine::GameObject::Create("A");
    auto* b = engine::GameObject::Create("B");
    Util::AddButtonListener(a, [&] { log.push_back("a"); });
    Util::AddButtonListener(b, [&] { log.push_back("b"); now += 1.0; });  // an action of 1 s
    ASSERT_NE(a->GetComponent<engine::Button>(), nullptr);  // a button was added
    auto click = [](engine::GameObject* go) { go->GetComponent<engine::Button>()->onClick.Invoke(); };

    click(a);
    now += 0.15;
    click(b);  // 150 ms later on another button: ignored
    now += 0.10;
    click(b);  // 250 ms after the first: accepted, and takes 1 s
    now += 0.15;
    click(a);  // 150 ms after the end of that action: ignored
    now += 0.10;
    click(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "sound", "b", "sound", "a", "sound"}));

    log.clear();
    engine::PlayerPrefs::SetFloat(ButtonListener::kEffectsVolumeKey, 0);
    // A full second puts this click past the wait, so the missing sound comes from the volume and
    // not from an ignored click.
    now += 1;
    click(a);
    EXPECT_EQ(log, std::vector<std::string>{"a"});  // no sound at volume 0
    // A null object must be tolerated; the check is simply that the call returns.
    Util::AddButtonListener(nullptr, [&] { log.push_back("x"); });
}

// ShowUI activates the node at once with scale 0, grows it past full size to about 1.05, then
// settles at 1 and calls back. HideUI shrinks it to 0 and deactivates it at the end.
TEST_F(UtilTest, ShowAndHideAnimateTheScaleThenCallBack) {
    auto* node = engine::GameObject::Create("Panel");
    node->SetActive(false);
    std::vector<std::string> calls;
    Util::ShowUI(node->transform(), [&] { calls.push_back("shown"); });
    EXPECT_TRUE(node->activeSelf());
    EXPECT_FLOAT_EQ(node->transform()->localScale().x, 0);
    engine::Engine::Advance(0.2, 0.01f);
    EXPECT_NEAR(node->transform()->localScale().x, 1.05f, 0.02f);
    EXPECT_TRUE(calls.empty());
    engine::Engine::Advance(0.35, 0.01f);
    EXPECT_FLOAT_EQ(node->transform()->localScale().x, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"shown"});

    // The callback records the active state it sees, which proves that the node is deactivated
    // before the caller is told.
    Util::HideUI(node->transform(), [&] { calls.push_back(node->activeSelf() ? "hidden while active" : "hidden"); });
    engine::Engine::Advance(0.2, 0.01f);
    EXPECT_TRUE(node->activeSelf());
    engine::Engine::Advance(0.1, 0.01f);
    EXPECT_FALSE(node->activeSelf());
    EXPECT_FLOAT_EQ(node->transform()->localScale().x, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"shown", "hidden"}));
    Util::ShowUI(nullptr);
    Util::HideUI(nullptr);
}

TEST_F(UtilTest, CleaningRemoteResourcesDropsTheFolderAndReinitialisesEitherWay) {
    std::vector<std::string> forwards;
    // The hook records the operation names and returns an empty Value, so the order of the
    // forwarded calls can be compared.
    UtilServicesHook::InstallForwards([&](std::string_view op, const engine::Args&) {
        forwards.emplace_back(op);
        return engine::Value();
    });
    // With no remoteRes folder there is nothing to clear, and only the initialisation is
    // forwarded. Once the folder exists, ClearAll must come before it.
    Util::CleanRemoteRes();
    EXPECT_EQ(forwards, std::vector<std::string>{"RemoteBundleCheckInit"});
    forwards.clear();
    fs::create_directories(Persistent("remoteRes/a"));
    std::ofstream(Persistent("remoteRes/a/f")) << "x";
    Util::CleanRemoteRes();
    EXPECT_FALSE(fs::exists(Persistent("remoteRes")));
    EXPECT_EQ(forwards, (std::vector<std::string>{"ClearAll", "RemoteBundleCheckInit"}));
    // The hook refers to the local vector and TearDown resets only the config, so it has to be
    // removed here.
    UtilServicesHook::InstallForwards(nullptr);
}

}  // namespace
}  // namespace framework
