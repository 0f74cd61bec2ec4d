/*
 * Builds asset bundles in memory, loads them through the memory, file, stream and async entry
 * points, and checks the assets, errors and lifetimes that result. SampleWriter makes a valid
 * bundle through BundleWriter, and CheckSample verifies it however it was loaded; RawBundle and
 * Build encode the format by hand, so a test can break one field and expect a particular refusal.
 * Loaded bundles are global and unique by name, so a test must unload one, or use another name,
 * before loading it again. The fixture registers TestImage so that prefabs and scenes have a
 * component with an asset reference.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/AssetLoaders.h"
#include "platform/assets/BundleWriter.h"
#include "platform/assets/Font.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Material.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/SceneAsset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/testing/EngineTest.h"
#include "platform/tests/AssetFixtures.h"

#include <nlohmann/json.hpp>

namespace {

using namespace engine;
using engine::testing::Bytes;
using engine::testing::MakeWav;
using engine::testing::PutLe;
using engine::testing::TinyPng;
using engine::testing::WavSpec;

// The red sprite leaves out its pivot, so CheckSample sees the default of 0.5, 0.5; the bottom
// sprite sets its own pivot and pixelsPerUnit.
const char* kAtlas = R"({"sprites": [
    {"name": "red", "texture": "Assets/UI/tiny.png", "rect": [0, 1, 1, 1]},
    {"name": "bottom", "texture": "Assets/UI/tiny.png", "rect": [0, 0, 2, 1], "pivot": [0, 0], "pixelsPerUnit": 50}]})";
// Has one property for each of color, float, int, vector and texture. _MainTex uses a short name
// and must resolve to the same object as the full path does.
const char* kMaterial = R"({"shader": "UI/Glow", "properties": {
    "_Color": {"color": [1, 0.5, 0.25, 1]}, "_Power": {"float": 2.5}, "_Mode": {"int": 3},
    "_Offset": {"vector": [1, 2, 3, 4]}, "_MainTex": {"texture": "tiny"}}})";

// An image component for the templates below: its sprite comes from the bundle by name.
class TestImage : public MonoBehaviour {
    ENGINE_COMPONENT(TestImage, "TestImage")
public:
    // A Ref turns false once its object is destroyed, which the unload tests rely on.
    Ref<Sprite> sprite;
};

// Gives the registry a reader and a writer for TestImage. The reader turns the stored name into a
// sprite through the context, so the template itself holds names and not pointers; the writer
// turns the sprite back into a reference.
void RegisterTestImage() {
    ComponentRegistry::Instance().Register<TestImage>(
        [](TestImage& c, const nlohmann::json& f, TemplateReadContext& ctx) {
            c.sprite = ctx.Resolve<Sprite>(f.value("sprite", std::string()));
        },
        [](const TestImage& c, nlohmann::json& f, TemplateWriteContext& ctx) { f["sprite"] = ctx.ReferenceTo(c.sprite.get()); });
}

// Icon uses the atlas#sprite form and Whole a texture's short name; CheckSample follows both to
// their sprites.
const char* kPanel = R"({"name": "Panel", "children": [
    {"name": "Icon", "components": [{"type": "TestImage", "fields": {"sprite": "Assets/UI/Common.spriteatlas#red"}}]},
    {"name": "Whole", "components": [{"type": "TestImage", "fields": {"sprite": "tiny"}}]}]})";

// CheckSample depends on the number, order and contents of these assets, so change the two
// together. It also expects the default name; a test that needs two bundles loaded at once passes
// a different one for the second.
BundleWriter SampleWriter(const std::string& name = "ui.bundle") {
    BundleWriter w(name);
    w.AddDependency("shaders.bundle");
    // The length is given because the data starts with a NUL; built from the bare literal, the
    // string would be empty.
    std::string binary("\0\1\2\xff", 4);
    EXPECT_TRUE(w.Add("Assets/GameRes/GameData/GameData.json", AssetType::Text, std::string_view(R"({"a": 1})")));
    EXPECT_TRUE(w.Add("Assets/Lua/LuaInit.lua.bytes", AssetType::Text, std::string_view(binary)));
    EXPECT_TRUE(w.Add("Assets/UI/tiny.png", AssetType::Texture, TinyPng()));
    EXPECT_TRUE(w.Add("Assets/UI/Common.spriteatlas", AssetType::SpriteAtlas, std::string_view(kAtlas)));
    EXPECT_TRUE(w.Add("Assets/UI/red.sprite", AssetType::Sprite,
                      std::string_view(R"({"texture": "Assets/UI/tiny.png", "rect": [0, 1, 1, 1], "pivot": [0, 1]})")));
    // The bytes are the little-endian 16-bit samples 0x4000 and 0xc000, that is 16384 and -16384.
    // Divided by 32768 they give the 0.5 and -0.5 that CheckSample expects, one for each channel.
    EXPECT_TRUE(w.Add("Assets/Sound/click.wav", AssetType::AudioClip,
                      MakeWav(WavSpec().Channels(2).Rate(22050).Data({0, 0x40, 0, 0xc0}))));
    EXPECT_TRUE(w.Add("Assets/Materials/Glow.mat", AssetType::Material, std::string_view(kMaterial)));
    EXPECT_TRUE(w.Add("Assets/UI/Panel.prefab", AssetType::Prefab, std::string_view(kPanel)));
    return w;
}

class AssetBundleTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Registered after the base has reset the engine, and undone in TearDown so that the next
        // test's SetUp can register the type afresh.
        RegisterTestImage();
    }
    void TearDown() override {
        ComponentRegistry::Instance().Unregister("TestImage");
        EngineTest::TearDown();
    }
};

// Every asset type, through each way a bundle can be loaded.
void CheckSample(AssetBundle* b) {
    // ASSERT returns from this helper alone: a failed load stops here before b is used, but the
    // calling test runs on.
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name(), "ui.bundle");
    // The dependency is a recorded name: shaders.bundle is not loaded in these tests, and that
    // does not stop this bundle from loading.
    EXPECT_EQ(b->GetAllDependencies(), (std::vector<std::string>{"shaders.bundle"}));
    EXPECT_EQ(b->GetAllAssetNames().size(), 8u);
    EXPECT_EQ(b->GetAllAssetNames().front(), "Assets/GameRes/GameData/GameData.json");

    auto* text = b->LoadAsset<TextAsset>("Assets/GameRes/GameData/GameData.json");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), R"({"a": 1})");
    auto* bytes = b->LoadAsset<TextAsset>("Assets/Lua/LuaInit.lua.bytes");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 4u);
    EXPECT_EQ(bytes->bytes()[3], 0xff);

    auto* tex = b->LoadAsset<Texture2D>("Assets/UI/tiny.png");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->GetPixel(0, 1), (Color32{255, 0, 0, 255}));
    // Object identity matters beyond this line, since the atlas, sprite and material checks below
    // compare their textures with tex by pointer; a second decode would fail them.
    EXPECT_EQ(b->LoadAsset<Texture2D>("Assets/UI/tiny.png"), tex) << "loaded once";

    auto* atlas = b->LoadAsset<SpriteAtlas>("Assets/UI/Common.spriteatlas");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->spriteCount(), 2u);
    Sprite* red = atlas->GetSprite("red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->texture(), tex);
    EXPECT_EQ(red->rect(), Rect(0, 1, 1, 1));
    EXPECT_EQ(red->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(atlas->GetSprite("bottom")->pixelsPerUnit(), 50);
    EXPECT_EQ(atlas->GetSprite("missing"), nullptr);

    auto* sprite = b->LoadAsset<Sprite>("Assets/UI/red.sprite");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->pivot(), Vector2(0, 1));
    // The requested type decides which object a name yields: here a sprite over the full 2x2
    // texture, sharing the tex already loaded.
    auto* whole = b->LoadAsset<Sprite>("Assets/UI/tiny.png");
    ASSERT_TRUE(whole) << "a texture loads as a sprite too";
    EXPECT_EQ(whole->rect(), Rect(0, 0, 2, 2));
    EXPECT_EQ(whole->texture(), tex);

    auto* clip = b->LoadAsset<AudioClip>("Assets/Sound/click.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    // Counts samples per channel, so two values over two channels make one.
    EXPECT_EQ(clip->samples(), 1);
    EXPECT_FLOAT_EQ(clip->data()[0], 0.5f);
    EXPECT_FLOAT_EQ(clip->data()[1], -0.5f);

    auto* mat = b->LoadAsset<Material>("Assets/Materials/Glow.mat");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->shader(), "UI/Glow");
    EXPECT_EQ(mat->GetColor("_Color"), Color(1, 0.5f, 0.25f, 1));
    EXPECT_FLOAT_EQ(mat->GetFloat("_Power"), 2.5f);
    EXPECT_EQ(mat->GetInt("_Mode"), 3);
    EXPECT_EQ(mat->GetVector("_Offset"), (Vector4{1, 2, 3, 4}));
    EXPECT_EQ(mat->GetTexture("_MainTex"), tex);
    EXPECT_FALSE(mat->HasProperty("_Other"));

    auto* prefab = b->LoadAsset<Prefab>("Assets/UI/Panel.prefab");
    ASSERT_TRUE(prefab);
    GameObject* panel = Instantiate(*prefab);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->name(), "Panel(Clone)");
    auto* icon = panel->transform()->Find("Icon")->gameObject()->GetComponent<TestImage>();
    ASSERT_TRUE(icon);
    // The prefab resolves its names to objects the bundle has already loaded, which is why both
    // images can be compared by pointer.
    EXPECT_EQ(icon->sprite.get(), red) << "an atlas sprite by <atlas>#<sprite>";
    auto* wholeImage = panel->transform()->Find("Whole")->gameObject()->GetComponent<TestImage>();
    EXPECT_EQ(wholeImage->sprite.get(), whole) << "a texture by its short name, as a sprite";
}

TEST_F(AssetBundleTest, RoundTripFromMemory) { CheckSample(AssetBundle::LoadFromMemory(SampleWriter().Build())); }

TEST_F(AssetBundleTest, RoundTripFromFileAfterAPrefix) {
    std::vector<uint8_t> prefix(bundle_format::kPackagePrefixSize, 0x5a);
    const std::string path = (root() / "ui.bundle").string();
    std::string error;
    ASSERT_TRUE(SampleWriter().WriteFile(path, prefix, &error)) << error;
    // At offset 0 the loader meets the 0x5a filler where the magic belongs. The refused load does
    // not claim the bundle's name, so the load at the right offset can still succeed.
    EXPECT_FALSE(AssetBundle::LoadFromFile(path, 0, &error));
    EXPECT_NE(error.find("magic"), std::string::npos) << error;
    CheckSample(AssetBundle::LoadFromFile(path, bundle_format::kPackagePrefixSize, &error));
}

// What a scrambled package file looks like to the loader: every byte XORed with a key.
class XorStream final : public ReadStream {
public:
    // Takes ownership of inner. The key is the same at every position, so Seek and Length need no
    // adjustment and pass straight through.
    XorStream(std::unique_ptr<ReadStream> inner, uint8_t key) : inner_(std::move(inner)), key_(key) {}
    size_t Read(void* dst, size_t n) override {
        size_t got = inner_->Read(dst, n);
        auto* p = static_cast<uint8_t*>(dst);
        // Stops at got and not at n: after a short read the rest of dst holds nothing that came
        // from the stream.
        for (size_t i = 0; i < got; ++i) p[i] ^= key_;
        ++reads;
        return got;
    }
    bool Seek(uint64_t pos) override { return inner_->Seek(pos); }
    std::optional<uint64_t> Length() const override { return inner_->Length(); }
    int reads = 0;

private:
    std::unique_ptr<ReadStream> inner_;
    uint8_t key_;
};

TEST_F(AssetBundleTest, RoundTripFromAScramblingStream) {
    auto bytes = SampleWriter().Build();
    // XOR with the same key twice restores a byte, so an XorStream with 0x3c undoes this.
    for (auto& b : bytes) b ^= 0x3c;
    const std::string path = (root() / "ui.xor").string();
    // The temporary ofstream is destroyed at the end of this statement, which flushes and closes
    // the file before FileReadStream opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    auto stream = std::make_unique<XorStream>(std::make_unique<FileReadStream>(path), 0x3c);
    // Ownership of the stream moves into the loader below; this plain pointer is for reading the
    // counter and is valid while the bundle keeps its stream.
    XorStream* raw = stream.get();
    std::string error;
    AssetBundle* b = AssetBundle::LoadFromStream(std::move(stream), &error);
    ASSERT_TRUE(b) << error;
    // Reads up to here cover the header and table, so a higher count after CheckSample shows that
    // payloads were fetched on demand.
    const int afterToc = raw->reads;
    CheckSample(b);
    EXPECT_GT(raw->reads, afterToc) << "payloads are read when assets load";
}

// Fonts travel as their settings, byte for byte, and load only as fonts.
TEST_F(AssetBundleTest, FontSettingsRoundTrip) {
    const std::string path = "Assets/GameRes/UIPanel/Fnt/Gold.fontsettings";
    // The JSON is 20 characters; the newline, the NUL and the word tail bring it to 26. The
    // explicit length carries the string past the NUL, so a loader that stopped there would fail
    // the comparison.
    const std::string settings = std::string("{\"glyphs\": [48, 57]}\n\0tail", 26);
    BundleWriter w("fonts");
    ASSERT_TRUE(w.Add(path, AssetTypeForPath(path), std::string_view(settings)));
    AssetBundle* b = AssetBundle::LoadFromMemory(w.Build());
    ASSERT_TRUE(b);
    AssetType type;
    ASSERT_TRUE(b->GetAssetType(path, &type));
    EXPECT_EQ(type, AssetType::Font);
    // Looked up by short name, yet name() below gives the full path the asset was added under.
    Font* font = b->LoadAsset<Font>("Gold");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), path);
    EXPECT_EQ(font->settings(), settings);
    EXPECT_EQ(std::string(font->bytes().begin(), font->bytes().end()), settings);
    std::string error;
    EXPECT_EQ(b->LoadAsset<TextAsset>(path, &error), nullptr);
    EXPECT_NE(error.find("is a Font, not a TextAsset"), std::string::npos) << error;
}

TEST_F(AssetBundleTest, AssetNamesExactShortAndAmbiguous) {
    BundleWriter w("names");
    ASSERT_TRUE(w.Add("a/Hall.json", AssetType::Text, std::string_view("json")));
    ASSERT_TRUE(w.Add("b/Hall.prefab", AssetType::Prefab, std::string_view(R"({"name": "Hall"})")));
    ASSERT_TRUE(w.Add("c/Only.txt", AssetType::Text, std::string_view("only")));
    std::string error;
    // The refusal leaves the first entry alone: further down, Only still reads as "only" and not
    // "again".
    EXPECT_FALSE(w.Add("c/Only.txt", AssetType::Text, std::string_view("again"), &error)) << "duplicates refused";
    EXPECT_FALSE(w.Add("", AssetType::Text, std::string_view("x")));
    AssetBundle* b = AssetBundle::LoadFromMemory(w.Build());
    ASSERT_TRUE(b);
    // A name matches as the full path, as the file name, or as the file name without its
    // extension, and case counts. Hall fits both a/Hall.json and b/Hall.prefab and so finds
    // neither; c/Only fails because a name with a folder must be the complete path.
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"a/Hall.json", true}, {"Hall.json", true}, {"Hall.prefab", true}, {"Hall", false},  // two assets
        {"Only", true},        {"Only.txt", true},  {"only", false},       {"c/Only", false},
        {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(b->Contains(c.name), c.found) << c.name;
    EXPECT_EQ(b->LoadAsset<TextAsset>("Only")->text(), "only");

    EXPECT_EQ(b->LoadAsset<Prefab>("a/Hall.json", &error), nullptr);
    EXPECT_NE(error.find("is a TextAsset, not a Prefab"), std::string::npos) << error;
    // An ambiguous short name gives the same error as an unknown one.
    EXPECT_EQ(b->LoadAsset("Hall", &error), nullptr);
    EXPECT_NE(error.find("no asset 'Hall'"), std::string::npos) << error;
    AssetType type;
    ASSERT_TRUE(b->GetAssetType("Hall.prefab", &type));
    EXPECT_EQ(type, AssetType::Prefab);
}

TEST_F(AssetBundleTest, UndecodableAssetsAreErrorsAndTheRestLoads) {
    BundleWriter w("bad-assets");
    const std::pair<const char*, AssetType> bad[] = {
        {"broken.png", AssetType::Texture},
        {"broken.wav", AssetType::AudioClip},
        {"broken.prefab", AssetType::Prefab},
        {"broken.mat", AssetType::Material},
        {"broken.spriteatlas", AssetType::SpriteAtlas},
        {"broken.sprite", AssetType::Sprite},
    };
    // One payload serves all six types: it is neither an image nor a sound, and as JSON it lacks
    // its closing brace. Add accepts it because the writer stores payloads without decoding them,
    // so the failure comes at load.
    for (auto& [name, type] : bad) ASSERT_TRUE(w.Add(name, type, std::string_view("{\"not\": \"it\"")));
    ASSERT_TRUE(w.Add("missingtex.mat", AssetType::Material,
                      std::string_view(R"({"shader": "s", "properties": {"_T": {"texture": "nowhere.png"}}})")));
    // The rect ends at 1 + 2 = 3 on both axes, outside the 2x2 texture.
    ASSERT_TRUE(w.Add("outside.sprite", AssetType::Sprite, std::string_view(R"({"texture": "t.png", "rect": [1, 1, 2, 2]})")));
    ASSERT_TRUE(w.Add("t.png", AssetType::Texture, TinyPng()));
    // Names itself as its own texture; the load has to end in an error instead of recursing
    // without end.
    ASSERT_TRUE(w.Add("self.sprite", AssetType::Sprite, std::string_view(R"({"texture": "self.sprite"})")));
    AssetBundle* b = AssetBundle::LoadFromMemory(w.Build());
    ASSERT_TRUE(b);
    for (auto name : {"broken.png", "broken.wav", "broken.prefab", "broken.mat", "broken.spriteatlas", "broken.sprite",
                      "missingtex.mat", "outside.sprite", "self.sprite"}) {
        std::string error;
        EXPECT_EQ(b->LoadAsset(name, &error), nullptr) << name;
        EXPECT_NE(error.find(name), std::string::npos) << name << ": " << error;
    }
    EXPECT_TRUE(b->LoadAsset<Texture2D>("t.png"));
}

TEST_F(AssetBundleTest, TwentyThousandAssets) {
    BundleWriter w("many");
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE(w.Add("Assets/Tables/t" + std::to_string(i) + ".json", AssetType::Text, std::string_view(std::to_string(i))));
    AssetBundle* b = AssetBundle::LoadFromMemory(w.Build());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetAllAssetNames().size(), 20000u);
    // Steps of 997 sample 21 assets, from t0 to t19940. Short names are compared whole, so t997 is
    // not confused with t9970.
    for (int i = 0; i < 20000; i += 997) EXPECT_EQ(b->LoadAsset<TextAsset>("t" + std::to_string(i))->text(), std::to_string(i));
}

// ---- malformed bundles ----

struct RawEntry {
    std::string name;
    // 1 is AssetType::Text, as the layout test confirms by comparing with the writer's output.
    uint8_t type = 1;
    // Counted from the start of the payload area, so neither the table's length nor a prefix
    // before the bundle changes it.
    uint64_t offset = 0;
    uint64_t size = 0;
    int64_t crc = -1;  // -1: the payload's
};

// A bundle described field by field, for writing files that BundleWriter would not produce. Good
// supplies valid contents, and a test then changes what it wants to be wrong.
struct RawBundle {
    std::string name = "raw";
    std::vector<std::string> deps;
    std::vector<RawEntry> entries;
    std::string payload;
    std::string magic = "GHAB";
    uint16_t version = 1;
    uint16_t flags = 0;
    // -1 means that Build works out the true value. The fields are signed and 64 bits wide so that
    // a full 32-bit value such as 0xffffffff can be forced and still differ from unset.
    int64_t tocSize = -1, count = -1, payloadSize = -1, tocCrc = -1;
    // Goes at the end of the table and is covered by its size and CRC, so those checks pass and
    // the one for trailing bytes is reached.
    std::string tocTail;
};

// Encodes the table first, because the header in front of it carries its size and CRC, then writes
// header, table and payload. Strings are a two-byte length and their bytes; numbers are
// little-endian.
std::vector<uint8_t> Build(const RawBundle& r) {
    std::vector<uint8_t> toc;
    auto text = [&](const std::string& s) {
        PutLe(toc, s.size(), 2);
        toc.insert(toc.end(), s.begin(), s.end());
    };
    text(r.name);
    PutLe(toc, r.deps.size(), 2);
    for (auto& d : r.deps) text(d);
    for (auto& e : r.entries) {
        text(e.name);
        toc.push_back(e.type);
        PutLe(toc, e.offset, 8);
        PutLe(toc, e.size, 8);
        // Subtracting keeps the range test from overflowing on huge offsets. With a 10-byte
        // payload, offset 6 and size 5 compare 5 with 4, so there is nothing valid to hash and the
        // CRC is written as 0.
        uint32_t crc = e.offset <= r.payload.size() && e.size <= r.payload.size() - e.offset
                           ? bundle_format::Crc32(r.payload.data() + e.offset, size_t(e.size))
                           : 0;
        PutLe(toc, e.crc >= 0 ? uint64_t(e.crc) : crc, 4);
    }
    toc.insert(toc.end(), r.tocTail.begin(), r.tocTail.end());
    // The header is 4 bytes of magic, 2 version, 2 flags, 4 table size, 4 entry count, 8 payload
    // size, 4 table CRC and 4 zero: 32 in all.
    std::vector<uint8_t> out(r.magic.begin(), r.magic.end());
    PutLe(out, r.version, 2);
    PutLe(out, r.flags, 2);
    PutLe(out, r.tocSize >= 0 ? uint64_t(r.tocSize) : toc.size(), 4);
    PutLe(out, r.count >= 0 ? uint64_t(r.count) : r.entries.size(), 4);
    PutLe(out, r.payloadSize >= 0 ? uint64_t(r.payloadSize) : r.payload.size(), 8);
    // Computed over the table as altered, so a test that changes an entry gets past the CRC check
    // and reaches the check it is about.
    PutLe(out, r.tocCrc >= 0 ? uint64_t(r.tocCrc) : bundle_format::Crc32(toc.data(), toc.size()), 4);
    PutLe(out, 0, 4);
    out.insert(out.end(), toc.begin(), toc.end());
    out.insert(out.end(), r.payload.begin(), r.payload.end());
    return out;
}

// Two text assets side by side: a is bytes 0 to 4, "hello", and b is bytes 5 to 9, "world".
RawBundle Good() {
    RawBundle r;
    r.payload = "helloworld";
    r.entries = {{"a", 1, 0, 5}, {"b", 1, 5, 5}};
    return r;
}

// The writer lays the bytes out exactly as the format comment says (files already packed and
// published must stay readable).
TEST_F(AssetBundleTest, WriterOutputIsTheDocumentedLayout) {
    RawBundle r = Good();
    r.name = "layout";
    r.deps = {"base"};
    r.entries[1].type = uint8_t(AssetType::Prefab);
    BundleWriter w("layout");
    w.AddDependency("base");
    ASSERT_TRUE(w.Add("a", AssetType::Text, std::string_view("hello")));
    ASSERT_TRUE(w.Add("b", AssetType::Prefab, std::string_view("world")));
    std::vector<uint8_t> prefix = {9, 9, 9};
    auto expected = Build(r);
    // The prefix is put in front of the finished bytes; the offsets in the table stay 0 and 5.
    expected.insert(expected.begin(), prefix.begin(), prefix.end());
    EXPECT_EQ(w.Build(prefix), expected);
}

TEST_F(AssetBundleTest, MalformedBundlesAreRefusedWithAReason) {
    ASSERT_TRUE(AssetBundle::LoadFromMemory(Build(Good()))) << "the base case is valid";
    // The valid bundle is named "raw" like most cases below. Left loaded, it could get them
    // refused for the name and would also break the final check that nothing is loaded.
    AssetBundle::UnloadAllAssetBundles(true);

    // Starts each case from a fresh Good, so one case's change does not leak into the next.
    auto with = [](auto change) {
        RawBundle r = Good();
        change(r);
        return Build(r);
    };
    // Several cases sit just past a limit: 31 bytes of a 32-byte header, a payload area of 11
    // where 10 exist, a count of 3 for 2 entries, and an entry at offset 6 with size 5 that ends
    // at 11. The reason is a fragment of the expected message, which shows that the intended check
    // refused the bundle and not another.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "truncated header"},
        {"short header", [] { auto b = Build(Good()); b.resize(31); return b; }(), "truncated header"},
        {"wrong magic", with([](RawBundle& r) { r.magic = "PK\3\4"; }), "magic"},
        {"newer version", with([](RawBundle& r) { r.version = 2; }), "version"},
        {"unknown flags", with([](RawBundle& r) { r.flags = 1; }), "flags"},
        {"table past the end", with([](RawBundle& r) { r.tocSize = 1 << 20; }), "past the end"},
        {"table over the bound", with([](RawBundle& r) { r.tocSize = int64_t(bundle_format::kMaxTocBytes) + 1; }), "bound"},
        {"payload area past the end", with([](RawBundle& r) { r.payloadSize = 11; }), "past the end"},
        {"absurd count", with([](RawBundle& r) { r.count = 0xffffffff; }), "does not fit"},
        {"count above entries", with([](RawBundle& r) { r.count = 3; }), "does not fit"},
        {"table CRC", with([](RawBundle& r) { r.tocCrc = 1; }), "CRC"},
        {"no bundle name", with([](RawBundle& r) { r.name.clear(); }), "no name"},
        {"name over the bound", with([](RawBundle& r) { r.name.assign(bundle_format::kMaxNameBytes + 1, 'n'); }),
         "name over"},
        {"asset name over the bound",
         with([](RawBundle& r) { r.entries[0].name.assign(bundle_format::kMaxNameBytes + 1, 'n'); }), "name over"},
        {"empty asset name", with([](RawBundle& r) { r.entries[0].name.clear(); }), "has no name"},
        {"unknown type", with([](RawBundle& r) { r.entries[1].type = 99; }), "unknown type"},
        {"type zero", with([](RawBundle& r) { r.entries[1].type = 0; }), "unknown type"},
        {"payload outside", with([](RawBundle& r) { r.entries[1].offset = 6; }), "outside the payload area"},
        {"offset overflow",
         with([](RawBundle& r) {
             // This is 2^64 - 3, and adding the size of 5 wraps round to 2. A check that compared
             // offset + size with the payload area would let it through.
             r.entries[1].offset = ~uint64_t(0) - 2;
             r.entries[1].size = 5;
         }),
         "outside the payload area"},
        {"payload over the bound", with([](RawBundle& r) { r.entries[1].size = bundle_format::kMaxPayloadBytes + 1; }),
         "size bound"},
        {"duplicate names", with([](RawBundle& r) { r.entries[1].name = "a"; }), "duplicate"},
        {"trailing bytes", with([](RawBundle& r) { r.tocTail = "xx"; }), "trailing"},
        {"too many dependencies",
         with([](RawBundle& r) { r.deps.assign(bundle_format::kMaxDependencies + 1, "d"); }), "dependencies"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_EQ(AssetBundle::LoadFromMemory(c.bytes, &error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // A refused bundle must leave nothing behind in the global list.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, EveryTruncationIsRefused) {
    const auto full = SampleWriter().Build();
    // Covers cuts in the header, the table and the payloads. A memory source knows its length, so
    // even a bundle short by its last byte is refused at load and not when that asset is read.
    for (size_t n = 0; n < full.size(); ++n) {
        std::string error;
        EXPECT_EQ(AssetBundle::LoadFromMemory(std::vector<uint8_t>(full.begin(), full.begin() + std::ptrdiff_t(n)), &error),
                  nullptr)
            << n;
        EXPECT_FALSE(error.empty()) << n;
    }
}

// A stream that does not know its length cannot be checked up front: a short payload is found
// when the asset loads, and costs no more memory than the stream holds.
class UnsizedStream final : public ReadStream {
public:
    explicit UnsizedStream(std::vector<uint8_t> b) : inner_(std::move(b)) {}
    size_t Read(void* dst, size_t n) override { return inner_.Read(dst, n); }
    bool Seek(uint64_t pos) override { return inner_.Seek(pos); }
    std::optional<uint64_t> Length() const override { return std::nullopt; }

private:
    MemoryReadStream inner_;
};

TEST_F(AssetBundleTest, PayloadCheckedWhenItLoads) {
    RawBundle r = Good();
    // The table CRC is computed with this wrong value in place, so the bundle itself loads; the
    // mismatch appears when b is read, and a is unaffected.
    r.entries[1].crc = 7;
    AssetBundle* b = AssetBundle::LoadFromMemory(Build(r));
    ASSERT_TRUE(b);
    std::string error;
    EXPECT_EQ(b->LoadAsset("b", &error), nullptr);
    EXPECT_NE(error.find("CRC"), std::string::npos) << error;
    EXPECT_EQ(b->LoadAsset<TextAsset>("a")->text(), "hello");
    // The next bundle is also named "raw" and would be refused while this one is loaded.
    b->Unload(true);

    RawBundle huge = Good();
    huge.payloadSize = int64_t(bundle_format::kMaxPayloadBytes);
    // The entry starts at 5, so it ends exactly at the claimed payload size and stays under the
    // per-asset bound. The table is therefore consistent, and the lie shows when the stream runs
    // out.
    huge.entries[1].size = bundle_format::kMaxPayloadBytes - 5;  // claims 512 MiB, holds 5 bytes
    AssetBundle* u = AssetBundle::LoadFromStream(std::make_unique<UnsizedStream>(Build(huge)), &error);
    ASSERT_TRUE(u) << error;
    EXPECT_EQ(u->LoadAsset("b", &error), nullptr);
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
}

TEST_F(AssetBundleTest, FileErrors) {
    std::string error;
    EXPECT_FALSE(AssetBundle::LoadFromFile((root() / "missing.bundle").string(), 0, &error));
    EXPECT_NE(error.find("missing.bundle"), std::string::npos) << error;
    const std::string path = (root() / "ui.bundle").string();
    ASSERT_TRUE(SampleWriter().WriteFile(path));
    // The offset is 1 GiB, far beyond the end of this small file.
    EXPECT_FALSE(AssetBundle::LoadFromFile(path, 1u << 30, &error));
    EXPECT_NE(error.find("past the end"), std::string::npos) << error;
    EXPECT_FALSE(AssetBundle::LoadFromStream(nullptr, &error));
    {
        Debug::Capture capture;
        // Offset 3 starts reading inside the magic, so the header does not match.
        EXPECT_FALSE(AssetBundle::LoadFromFile(path, 3));
        EXPECT_TRUE(capture.Contains(LogType::Error, "magic")) << "without an error text the reason is logged";
    }
}

// ---- loaded bundles ----

TEST_F(AssetBundleTest, OneBundleOfANameAtATime) {
    AssetBundle* first = AssetBundle::LoadFromMemory(SampleWriter().Build());
    ASSERT_TRUE(first);
    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromMemory(SampleWriter().Build(), &error), nullptr);
    EXPECT_NE(error.find("'ui.bundle' is already loaded"), std::string::npos) << error;
    AssetBundle* other = AssetBundle::LoadFromMemory(SampleWriter("other.bundle").Build());
    ASSERT_TRUE(other);
    // The list is in load order.
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), (std::vector<AssetBundle*>{first, other}));
    EXPECT_EQ(AssetBundle::FindLoaded("other.bundle"), other);
    first->Unload(true);
    EXPECT_EQ(AssetBundle::FindLoaded("ui.bundle"), nullptr);
    EXPECT_TRUE(AssetBundle::LoadFromMemory(SampleWriter().Build())) << "loadable again once unloaded";
}

TEST_F(AssetBundleTest, UnloadWithAndWithoutTheLoadedObjects) {
    // Both rounds load the same bundle name, so the second also depends on Unload having freed it.
    for (bool all : {true, false}) {
        AssetBundle* b = AssetBundle::LoadFromMemory(SampleWriter().Build());
        ASSERT_TRUE(b);
        Ref<AssetBundle> bundle(b);
        Ref<Texture2D> tex(b->LoadAsset<Texture2D>("tiny.png"));
        Ref<Sprite> whole(b->LoadAsset<Sprite>("tiny.png"));
        Ref<SpriteAtlas> atlas(b->LoadAsset<SpriteAtlas>("Common.spriteatlas"));
        Ref<Sprite> red(atlas->GetSprite("red"));
        ASSERT_TRUE(tex && whole && atlas && red);
        b->Unload(all);
        // The bundle object goes in both modes; the flag decides the fate of the assets loaded
        // from it.
        EXPECT_FALSE(bundle) << all;
        EXPECT_EQ(bool(tex), !all) << all;
        EXPECT_EQ(bool(whole), !all) << all;
        EXPECT_EQ(bool(red), !all) << all;
        if (!all) {
            EXPECT_EQ(red->texture(), tex.get());
            // The three are the texture, the whole-texture sprite and the atlas. The red sprite
            // belongs to the atlas and is not counted by itself, but it is destroyed along with
            // it.
            EXPECT_EQ(AssetBundle::DetachedAssetCount(), 3u);
            AssetBundle::DestroyDetachedAssets();
            EXPECT_FALSE(tex);
            EXPECT_FALSE(red);
            EXPECT_EQ(AssetBundle::DetachedAssetCount(), 0u);
        }
    }
}

TEST_F(AssetBundleTest, EngineResetUnloadsEverything) {
    AssetBundle* b = AssetBundle::LoadFromMemory(SampleWriter().Build());
    Ref<TextAsset> text(b->LoadAsset<TextAsset>("GameData"));
    Ref<Texture2D> detached(AssetBundle::LoadFromMemory(SampleWriter("two").Build())->LoadAsset<Texture2D>("tiny"));
    // Leaves one texture without a bundle, so the reset is checked for detached assets as well as
    // for those a loaded bundle still owns.
    AssetBundle::FindLoaded("two")->Unload(false);
    ASSERT_TRUE(text && detached);
    Engine::Reset();
    EXPECT_FALSE(text);
    EXPECT_FALSE(detached);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, PrefabOfAnUnloadedBundleWarnsForItsReferences) {
    AssetBundle* b = AssetBundle::LoadFromMemory(SampleWriter().Build());
    Ref<Prefab> prefab(b->LoadAsset<Prefab>("Panel"));
    b->Unload(false);
    ASSERT_TRUE(prefab);
    Debug::Capture capture;
    // References are resolved when the prefab is instantiated, not when it loads. With the bundle
    // gone the panel is still built, its sprite stays empty and a warning names the reference.
    GameObject* panel = Instantiate(*prefab);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(capture.Contains(LogType::Warning, "Common.spriteatlas#red"));
    EXPECT_FALSE(panel->transform()->Find("Icon")->gameObject()->GetComponent<TestImage>()->sprite);
}

TEST_F(AssetBundleTest, SceneAssetsBuildTheirRootsAsASceneBuilder) {
    BundleWriter w("scenes");
    ASSERT_TRUE(w.Add("tiny.png", AssetType::Texture, TinyPng()));
    ASSERT_TRUE(w.Add("Scenes/Hall.scene", AssetType::Scene, std::string_view(R"({"roots": [
        {"name": "Main Camera"},
        {"name": "Canvas", "children": [{"name": "Logo", "components": [{"type": "TestImage", "fields": {"sprite": "tiny"}}]}]}]})")));
    // The second root has no name, which makes the scene invalid. The bundle still accepts and
    // loads it, since a scene is kept as text until SceneAsset::Parse reads it.
    ASSERT_TRUE(w.Add("Scenes/Bad.scene", AssetType::Scene, std::string_view(R"({"roots": [{"name": "a"}, {}]})")));
    AssetBundle* b = AssetBundle::LoadFromMemory(w.Build());
    ASSERT_TRUE(b);
    std::string error;
    EXPECT_FALSE(SceneAsset::Parse(b->LoadAsset<TextAsset>("Bad.scene")->text(), "Scenes/Bad.scene", &error));
    EXPECT_NE(error.find("scene 'Scenes/Bad.scene'"), std::string::npos) << error;
    auto* text = b->LoadAsset<TextAsset>("Hall");
    ASSERT_TRUE(text) << "a scene asset is its text";
    std::shared_ptr<SceneAsset> scene = SceneAsset::Parse(text->text(), text->name(), &error);
    ASSERT_TRUE(scene) << error;
    // Parsing needs no assets, but Build does: the Logo's sprite is a name that has to be looked
    // up in this bundle, so the resolver is set before the scene is loaded.
    scene->SetAssetResolver(b->MakeResolver());
    EXPECT_EQ(scene->rootCount(), 2u);
    // The lambda holds a shared_ptr copy, which keeps the parsed scene alive for as long as the
    // builder is registered.
    SceneManager::RegisterScene("Hall", [scene](Scene&) { scene->Build(); });
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Hall"));
    Scene& hall = SceneManager::GetActiveScene();
    EXPECT_EQ(hall.name(), "Hall");
    auto roots = hall.GetRootGameObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "Main Camera") << "scene roots keep their names";
    EXPECT_EQ(roots[1]->name(), "Canvas");
    auto* logo = roots[1]->transform()->Find("Logo")->gameObject()->GetComponent<TestImage>();
    ASSERT_TRUE(logo && logo->sprite);
    EXPECT_EQ(logo->sprite->texture(), b->LoadAsset<Texture2D>("tiny"));
}

// ---- async ----

class Loader : public MonoBehaviour {
    ENGINE_COMPONENT(Loader, "Loader")
};

// Takes bytes by value so that the coroutine owns them, whereas log and out are references the
// caller must keep alive until the routine ends. Each step adds a line to log, which lets the test
// check the order and see where a failed load stopped.
Routine LoadBoth(std::vector<uint8_t> bytes, std::vector<std::string>& log, Ref<TextAsset>& out) {
    auto request = AssetBundle::LoadFromMemoryAsync(std::move(bytes));
    log.push_back(request.isDone() ? "bundle done at once" : "bundle pending");
    co_await request;
    AssetBundle* b = request.assetBundle();
    log.push_back(b ? "bundle " + b->name() : "bundle failed: " + request.error());
    if (!b) co_return;
    auto assetRequest = b->LoadAssetAsync<TextAsset>("GameData");
    co_await assetRequest;
    out = assetRequest.asset<TextAsset>();
    log.push_back(out ? "asset " + out->text() : "asset failed: " + assetRequest.error());
    // A type mismatch still completes the request; the asset is null, so the await does not hang.
    auto wrongType = b->LoadAssetAsync<AudioClip>("GameData");
    co_await wrongType;
    log.push_back(wrongType.asset() ? "wrong type loaded" : "wrong type refused");
}

TEST_F(AssetBundleTest, AsyncLoadsAwaitedByARoutine) {
    auto* host = GameObject::Create("host")->AddComponent<Loader>();
    std::vector<std::string> log;
    Ref<TextAsset> text;
    host->StartCoroutine(LoadBoth(SampleWriter().Build(), log, text));
    // StartCoroutine runs the routine up to its first await before returning, so one line is
    // already there and the load has not finished.
    EXPECT_EQ(log, (std::vector<std::string>{"bundle pending"}));
    Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"bundle pending", "bundle ui.bundle", R"(asset {"a": 1})",
                                             "wrong type refused"}));
    EXPECT_TRUE(text);

    log.clear();
    // The text is longer than the 32-byte header, so the refusal comes from the magic and not from
    // a truncated header.
    host->StartCoroutine(LoadBoth(Bytes("not a bundle at all, but long enough to have a header"), log, text));
    Frames(3);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[1].find("bundle failed: bundle in memory: bundle: not an asset bundle"), std::string::npos) << log[1];
}

TEST_F(AssetBundleTest, AsyncFormsOfEachSource) {
    const std::string path = (root() / "ui.bundle").string();
    std::vector<uint8_t> prefix(bundle_format::kPackagePrefixSize, 0);
    ASSERT_TRUE(SampleWriter().WriteFile(path, prefix));
    auto fromFile = AssetBundle::LoadFromFileAsync(path, prefix.size());
    // Named "s" because the file's bundle already takes "ui.bundle".
    auto fromStream = AssetBundle::LoadFromStreamAsync(std::make_unique<MemoryReadStream>(SampleWriter("s").Build()));
    auto missing = AssetBundle::LoadFromFileAsync((root() / "nope").string());
    EXPECT_FALSE(fromFile.isDone());
    // The requests stay pending until a frame runs, and one frame completes all three, including
    // the one whose file does not exist.
    Frames(1);
    ASSERT_TRUE(fromFile.isDone() && fromStream.isDone() && missing.isDone());
    EXPECT_FLOAT_EQ(fromFile.progress(), 1);
    ASSERT_TRUE(fromFile.assetBundle());
    EXPECT_TRUE(fromStream.assetBundle());
    EXPECT_FALSE(missing.assetBundle());
    EXPECT_NE(missing.error().find("nope"), std::string::npos);

    auto asset = fromFile.assetBundle()->LoadAssetAsync("GameData");
    // Unloads the bundle while its asset request is pending. The request must still finish, with
    // no asset and an error that says why, so that a routine awaiting it would go on.
    fromFile.assetBundle()->Unload(true);
    Frames(1);
    ASSERT_TRUE(asset.isDone());
    EXPECT_FALSE(asset.asset());
    EXPECT_NE(asset.error().find("unloaded"), std::string::npos) << asset.error();
}

}  // namespace
