/*
 * Loads Lua source as an "assembly" into a HotDomain and checks how its functions are looked up,
 * called and refused. A chunk returns a table that maps type names to tables of functions;
 * LoadAssembly takes it in, FindMethod picks a function by type, name and parameter count, and
 * Invoke runs it. Loading has to succeed before a lookup can find anything. Bad chunks are
 * reported through the error string, while errors inside a called method reach the caller as
 * LuaError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hotupdate/HotDomain.h"
#include "platform/lua/LuaError.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace engine;

// Holds entries that must not be found alongside real methods: NotAMethod is a number inside a
// type, and skipped is a number where a type table belongs. Exit answers true only if os.exit and
// debug.getupvalue are both missing from the script's environment.
constexpr const char* kAssembly = R"(
local Main, Other = {}, {}
function Main.Start() end
function Main.Add(a, b) return a + b, "second" end
function Main.Any(...) return select("#", ...) end
function Main.Exit() return os.exit == nil and debug.getupvalue == nil end
function Main.Fail() error("boom") end
Main.NotAMethod = 3
function Other.Go(x) end
return { ["HotGame.Main"] = Main, ["HotGame.Other"] = Other, skipped = 1 }
)";

class HotDomainTest : public engine::testing::EngineTest {
protected:
    HotDomain domain;
};

TEST_F(HotDomainTest, MethodsAreFoundByTypeNameAndParameterCount) {
    std::string error;
    ASSERT_TRUE(domain.LoadAssembly(kAssembly, "GameData", &error)) << error;
    EXPECT_EQ(domain.TypeNames(), (std::vector<std::string>{"HotGame.Main", "HotGame.Other"}));
    struct Case {
        const char* type;
        const char* method;
        // The count must match the declared parameters exactly, so Start with 1 and Add with 1 are
        // not found. Any is variadic and accepts 5.
        int count;
        bool found;
    } cases[] = {
        {"HotGame.Main", "Start", 0, true},     {"HotGame.Main", "Start", 1, false},
        {"HotGame.Main", "Add", 2, true},       {"HotGame.Main", "Add", 1, false},
        {"HotGame.Main", "Any", 5, true},       {"HotGame.Main", "NotAMethod", 0, false},
        {"HotGame.Main", "Missing", 0, false},  {"HotGame.Other", "Go", 1, true},
        {"HotGame.Nothing", "Start", 0, false}, {"skipped", "Start", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<bool>(domain.FindMethod(c.type, c.method, c.count)), c.found)
            << c.type << "." << c.method << "/" << c.count;
}

TEST_F(HotDomainTest, InvokeAnswersTheFirstResultAndScriptErrorsReachTheCaller) {
    ASSERT_TRUE(domain.LoadAssembly(kAssembly, "GameData", nullptr));
    // Add returns the sum and the word "second"; only the first result, 2 + 3 = 5, comes back.
    EXPECT_EQ(domain.Invoke(domain.FindMethod("HotGame.Main", "Add", 2), {2, 3}).AsDouble(), 5);
    // A function that returns nothing answers nil.
    EXPECT_TRUE(domain.Invoke(domain.FindMethod("HotGame.Main", "Start", 0), {}).isNil());
    EXPECT_TRUE(domain.Invoke(domain.FindMethod("HotGame.Main", "Exit", 0), {}).AsBool()) << "the sandbox holds";
    EXPECT_THROW(domain.Invoke(domain.FindMethod("HotGame.Main", "Fail", 0), {}), LuaError);
}

TEST_F(HotDomainTest, RefusedAssemblies) {
    struct Case {
        const char* what;
        // A std::string with an explicit length is needed for the binary chunk, whose sixth byte
        // is zero and would end a plain C string. The endless loop passes no budget of its own, so
        // the default one has to stop it.
        std::string bytes;
    } cases[] = {
        {"does not compile", "return {"},
        {"fails while loading", "error('bad start')"},
        {"returns nothing", "local x = 1"},
        {"returns no table", "return 42"},
        {"is a binary chunk", std::string("\x1bLua\x54\x00", 6)},
        {"never finishes loading", "while true do end"},
    };
    // All cases share one domain, so each also checks that a refused chunk leaves nothing loaded
    // behind.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(domain.LoadAssembly(c.bytes, "GameData", &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(domain.Loaded()) << c.what;
        EXPECT_FALSE(domain.FindMethod("HotGame.Main", "Start", 0)) << c.what;
    }
}

// The budget holds only while loading: the loaded methods run as long as they need.
TEST_F(HotDomainTest, TheLoadBudgetEndsWithTheLoad) {
    // The chunk loops 200000 times while loading, which uses up a budget of 100000 but fits in
    // 1000000.
    const char* chunk = "local n = 0 for i = 1, 200000 do n = n + i end\n"
                        "local M = {} function M.Spin() local k = 0 for i = 1, 200000 do k = k + 1 end return k end\n"
                        "return { T = M }";
    EXPECT_FALSE(domain.LoadAssembly(chunk, "GameData", nullptr, 100000));
    // The same domain takes the chunk after refusing it, so a failed load does not block a later
    // one.
    ASSERT_TRUE(domain.LoadAssembly(chunk, "GameData", nullptr, 1000000));
    EXPECT_EQ(domain.Invoke(domain.FindMethod("T", "Spin", 0), {}).AsDouble(), 200000);
}

TEST_F(HotDomainTest, MethodsOutliveADisposedDomainSafely) {
    ASSERT_TRUE(domain.LoadAssembly(kAssembly, "GameData", nullptr));
    LuaRef start = domain.FindMethod("HotGame.Main", "Start", 0);
    domain.Dispose();
    EXPECT_TRUE(domain.TypeNames().empty());
    // The reference is still held after Dispose, and calling through it has to throw instead of
    // running the old function.
    EXPECT_THROW(domain.Invoke(start, {}), LuaError);
}

}  // namespace
