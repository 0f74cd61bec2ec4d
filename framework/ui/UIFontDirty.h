#pragma once
// Keeps texts in step with their fonts' glyph textures: a font whose texture was enlarged and
// rebuilt is marked, and late in the frame every text using a marked font is rebuilt, once per
// frame however often the font was rebuilt. One instance only.
#include <functional>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/render/DynamicFont.h"

namespace framework {

class UIFontDirty : public engine::MonoBehaviour {
    ENGINE_COMPONENT(UIFontDirty, "UIFontDirty")
public:
    class FontUpdateNode {
    public:
        explicit FontUpdateNode(engine::DynamicFont* f) : m_FontRebuilt(f), m_FontTextureRebuilt(true) {}
        void Validate();
        void Invalidate() { m_FontTextureRebuilt = false; }
        bool NeedUpdate() const { return m_FontTextureRebuilt && m_FontRebuilt; }
        engine::DynamicFont* font() const { return m_FontRebuilt.get(); }

    private:
        engine::Ref<engine::DynamicFont> m_FontRebuilt;
        bool m_FontTextureRebuilt;
    };

    static UIFontDirty* instance() { return m_Instance.get(); }
    // Rebuilds every text drawn with the font (the operation found at start).
    static void RebuildTextsFor(engine::DynamicFont* font);

    std::function<void(engine::DynamicFont*)> m_RebuildForFont;
    const std::vector<FontUpdateNode>& fontUpdateList() const { return m_FontUpdateList; }
    void OnFontTextureRebuilt(engine::DynamicFont* font);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static engine::Ref<UIFontDirty> m_Instance;
    std::vector<FontUpdateNode> m_FontUpdateList;
    int listener_ = 0;
};

}  // namespace framework
