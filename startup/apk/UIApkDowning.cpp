#include "startup/apk/UIApkDowning.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "framework/events/Notification.h"
#include "platform/ui/Text.h"
#include "startup/apk/ApkUpController.h"

namespace startup {

using framework::Callback;
using framework::Notification;

void UIApkDowning::Awake() {
    Notification::Listen(ApkUpController::EventDownProcessKPA, Callback::Bind(this, &UIApkDowning::OnProgress), this);
    Notification::Listen(ApkUpController::EventDownFinishedKPA, Callback::Bind(this, &UIApkDowning::OnFinished), this);
}

void UIApkDowning::OnDestroy() { Notification::RemoveAll(this); }

std::string UIApkDowning::ProgressText(const std::string& fraction) {
    float x = 0;
    const char* end = fraction.data() + fraction.size();
    auto [p, ec] = std::from_chars(fraction.data(), end, x);
    if (ec != std::errc() || p != end || !std::isfinite(x)) return "";
    // The product is a float (0.29 gives 28.999998); 7 significant digits show it as 29.
    const float percent = x * 100.0f;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(percent));
    return std::string("更新中(") + buf + "%)";
}

void UIApkDowning::OnProgress(const engine::Args& args) {
    if (args.empty() || !ui_percent) return;
    const std::string text = ProgressText(args[0].ToString());
    if (!text.empty()) ui_percent->set_text(text);
}

void UIApkDowning::OnFinished(const engine::Args& args) {
    if (!ui_percent) return;
    const bool ok = !args.empty() && args[0].isBool() && args[0].AsBool();
    ui_percent->set_text(ok ? "更新完成" : "更新失败");
}

}  // namespace startup
