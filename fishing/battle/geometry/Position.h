#pragma once
// The geometry of the fishing table: the screen (pixels, origin bottom left), UI (canvas units,
// origin at the canvas centre), view (main-camera world units, origin at the screen centre) and
// the fixed 1136 x 640 design space of the route tables (origin bottom left); the seat anchors;
// the 180-degree turn of the table for players at seats 3 and 4; and the on-screen tests.
//
// Init computes everything from "/main_canvas", the main camera and the screen; every field is
// read many times a frame by fish, bullets and touches, and the hot-update logic reads and
// writes the public sizes by name. Screen, UI and view share one factor taken from the widths;
// only the design conversions scale x and y apart. Main thread only.
#include <array>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {
class Camera;
}

namespace fishing {

class Position {
public:
    using Points = std::array<engine::Vector2, 4>;

    static inline float uiWidth = 0, uiHeight = 0;
    static inline float viewWidth = 0, viewHeight = 0;
    static inline float halfUIWidth = 0, halfUIHeight = 0;
    static inline float halfViewWidth = 0, halfViewHeight = 0;
    static inline Points seatPosUI{}, seatPosView{}, batteryPosUI{}, firePosUI{}, firePosView{}, cannonPosUI{},
        swingPosUI{}, propertyPosUI{}, waittingPanelPosUI{};
    static inline float halfScreenWidth = 0, halfScreenHeight = 0;
    static inline float uiWidthReciprocal = 0, uiHeightReciprocal = 0;
    static inline float screen2UI = 0, screen2View = 0, view2UI = 0, ui2Screen = 0, ui2View = 0;
    static inline float design2ViewWidth = 0, design2ViewHeight = 0, view2DesignWidth = 0, view2DesignHeight = 0;
    static inline engine::Vector2 minViewPos{}, maxViewPos{};
    static inline Points viewCornerPos{};
    static inline engine::Vector2 bossScorePanelPosUI{};

    static constexpr float kDesignWidth = 1136, kDesignHeight = 640;

    // Fills every field. Without "/main_canvas", a main camera or a screen size nothing changes.
    // When the view size changes the stored routes are rebuilt in the new units, so swimming
    // fish and bullets keep using one geometry.
    static void Init();

    // Seat ids 0 and below give seat 1; ids above 4 give a zero point.
    static engine::Vector2 GetSeatPositionUI(int seatId);
    static engine::Vector2 GetSeatPositionView(int seatId);
    // Seat ids 1 to 4; any other gives a zero point.
    static engine::Vector2 GetBatteryPositionUI(int seatId);
    static engine::Vector2 GetFirePositionUI(int seatId);
    static engine::Vector2 GetFirePositionView(int seatId);
    static engine::Vector2 GetCannonPositionUI(int seatId);
    static engine::Vector2 GetSwingPositionUI(int seatId);
    static engine::Vector2 GetPropertyPositionUI(int seatId);
    static engine::Vector2 GetWaittiongPanelPositionUI(int seatId);
    static engine::Vector2 GetBossScorePanelPositionUI() { return bossScorePanelPosUI; }

    static engine::Vector2 Screen2UI(engine::Vector2 p) {
        return {(p.x - halfScreenWidth) * screen2UI, (p.y - halfScreenHeight) * screen2UI};
    }
    static engine::Vector2 Screen2View(engine::Vector2 p) {
        return {(p.x - halfScreenWidth) * screen2View, (p.y - halfScreenHeight) * screen2View};
    }
    static engine::Vector2 View2UI(engine::Vector2 p) { return p * view2UI; }
    static engine::Vector2 View2Screen(engine::Vector2 p) {
        return {(p.x * view2UI + halfUIWidth) * ui2Screen, (p.y * view2UI + halfUIHeight) * ui2Screen};
    }
    static engine::Vector2 UI2Screen(engine::Vector2 p) {
        return {(p.x + halfUIWidth) * ui2Screen, (p.y + halfUIHeight) * ui2Screen};
    }
    static engine::Vector2 UI2View(engine::Vector2 p) { return p * ui2View; }
    // Scale only: a design point becomes a view vector from the bottom-left corner.
    static engine::Vector2 Design2View(engine::Vector2 p) { return {p.x * design2ViewWidth, p.y * design2ViewHeight}; }
    static engine::Vector2 View2Design(engine::Vector2 p) { return {p.x * view2DesignWidth, p.y * view2DesignHeight}; }

    // The table as the local player sees it (turned when Game::seatId is above 2).
    static int GetRelativeSeat(int seatId);
    static int GetSeatIdByRelativeSeat(int relativeSeat);
    static engine::Vector2 ConvertPtUI(engine::Vector2 p);
    static engine::Vector2 ConvertPtView(engine::Vector2 p);
    static engine::Vector2 Value2PercentUI(engine::Vector2 p);
    static engine::Vector2 Percent2ValueUI(float x, float y);

    // Strictly inside the view rectangle.
    static bool CheckInScreenView(engine::Vector2 pt) {
        return -halfViewWidth < pt.x && pt.x < halfViewWidth && -halfViewHeight < pt.y && pt.y < halfViewHeight;
    }
    static bool CheckInScreenView(engine::Vector2 head, engine::Vector2 tail) {
        return CheckInScreenView(head) || CheckInScreenView(tail);
    }
    // The world point (x, y, 0) seen through the perspective camera; false without one.
    static bool CheckInScreenViewPerspective(engine::Vector2 pt);
    // Where the ray from pt along dir leaves the view rectangle, kept 0.001 inside; (0, 0) when
    // it meets no edge.
    static engine::Vector2 GetCollisionEdgePosView(engine::Vector2 pt, engine::Vector2 dir);

    // The battle UI's perspective camera (null when there is none); the battle UI sets it.
    static engine::Camera* perspectiveCamera();
    static void SetPerspectiveCamera(engine::Camera* camera);
    // The screen point of a world point through the perspective camera, as a view point; false
    // without the camera.
    static bool PerspectiveScreen2View(const engine::Vector3& world, engine::Vector2& view);

    // Every field back to 0 (engine reset).
    static void Reset();
};

}  // namespace fishing
