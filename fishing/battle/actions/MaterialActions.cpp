/*
 * Animates alpha and hit colours for the blend and flash actions. StartWithTarget records the
 * starting values, and each Update computes from those records and the progress alone, so rounding
 * does not build up from step to step. Material writes go to the instance that
 * RendererMaterials::Of gives, while sprites in a blend are changed through their own colour.
 * Renderers are held by Ref and looked up again at each update, since one may be gone by then.
 */
#include <algorithm>

#include "fishing/battle/actions/GActionBlendTo.h"
#include "fishing/battle/actions/GActionFlash.h"
#include "fishing/battle/actions/RendererMaterials.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/SpriteRenderer.h"

namespace fishing {

namespace {
// Our renderers draw one material.
int SlotCount(const engine::Renderer* r) { return r && r->material() ? 1 : 0; }

void MakeTransparent(RendererMaterials::Instance& inst) {
    engine::Material& m = *inst.material;
    inst.SetOverrideTag("RenderType", "Transparent");
    m.SetFloat("_Mode", 3);
    m.SetInt("_SrcBlend", 5);   // source alpha
    m.SetInt("_DstBlend", 10);  // one minus source alpha
    inst.DisableKeyword("_ALPHATEST_ON");
    inst.DisableKeyword("_ALPHABLEND_ON");
    inst.EnableKeyword("_ALPHAPREMULTIPLY_ON");
    inst.renderQueue = 3000;
}

// Clamping t keeps the result between the two colours even when the progress overshoots 0 or 1.
engine::Color Lerp(const engine::Color& a, const engine::Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

void GActionBlendTo::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    MeshRenderers.clear();
    SpriteRenderers.clear();
    if (!go) return;
    for (engine::Renderer* r : go->GetComponentsInChildren<engine::Renderer>(false)) {
        if (!r->enabled()) continue;
        // A sprite renderer is also a Renderer, so it must be picked out before the material path
        // below would handle it.
        if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(r)) {
            SpriteRenderers.push_back({sprite, {sprite->color.a, sprite->color}});
            continue;
        }
        const engine::Material* shared = r->material();
        if (!shared) continue;
        PropertiesValue v;
        // The first property found wins. Update tests them in the same order and must keep doing
        // so, or it would write a property whose start was never recorded. For _Alpha the colour
        // stays unset, as only the number is written.
        if (shared->HasProperty("_Alpha")) {
            v.startAlpha = shared->GetFloat("_Alpha");
        } else if (shared->HasProperty("_Color")) {
            v.color = shared->GetColor("_Color");
            v.startAlpha = v.color.a;
        } else if (shared->HasProperty("_TintColor")) {
            v.color = shared->GetColor("_TintColor");
            v.startAlpha = v.color.a;
        } else {
            continue;
        }
        // Asked for only after a property to fade was found, so a renderer without one is left
        // alone.
        RendererMaterials::Instance* inst = RendererMaterials::Of(r);
        if (!inst) continue;
        const std::string& shader = inst->material->shader();
        if (shader == "CustomStandardV2" || shader == "FishStandard") MakeTransparent(*inst);
        MeshRenderers.push_back({r, {v}});
    }
}

void GActionBlendTo::Update(float time) {
    for (auto& rec : MeshRenderers) {
        engine::Renderer* r = rec.renderer.get();
        if (!r) continue;
        // Counted afresh: a renderer that has lost its material since the start has 0 slots and is
        // passed over.
        const int slots = SlotCount(r);
        for (size_t n = 0; n < rec.materials.size() && static_cast<int>(n) < slots; ++n) {
            RendererMaterials::Instance* inst = RendererMaterials::Of(r);
            if (!inst) break;
            engine::Material& m = *inst->material;
            const PropertiesValue& v = rec.materials[n];
            // Not clamped, so a progress above 1 carries alpha past endAlpha. From 0.8 to 0.2, a
            // progress of 0.5 gives 0.5.
            const float alpha = v.startAlpha + (endAlpha - v.startAlpha) * time;
            engine::Color c = v.color;
            c.a = alpha;
            if (m.HasProperty("_Alpha"))
                m.SetFloat("_Alpha", alpha);
            else if (m.HasProperty("_Color"))
                m.SetColor("_Color", c);
            else if (m.HasProperty("_TintColor"))
                m.SetColor("_TintColor", c);
        }
    }
    for (auto& rec : SpriteRenderers) {
        engine::SpriteRenderer* s = rec.renderer.get();
        if (!s) continue;
        // Red, green and blue come from the start record, so a tint set by other code during the
        // fade is overwritten at the next update.
        engine::Color c = rec.value.color;
        c.a = rec.value.startAlpha + (endAlpha - rec.value.startAlpha) * time;
        s->color = c;
    }
}

void GActionFlash::StartWithTarget(engine::GameObject* go) {
    GActionInterval::StartWithTarget(go);
    matDic.clear();
    renderer = go ? go->GetComponent<engine::Renderer>() : nullptr;
    engine::Renderer* r = renderer.get();
    if (!r || !r->material()) return;
    const engine::Material& m = *r->material();
    // Without both properties matDic stays empty; the action then runs out its time and changes
    // nothing.
    if (!m.HasProperty("_HitColor") || !m.HasProperty("_HitMultiple")) return;
    hitEffectInfo info;
    info.hitColor = m.GetColor("_HitColor");
    info.hitMultiple = m.GetFloat("_HitMultiple");
    // Used as a switch: 0 gives a starting multiple of 0, and any other value, such as 0.3, gives
    // 1.
    info.srcMultipleValue = m.GetFloat("_HitColorChannel") != 0 ? 1.0f : 0.0f;
    info.srcColor = m.GetColor("_OverlayColor");
    info.MatIndex = 0;
    matDic.push_back(info);
}

void GActionFlash::Update(float time) {
    engine::Renderer* r = renderer.get();
    if (!r || matDic.empty()) return;
    RendererMaterials::Instance* inst = RendererMaterials::Of(r);
    if (!inst) return;
    for (const auto& info : matDic) {
        if (info.MatIndex >= SlotCount(r)) continue;
        engine::Color color;
        float multiple;
        // Each half of the progress is stretched to 0..1: 0.25 is halfway to the hit colour, 0.75
        // halfway from it to white. At exactly 0.5 the second branch starts with h = 0, the full
        // hit colour, so the halves meet without a jump.
        if (time < 0.5f) {
            color = Lerp(info.srcColor, info.hitColor, 2 * time);
            multiple = Lerp(info.srcMultipleValue, info.hitMultiple, 2 * time);
        } else {
            const float h = (time - 0.5f) * 2;
            color = Lerp(info.hitColor, engine::Color::white(), h);
            multiple = Lerp(info.hitMultiple, info.srcMultipleValue, h);
        }
        inst->material->SetColor("_OverlayColor", color);
        inst->material->SetFloat("_OverlayMultiple", multiple);
    }
}

}  // namespace fishing
