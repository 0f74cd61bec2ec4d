#pragma once
// A text input that lists, while the player types, the options containing the typed text
// (ordinal, case-sensitive); picking one fills the field without a new search and raises
// onMatched. The list is built from a template (a content rect holding one item, a button with
// a text) over a full-screen blocker that closes it; it opens above the field when it would
// leave the canvas at the bottom.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace engine {
class Canvas;
}

namespace framework {

class PinYinConverter {
public:
    static std::vector<std::string> Match(const std::vector<std::string>& datalist, const std::string& text);
};

class SearchInputField : public engine::InputField {
    ENGINE_COMPONENT(SearchInputField, "SearchInputField")
public:
    class DropdownItem : public engine::MonoBehaviour {
        ENGINE_COMPONENT(DropdownItem, "SearchInputField.DropdownItem")
    public:
        engine::Ref<engine::Text> m_Text;
        engine::Ref<engine::RectTransform> m_RectTransform;
        engine::Ref<engine::Button> m_Button;
        engine::Text* text() const { return m_Text.get(); }
        engine::RectTransform* rectTransform() const { return m_RectTransform.get(); }
        engine::Button* button() const { return m_Button.get(); }
    };

    engine::Ref<engine::RectTransform> m_Template;
    std::vector<std::string> m_Options;
    std::vector<std::function<void(const std::string&)>> onMatched;

    engine::RectTransform* template_() const { return m_Template.get(); }
    std::vector<std::string>& options() { return m_Options; }

    void MatchTextAndShow(const std::string& txt);
    void SetTextDontActiveEvent(const std::string& text) { SetTextWithoutNotify(text); }
    void AddOption(const std::string& o) { m_Options.push_back(o); }
    void AddOptions(const std::vector<std::string>& o) { m_Options.insert(m_Options.end(), o.begin(), o.end()); }
    void ClearOptions() { m_Options.clear(); }
    void Show();
    void Hide();
    bool SetupTemplate();

    engine::GameObject* dropdown() const { return _dropdown.get(); }
    engine::GameObject* blocker() const { return _blocker.get(); }
    const std::vector<std::string>& matchResults() const { return _matchResults; }
    const std::vector<engine::Ref<DropdownItem>>& items() const { return _items; }

    void Start() override;
    void OnDestroy() override;

private:
    engine::GameObject* CreateBlocker(engine::Canvas* rootCanvas);
    DropdownItem* AddItem(const std::string& data, DropdownItem* itemTemplate, std::vector<engine::Ref<DropdownItem>>& items);

    std::vector<std::string> _matchResults;
    std::vector<engine::Ref<DropdownItem>> _items;
    bool _isValidTemplate = false;
    engine::Ref<engine::GameObject> _dropdown;
    engine::Ref<engine::GameObject> _blocker;
    int listener_ = 0;
};

// Mirrors a rect's layout on an axis (anchors, pivot and position), its children untouched.
void FlipLayoutOnAxis(engine::RectTransform* rect, int axis);

}  // namespace framework
