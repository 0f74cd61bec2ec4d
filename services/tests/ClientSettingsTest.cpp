#include "services/config/ClientSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Debug.h"

namespace services {
namespace {

class ClientSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { ClientSettings::Reset(); }
};

std::string Nested(size_t depth, std::string_view leaf) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "{\"k\":";
    text += leaf;
    text.append(depth, '}');
    return text;
}

TEST_F(ClientSettingsTest, NestingBeyondTheBoundIsRefusedWithAClearError) {
    const size_t depths[] = {513, 30000};
    for (size_t depth : depths) {
        engine::Debug::Capture cap;
        EXPECT_FALSE(ClientSettings::LoadFromText(Nested(depth, "1"))) << depth;
        EXPECT_TRUE(cap.Contains(engine::LogType::Error, "deeper than 512")) << depth;
    }
}

TEST_F(ClientSettingsTest, DeepButAllowedNestingFlattensToOneDottedKey) {
    ASSERT_TRUE(ClientSettings::LoadFromText(Nested(512, "7")));
    std::string key = "k";
    for (int i = 1; i < 512; ++i) key += ".k";
    EXPECT_EQ(ClientSettings::GetInt(key), 7);
    // Siblings after a deep branch get their own short keys.
    ASSERT_TRUE(ClientSettings::LoadFromText(R"({"a":{"b":{"c":1},"d":2},"e":{"f":[1,{"g":2}]},"h":null,"i":"s"})"));
    EXPECT_EQ(ClientSettings::GetString("a.b.c"), "1");
    EXPECT_EQ(ClientSettings::GetString("a.d"), "2");
    EXPECT_EQ(ClientSettings::GetString("e.f"), R"([1,{"g":2}])");
    EXPECT_FALSE(ClientSettings::Has("h"));
    EXPECT_EQ(ClientSettings::GetString("i"), "s");
    EXPECT_FALSE(ClientSettings::Has("a.b"));
}

// A value of the wrong type reads as the fallback, with one warning that names the key and the
// value used, and never the value found.
TEST_F(ClientSettingsTest, WrongTypesWarnWithTheKeyAndTheValueUsed) {
    ASSERT_TRUE(ClientSettings::LoadFromText(
        R"({"app":{"id":"abc-secret","big":"99999999999","half":"12x","empty":"","flag":"yes","ok":5,"on":true}})"));
    struct Case {
        const char* key;
        int fallback;
        const char* used;
    };
    const Case ints[] = {{"app.id", 10010, "using 10010"},
                         {"app.big", -1, "using -1"},
                         {"app.half", 3, "using 3"},
                         {"app.empty", 4, "using 4"}};
    for (const auto& c : ints) {
        engine::Debug::Capture cap;
        EXPECT_EQ(ClientSettings::GetInt(c.key, c.fallback), c.fallback) << c.key;
        EXPECT_EQ(cap.Count(engine::LogType::Warning), 1u) << c.key;
        EXPECT_TRUE(cap.Contains(engine::LogType::Warning, std::string("\"") + c.key + "\"")) << c.key;
        EXPECT_TRUE(cap.Contains(engine::LogType::Warning, c.used)) << c.key;
        EXPECT_FALSE(cap.Contains("abc-secret")) << c.key;
    }
    {
        engine::Debug::Capture cap;
        EXPECT_TRUE(ClientSettings::GetBool("app.flag", true));
        EXPECT_TRUE(cap.Contains(engine::LogType::Warning, "\"app.flag\""));
        EXPECT_TRUE(cap.Contains(engine::LogType::Warning, "using true"));
        // Once per key: asking again stays quiet. Right types and missing keys never warn.
        EXPECT_EQ(ClientSettings::GetInt("app.id", 1), 1);
        EXPECT_EQ(ClientSettings::GetInt("app.ok"), 5);
        EXPECT_TRUE(ClientSettings::GetBool("app.on"));
        EXPECT_EQ(ClientSettings::GetInt("app.missing", 8), 8);
        EXPECT_FALSE(ClientSettings::GetBool("app.missing"));
        EXPECT_EQ(cap.Count(engine::LogType::Warning), 1u);
    }
}

// The default settings are the ones installed beside the program, never a path of the machine
// that built it; the build tree has the same layout, so this test program finds its own copy.
TEST_F(ClientSettingsTest, DefaultPathIsBesideTheProgram) {
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    const auto expected = (exe.parent_path().parent_path() / "share/gamehall/settings/client.json").lexically_normal();
    EXPECT_EQ(ClientSettings::DefaultPath(), expected.string());
    EXPECT_TRUE(std::filesystem::exists(expected));
    EXPECT_TRUE(ClientSettings::EnsureLoaded());
    EXPECT_EQ(ClientSettings::LoadedPath(), expected.string());
    EXPECT_TRUE(ClientSettings::Has("build.clientId"));
}

}  // namespace
}  // namespace services
