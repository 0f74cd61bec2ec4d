#include "platform/ui/UiSerializers.h"

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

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
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/SortingGroup.h"
#include "platform/ui/SpriteMask.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

using nlohmann::json;

using namespace fields;

constexpr std::array<const char*, 3> kRenderModes{"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
constexpr std::array<const char*, 3> kScaleModes{"ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize"};
constexpr std::array<const char*, 3> kMatchModes{"MatchWidthOrHeight", "Expand", "Shrink"};
constexpr std::array<const char*, 4> kImageTypes{"Simple", "Sliced", "Tiled", "Filled"};
constexpr std::array<const char*, 9> kAnchors{"UpperLeft",  "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                              "MiddleRight", "LowerLeft",  "LowerCenter", "LowerRight"};
constexpr std::array<const char*, 2> kHWrap{"Wrap", "Overflow"};
constexpr std::array<const char*, 2> kVWrap{"Truncate", "Overflow"};

void ReadGraphic(Graphic& g, const json& f, TemplateReadContext& ctx) {
    Color c = g.color();
    GetColor(f, "color", c);
    g.set_color(c);
    Get(f, "raycastTarget", g.raycastTarget);
    if (auto it = f.find("material"); it != f.end() && it->is_string()) g.set_material(ctx.Resolve<Material>(it->get<std::string>()));
}

void WriteGraphic(const Graphic& g, json& f, TemplateWriteContext& ctx) {
    f["color"] = Vec(g.color());
    f["raycastTarget"] = g.raycastTarget;
    if (g.material()) f["material"] = ctx.ReferenceTo(g.material());
}

}  // namespace

void RegisterUiComponents() {
    auto& r = ComponentRegistry::Instance();

    // A RectTransform replaces the object's Transform; the template's "transform" values are
    // already on it, so only the rect fields are read here.
    r.Register(ComponentSerializer{
        RectTransform::kTypeName, [](GameObject& go) -> Component* { return go.AddComponent<RectTransform>(); },
        [](Component& c, const json& f, TemplateReadContext&) {
            auto& rt = static_cast<RectTransform&>(c);
            Vector2 v;
            if (GetVec2(f, "anchorMin", v)) rt.set_anchorMin(v);
            if (GetVec2(f, "anchorMax", v)) rt.set_anchorMax(v);
            if (GetVec2(f, "pivot", v)) rt.set_pivot(v);
            if (GetVec2(f, "sizeDelta", v)) rt.set_sizeDelta(v);
            if (GetVec2(f, "anchoredPosition", v)) rt.set_anchoredPosition(v);
        },
        [](const Component& c, json& f, TemplateWriteContext&) {
            auto& rt = static_cast<const RectTransform&>(c);
            f["anchorMin"] = Vec(rt.anchorMin());
            f["anchorMax"] = Vec(rt.anchorMax());
            f["pivot"] = Vec(rt.pivot());
            f["sizeDelta"] = Vec(rt.sizeDelta());
            f["anchoredPosition"] = Vec(rt.anchoredPosition());
        }});

    r.Register<Canvas>(
        [](Canvas& c, const json& f, TemplateReadContext&) {
            GetEnum(f, "renderMode", c.renderMode, kRenderModes);
            Get(f, "overrideSorting", c.overrideSorting);
            Get(f, "sortingOrder", c.sortingOrder);
            std::string layer;
            Get(f, "sortingLayerName", layer);
            if (!layer.empty()) c.set_sortingLayerName(layer);
            Get(f, "planeDistance", c.planeDistance);
        },
        [](const Canvas& c, json& f, TemplateWriteContext&) {
            f["renderMode"] = EnumName(c.renderMode, kRenderModes);
            f["overrideSorting"] = c.overrideSorting;
            f["sortingOrder"] = c.sortingOrder;
            f["sortingLayerName"] = c.sortingLayerName();
            f["planeDistance"] = c.planeDistance;
        });

    r.Register<CanvasScaler>(
        [](CanvasScaler& s, const json& f, TemplateReadContext&) {
            GetEnum(f, "uiScaleMode", s.uiScaleMode, kScaleModes);
            Get(f, "scaleFactor", s.scaleFactor);
            GetVec2(f, "referenceResolution", s.referenceResolution);
            GetEnum(f, "screenMatchMode", s.screenMatchMode, kMatchModes);
            Get(f, "matchWidthOrHeight", s.matchWidthOrHeight);
        },
        [](const CanvasScaler& s, json& f, TemplateWriteContext&) {
            f["uiScaleMode"] = EnumName(s.uiScaleMode, kScaleModes);
            f["scaleFactor"] = s.scaleFactor;
            f["referenceResolution"] = Vec(s.referenceResolution);
            f["screenMatchMode"] = EnumName(s.screenMatchMode, kMatchModes);
            f["matchWidthOrHeight"] = s.matchWidthOrHeight;
        });

    r.Register<CanvasGroup>(
        [](CanvasGroup& g, const json& f, TemplateReadContext&) {
            Get(f, "alpha", g.alpha);
            Get(f, "interactable", g.interactable);
            Get(f, "blocksRaycasts", g.blocksRaycasts);
            Get(f, "ignoreParentGroups", g.ignoreParentGroups);
        },
        [](const CanvasGroup& g, json& f, TemplateWriteContext&) {
            f["alpha"] = g.alpha;
            f["interactable"] = g.interactable;
            f["blocksRaycasts"] = g.blocksRaycasts;
            f["ignoreParentGroups"] = g.ignoreParentGroups;
        });

    r.Register<Image>(
        [](Image& i, const json& f, TemplateReadContext& ctx) {
            ReadGraphic(i, f, ctx);
            if (auto it = f.find("sprite"); it != f.end()) {
                if (!it->is_string()) throw std::runtime_error("\"sprite\" must be an asset reference");
                i.set_sprite(ctx.Resolve<Sprite>(it->get<std::string>()));
            }
            GetEnum(f, "type", i.type, kImageTypes);
            Get(f, "fillAmount", i.fillAmount);
            Get(f, "preserveAspect", i.preserveAspect);
        },
        [](const Image& i, json& f, TemplateWriteContext& ctx) {
            WriteGraphic(i, f, ctx);
            if (i.sprite()) f["sprite"] = ctx.ReferenceTo(i.sprite());
            f["type"] = EnumName(i.type, kImageTypes);
            f["fillAmount"] = i.fillAmount;
            f["preserveAspect"] = i.preserveAspect;
        });

    r.Register<RawImage>(
        [](RawImage& i, const json& f, TemplateReadContext& ctx) {
            ReadGraphic(i, f, ctx);
            if (auto it = f.find("texture"); it != f.end()) {
                if (!it->is_string()) throw std::runtime_error("\"texture\" must be an asset reference");
                i.set_texture(ctx.Resolve<Texture2D>(it->get<std::string>()));
            }
            GetRect(f, "uvRect", i.uvRect);
        },
        [](const RawImage& i, json& f, TemplateWriteContext& ctx) {
            WriteGraphic(i, f, ctx);
            if (i.texture()) f["texture"] = ctx.ReferenceTo(i.texture());
            f["uvRect"] = Vec(i.uvRect);
        });

    r.Register<Text>(
        [](Text& t, const json& f, TemplateReadContext& ctx) {
            ReadGraphic(t, f, ctx);
            std::string s = t.text();
            Get(f, "text", s);
            t.set_text(std::move(s));
            Get(f, "font", t.font);
            Get(f, "fontSize", t.fontSize);
            Get(f, "lineSpacing", t.lineSpacing);
            Get(f, "supportRichText", t.supportRichText);
            GetEnum(f, "alignment", t.alignment, kAnchors);
            GetEnum(f, "horizontalOverflow", t.horizontalOverflow, kHWrap);
            GetEnum(f, "verticalOverflow", t.verticalOverflow, kVWrap);
        },
        [](const Text& t, json& f, TemplateWriteContext& ctx) {
            WriteGraphic(t, f, ctx);
            f["text"] = t.text();
            f["font"] = t.font;
            f["fontSize"] = t.fontSize;
            f["lineSpacing"] = t.lineSpacing;
            f["supportRichText"] = t.supportRichText;
            f["alignment"] = EnumName(t.alignment, kAnchors);
            f["horizontalOverflow"] = EnumName(t.horizontalOverflow, kHWrap);
            f["verticalOverflow"] = EnumName(t.verticalOverflow, kVWrap);
        });

    r.Register<Button>([](Button& b, const json& f, TemplateReadContext&) { Get(f, "interactable", b.interactable); },
                       [](const Button& b, json& f, TemplateWriteContext&) { f["interactable"] = b.interactable; });

    r.Register<ScrollRect>(
        [](ScrollRect& s, const json& f, TemplateReadContext&) {
            Get(f, "horizontal", s.horizontal);
            Get(f, "vertical", s.vertical);
        },
        [](const ScrollRect& s, json& f, TemplateWriteContext&) {
            f["horizontal"] = s.horizontal;
            f["vertical"] = s.vertical;
        });

    r.RegisterWithoutFields<GraphicRaycaster>();
    r.RegisterWithoutFields<EventSystem>();
    r.RegisterWithoutFields<CanvasRenderer>();

    r.Register<Camera>(
        [](Camera& c, const json& f, TemplateReadContext&) {
            Get(f, "depth", c.depth);
            Get(f, "cullingMask", c.cullingMask);
            Get(f, "orthographic", c.orthographic);
            Get(f, "orthographicSize", c.orthographicSize);
            Get(f, "fieldOfView", c.fieldOfView);
            Get(f, "nearClipPlane", c.nearClipPlane);
            Get(f, "farClipPlane", c.farClipPlane);
            GetRect(f, "rect", c.rect);
        },
        [](const Camera& c, json& f, TemplateWriteContext&) {
            f["depth"] = c.depth;
            f["cullingMask"] = c.cullingMask;
            f["orthographic"] = c.orthographic;
            f["orthographicSize"] = c.orthographicSize;
            f["fieldOfView"] = c.fieldOfView;
            f["nearClipPlane"] = c.nearClipPlane;
            f["farClipPlane"] = c.farClipPlane;
            f["rect"] = Vec(c.rect);
        });

    r.Register<SpriteRenderer>(
        [](SpriteRenderer& s, const json& f, TemplateReadContext& ctx) {
            if (auto it = f.find("sprite"); it != f.end() && it->is_string()) s.set_sprite(ctx.Resolve<Sprite>(it->get<std::string>()));
            GetColor(f, "color", s.color);
            Get(f, "sortingOrder", s.sortingOrder);
            std::string layer;
            Get(f, "sortingLayerName", layer);
            if (!layer.empty()) s.set_sortingLayerName(layer);
        },
        [](const SpriteRenderer& s, json& f, TemplateWriteContext& ctx) {
            if (s.sprite()) f["sprite"] = ctx.ReferenceTo(s.sprite());
            f["color"] = Vec(s.color);
            f["sortingOrder"] = s.sortingOrder;
            f["sortingLayerName"] = s.sortingLayerName();
        });

    r.Register<SpriteMask>(
        [](SpriteMask& m, const json& f, TemplateReadContext& ctx) {
            if (auto it = f.find("sprite"); it != f.end() && it->is_string()) m.set_sprite(ctx.Resolve<Sprite>(it->get<std::string>()));
            Get(f, "isCustomRangeActive", m.isCustomRangeActive);
            Get(f, "frontSortingOrder", m.frontSortingOrder);
            Get(f, "backSortingOrder", m.backSortingOrder);
            Get(f, "sortingOrder", m.sortingOrder);
        },
        [](const SpriteMask& m, json& f, TemplateWriteContext& ctx) {
            if (m.sprite()) f["sprite"] = ctx.ReferenceTo(m.sprite());
            f["isCustomRangeActive"] = m.isCustomRangeActive;
            f["frontSortingOrder"] = m.frontSortingOrder;
            f["backSortingOrder"] = m.backSortingOrder;
            f["sortingOrder"] = m.sortingOrder;
        });

    r.Register<SortingGroup>(
        [](SortingGroup& g, const json& f, TemplateReadContext&) {
            Get(f, "sortingOrder", g.sortingOrder);
            std::string layer;
            Get(f, "sortingLayerName", layer);
            if (!layer.empty()) g.set_sortingLayerName(layer);
        },
        [](const SortingGroup& g, json& f, TemplateWriteContext&) {
            f["sortingOrder"] = g.sortingOrder;
            f["sortingLayerName"] = g.sortingLayerName();
        });
}

}  // namespace engine
