#pragma once
// Template serialisers of the window classes built on UIBase, registered with the
// ComponentRegistry so that window templates can carry them, together with the components of
// RegisterWindowComponents. Call once at start-up (again is harmless). Each reads the UIBase fields first
// (WindowSerializers.h), then its own, all optional (absent keeps the default):
//
//   CSUIBase      AniType ("NONE" | "ScaleAni")
//   BridgeUIBase  the CSUIBase fields, LuaClass, SerializeData (texts), SerializeObjects (asset
//                 references)
//   LuaUIBase     luaScriptPath
//   UIObjects     ObjectList (paths of nodes below the object, "Buttons/Ok"; null for no node),
//                 NameList (texts)
// A field of the wrong type or an unknown name makes the read fail with a reason (the template
// reader reports it); the fields read before it stay.
namespace framework {

void RegisterWindowClasses();

}  // namespace framework
