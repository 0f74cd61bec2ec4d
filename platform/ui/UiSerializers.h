#pragma once
// Registers the template serialisers of the UI and rendering components with the
// ComponentRegistry, so that templates can carry them; each component's fields are one
// ComponentFields declaration (platform/assets/ComponentFields.h). Call once at start-up, before templates
// are instantiated (calling again is harmless). Fields, all optional (absent keeps the default):
//
//   RectTransform  anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta: [x, y]
//   Canvas         renderMode ("ScreenSpaceOverlay" | "ScreenSpaceCamera" | "WorldSpace"),
//                  overrideSorting, sortingOrder, sortingLayerName, planeDistance
//   CanvasScaler   uiScaleMode ("ConstantPixelSize" | "ScaleWithScreenSize" |
//                  "ConstantPhysicalSize"), scaleFactor, referenceResolution [w, h],
//                  screenMatchMode ("MatchWidthOrHeight" | "Expand" | "Shrink"), matchWidthOrHeight
//   CanvasGroup    alpha, interactable, blocksRaycasts, ignoreParentGroups
//   Image          sprite (asset reference), color [r, g, b, a], raycastTarget, type ("Simple" |
//                  "Sliced" | "Tiled" | "Filled"), fillAmount, preserveAspect, material
//   RawImage       texture, uvRect [x, y, w, h], color, raycastTarget, material
//   Text           text, font, fontSize, lineSpacing, supportRichText, alignment (a TextAnchor
//                  name, e.g. "MiddleCenter"), horizontalOverflow ("Wrap" | "Overflow"),
//                  verticalOverflow ("Truncate" | "Overflow"), color, raycastTarget
//   Button         interactable (listeners are code, not data)
//   GraphicRaycaster, EventSystem, CanvasRenderer: no fields
//   ScrollRect     horizontal, vertical
//   Camera         depth, cullingMask, orthographic, orthographicSize, fieldOfView,
//                  nearClipPlane, farClipPlane, rect [x, y, w, h]
//   SpriteRenderer sprite, color, sortingOrder, sortingLayerName
//   SpriteMask     sprite, isCustomRangeActive, frontSortingOrder, backSortingOrder, sortingOrder
//   SortingGroup   sortingOrder, sortingLayerName
// A field of the wrong type or an unknown enum name makes the read fail with a reason (the
// template reader reports it); the fields read before it stay.
namespace engine {

void RegisterUiComponents();

}  // namespace engine
