/*
 * Runs actions on engine objects with a clock moved by hand and checks the values they write.
 * Start hands an action to the manager for one object, and Pass lets the given seconds go by, so a
 * test can look at the middle of an action as well as its end. The second group covers actions on
 * renderers that share a material: they must write to a copy belonging to the renderer, or every
 * other object drawn with that material would change too.
 */
#include <gtest/gtest.h>

#include "fishing/battle/actions/EaseManager.h"
#include "fishing/battle/actions/GActionBezierTo.h"
#include "fishing/battle/actions/GActionFlash.h"
#include "fishing/battle/actions/RendererMaterials.h"
#include "fishing/battle/tests/ActionFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRenderer.h"

namespace fishing {
namespace {

class TimedActionsTest : public testing::ActionFixture {};

TEST_F(TimedActionsTest, MoveByCarriesOtherMovement) {
    auto* go = engine::GameObject::Create("a");
    Start(go, GAction::MoveBy(1, {3, 0}));
    for (int i = 0; i < 4; ++i) {
        // Something else lifts the object by 0.25 before each step, 1 in all. MoveBy adds its own
        // share to the current position; writing start plus offset instead would wipe out the
        // lift.
        T(go)->set_localPosition(T(go)->localPosition() + engine::Vector3(0, 0.25f, 0));
        Pass(0.25f);
    }
    EXPECT_NEAR(T(go)->localPosition().x, 3, 1e-5f);
    EXPECT_NEAR(T(go)->localPosition().y, 1, 1e-5f);
}

TEST_F(TimedActionsTest, MoveToEndsExactlyWithAnOvershootingEase) {
    for (bool world : {false, true}) {
        auto* parent = engine::GameObject::Create("p");
        T(parent)->set_localPosition({5, 5, 0});
        auto* go = engine::GameObject::Create("a", T(parent));
        // In world space the parent's (5, 5, 0) has to be taken off: the local end is then (-3.7,
        // -7.7, 0.1).
        const engine::Vector3 end{1.3f, -2.7f, 0.1f};
        Start(go, GAction::MoveTo(1, end, world)->Ease(EaseType::BackOut));
        Pass(0.6f);
        const engine::Vector3 mid = world ? T(go)->position() : T(go)->localPosition();
        // BackOut runs past the target before it comes back, so the object must not be at the end
        // yet. The last step still has to land on it.
        EXPECT_GT(std::abs(mid.x - end.x), 1e-3f);
        Pass(0.4f);
        const engine::Vector3 got = world ? T(go)->position() : T(go)->localPosition();
        EXPECT_NEAR(got.x, end.x, 1e-5f) << world;
        EXPECT_NEAR(got.y, end.y, 1e-5f) << world;
        EXPECT_NEAR(got.z, end.z, 1e-5f) << world;
    }
}

TEST_F(TimedActionsTest, RotateToTakesTheShortWay) {
    struct Case {
        // From 350 to 10 is a turn of +20 through 360, so halfway reads 0, and from 10 to 350 it
        // is -20 through the same angle. A start of -350 is the same angle as 10, which leaves
        // nothing to turn.
        float from, to, halfway;
    } cases[] = {{350, 10, 0}, {10, 350, 0}, {-350, 10, 10}, {90, 0, 45}};
    for (const auto& c : cases) {
        auto* go = engine::GameObject::Create("a");
        T(go)->set_localEulerAngles({0, 0, c.from});
        Start(go, GAction::RotateTo(1, c.to));
        Pass(0.5f);
        float z = T(go)->localEulerAngles().z;
        // Angles above 180 are folded to negative ones, so that a reading of 359.9999 counts as
        // close to 0.
        if (z > 180) z -= 360;
        EXPECT_NEAR(z, c.halfway, 1e-3f) << c.from << "->" << c.to;
    }
}

TEST_F(TimedActionsTest, RotationsAndScales) {
    auto* a = engine::GameObject::Create("a");
    T(a)->set_localEulerAngles({20, 0, 30});
    Start(a, GAction::RotateBy(1, 60));
    Pass(1);
    EXPECT_NEAR(T(a)->localEulerAngles().z, 90, 1e-3f);
    EXPECT_NEAR(T(a)->localEulerAngles().x, 0, 1e-3f) << "a whole rotation is written";

    auto* b = engine::GameObject::Create("b");
    T(b)->set_localEulerAngles({10, 0, 0});
    Start(b, GAction::RotateBy3d(1, 30, 0, 20));
    Pass(1);
    EXPECT_NEAR(T(b)->localEulerAngles().x, 40, 1e-3f);
    // The x angle of 10 serves as the start for z too: 10 + 30 gives 40 and 10 + 20 gives 30,
    // although z began at 0.
    EXPECT_NEAR(T(b)->localEulerAngles().z, 30, 1e-3f) << "one common start angle";

    auto* c = engine::GameObject::Create("c");
    T(c)->set_localScale({0.5f, 0.5f, 1});
    Start(c, GAction::ScaleBy(1, 2, 2));
    Pass(1);
    // The arguments are factors, 0.5 * 2 = 1, and the depth scale is kept.
    EXPECT_EQ(T(c)->localScale(), engine::Vector3(1, 1, 1));

    auto* d = engine::GameObject::Create("d");
    Start(d, GAction::ScaleTo(2, 3, 5, 1));
    Pass(1);
    // Halfway through two seconds the scale has gone from 1 to 2 on the way to 3, and from 1 to 3
    // on the way to 5.
    EXPECT_NEAR(T(d)->localScale().x, 2, 1e-5f);
    EXPECT_NEAR(T(d)->localScale().y, 3, 1e-5f);
}

TEST_F(TimedActionsTest, FadesAndTint) {
    auto* sprite = engine::GameObject::Create("s");
    auto* sr = sprite->AddComponent<engine::SpriteRenderer>();
    sr->color = {0.2f, 0.4f, 0.6f, 0.5f};
    Start(sprite, GAction::FadeTo(1, 0));
    Pass(0.5f);
    // The fade starts from the alpha found on the sprite, 0.5, and not from 1. The other channels
    // are left as they are.
    EXPECT_NEAR(sr->color.a, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(sr->color.g, 0.4f);

    auto* tinted = engine::GameObject::Create("t");
    auto* tr = tinted->AddComponent<engine::SpriteRenderer>();
    tr->color = {0, 0, 0, 0.2f};
    Start(tinted, GAction::TintTo(1, 1, 0.5f, 0)->Ease(EaseType::QuadIn));
    Pass(0.5f);
    // QuadIn would give 0.25 at half time; the linear value is 0.5.
    EXPECT_NEAR(tr->color.r, 0.5f, 1e-5f) << "tint ignores the ease";
    Pass(0.5f);
    EXPECT_EQ(tr->color, engine::Color(1, 0.5f, 0, 1)) << "and brings alpha to 1";

    auto* group = engine::GameObject::Create("g");
    auto* cg = group->AddComponent<engine::CanvasGroup>();
    Start(group, GAction::CanvasGroupAlphaFadeTo(1, 0.5f));
    Pass(1);
    EXPECT_FLOAT_EQ(cg->alpha, 0.5f);

    auto* ui = engine::GameObject::Create("ui");
    auto* image = ui->AddComponent<engine::Image>();
    Start(ui, GAction::FadeTo(1, 0.3f));
    Pass(1);
    EXPECT_FLOAT_EQ(image->color().a, 0.3f);

    // Nothing to fade: the action runs its time and changes nothing.
    auto* bare = engine::GameObject::Create("bare");
    auto fade = GAction::FadeTo(1, 0);
    Start(bare, fade);
    Pass(0.5f);
    // The action stays listed until its second is over, so its length does not depend on whether
    // there was something to fade.
    EXPECT_EQ(GActionManager::inst().ActionsOf(bare).size(), 1u);
    Pass(0.5f);
    EXPECT_TRUE(GActionManager::inst().ActionsOf(bare).empty());
}

TEST_F(TimedActionsTest, BezierFlightStartsAtItsOwnStartPoint) {
    auto* go = engine::GameObject::Create("a");
    T(go)->set_localPosition({50, 50, 0});
    const engine::Vector3 p0{0, 0, 0}, p1{0, 10, 0}, p2{10, 10, 0}, p3{10, 0, 0};
    Start(go, GAction::BezierTo(1, p0, p1, p2, p3));
    // The object jumps to the first point as soon as the action starts, before time has passed;
    // where it stood is ignored.
    EXPECT_EQ(T(go)->localPosition(), p0);
    Pass(0.5f);
    // At half time the four points weigh 1, 3, 3 and 1 eighths: x is (3 * 10 + 10) / 8 = 5 and y
    // is (3 * 10 + 3 * 10) / 8 = 7.5.
    EXPECT_NEAR(T(go)->localPosition().x, 5, 1e-5f);
    EXPECT_NEAR(T(go)->localPosition().y, 7.5f, 1e-5f);
    Pass(0.5f);
    EXPECT_EQ(T(go)->localPosition(), p3);
}

TEST_F(TimedActionsTest, ZeroDurationIsEpsilon) {
    // This is the float epsilon. A duration above zero keeps the division of elapsed time by
    // duration defined.
    EXPECT_FLOAT_EQ(GAction::DelayTime(0)->duration, 1.1920929e-7f);
    EXPECT_FLOAT_EQ(GAction::Flash()->duration, 0.4f);
}

class MaterialActionsTest : public testing::ActionFixture {
protected:
    // A renderer drawing a material shared with another object.
    engine::Renderer* MakeRenderer(const char* name, engine::Material* m, engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent);
        auto* r = go->AddComponent<engine::Renderer>();
        r->set_material(m);
        return r;
    }
};

TEST_F(MaterialActionsTest, BlendToChangesOnlyTheRenderersOwnMaterial) {
    engine::Material shared("FishStandard", "fish");
    shared.SetColor("_Color", {1, 0.5f, 0.5f, 1});
    engine::Material alphaMat("Other", "glow");
    alphaMat.SetFloat("_Alpha", 0.8f);
    auto* root = engine::GameObject::Create("root");
    engine::Renderer* body = MakeRenderer("body", &shared, T(root));
    engine::Renderer* glow = MakeRenderer("glow", &alphaMat, T(root));
    // This renderer has no parent, so it shares the material with the body but lies outside the
    // blended tree.
    engine::Renderer* other = MakeRenderer("other fish", &shared);
    auto* sprite = engine::GameObject::Create("shadow", T(root))->AddComponent<engine::SpriteRenderer>();
    sprite->color = {0.1f, 0.1f, 0.1f, 1};

    // One action on the root reaches the renderers below it, and each fades through what it has:
    // the alpha of _Color, the _Alpha number from 0.8 to 0.4, or the sprite's own colour.
    Start(root, GAction::BlendTo(1, 0));
    Pass(0.5f);
    ASSERT_NE(body->material(), &shared);
    EXPECT_NEAR(body->material()->GetColor("_Color").a, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(body->material()->GetColor("_Color").g, 0.5f);
    EXPECT_NEAR(glow->material()->GetFloat("_Alpha"), 0.4f, 1e-5f);
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-5f);
    // The shared material and the other fish using it are untouched.
    EXPECT_FLOAT_EQ(shared.GetColor("_Color").a, 1);
    EXPECT_EQ(other->material(), &shared);

    const auto* inst = RendererMaterials::Find(body);
    ASSERT_TRUE(inst);
    // The body's copy is also switched to transparent drawing, since a lower alpha would not show
    // on a material drawn as opaque.
    EXPECT_EQ(inst->GetTag("RenderType"), "Transparent");
    EXPECT_EQ(inst->renderQueue, 3000);
    EXPECT_TRUE(inst->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
    EXPECT_FALSE(inst->IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(body->material()->GetInt("_SrcBlend"), 5);
    EXPECT_EQ(body->material()->GetInt("_DstBlend"), 10);
    EXPECT_FLOAT_EQ(body->material()->GetFloat("_Mode"), 3);
    EXPECT_EQ(RendererMaterials::Find(glow)->renderQueue, -1) << "other shaders keep their mode";
}

TEST_F(MaterialActionsTest, FlashCurve) {
    engine::Material shared("FishStandard", "fish");
    shared.SetColor("_HitColor", {1, 0, 0, 1});
    shared.SetFloat("_HitMultiple", 2);
    shared.SetFloat("_HitColorChannel", 1);
    shared.SetColor("_OverlayColor", {0, 0, 1, 1});
    engine::Renderer* r = MakeRenderer("fish", &shared);
    Start(r->gameObject(), GAction::Flash());
    Pass(0.1f);  // progress 0.25
    const engine::Color c = r->material()->GetColor("_OverlayColor");
    // A quarter of the way through, the overlay is halfway to the hit colour: blue (0, 0, 1) and
    // red (1, 0, 0) mix to 0.5 each. The multiple is likewise halfway from 1 to 2.
    EXPECT_NEAR(c.r, 0.5f, 1e-5f);
    EXPECT_NEAR(c.b, 0.5f, 1e-5f);
    EXPECT_NEAR(r->material()->GetFloat("_OverlayMultiple"), 1.5f, 1e-5f);
    Pass(0.3f);
    // The flash ends on white with a multiple of 1, not on the blue it started from; the blue
    // remains in the shared material.
    EXPECT_EQ(r->material()->GetColor("_OverlayColor"), engine::Color::white());
    EXPECT_NEAR(r->material()->GetFloat("_OverlayMultiple"), 1, 1e-5f);
    EXPECT_EQ(shared.GetColor("_OverlayColor"), engine::Color(0, 0, 1, 1));

    // Without the hit properties nothing changes and no instance is made.
    engine::Material plain("Sprites/Default", "plain");
    engine::Renderer* p = MakeRenderer("plain", &plain);
    Start(p->gameObject(), GAction::Flash());
    Pass(0.4f);
    // The same pointer as before shows that the renderer still uses the shared material.
    EXPECT_EQ(p->material(), &plain);
}

}  // namespace
}  // namespace fishing
