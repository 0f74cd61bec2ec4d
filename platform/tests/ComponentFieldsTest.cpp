#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/assets/ComponentFields.h"
#include "platform/assets/Sprite.h"
#include "platform/core/GameObject.h"
#include "platform/testing/EngineTest.h"

namespace {

using namespace engine;
using nlohmann::json;

enum class Mode { Off, On };
constexpr std::array<const char*, 2> kModes{"Off", "On"};

class Widget : public Component {
    ENGINE_COMPONENT(Widget, "Widget")
public:
    bool flag = true;
    int count = 7;
    float scale = 1.5f;
    Vector2 size{2, 3};
    Mode mode = Mode::On;
    const std::string& layer() const { return layer_; }
    void set_layer(std::string_view v) { layer_ = std::string(v); ++layerSets; }
    Sprite* sprite() const { return sprite_; }
    void set_sprite(Sprite* s) { sprite_ = s; }
    int layerSets = 0;

private:
    std::string layer_ = "Default";
    Sprite* sprite_ = nullptr;
};

// Resolves every reference to null and names every asset "ref".
struct Context final : TemplateReadContext, TemplateWriteContext {
    Object* ResolveAsset(std::string_view, const char*) override { return nullptr; }
    std::string ReferenceTo(const Object* asset) override { return asset ? "ref" : ""; }
};

ComponentFields<Widget> Declared(FieldOption spriteOption) {
    return ComponentFields<Widget>()
        .Value("flag", &Widget::flag)
        .Value("count", &Widget::count)
        .Value("scale", &Widget::scale)
        .Value("size", &Widget::size)
        .Enum("mode", &Widget::mode, kModes)
        .Property("layer", &Widget::layer, &Widget::set_layer, FieldOption::KeepWhenEmpty)
        .Asset<Sprite>("sprite", &Widget::sprite, &Widget::set_sprite, spriteOption);
}

class ComponentFieldsTest : public engine::testing::EngineTest {};

TEST_F(ComponentFieldsTest, ReadsKeepDefaultsAndStopAtTheFirstBadField) {
    struct Case {
        const char* name;
        const char* fields;
        FieldOption spriteOption;
        const char* error;  // empty: the read succeeds
        bool flag;
        int count;
        Mode mode;
        const char* layer;
        int layerSets;
    };
    const Case cases[] = {
        {"nothing present keeps every default", "{}", FieldOption::None, "", true, 7, Mode::On, "Default", 0},
        {"every kind read", R"({"flag":false,"count":3,"scale":2,"size":[4,5],"mode":"Off","layer":"UI"})",
         FieldOption::None, "", false, 3, Mode::Off, "UI", 1},
        {"an empty kept text does not reach the setter", R"({"layer":""})", FieldOption::None, "", true, 7, Mode::On,
         "Default", 0},
        {"a bad field names itself; those before it stay", R"({"flag":false,"count":"x","mode":"Off"})",
         FieldOption::None, "\"count\"", false, 7, Mode::On, "Default", 0},
        {"an unknown enum name", R"({"mode":"Sideways"})", FieldOption::None, "\"mode\"", true, 7, Mode::On, "Default", 0},
        {"a loose reference that is not a text is skipped", R"({"sprite":5,"layer":"UI"})", FieldOption::None, "", true, 7,
         Mode::On, "UI", 1},
        {"a strict reference that is not a text fails", R"({"layer":"UI","sprite":5})", FieldOption::StrictReference,
         "\"sprite\"", true, 7, Mode::On, "UI", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = GameObject::Create("w");
        auto* w = go->AddComponent<Widget>();
        Context ctx;
        std::string error;
        try {
            Declared(c.spriteOption).ReadAll(*w, json::parse(c.fields), ctx);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        if (*c.error)
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        else
            EXPECT_EQ(error, "");
        EXPECT_EQ(w->flag, c.flag);
        EXPECT_EQ(w->count, c.count);
        EXPECT_EQ(w->mode, c.mode);
        EXPECT_EQ(w->layer(), c.layer);
        EXPECT_EQ(w->layerSets, c.layerSets);
        DestroyImmediate(go);
    }
}

TEST_F(ComponentFieldsTest, WhatIsWrittenReadsBackTheSame) {
    auto* a = (GameObject::Create("a"))->AddComponent<Widget>();
    auto* b = (GameObject::Create("b"))->AddComponent<Widget>();
    a->flag = false;
    a->count = -4;
    a->scale = 0.25f;
    a->size = {9, 8};
    a->mode = Mode::Off;
    a->set_layer("Top");
    Context ctx;
    json f = json::object();
    const auto declared = Declared(FieldOption::None);
    declared.WriteAll(*a, f, ctx);
    EXPECT_FALSE(f.contains("sprite")) << "a null asset writes no reference";
    declared.ReadAll(*b, f, ctx);
    EXPECT_EQ(b->flag, false);
    EXPECT_EQ(b->count, -4);
    EXPECT_FLOAT_EQ(b->scale, 0.25f);
    EXPECT_EQ(b->size.x, 9);
    EXPECT_EQ(b->size.y, 8);
    EXPECT_EQ(b->mode, Mode::Off);
    EXPECT_EQ(b->layer(), "Top");
}

}  // namespace
