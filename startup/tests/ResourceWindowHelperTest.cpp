/*
 * Checks the lookup of start-up texts and the rounding of byte sizes. A table given as text is
 * loaded once, then read under several values of fishing::Global::lang. Table and language are
 * static state shared by the tests, so the fixture empties the one and puts the other back to
 * "CN".
 */
#include "startup/boot/ResourceWindowHelper.h"

#include <gtest/gtest.h>

#include "fishing/foundation/core/Global.h"

namespace startup {
namespace {

class ResourceWindowHelperTest : public ::testing::Test {
protected:
    void SetUp() override { ResourceWindowHelper::clear(); }
    void TearDown() override {
        ResourceWindowHelper::clear();
        fishing::Global::lang = "CN";
    }
};

TEST_F(ResourceWindowHelperTest, ReadsTheTableAndSkipsBadLines) {
    ResourceWindowHelper::InitLangFrom(
        "key\tcn\ttw\ten\r\n"
        "header two\r\n"
        "ResourceInit\t初始化\t初始化TW\tInit\r\n"
        "\r\n"
        "broken\tonly two\r\n"
        "DownloadProgress\t下载 {0}M\t下載 {0}M\tDownloading {0} MB\n"
        "ResourceInit\tagain\tagain\tagain\n"
        "Bad\t{x}\t{x}\t{x}\n"
        "Extra\ta\tb\tc\td\n");
    // Counted are ResourceInit, DownloadProgress, Bad and Extra. The second ResourceInit neither
    // adds a row nor replaces the first.
    EXPECT_EQ(ResourceWindowHelper::size(), 4u);
    struct Case {
        const char* lang;
        const char* key;
        const char* text;
    } cases[] = {
        {"CN", "ResourceInit", "初始化"}, {"TW", "ResourceInit", "初始化TW"}, {"EN", "ResourceInit", "Init"},
        {"en", "ResourceInit", "初始化"}, {"EN", "Extra", "c"},               {"EN", "broken", ""},
        {"EN", "missing", ""},
    };
    // The language code is matched by exact case: "en" yields the cn column, not "Init".
    for (const auto& c : cases) {
        fishing::Global::lang = c.lang;
        EXPECT_EQ(ResourceWindowHelper::GetLang(c.key), c.text) << c.lang << " " << c.key;
    }
    fishing::Global::lang = "EN";
    EXPECT_EQ(ResourceWindowHelper::GetLang("DownloadProgress", engine::Value(int64_t(3))), "Downloading 3 MB");
    // "{x}" is no numbered placeholder, so the text comes back unchanged.
    EXPECT_EQ(ResourceWindowHelper::GetLang("Bad", engine::Value(int64_t(3))), "{x}");
    EXPECT_EQ(ResourceWindowHelper::GetLang("missing", engine::Value(int64_t(3))), "");
}

TEST(ResourceWindowHelperSizes, MiBRoundUp) {
    const std::pair<int64_t, int64_t> cases[] = {{0, 0}, {1, 1}, {1048576, 1}, {1048577, 2}, {-5, 0}};
    for (auto [bytes, mib] : cases) EXPECT_EQ(ResourceWindowHelper::SizeMiB(bytes), mib) << bytes;
}

}  // namespace
}  // namespace startup
