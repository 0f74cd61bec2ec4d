/*
 * Declares, for each UI and sprite component, which fields can be set by name, and hands the
 * tables to the ComponentRegistry. RegisterUiComponents builds one ComponentFields table per type
 * and passes it to RegisterFields. Plain members are bound by member pointer, values behind
 * accessors by a getter and setter pair, enums by a list of names and assets by their type.
 * GraphicFields and LayoutGroupFields hold the entries that several components share, so a change
 * there reaches each type that uses them.
 */
#include "platform/ui/UiSerializers.h"

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "platform/assets/ComponentFields.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/JsonFloats.h"
#include "platform/assets/TemplateFields.h"
#include "platform/assets/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/SortingGroup.h"
#include "platform/ui/SpriteMask.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

// The name lists are given to Enum without the enumerators, so a name's position has to match its
// enumerator's value: add, remove or reorder them together with the enum. A list shorter than its
// declared size still compiles and ends in null pointers.
constexpr std::array<const char*, 3> kRenderModes{"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
constexpr std::array<const char*, 3> kScaleModes{"ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize"};
constexpr std::array<const char*, 3> kMatchModes{"MatchWidthOrHeight", "Expand", "Shrink"};
constexpr std::array<const char*, 4> kImageTypes{"Simple", "Sliced", "Tiled", "Filled"};
// Follows TextAnchor row by row: "MiddleCenter" is at index 4, the value of
// TextAnchor::MiddleCenter.
constexpr std::array<const char*, 9> kAnchors{"UpperLeft",  "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                              "MiddleRight", "LowerLeft",  "LowerCenter", "LowerRight"};
// Kept apart from kVWrap because the two enums differ at 0: Wrap for the horizontal one, Truncate
// for the vertical one. Both have Overflow at 1.
constexpr std::array<const char*, 2> kHWrap{"Wrap", "Overflow"};
// Serves both axes of ContentSizeFitter.
constexpr std::array<const char*, 3> kFitModes{"Unconstrained", "MinSize", "PreferredSize"};
constexpr std::array<const char*, 2> kVWrap{"Truncate", "Overflow"};

// The fields every graphic shares.
template <class G>
void GraphicFields(ComponentFields<G>& d) {
    // The member pointers are those of Graphic, so G must derive from it. Colour and material go
    // through their setters, while raycastTarget is a plain member. The word "template" before
    // Asset is required because the type of the chain depends on G.
    d.Property("color", &Graphic::color, &Graphic::set_color)
        .Value("raycastTarget", &Graphic::raycastTarget)
        .template Asset<Material>("material", &Graphic::material, &Graphic::set_material);
}

}  // namespace

// A row's or a column's fields; the padding as "paddingLeft" ... "paddingBottom".
template <class G>
ComponentFields<G> LayoutGroupFields() {
    // G needs spacing, the two childControl members and a padding with four sides. A member
    // pointer can't reach into padding, so each side gets a pair of small functions that read and
    // write it in place.
    return ComponentFields<G>()
        .Value("spacing", &G::spacing)
        .Value("childControlWidth", &G::childControlWidth)
        .Value("childControlHeight", &G::childControlHeight)
        .Property("paddingLeft", [](const G& g) { return g.padding.left; }, [](G& g, float v) { g.padding.left = v; })
        .Property("paddingRight", [](const G& g) { return g.padding.right; }, [](G& g, float v) { g.padding.right = v; })
        .Property("paddingTop", [](const G& g) { return g.padding.top; }, [](G& g, float v) { g.padding.top = v; })
        .Property("paddingBottom", [](const G& g) { return g.padding.bottom; }, [](G& g, float v) { g.padding.bottom = v; });
}

// Each call below covers one component type. To make another member available by name, add an
// entry to that type's table; use Property when a setter has work to do on a change and Value when
// the member can simply be assigned.
void RegisterUiComponents() {
    auto& r = ComponentRegistry::Instance();
    // Passed with each sortingLayerName entry in this function; other string fields, such as the
    // text and font of Text, are declared without it.
    constexpr auto keep = FieldOption::KeepWhenEmpty;
    // Passed for Image's sprite and RawImage's texture. The sprites of SpriteRenderer and
    // SpriteMask and the material of a graphic are declared without it.
    constexpr auto strict = FieldOption::StrictReference;

    // A RectTransform replaces the object's Transform; the template's "transform" values are
    // already on it, so only the rect fields are declared here.
    RegisterFields(r, ComponentFields<RectTransform>()
                          .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
                          .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
                          .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
                          .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
                          .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition));

    // The sorting layer is declared by name through its accessors, the other fields as plain
    // members.
    RegisterFields(r, ComponentFields<Canvas>()
                          .Enum("renderMode", &Canvas::renderMode, kRenderModes)
                          .Value("overrideSorting", &Canvas::overrideSorting)
                          .Value("sortingOrder", &Canvas::sortingOrder)
                          .Property("sortingLayerName", &Canvas::sortingLayerName, &Canvas::set_sortingLayerName, keep)
                          .Value("planeDistance", &Canvas::planeDistance));

    // Two entries are easy to mix up: "MatchWidthOrHeight" is one of the names screenMatchMode
    // takes, while "matchWidthOrHeight" is a field with a value of its own.
    RegisterFields(r, ComponentFields<CanvasScaler>()
                          .Enum("uiScaleMode", &CanvasScaler::uiScaleMode, kScaleModes)
                          .Value("scaleFactor", &CanvasScaler::scaleFactor)
                          .Value("referenceResolution", &CanvasScaler::referenceResolution)
                          .Enum("screenMatchMode", &CanvasScaler::screenMatchMode, kMatchModes)
                          .Value("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight));

    RegisterFields(r, ComponentFields<CanvasGroup>()
                          .Value("alpha", &CanvasGroup::alpha)
                          .Value("interactable", &CanvasGroup::interactable)
                          .Value("blocksRaycasts", &CanvasGroup::blocksRaycasts)
                          .Value("ignoreParentGroups", &CanvasGroup::ignoreParentGroups));

    // With applies GraphicFields to this table, so the shared graphic entries are declared first
    // and the image's own follow. The template argument must name the same component as the table.
    RegisterFields(r, ComponentFields<Image>()
                          .With(GraphicFields<Image>)
                          .Asset<Sprite>("sprite", &Image::sprite, &Image::set_sprite, strict)
                          .Enum("type", &Image::type, kImageTypes)
                          .Value("fillAmount", &Image::fillAmount)
                          .Value("preserveAspect", &Image::preserveAspect));

    RegisterFields(r, ComponentFields<RawImage>()
                          .With(GraphicFields<RawImage>)
                          .Asset<Texture2D>("texture", &RawImage::texture, &RawImage::set_texture, strict)
                          .Value("uvRect", &RawImage::uvRect));

    // text_ is private, so the text goes through set_text, which marks the vertices dirty when the
    // value differs from the present one. The remaining entries of Text's own are public members
    // and are assigned directly.
    RegisterFields(r, ComponentFields<Text>()
                          .With(GraphicFields<Text>)
                          .Property("text", &Text::text, &Text::set_text)
                          .Value("font", &Text::font)
                          .Value("fontSize", &Text::fontSize)
                          .Value("lineSpacing", &Text::lineSpacing)
                          .Value("supportRichText", &Text::supportRichText)
                          .Enum("alignment", &Text::alignment, kAnchors)
                          .Enum("horizontalOverflow", &Text::horizontalOverflow, kHWrap)
                          .Enum("verticalOverflow", &Text::verticalOverflow, kVWrap));

    RegisterFields(r, ComponentFields<ContentSizeFitter>()
                          .Enum("horizontalFit", &ContentSizeFitter::horizontalFit, kFitModes)
                          .Enum("verticalFit", &ContentSizeFitter::verticalFit, kFitModes));
    // The row and the column get the same field names from one template, so an entry that only one
    // of them has can't go into LayoutGroupFields; chain it onto the result here.
    RegisterFields(r, LayoutGroupFields<HorizontalLayoutGroup>());
    RegisterFields(r, LayoutGroupFields<VerticalLayoutGroup>());

    RegisterFields(r, ComponentFields<Button>().Value("interactable", &Button::interactable));

    RegisterFields(r, ComponentFields<ScrollRect>()
                          .Value("horizontal", &ScrollRect::horizontal)
                          .Value("vertical", &ScrollRect::vertical));

    // These three types have no fields to set, but the empty tables still register them.
    RegisterFields(r, ComponentFields<GraphicRaycaster>());
    RegisterFields(r, ComponentFields<EventSystem>());
    RegisterFields(r, ComponentFields<CanvasRenderer>());

    RegisterFields(r, ComponentFields<Camera>()
                          .Value("depth", &Camera::depth)
                          .Value("cullingMask", &Camera::cullingMask)
                          .Value("orthographic", &Camera::orthographic)
                          .Value("orthographicSize", &Camera::orthographicSize)
                          .Value("fieldOfView", &Camera::fieldOfView)
                          .Value("nearClipPlane", &Camera::nearClipPlane)
                          .Value("farClipPlane", &Camera::farClipPlane)
                          .Value("rect", &Camera::rect));

    // Color is a plain member here, and the class derives from Renderer, not Graphic, so
    // GraphicFields can't be used for it.
    RegisterFields(r, ComponentFields<SpriteRenderer>()
                          .Asset<Sprite>("sprite", &SpriteRenderer::sprite, &SpriteRenderer::set_sprite)
                          .Value("color", &SpriteRenderer::color)
                          .Value("sortingOrder", &SpriteRenderer::sortingOrder)
                          .Property("sortingLayerName", &SpriteRenderer::sortingLayerName, &SpriteRenderer::set_sortingLayerName, keep));

    // sortingOrder is inherited from Renderer; the front and back orders are the mask's own
    // members and belong to the custom range.
    RegisterFields(r, ComponentFields<SpriteMask>()
                          .Asset<Sprite>("sprite", &SpriteMask::sprite, &SpriteMask::set_sprite)
                          .Value("isCustomRangeActive", &SpriteMask::isCustomRangeActive)
                          .Value("frontSortingOrder", &SpriteMask::frontSortingOrder)
                          .Value("backSortingOrder", &SpriteMask::backSortingOrder)
                          .Value("sortingOrder", &SpriteMask::sortingOrder));

    // The layer is set by name through set_sortingLayerName; the numeric sortingLayerID has no
    // entry.
    RegisterFields(r, ComponentFields<SortingGroup>()
                          .Value("sortingOrder", &SortingGroup::sortingOrder)
                          .Property("sortingLayerName", &SortingGroup::sortingLayerName, &SortingGroup::set_sortingLayerName, keep));
}

}  // namespace engine
