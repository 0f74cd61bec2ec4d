#pragma once
// Render layers: 32 numbered layers an object is on (GameObject::layer) and cameras cull by.
// The engine names 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI";
// the scene setup names the others (8 to 31, e.g. "UI2" or "OutUI") with SetLayerName. Names
// go back to those defaults at Engine::Reset.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

class LayerMask {
public:
    static constexpr int kUI = 5;
    // The layer's number, or -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Names a user layer (8 to 31); false for a built-in or out-of-range layer, or a name
    // that another layer already has.
    static bool SetLayerName(int layer, std::string name);
    // The first unnamed user layer given the name (or the layer already so named); -1 when all
    // are taken.
    static int AddLayer(std::string name);
    // The mask of the named layers (unknown names add nothing).
    static int GetMask(std::initializer_list<std::string_view> names);
};

// Puts the object and everything below it (inactive objects included) on the layer.
void SetLayerRecursively(GameObject* go, int layer);

// Sorting layers order renderers and canvases before their sorting orders: a higher layer value
// draws in front. "Default" (id 0) is the only one until more are added, in drawing order.
class SortingLayer {
public:
    // The id of the named layer, or 0 ("Default") for an unknown name.
    static int NameToID(std::string_view name);
    static std::string IDToName(int id);
    // Position in the drawing order ("Default" 0 unless layers were added below it).
    static int GetLayerValueFromID(int id);
    // Appends a layer in front of the others; returns its id (the existing id for a known name).
    static int Add(std::string name);
};

}  // namespace engine
