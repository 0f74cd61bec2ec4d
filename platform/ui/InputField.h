#pragma once
// A text input: its text, a value-changed event raised by every change made through set_text
// (not by SetTextWithoutNotify), whether it takes input (interactable), and the focus.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/MonoBehaviour.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class InputField : public MonoBehaviour {
    ENGINE_COMPONENT(InputField, "InputField")
public:
    using RequiredTransform = RectTransform;
    bool interactable = true;

    const std::string& text() const { return text_; }
    void set_text(std::string t);
    void SetTextWithoutNotify(std::string t) { text_ = std::move(t); }
    int AddValueChangedListener(std::function<void(const std::string&)> fn);
    void RemoveValueChangedListener(int id);
    bool IsInteractable() const { return interactable; }
    void Select() { focused_ = true; }
    bool isFocused() const { return focused_; }

private:
    std::string text_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> listeners_;
    int next_ = 1;
    bool focused_ = false;
};

}  // namespace engine
