#pragma once
// The view of the app package download: "更新中(x%)" while it runs, "更新完成" when the package
// is ready and "更新失败" when the download failed.
#include <string>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Value.h"

namespace engine {
class Text;
}

namespace startup {

class UIApkDowning : public engine::MonoBehaviour {
    ENGINE_COMPONENT(UIApkDowning, "UIApkDowning")
public:
    engine::Ref<engine::Text> ui_percent;

    void Awake() override;
    void OnDestroy() override;

    void OnProgress(const engine::Args& args);
    void OnFinished(const engine::Args& args);

    // "更新中(" + the fraction in percent, in its short form of 7 significant digits + "%)";
    // empty when the text is no number.
    static std::string ProgressText(const std::string& fraction);
};

}  // namespace startup
