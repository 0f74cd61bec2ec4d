#include "platform/ui/InputField.h"

namespace engine {

void InputField::set_text(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    // Listeners may add or remove listeners: call the ones there now.
    const auto now = listeners_;
    for (const auto& [id, fn] : now)
        if (fn) fn(text_);
}

int InputField::AddValueChangedListener(std::function<void(const std::string&)> fn) {
    listeners_.emplace_back(next_, std::move(fn));
    return next_++;
}

void InputField::RemoveValueChangedListener(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

}  // namespace engine
