#pragma once
// The boot message box: a "bootMessageBox" object with the text "Frame/Info" and the button
// "Frame/Button", made under a parent. The button runs the retry and destroys its box.
#include <functional>
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace startup {

class ResMessageBoxMgr {
public:
    static constexpr const char* kTemplate = "bootMessageBox";
    // Without onClickTry the button is hidden.
    static engine::GameObject* ShowMessageBox(const std::string& content, engine::Transform* parent,
                                              std::function<void()> onClickTry);
};

}  // namespace startup
