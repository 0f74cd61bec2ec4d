/*
 * Checks the guide overlay that leaves a hole over a target and lets clicks through it. Each test
 * builds a target and then a full-screen overlay on the fixture's canvas, calls Guide, and reads
 * the hole from the shared material or from the order in which recorders log a click. Guide
 * measures once, so a target that moves needs another call. Creation order matters, since later
 * boxes lie in front of earlier ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/tests/PointerFixture.h"
#include "framework/ui/GuideBase.h"
#include "framework/ui/RectGuide.h"
#include "platform/assets/Material.h"

namespace {

using namespace engine;
using framework::GuideBase;
using framework::RectGuide;
using framework::testing::ClickRecorder;
using Names = std::vector<std::string>;

// The comparison is strict and per component: a difference of exactly eps fails, and so does a
// NaN.
bool Near(const Vector4& a, const Vector4& b, float eps = 0.01f) {
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps &&
           std::fabs(a.w - b.w) < eps;
}

class GuideTest : public framework::testing::PointerFixture {
protected:
    // The target of the highlight: 200 x 100 canvas units centred at (30, -40).
    GameObject* Target() {
        // The edges follow from centre and size: x runs from 30 - 100 = -70 to 130, and y from -40
        // - 50 = -90 to 10. The corner and click numbers below rest on these.
        GameObject* go = Box("target", 30, -40, 200, 100);
        go->AddComponent<ClickRecorder>();
        return go;
    }
    // A full-screen overlay in front of everything made so far, with the hole's material.
    template <class G>
    G* Overlay() {
        GameObject* go = FullScreen("overlay");
        // The material goes on the image before G is added, because GuideBase is expected to hold
        // it and to close the hole from its first moment.
        go->GetComponent<Image>()->set_material(material_.get());
        go->AddComponent<ClickRecorder>();
        return go->AddComponent<G>();
    }
    float SliderX() const { return material_->GetFloat("_SliderX"); }
    float SliderY() const { return material_->GetFloat("_SliderY"); }

    // Owned here, while the images get a raw pointer. All overlays of a test share it, so it shows
    // the values of whichever guide wrote last.
    std::unique_ptr<Material> material_ = std::make_unique<Material>("UI/GuideHole", "guide");
};

template <class G>
void ExpectHoleOverTarget(const G* guide, const Material& m) {
    EXPECT_TRUE(Near(m.GetVector("_Center"), {30, -40, 0, 0})) << m.GetVector("_Center").x << ", " << m.GetVector("_Center").y;
    // The sliders hold half sizes, 200 / 2 and 100 / 2, while width and height hold the full ones.
    EXPECT_NEAR(m.GetFloat("_SliderX"), 100, 0.01f);
    EXPECT_NEAR(m.GetFloat("_SliderY"), 50, 0.01f);
    EXPECT_NEAR(guide->width, 200, 0.01f);
    EXPECT_NEAR(guide->height, 100, 0.01f);
    // The order is lower-left, upper-left, upper-right, lower-right.
    const Vector3 corners[4] = {{-70, -90, 0}, {-70, 10, 0}, {130, 10, 0}, {130, -90, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(guide->targetCenters[i].x, corners[i].x, 0.01f) << "corner " << i;
        EXPECT_NEAR(guide->targetCenters[i].y, corners[i].y, 0.01f) << "corner " << i;
        EXPECT_EQ(guide->targetCenters[i].z, 0) << "corner " << i;
    }
}

TEST_F(GuideTest, TheHoleCoversTheTargetInCanvasUnits) {
    // Screen and world positions relate differently in the two canvas modes, yet the hole must
    // come out the same in canvas units.
    for (bool withCamera : {true, false}) {
        SCOPED_TRACE(withCamera ? "camera canvas" : "overlay canvas");
        MakeCanvas(withCamera);
        {
            SCOPED_TRACE("GuideBase");
            GameObject* target = Target();
            auto* guide = Overlay<GuideBase>();
            EXPECT_EQ(guide->material.get(), material_.get());
            guide->center.z = 7;  // z is the overlay's own
            guide->Guide(canvas_, target->transform());
            EXPECT_EQ(guide->canvas.get(), canvas_);
            EXPECT_EQ(guide->target.get(), target->transform());
            EXPECT_TRUE(Near(material_->GetVector("_Center"), {30, -40, 7, 0}));
            // Back to zero, because the shared check below expects a centre with z 0.
            guide->center.z = 0;
            guide->Guide(canvas_, target->transform());
            ExpectHoleOverTarget(guide, *material_);
            // This class takes a world position; RectGuide's function of the same name takes a
            // screen point, as the call further down shows.
            const Vector2 local = guide->WorldToCanvasPos(canvas_, target->transform()->position());
            EXPECT_NEAR(local.x, 30, 0.01f);
            EXPECT_NEAR(local.y, -40, 0.01f);
        }
        {
            SCOPED_TRACE("RectGuide");
            GameObject* target = Target();
            auto* guide = Overlay<RectGuide>();
            guide->Guide(canvas_, target->transform());
            ExpectHoleOverTarget(guide, *material_);
            // Points 0 and 2 are opposite corners, lower-left and upper-right, in screen pixels.
            // Each Screen call has one coordinate that matters; the other is a filler.
            EXPECT_NEAR(guide->screenPoints[0].x, Screen(-70, 0).x, 0.05f);
            EXPECT_NEAR(guide->screenPoints[0].y, Screen(0, -90).y, 0.05f);
            EXPECT_NEAR(guide->screenPoints[2].x, Screen(130, 0).x, 0.05f);
            EXPECT_NEAR(guide->screenPoints[2].y, Screen(0, 10).y, 0.05f);
            const Vector2 local = guide->WorldToCanvasPos(canvas_, Screen(30, -40));
            EXPECT_NEAR(local.x, 30, 0.01f);
            EXPECT_NEAR(local.y, -40, 0.01f);
        }
    }
}

TEST_F(GuideTest, EnablingAGuideBaseClosesTheHoleUntilTheNextGuide) {
    GameObject* target = Target();
    auto* guide = Overlay<GuideBase>();
    EXPECT_EQ(SliderX(), 0);  // closed from the start
    guide->Guide(canvas_, target->transform());
    EXPECT_NEAR(SliderX(), 100, 0.01f);
    // Turning the object off and on runs the enable step again, which sets both sliders to 0 and
    // so hides the earlier measurement.
    guide->gameObject()->SetActive(false);
    guide->gameObject()->SetActive(true);
    EXPECT_EQ(SliderX(), 0);
    EXPECT_EQ(SliderY(), 0);
    guide->Guide(canvas_, target->transform());
    EXPECT_NEAR(SliderY(), 50, 0.01f);

    // A RectGuide has no such step.
    auto* rect = Overlay<RectGuide>();
    rect->Guide(canvas_, target->transform());
    // The same off and on leaves the half width at 100, so a RectGuide keeps its old hole when
    // shown again.
    rect->gameObject()->SetActive(false);
    rect->gameObject()->SetActive(true);
    EXPECT_NEAR(SliderX(), 100, 0.01f);
}

TEST_F(GuideTest, GuideNeedsACanvasAndAUiRectangle) {
    auto* guide = Overlay<RectGuide>();
    auto* base = Overlay<GuideBase>();
    GameObject* plain = GameObject::Create("plain");
    GameObject* target = Target();
    // A plain object has no rectangle to measure, and a null target or canvas is refused in the
    // same way.
    EXPECT_THROW(guide->Guide(canvas_, plain->transform()), std::invalid_argument);
    EXPECT_THROW(guide->Guide(canvas_, nullptr), std::invalid_argument);
    EXPECT_THROW(guide->Guide(nullptr, target->transform()), std::invalid_argument);
    EXPECT_THROW(base->Guide(canvas_, plain->transform()), std::invalid_argument);
    // The refusal comes before anything is stored: the size is still 0 and no target is held.
    EXPECT_EQ(guide->width, 0);
    EXPECT_FALSE(guide->target);
}

TEST_F(GuideTest, WithoutAMaterialTheHoleIsMeasuredOnly) {
    GameObject* target = Target();
    GameObject* go = FullScreen("overlay");
    auto* guide = go->AddComponent<RectGuide>();
    // The overlay's image has no material yet, so Guide has nowhere to write the hole but must
    // still measure it.
    guide->Guide(canvas_, target->transform());
    EXPECT_NEAR(guide->width, 200, 0.01f);
    // A material given to the image later is taken at the next Guide.
    go->GetComponent<Image>()->set_material(material_.get());
    guide->Guide(canvas_, target->transform());
    EXPECT_NEAR(SliderX(), 100, 0.01f);
}

// Clicks on the overlay at points relative to the target's hole (lower-left (-70, -90),
// upper-right (130, 10)): strictly inside passes to everything under the pointer that takes
// clicks, the border and outside stay on the overlay.
TEST_F(GuideTest, OnlyClicksStrictlyInsideTheHoleReachWhatIsUnderIt) {
    // Made in the order panel, label, target, overlay, so the overlay is hit first and the panel
    // last. The label has no recorder and must not appear in the log or stop the click.
    GameObject* panel = Box("panel", 0, 0, 800, 600);  // a clickable panel behind the target
    panel->AddComponent<ClickRecorder>();
    Box("label", 30, -40, 50, 50);  // under the pointer, takes no clicks
    GameObject* target = Target();
    auto* guide = Overlay<RectGuide>();
    guide->Guide(canvas_, target->transform());
    struct Case {
        const char* name;
        float x, y;  // canvas units
        Names got;
    } cases[] = {
        {"centre", 30, -40, {"overlay", "target", "panel"}},
        {"just inside the lower-left corner", -69.5f, -89.5f, {"overlay", "target", "panel"}},
        {"left border", -70, -40, {"overlay"}},
        {"top border", 30, 10, {"overlay"}},
        {"upper-right corner", 130, 10, {"overlay"}},
        {"outside, over the panel", 300, 200, {"overlay"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is static, so without clearing it each case would also see the clicks of the
        // ones before.
        ClickRecorder::Log().clear();
        events_->InjectClick(Screen(c.x, c.y));
        EXPECT_EQ(ClickRecorder::Log(), c.got);
    }
}

TEST_F(GuideTest, MovingTheTargetDoesNotMoveTheHole) {
    GameObject* target = Target();
    auto* guide = Overlay<RectGuide>();
    guide->Guide(canvas_, target->transform());
    // A move of 400 to the right puts the target at 330 to 530, while the hole stays at -70 to
    // 130.
    target->GetComponent<RectTransform>()->set_anchoredPosition({430, -40});
    EXPECT_TRUE(Near(material_->GetVector("_Center"), {30, -40, 0, 0}));

    events_->InjectClick(Screen(430, -40));  // over the target, outside the old hole
    EXPECT_EQ(ClickRecorder::Log(), (Names{"overlay"}));
    ClickRecorder::Log().clear();
    // Measuring again moves the hole, so the same click point now passes through.
    guide->Guide(canvas_, target->transform());
    events_->InjectClick(Screen(430, -40));
    EXPECT_EQ(ClickRecorder::Log(), (Names{"overlay", "target"}));
}

TEST_F(GuideTest, AGuideOnAParentOfTheHitDoesNotPassToItself) {
    GameObject* target = Target();
    auto* guide = Overlay<RectGuide>();
    // The click hits this child, and the guide handles it as the parent. The overlay must then be
    // skipped among the objects under the pointer, or its name would be logged twice.
    Box("shade", 0, 0, kWidth, kHeight, guide->transform());  // the overlay's own graphic in front
    guide->Guide(canvas_, target->transform());
    events_->InjectClick(Screen(30, -40));
    EXPECT_EQ(ClickRecorder::Log(), (Names{"overlay", "target"}));
}

TEST_F(GuideTest, AHandlerDestroyingTheOverlayEndsNothingElse) {
    GameObject* panel = Box("panel", 0, 0, 800, 600);
    panel->AddComponent<ClickRecorder>();
    GameObject* target = Target();
    class CloseGuide : public MonoBehaviour, public IPointerClickHandler {
    public:
        Ref<GameObject> overlay;
        // Destroys the guide at once, in the middle of its own passing of the click. The panel
        // comes after the target in that pass and must still get the click, so the rest of the
        // pass may not depend on the guide being alive.
        void OnPointerClick(PointerEventData&) override { DestroyImmediate(overlay.get()); }
    };
    auto* guide = Overlay<RectGuide>();
    target->AddComponent<CloseGuide>()->overlay = guide->gameObject();
    guide->Guide(canvas_, target->transform());
    events_->InjectClick(Screen(30, -40));
    EXPECT_EQ(ClickRecorder::Log(), (Names{"overlay", "target", "panel"}));
}

}  // namespace
