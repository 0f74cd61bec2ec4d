/*
 * Feeds hand-built manifests to the text reader and the binary reader and checks the look-up maps,
 * the dependency links and the callbacks. TextRecord and Binary produce the bytes, and ReadNow
 * runs a read and reports which callback came. With no host component in the reader's bundle
 * field, a read finishes inside Read; the frame cases set one, and the read is then spread over
 * frames.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/testing/EngineTest.h"
#include "services/assets/AssetBundleDataReader.h"

namespace services {
namespace {

// One text record: path, bundle, short name, hash, kind, dependencies, separator.
std::string TextRecord(const std::string& path, const std::string& bundle, const std::string& shortName,
                       std::vector<std::string> deps = {}) {
    // Hash and kind are fixed, and the dependency count is taken from the list. For path p, bundle
    // b, short name s and one dependency d the lines are p, b, s, h, 1, 1, d and a dash.
    std::string s = path + "\n" + bundle + "\n" + shortName + "\nh\n1\n" + std::to_string(deps.size()) + "\n";
    for (auto& d : deps) s += d + "\n";
    return s + "-\n";
}

// Builds a binary manifest by appending, so the calls must follow the file's order: Names once,
// then the records, then Str("") as the end mark. A case that leaves out a step gets a damaged
// file on purpose.
struct Binary {
    std::string bytes = "ABDB";
    void Int(int32_t v) {
        // Lowest byte first: 258 becomes 02 01 00 00. The cast to unsigned makes the shifts well
        // defined for negative values such as the index -1 used below.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    }
    void Str(const std::string& s) {
        uint64_t n = s.size();
        // The length goes out seven bits at a time, lowest first, with the top bit set while more
        // bytes follow: 300 becomes AC 02. The do-while still writes one zero byte for an empty
        // string, which the end mark relies on.
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            bytes.push_back(static_cast<char>(n ? b | 0x80 : b));
        } while (n);
        bytes += s;
    }
    void Names(std::vector<std::string> names) {
        Int(static_cast<int32_t>(names.size()));
        for (auto& n : names) Str(n);
    }
    // bundle and deps are positions in the name table written by Names, not names; no range check
    // is made, so cases can write bad ones.
    void Record(const std::string& path, int32_t bundle, const std::string& shortName, std::vector<int32_t> deps = {}) {
        Str(path);
        Int(bundle);
        Str(shortName);
        Str("hash");
        Int(2);
        Int(static_cast<int32_t>(deps.size()));
        for (int32_t d : deps) Int(d);
    }
};

// If done is false and error is empty, neither callback ran.
struct Outcome {
    bool done = false;
    std::string error;
};

// The callbacks hold references to the local o, so the reader must finish before Read returns. Use
// this only with a reader that has no host set.
Outcome ReadNow(AssetBundleDataReader& r, std::string bytes) {
    Outcome o;
    r.Read(std::move(bytes), [&] { o.done = true; }, [&](const std::string& e) { o.error = e; });
    return o;
}

TEST(AssetBundleDataReaderTest, TextRecordsFillTheLookupMaps) {
    AssetBundleDataReader r;
    // Also covers extra text and a carriage return on the magic line, and an empty line in place
    // of a path, which ends the records so that later text is ignored.
    auto o = ReadNow(r, "ABDT v1\r\n" + TextRecord("Assets/UI/a.prefab", "ui.ab", "a.prefab", {"common.ab"}) +
                            TextRecord("Assets/UI/b.prefab", "ui.ab", "b.prefab", {"fonts.ab"}) +
                            TextRecord("Assets/UI/ui.spriteatlas", "common.ab", "ui.spriteatlas") +
                            TextRecord("Assets/F/f.ttf", "fonts.ab", "a.prefab") + "\nignored after the end\n");
    ASSERT_TRUE(o.done) << o.error;
    EXPECT_EQ(r.infoMap.size(), 4u);
    // The set joins the dependencies of both ui.ab records.
    EXPECT_EQ(r.bundleNameNeedsChilds["ui.ab"], (std::set<std::string>{"common.ab", "fonts.ab"}));
    EXPECT_TRUE(r.bundleNameNeedsChilds.at("common.ab").empty());
    EXPECT_EQ(r.abName2fullName["ui.ab"], "Assets/UI/b.prefab");  // the later record of the bundle
    EXPECT_EQ(r.fullName2ABName["Assets/UI/a.prefab"], "ui.ab");
    EXPECT_EQ(*r.GetFullName("a.prefab"), "ui.ab");  // the first record of a short name wins
    EXPECT_EQ(*r.GetAtlasDebugName("ui.spriteatlas"), "Assets/UI/ui.spriteatlas");
    EXPECT_EQ(r.GetAssetBundleInfo("Assets/UI/a.prefab")->resName, "a.prefab");
    EXPECT_EQ(r.GetAssetBundleInfo("nope"), nullptr);
}

TEST(AssetBundleDataReaderTest, AByteOrderMarkAndMissingTrailingLinesAreAccepted) {
    AssetBundleDataReader r;
    // The literal is split after the mark because A and B are hex digits and would otherwise be
    // read as part of the last escape. The record stops at its short name; hash, kind and
    // dependencies are absent and read as empty.
    auto o = ReadNow(r, "\xEF\xBB\xBF" "ABDT\nAssets/x.txt\nx.ab\nx.txt");
    ASSERT_TRUE(o.done) << o.error;
    const auto* x = r.GetAssetBundleInfo("Assets/x.txt");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->hash, "");
    EXPECT_TRUE(r.bundleNameNeedsChilds.at("x.ab").empty());
}

TEST(AssetBundleDataReaderTest, WrongMagicCompletesEmptyAndMalformedRecordsFail) {
    // A wrong or missing magic counts as a finished read with no records, while a damaged record
    // is an error; done and error never come together here.
    struct Case {
        std::string bytes;
        bool done;
    } cases[] = {
        {"ABDX\n", true},
        {"", true},
        {"ABDT\nAssets/a\nab\n", false},                       // cut short before its short name
        {"ABDT\nAssets/a\nab\na\nh\nkind\n0\n-\n", false},     // kind not a number
        {"ABDT\nAssets/a\nab\na\nh\n1\n9999999999\n", false},  // more dependencies than bytes
        {"ABDT\nAssets/a\nab\na\nh\n1\n-2\n-\n", false},
    };
    for (auto& c : cases) {
        AssetBundleDataReader r;
        auto o = ReadNow(r, c.bytes);
        EXPECT_EQ(o.done, c.done) << c.bytes;
        EXPECT_EQ(o.error.empty(), c.done) << c.bytes;
        if (!c.done) {
            // Records are numbered from 1 in the message.
            EXPECT_NE(o.error.find("record 1"), std::string::npos) << o.error;
        }
    }
}

TEST(AssetBundleDataReaderTest, BinaryRecordsFillTheSameMapsAndKeyByBundle) {
    Binary b;
    b.Names({"ui.ab", "common.ab"});
    // Index 0 is ui.ab and index 1 is common.ab, so both prefabs depend on common.ab.
    b.Record("Assets/UI/a.prefab", 0, "a.prefab", {1});
    b.Record("Assets/C/c.spriteatlas", 1, "c.spriteatlas");
    b.Record("Assets/UI/b.prefab", 0, "b.prefab", {1});
    b.Str("");
    AssetBundleDataBinaryReader r;
    auto o = ReadNow(r, b.bytes);
    ASSERT_TRUE(o.done) << o.error;
    // The binary reader's records can be found by bundle name as well as by asset path.
    ASSERT_NE(r.GetAssetBundleInfo("ui.ab"), nullptr);
    EXPECT_EQ(r.GetAssetBundleInfo("ui.ab")->resNameWithDir, "Assets/UI/b.prefab");  // later record replaces
    EXPECT_EQ(r.GetAssetBundleInfo("Assets/UI/a.prefab")->dependencies, (std::vector<std::string>{"common.ab"}));
    EXPECT_EQ(r.fullName2ABName["Assets/UI/a.prefab"], "ui.ab");
    EXPECT_EQ(r.bundleNameNeedsChilds["ui.ab"], (std::set<std::string>{"common.ab"}));
    EXPECT_EQ(*r.GetAtlasDebugName("c.spriteatlas"), "Assets/C/c.spriteatlas");
    r.Analyze();
    const auto* a = r.GetAssetBundleInfo("Assets/UI/a.prefab");
    ASSERT_EQ(a->dependList.size(), 1u);
    // Compares addresses: the link must lead to the very record the look-up returns, not to a
    // copy.
    EXPECT_EQ(a->dependList[0], r.GetAssetBundleInfo("common.ab"));
}

TEST(AssetBundleDataReaderTest, BinaryEdgeCases) {
    {  // an empty name table and an empty first record: no records, a callback
        Binary b;
        b.Names({});
        b.Str("");
        AssetBundleDataBinaryReader r;
        EXPECT_TRUE(ReadNow(r, b.bytes).done);
        EXPECT_TRUE(r.infoMap.empty());
    }
    {  // shorter than a magic: ignored, no callback at all
        AssetBundleDataBinaryReader r;
        auto o = ReadNow(r, "ABD");
        EXPECT_FALSE(o.done);
        EXPECT_TRUE(o.error.empty());
    }
    // Each builder damages one thing. The last two claim far more than is there: 1073741824 names,
    // and a string whose length bytes decode to 268435455.
    struct Bad {
        const char* what;
        std::function<void(Binary&)> build;
    } bads[] = {
        {"index outside the table", [](Binary& b) { b.Names({"x"}); b.Record("Assets/a", 1, "a"); b.Str(""); }},
        {"dependency outside the table", [](Binary& b) { b.Names({"x"}); b.Record("Assets/a", 0, "a", {-1}); b.Str(""); }},
        {"cut short", [](Binary& b) { b.Names({"x"}); b.Str("Assets/a"); b.Int(0); }},
        {"no end mark", [](Binary& b) { b.Names({"x"}); b.Record("Assets/a", 0, "a"); }},
        {"name count beyond the bytes", [](Binary& b) { b.Int(1 << 30); }},
        {"string longer than the bytes", [](Binary& b) { b.Names({"x"}); b.bytes += "\xFF\xFF\xFF\x7F"; }},
    };
    for (auto& bad : bads) {
        Binary b;
        bad.build(b);
        AssetBundleDataBinaryReader r;
        auto o = ReadNow(r, b.bytes);
        EXPECT_FALSE(o.done) << bad.what;
        EXPECT_FALSE(o.error.empty()) << bad.what;
    }
}

TEST(AssetBundleDataReaderTest, AnalyzeSurvivesCyclesAndLongChains) {
    Binary b;
    // Deep enough that a walk using one nested call per dependency would risk running out of
    // stack.
    const int n = 20000;
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("b" + std::to_string(i));
    b.Names(names);
    // Record i depends on i + 1, and the modulo sends record 19999 back to 0, which closes the
    // cycle.
    for (int i = 0; i < n; ++i) b.Record("Assets/" + std::to_string(i), i, "s", {(i + 1) % n});  // one cycle through all
    b.Str("");
    AssetBundleDataBinaryReader r;
    ASSERT_TRUE(ReadNow(r, b.bytes).done);
    r.Analyze(*r.infoMap.at("b0"));
    // b19999 is the last link reached from b0, so its flag shows that the whole chain was walked.
    EXPECT_TRUE(r.infoMap.at("b19999")->isAnalyzed);
}

// An empty component; it only gives the reader a host on which to spread its work over frames.
class Host : public engine::MonoBehaviour {
    ENGINE_COMPONENT(Host, "Host")
};

class AssetBundleDataReaderFramesTest : public engine::testing::EngineTest {};

TEST_F(AssetBundleDataReaderFramesTest, ReadingWaitsAFrameAfterThe999thAndEveryThousandMore) {
    std::string text = "ABDT\n";
    for (int i = 0; i < 2500; ++i) text += TextRecord("Assets/" + std::to_string(i), "b.ab", "s");
    AssetBundleDataReader r;
    r.bundle = engine::GameObject::Create("manager")->AddComponent<Host>();
    bool done = false;
    r.Read(text, [&] { done = true; });
    // The first pause comes after record 999, the next after 1999, and the last 501 records finish
    // in the second frame.
    EXPECT_EQ(r.recordCount(), 999u);
    Frames(1);
    EXPECT_EQ(r.recordCount(), 1999u);
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(r.recordCount(), 2500u);
}

TEST_F(AssetBundleDataReaderFramesTest, BinaryReadsTwentyRecordsAFrame) {
    Binary b;
    b.Names({"x"});
    for (int i = 0; i < 45; ++i) b.Record("Assets/" + std::to_string(i), 0, "s");
    b.Str("");
    AssetBundleDataBinaryReader r;
    r.bundle = engine::GameObject::Create("manager")->AddComponent<Host>();
    bool done = false;
    r.Read(b.bytes, [&] { done = true; });
    // The first pause comes after record 19 and the next after 39; the remaining 6 records and the
    // end mark are read in the second frame.
    EXPECT_EQ(r.recordCount(), 19u);
    Frames(1);
    EXPECT_EQ(r.recordCount(), 39u);
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
}

TEST(AssetBundleDataReaderTest, TheFourthByteChoosesTheReader) {
    // The temporary reader lives until the end of the full expression, so the pointer is compared
    // while its object still exists.
    EXPECT_NE(dynamic_cast<AssetBundleDataBinaryReader*>(MakeAssetBundleDataReader("ABDB").get()), nullptr);
    EXPECT_EQ(dynamic_cast<AssetBundleDataBinaryReader*>(MakeAssetBundleDataReader("ABDT").get()), nullptr);
}

}  // namespace
}  // namespace services
