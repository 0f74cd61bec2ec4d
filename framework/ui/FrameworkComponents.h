#pragma once
// Start-up registration of every component type the framework puts into templates (windows,
// window classes, pointer and guide components, the search field's list items), after the
// platform's own (engine::RegisterUiComponents, which this calls first). Call once at start-up,
// before any template is instantiated; calling again is harmless. A new framework component
// adds its ComponentFields declaration to one of the registration functions this calls.
namespace framework {

void RegisterFrameworkComponents();

}  // namespace framework
