/*
 * Covers the preferences store, the dynamically typed Value and the log callbacks. The store tests
 * write, close and read again, so that results come from the file, and two of them run in a child
 * process because they change its user or its file size limit for good or for a time. The Value
 * tests pin down display text, numeric kinds, equality and the way object references turn nil.
 * Tests without a fixture reset the engine themselves when they create objects.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <type_traits>
#include <variant>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Value.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace engine;

// The base fixture supplies root() and points the data path at its "persistent" folder, which the
// tests below rely on.
class PlayerPrefsTest : public engine::testing::EngineTest {};

TEST_F(PlayerPrefsTest, TypedValuesSurviveReopening) {
    PlayerPrefs::SetInt("volume", 7);
    PlayerPrefs::SetFloat("music", 0.25f);
    PlayerPrefs::SetString("token", "a\0b");
    PlayerPrefs::SetString("name", "玩家");
    PlayerPrefs::Close();  // as after a crash: nothing but the file remains
    EXPECT_EQ(PlayerPrefs::GetInt("volume"), 7);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("music"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "玩家");
    EXPECT_TRUE(PlayerPrefs::HasKey("token"));
    // The wrong getter gives the default.
    EXPECT_EQ(PlayerPrefs::GetInt("music", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("volume", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 3), 3);
}

TEST_F(PlayerPrefsTest, DeleteAndOverwrite) {
    PlayerPrefs::SetInt("k", 1);
    // A key holds one value of one type, so storing text replaces the integer instead of standing
    // beside it.
    PlayerPrefs::SetString("k", "now text");
    EXPECT_EQ(PlayerPrefs::GetString("k"), "now text");
    PlayerPrefs::DeleteKey("k");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    // Closing makes the checks below reopen the file, so they show that DeleteAll was stored.
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, FollowsThePersistentPath) {
    const auto first = root() / "persistent";
    PlayerPrefs::SetInt("here", 1);
    EXPECT_EQ(PlayerPrefs::FilePath(), (first / "prefs.sqlite").string());
    auto other = root() / "other";
    // The store is not closed by hand in this test. Each change of path must make the next access
    // open the file of the new folder, with its own keys.
    Application::SetPersistentDataPath(other.string());
    EXPECT_EQ(PlayerPrefs::FilePath(), (other / "prefs.sqlite").string());
    EXPECT_FALSE(PlayerPrefs::HasKey("here"));
    PlayerPrefs::SetInt("there", 2);
    EXPECT_TRUE(std::filesystem::exists(other / "prefs.sqlite"));
    Application::SetPersistentDataPath(first.string());
    EXPECT_EQ(PlayerPrefs::GetInt("here"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("there"));
    Application::SetPersistentDataPath(other.string());
    EXPECT_EQ(PlayerPrefs::GetInt("there"), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("here"));
}

// A store this process may not write still gives its settings; writes fail naming the file.
// The checks run in a child that, when the tests run as root (who may write anything), gives
// up root first, so the file is truly out of its reach.
TEST_F(PlayerPrefsTest, ReadOnlyFileOpensForReading) {
    PlayerPrefs::SetInt("volume", 7);
    PlayerPrefs::SetString("name", "kept");
    // The child below is a fork, and an open database connection must not be carried across one.
    // Closing also makes the child open the file under the new permissions.
    PlayerPrefs::Close();
    const auto dir = root() / "persistent";
    namespace fs = std::filesystem;
    // The folder loses its write permission as well, since a database writes its journal beside
    // its file and could otherwise still create one.
    fs::permissions(dir / "prefs.sqlite", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string file = (dir / "prefs.sqlite").string();
    // The group is given up before the user, because without root the change of group would be
    // refused. The child reports through its exit code: 10 for a failed setup, 1 to 3 for reading,
    // 4 for a write that went through, 5 for an error without the file name, 6 for a changed
    // value. The first failure is kept. _Exit leaves without running the parent's cleanup a second
    // time.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(10);
            int code = 0;
            try {
                if (PlayerPrefs::GetInt("volume") != 7) code = 1;
                else if (PlayerPrefs::GetString("name") != "kept") code = 2;
            } catch (const std::exception& e) {
                // Goes to stderr, which the death test shows when the exit code or the expected
                // text does not match.
                std::fprintf(stderr, "read failed: %s\n", e.what());
                code = 3;
            }
            for (auto write : {+[] { PlayerPrefs::SetInt("volume", 8); }, +[] { PlayerPrefs::DeleteKey("name"); },
                               +[] { PlayerPrefs::DeleteAll(); }}) {
                // Each write has its own try, so a throw from one does not keep the next from
                // being checked. The plus sign turns the lambdas into function pointers, which
                // gives the list a single element type.
                try {
                    write();
                    if (!code) code = 4;
                } catch (const std::runtime_error& e) {
                    // The message must contain the full path, so that a user can tell which file
                    // could not be written.
                    if (std::string(e.what()).find(file) == std::string::npos && !code) code = 5;
                }
            }
            if (!code && PlayerPrefs::GetInt("volume") != 7) code = 6;
            PlayerPrefs::Save();
            PlayerPrefs::Close();
            std::fprintf(stderr, "result %d\n", code);
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "result 0");
    // Removing files needs write permission on their folder, not on the files, so giving it back
    // to the folder is enough for a cleanup.
    fs::permissions(dir, fs::perms::owner_all);
}

// A full disk: the store cannot set its file up for writing (no room for the journal's index).
// The settings already stored still read, a write fails naming the file, and once space is back
// the next write goes through. The child caps the size of the files it may write below what the
// journal's index needs.
TEST_F(PlayerPrefsTest, AFullDiskStillReadsAndWritesAgainOnceSpaceIsBack) {
    PlayerPrefs::SetInt("volume", 7);
    PlayerPrefs::SetString("name", "kept");
    PlayerPrefs::Close();
    const std::string file = PlayerPrefs::FilePath();
    // Has to lie above the size of the stored file, as asserted next, and below what setting up
    // for writing needs, or the write would succeed.
    constexpr rlim_t kCap = 16384;
    ASSERT_LT(std::filesystem::file_size(file), kCap);
    // SIGXFSZ is ignored because by default it kills the process; ignored, the oversized write
    // just returns an error. Only the soft limit is lowered, since a process may raise that again
    // up to the hard limit without privileges. All this happens in the child, so the parent's
    // limit stays as it was. The exit codes follow the scheme of the read-only test, with 7 and 8
    // added for the time after space is back.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit lim{};
            ::getrlimit(RLIMIT_FSIZE, &lim);
            rlimit capped = lim;
            capped.rlim_cur = kCap;
            if (::setrlimit(RLIMIT_FSIZE, &capped) != 0) std::_Exit(10);
            int code = 0;
            try {
                // This is the first access in the child, so the store is opened with the cap
                // already in force.
                if (PlayerPrefs::GetInt("volume") != 7) code = 1;
                else if (PlayerPrefs::GetString("name") != "kept") code = 2;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "read failed: %s\n", e.what());
                code = 3;
            }
            try {
                // Must throw and leave 7 in place, which is read back before the limit is lifted.
                PlayerPrefs::SetInt("volume", 8);
                if (!code) code = 4;
            } catch (const std::runtime_error& e) {
                if (std::string(e.what()).find(file) == std::string::npos && !code) code = 5;
            }
            if (!code && PlayerPrefs::GetInt("volume") != 7) code = 6;
            ::setrlimit(RLIMIT_FSIZE, &lim);
            try {
                // The store is not closed between the failed write and this one, so it has to
                // recover by itself.
                PlayerPrefs::SetInt("volume", 9);
                // Closing forces a fresh open, so the 9 checked next comes from the file.
                PlayerPrefs::Close();
                if (!code && (PlayerPrefs::GetInt("volume") != 9 || PlayerPrefs::GetString("name") != "kept"))
                    code = 7;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "write after space came back failed: %s\n", e.what());
                if (!code) code = 8;
            }
            PlayerPrefs::Close();
            std::fprintf(stderr, "result %d\n", code);
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "result 0");
}

TEST_F(PlayerPrefsTest, OpenErrorsNameTheFile) {
    // The data path is a plain file: the store cannot be made under it.
    const auto blocker = root() / "blocker";
    { std::ofstream(blocker) << "x"; }
    // The inner scope above has closed the stream, so the blocking file exists by now. A folder
    // cannot be created under a plain file.
    Application::SetPersistentDataPath(blocker.string());
    try {
        PlayerPrefs::SetInt("k", 1);
        // Records the failure without leaving the test, unlike FAIL.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The name expected is that of the database file, not just of the folder that is in the
        // way.
        EXPECT_NE(std::string(e.what()).find((blocker / "prefs.sqlite").string()), std::string::npos) << e.what();
    }
}

// Nil shows as empty text, booleans are capitalised, whole doubles lose their fraction, and
// exponents have a sign and at least two digits, so 1e-7 becomes "1E-07".
TEST(ValueTest, DisplayTexts) {
    struct Case {
        Value v;
        std::string text;
    };
    const Case cases[] = {
        {Value(), ""},         {Value(true), "True"},    {Value(false), "False"}, {Value(5), "5"},
        {Value(-1.5), "-1.5"}, {Value(0.1), "0.1"},      {Value(1e20), "1E+20"},  {Value("text"), "text"},
        {Value(2.0), "2"},     {Value(1e-7), "1E-07"},
    };
    for (auto& c : cases) EXPECT_EQ(c.v.ToString(), c.text);
    // The separator is a bare comma with no space after it.
    EXPECT_EQ(JoinArgs({Value(1), Value(2)}), "1,2");
}

// Each number keeps its own precision and range: a float prints as written, an unsigned 64-bit
// value above the int64 range stays exact, and payloads without text have this client's names.
TEST(ValueTest, NumbersKeepTheirOwnPrecisionAndRange) {
    struct Case {
        Value v;
        std::string text;
        Value::Kind kind;
    };
    // The kind follows the value, not the C++ type: an unsigned number that fits into int64 is
    // stored as Int. So 9223372036854775807 is Int, while one more makes it UInt.
    const Case cases[] = {
        {Value(0.1f), "0.1", Value::Kind::Float},
        {Value(-2.5f), "-2.5", Value::Kind::Float},
        {Value(1e20f), "1E+20", Value::Kind::Float},
        {Value(3.4028235e38f), "3.4028235E+38", Value::Kind::Float},
        {Value(18446744073709551615ul), "18446744073709551615", Value::Kind::UInt},
        {Value(9223372036854775808ull), "9223372036854775808", Value::Kind::UInt},
        {Value(9223372036854775807ul), "9223372036854775807", Value::Kind::Int},
        {Value(size_t{3}), "3", Value::Kind::Int},
        {Value(Bytes{1, 2, 3}), "<bytes 3>", Value::Kind::Bytes},
        {Value(Function([](const Args&) { return Value(); })), "<function>", Value::Kind::Callable},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.v.ToString(), c.text);
        // The text is added to the message because the loop would otherwise not tell which row
        // failed.
        EXPECT_EQ(c.v.kind(), c.kind) << c.text;
    }
    EXPECT_EQ(Value(18446744073709551615ul).AsUInt(), 18446744073709551615ull);
    // The 7 is stored as Int, and AsUInt still accepts it because it is not negative.
    EXPECT_EQ(Value(uint64_t{7}).AsUInt(), 7u);
    EXPECT_THROW(Value(-1).AsUInt(), std::bad_variant_access);
    // A double cannot hold this number exactly; both sides round to the same nearest value, 2 to
    // the power of 64.
    EXPECT_DOUBLE_EQ(Value(18446744073709551615ul).AsDouble(), 18446744073709551615.0);
    EXPECT_FLOAT_EQ(Value(0.1f).AsFloat(), 0.1f);
    EXPECT_TRUE(Value(0.1f).isNumber());

    // 0.5 is exact in both widths, so the two are equal. 0.1 is not: widened to double, the float
    // is about 0.1000000015, and it differs from the double 0.1.
    EXPECT_EQ(Value(0.5f), Value(0.5));
    EXPECT_FALSE(Value(0.1f) == Value(0.1));
    EXPECT_EQ(Value(18446744073709551615ul), Value(18446744073709551615ull));
    EXPECT_FALSE(Value(9223372036854775808ull) == Value(INT64_MIN));  // once wrapped to this
    // Both have the same 64 bits, so a comparison of the raw bits would call them equal. The sign
    // has to be considered.
    EXPECT_FALSE(Value(18446744073709551615ul) == Value(-1));
    EXPECT_EQ(Value(uint64_t{5}), Value(5));
}

// Pointers other than engine objects do not compile (they would become a bool).
static_assert(!std::is_constructible_v<Value, const int*>);
static_assert(!std::is_constructible_v<Value, void*>);
// The pointer to const must be accepted as well, or a const object could not be passed as a Value.
static_assert(std::is_constructible_v<Value, const GameObject*>);

TEST(ValueTest, ConstObjectPointersAreReferencesNotBools) {
    // This test has no engine fixture, so it resets before and after to share no objects with its
    // neighbours.
    engine::Engine::Reset();
    auto* go = GameObject::Create("held");
    const GameObject* constGo = go;
    const Object* constObject = go;
    // The static type of the pointer must not matter: a const object, its base class and the plain
    // pointer give the same reference and the same text.
    for (const Value& v : {Value(constGo), Value(constObject), Value(go)}) {
        EXPECT_TRUE(v.isObject());
        EXPECT_EQ(v.As<GameObject>(), go);
        EXPECT_EQ(v.ToString(), "held (GameObject)");
    }
    Value held(constGo);
    DestroyImmediate(go);
    // The Value does not keep the object alive; it notices the destruction and reads as nil from
    // then on.
    EXPECT_TRUE(held.isNil());
    // A typed null pointer becomes nil, not a reference to nothing and not false.
    EXPECT_TRUE(Value(static_cast<const Object*>(nullptr)).isNil());
    engine::Engine::Reset();
}

TEST(ValueTest, EqualityAndObjects) {
    // Numbers compare by value across kinds, while text is not converted to a number.
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_FALSE(Value(1) == Value("1"));
    EXPECT_EQ(Value::FromJson(nlohmann::json{{"a", 1}}).AsJson()["a"], 1);
    engine::Engine::Reset();
    auto* go = GameObject::Create("x");
    // Stored through the base pointer on purpose: As still finds the derived type.
    Value v(static_cast<Object*>(go));
    EXPECT_FALSE(v.isNil());
    EXPECT_EQ(v.As<GameObject>(), go);
    DestroyImmediate(go);
    EXPECT_TRUE(v.isNil());
    engine::Engine::Reset();
}

TEST(DebugTest, CaptureAndCallbacks) {
    std::vector<std::string> seen;
    // The lambda refers to a local vector, so the callback has to be removed before the test
    // returns.
    int id = Debug::AddLogCallback([&](LogType t, const std::string& text, const std::string&) {
        if (t == LogType::Warning) seen.push_back(text);
    });
    {
        // The capture and the callback both receive the warning; neither takes it from the other.
        Debug::Capture cap;
        Debug::LogWarning("careful");
        Debug::LogError("bad");
        EXPECT_EQ(cap.Lines(LogType::Warning), (std::vector<std::string>{"careful"}));
        EXPECT_EQ(cap.Count(LogType::Error), 1u);
    }
    Debug::RemoveLogCallback(id);
    // The echo is a process-wide setting, so it is switched back on right after the one line it is
    // meant to silence.
    Debug::SetEchoToStderr(false);
    Debug::LogWarning("after");
    Debug::SetEchoToStderr(true);
    // "after" is missing because the callback was already removed, and "bad" because it is an
    // error.
    EXPECT_EQ(seen, (std::vector<std::string>{"careful"}));
}

}  // namespace
