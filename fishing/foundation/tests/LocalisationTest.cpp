/*
 * Checks the two text lookups of the configuration: Config::Str and StrFormat on the key table,
 * and ConfigLanguageLocalize, which chooses a language column at each lookup. Tests replace a
 * table with Override before it is loaded. The catalogue is kept once created, so changing its
 * table within a test also needs ResetInstance.
 */
#include <gtest/gtest.h>

#include <string>

#include "ConfigFixture.h"
#include "fishing/foundation/core/Global.h"

namespace {

using fishing::Config;
using fishing::ConfigLanguageLocalize;
using fishing::ConfigLoadError;

class LocalisationTest : public fishing::testing::ConfigFixture {};

TEST_F(LocalisationTest, LanguageKeys) {
    InitQuietly();
    EXPECT_EQ(Config::Str("string_jinbi"), "金币");  // the second column, whatever its name
    EXPECT_EQ(Config::Str("string_two_lines"), "第一行\n第二行");
    // A missing key comes back untouched, with its backslash and n still two characters. In a
    // value that is found, the same pair becomes a line feed.
    EXPECT_EQ(Config::Str("missing\\nkey"), "missing\\nkey");
    EXPECT_EQ(Config::StrFormat("string_format", {5}), "5");
    // Text that is no key serves as the pattern itself. Doubled braces give a literal brace, D2
    // pads 7 to 07, and a width of 4 pads "ab" on the left, -4 on the right.
    EXPECT_EQ(Config::StrFormat("{{0}} {0:D2} {1,4}|{1,-4}|", {7, "ab"}), "{0} 07   ab|ab  |");
    EXPECT_EQ(Config::StrFormat("{0} {1}", {true, 0.1f}), "True 0.1");
    EXPECT_THROW(Config::StrFormat("string_bad_format", {5}), std::invalid_argument);
    EXPECT_EQ(Config::StrFormat("{0 }|{0, 3}", {1}), "1|  1");
    // Spaces may follow the index or the comma, but not precede the index or follow the width. An
    // index past the arguments, {1} with one argument, throws too.
    for (const char* bad : {"{", "}", "{x}", "{0", "{0,}", "{0,a}", "{0,3 }", "{ 0}", "a {1} b"})
        EXPECT_THROW(Config::StrFormat(bad, {1}), std::invalid_argument) << bad;

    Override("ct_language_key", "key\tzh\ten\r\nk\t中\\n文\tEnglish\r\n");
    InitQuietly();
    EXPECT_EQ(Config::Str("k"), "中\n文");
    EXPECT_EQ(Config::Str("string_jinbi"), "string_jinbi");
}

TEST_F(LocalisationTest, CatalogueInThreeLanguages) {
    std::string lang;
    // The source is asked at lookup time and reads lang by reference, so assigning lang below
    // switches language without reloading. Codes other than CN and TW, such as JP, get the English
    // column.
    ConfigLanguageLocalize::SetLanguageSource([&] { return lang; });
    const auto& cat = ConfigLanguageLocalize::Instance();
    EXPECT_EQ(cat.size(), 2u);  // two header lines and an empty line skipped
    struct Case {
        const char* lang;
        const char* hello;
        const char* twoLines;
    };
    const Case cases[] = {
        {"CN", "你好", "第一\r\n第二"},
        {"TW", "妳好", "第壹\r\n第貳"},
        {"EN", "Hello", "first\r\nsecond"},
        {"JP", "Hello", "first\r\nsecond"},
        {"", "Hello", "first\r\nsecond"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        lang = c.lang;
        EXPECT_EQ(cat.GetLocalizeTranslate("lang_hello"), c.hello);
        // A key asked with a line feed matches the key written with "|".
        EXPECT_EQ(cat.GetLocalizeTranslate("lang_two\r\nlines"), c.twoLines);
    }
    // The key is normalised before the search and a miss returns that form: the line feed becomes
    // "|" and the carriage return is dropped.
    EXPECT_EQ(cat.GetLocalizeTranslate("not\nhere\r"), "not|here");
    ConfigLanguageLocalize::LanguageLocalize entry("cn", "tw", "en");
    EXPECT_EQ(entry.CN(), "cn");
    EXPECT_EQ(entry.TW(), "tw");
    EXPECT_EQ(entry.EN(), "en");
}

TEST_F(LocalisationTest, CatalogueFollowsTheFishingLanguage) {
    // Global::lang is static, so it is put back for the tests that follow.
    const std::string saved = fishing::Global::lang;
    fishing::Global::lang = "TW";
    EXPECT_EQ(ConfigLanguageLocalize::Instance().GetLocalizeTranslate("lang_hello"), "妳好");
    fishing::Global::lang = saved;
}

TEST_F(LocalisationTest, CatalogueFailuresKeepTheEntriesBefore) {
    // Row b has three cells instead of four and stops the load. Row a, read before it, stays, and
    // row c is never reached, hence a size of 1.
    Override("ct_language_localize", "h1\nh2\na\t1\t2\t3\nb\t1\t2\nc\t1\t2\t3\n");
    EXPECT_THROW(ConfigLanguageLocalize::Instance(), ConfigLoadError);
    // Stored before it loaded, and not loaded again.
    EXPECT_EQ(ConfigLanguageLocalize::Instance().size(), 1u);
    EXPECT_NE(ConfigLanguageLocalize::Instance().Find("a"), nullptr);

    ConfigLanguageLocalize::ResetInstance();
    Override("ct_language_localize", "h1\nh2\na\t1\t2\t3\na\t4\t5\t6\n");
    try {
        ConfigLanguageLocalize::Instance();
        FAIL();
    } catch (const ConfigLoadError& e) {
        EXPECT_EQ(e.line(), 4u);
    }
}

}  // namespace
