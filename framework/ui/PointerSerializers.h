#pragma once
// Registers the template serialisers of the framework's pointer and guide components with the
// ComponentRegistry, so window templates can carry them. Call once at start-up, after
// engine::RegisterUiComponents (calling again is harmless). Fields, all optional:
//
//   BGPassEvent      NotIncludeStr
//   GuideBase        center [x, y, z], width, height
//   RectGuide        center [x, y, z], width, height
//   UIEventListener, EventForward: no fields (Scroll and Target are objects, set by code; the
//                    callbacks are code)
// The guides take their material from the object's Image when they wake, so it is not a field.
// A field of the wrong type makes the read fail with a reason.
namespace framework {

void RegisterPointerComponents();

}  // namespace framework
