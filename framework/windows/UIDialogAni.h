#pragma once
// The scale animation of compiled dialogs. Opening pops the window slightly past full size and
// settles it; closing pops it and shrinks it to nothing. The end of each is announced on the bus
// with the window's name, then the caller's callback runs. The sequence is the window's own
// (tag "ScaleAni"), so a new animation replaces a running one and the window's destruction
// stops it without any announcement.
#include <functional>

#include "framework/windows/UITypes.h"

namespace framework {

class UIBase;

struct UIDialogAniEvents {
    static constexpr const char* EVENT_DIALOG_OPEN_ANI_END = "EVENT_DIALOG_OPEN_ANI_END";
    static constexpr const char* EVENT_DIALOG_CLOSE_ANI_END = "EVENT_DIALOG_CLOSE_ANI_END";
};

class UIDialogAni {
public:
    static constexpr const char* kTag = "ScaleAni";

    // NONE calls back at once; ScaleAni calls back when the animation ends; any other type does
    // nothing. A null window does nothing.
    static void PlayOpenAni(UIBase* window, UI_ANI_TYPE type, std::function<void()> callback);
    static void PlayCloseAni(UIBase* window, UI_ANI_TYPE type, std::function<void()> callback);
};

}  // namespace framework
