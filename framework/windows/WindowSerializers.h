#pragma once
// Template serialisers of the window components, so that windows can be made from templates and
// copied. Call once at start-up (again is harmless). Fields, all optional:
//
//   UIBase          uiType ("NormalUI", ... or the number), CameraKey, ui_effect ("None" |
//                   "GaussianBlur" | "BlackBg" | "OpacityBg" or the number), effect_color
//                   [r, g, b, a], uiCountProperty ("Default" | "Unique" | "Duplicate" or the
//                   number), distance, offOrder, hideOther, executeUpdate, isLiuHaiFit,
//                   preload (an array of asset references), outCameraPosition [x, y, z]
//   UIDepth         Order, distance, offOrder, keepPos
//   Empty4Raycast   the graphic's fields (color, raycastTarget), isDraw
//   MCanvasScaler   no fields (it sets itself from the screen)
//   UIBgScaler      isLoading
//   UICanvasListen  no fields
// Window classes derived from UIBase register their own type name and read the UIBase fields
// with ReadUIBaseFields / WriteUIBaseFields first.
#include <nlohmann/json_fwd.hpp>

namespace engine {
class TemplateReadContext;
class TemplateWriteContext;
}  // namespace engine

namespace framework {

class UIBase;

void RegisterWindowComponents();

void ReadUIBaseFields(UIBase& ui, const nlohmann::json& fields, engine::TemplateReadContext& ctx);
void WriteUIBaseFields(const UIBase& ui, nlohmann::json& fields, engine::TemplateWriteContext& ctx);

}  // namespace framework
