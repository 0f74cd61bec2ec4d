#pragma once
// The error panel: with the console switch on, Init installs the error capture and a panel
// that shows the first captured error full screen until the close button is touched. Reports
// arrive from any thread; errorInfo and showConsole are kept under a lock.
#include <string>

#include "platform/core/MonoBehaviour.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"

namespace framework {

class ErrorCatchPanelBehaviour : public engine::MonoBehaviour {
    ENGINE_COMPONENT(ErrorCatchPanelBehaviour, "ErrorCatchPanelBehaviour")
public:
    // Only with outputConsole (the client configuration's console switch).
    static void Init(bool outputConsole);
    static void Close();
    static void ReportToPanel(const std::string& name, const std::string& message, const std::string& stackTrace);
    static std::string errorInfo();
    static bool showConsole();

    engine::Vector2 scrollPos;
    engine::Rect area, display, view, closeButton, upButton, downButton;
    bool isUp = false, isDown = false;
    int screenW = 0, screenH = 0;
    int fontSize = 16;
    engine::Vector2 touchPos;

    void Resize(int w, int h);
    void OnGUI();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    int guiPass_ = 0;
};

}  // namespace framework
