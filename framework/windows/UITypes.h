#pragma once
// The window kinds every window template carries. The numbers are stored in templates and read
// by the scripts, so they never change.
#include <cstdint>

namespace framework {

// The type decides the sorting base and whether the window joins the layer lists and stacks
// (ItemUI, a list cell, joins neither).
enum class UIType : int32_t {
    SceneBg = -1,
    ItemUI = 0,
    NormalUI = 1,
    MiddleUI = 2,
    PopUpUI = 3,
    GuideUI = 4,
    LoadingUI = 5,
    Click = 6,
};

// The backdrop a window asks for.
enum class UIEffect : int32_t { None = 0, GaussianBlur = 1, BlackBg = 2, OpacityBg = 3 };

// How many instances of a window may be open at once; Default is resolved when the window is made.
enum class UICounts : int32_t { Default = -1, Unique = 0, Duplicate = 1 };

// The open and close animation of a compiled dialog.
enum class UI_ANI_TYPE : int32_t { NONE = 0, ScaleAni = 1 };

}  // namespace framework
