#pragma once
// What the cameras draw: the canvases a camera renders (screen-space canvases given that
// camera, world-space canvases on its layers) and the sprites of its layers, sorted by sorting
// layer, then sorting order, then the order they were met in (a canvas's graphics in the
// order of its hierarchy, a nested canvas that overrides sorting as a batch of its own). Inside
// a canvas, RectMask2D clips its children to its rectangle and Mask through the stencil.
// Overlay canvases are drawn over the whole screen by DrawOverlays.
namespace engine {

class Camera;
class Canvas;
class RenderTexture;
class Rasterizer;

class SceneDrawer {
public:
    // The camera's view into the target (the target stands for the camera's pixel rect).
    static void DrawCamera(Camera& camera, RenderTexture& target);
    // Every enabled camera by depth, then the overlay canvases and the immediate-mode GUI, into
    // a target that stands for the whole screen.
    static void DrawScreen(RenderTexture& screen);
    static void DrawOverlays(RenderTexture& screen);
};

}  // namespace engine
