/*
 * Collects font texture rebuilds during the frame and answers them in LateUpdate by marking the
 * affected texts dirty. OnFontTextureRebuilt keeps one node per font and sets its flag; LateUpdate
 * handles the flagged nodes and clears them.
 */
#include "framework/ui/UIFontDirty.h"

#include "framework/logging/CompositeFormat.h"
#include "framework/logging/MJDebug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace framework {

engine::Ref<UIFontDirty> UIFontDirty::m_Instance;

// A node whose font is gone cannot be marked again: the flag is cleared and a warning is logged.
void UIFontDirty::FontUpdateNode::Validate() {
    if (!m_FontRebuilt) {
        m_FontTextureRebuilt = false;
        MJDebug::LogWarning("You need a actual font to validate!");
        return;
    }
    m_FontTextureRebuilt = true;
}

// Texts are matched by font name, not by font object.
void UIFontDirty::RebuildTextsFor(engine::DynamicFont* font) {
    if (!font) return;
    for (engine::Text* t : engine::FindObjectsOfType<engine::Text>(true))
        if (t->font == font->name()) t->SetVerticesDirty();
}

// A second instance destroys its whole game object and leaves m_Instance alone, so Start and
// OnDestroy can tell it from the real one.
void UIFontDirty::Awake() {
    if (UIFontDirty* other = m_Instance.get(); other && other != this) {
        MJDebug::LogError("There is only one UIFontDirty instance allowed!");
        engine::Destroy(gameObject());
        return;
    }
    m_Instance = this;
}

void UIFontDirty::Start() {
    if (m_Instance.get() != this) return;
    listener_ = engine::DynamicFont::AddTextureRebuiltListener([ref = engine::Ref<UIFontDirty>(this)](engine::DynamicFont* f) {
        if (UIFontDirty* self = ref.get()) self->OnFontTextureRebuilt(f);
    });
    m_RebuildForFont = &UIFontDirty::RebuildTextsFor;
    MJDebug::Log("UIFontDirty: text rebuild per font found: Text.SetVerticesDirty over the texts of the font");
}

// A font seen for the first time needs no Validate, since a new node starts out marked.
void UIFontDirty::OnFontTextureRebuilt(engine::DynamicFont* font) {
    for (auto& n : m_FontUpdateList)
        if (n.font() == font) {
            n.Validate();
            return;
        }
    m_FontUpdateList.emplace_back(font);
}

// Does nothing until Start has set m_RebuildForFont, but marks made earlier are kept.
void UIFontDirty::LateUpdate() {
    if (!m_RebuildForFont) return;
    for (auto& n : m_FontUpdateList) {
        if (!n.NeedUpdate()) continue;
        engine::DynamicFont* f = n.font();
        m_RebuildForFont(f);
        MJDebug::Log(FormatComposite("Texture of dynamic font \"{0}\" is enlarged to {1}x{2}.",
                                     {engine::Value(f->name()), engine::Value(int64_t(f->atlasWidth())),
                                      engine::Value(int64_t(f->atlasHeight()))}));
        n.Invalidate();
    }
}

void UIFontDirty::OnDestroy() {
    if (listener_) engine::DynamicFont::RemoveTextureRebuiltListener(listener_);
    listener_ = 0;
    if (m_Instance.get() == this) m_Instance.reset();
}

}  // namespace framework
