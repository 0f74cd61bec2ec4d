#pragma once
// Captures of what the client shows: the whole screen, a centred area of it sized from
// reference units, or one camera's picture. Each writes the PNG file it is given and hands the
// texture and the rectangle captured to the callback. The single instance keeps the last
// captured texture (the sprite made from it refers to it).
#include <functional>
#include <memory>
#include <string>

#include "platform/assets/Texture2D.h"
#include "platform/core/Rect.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector3.h"

namespace engine {
class Camera;
}

namespace framework {

class MCanvasScaler;

class ScreenTool {
public:
    using ScreenCall = std::function<void(engine::Texture2D* tex, engine::Rect rect)>;

    static ScreenTool* Instance();
    static void ResetInstance();

    MCanvasScaler* canvasScaler = nullptr;

    // At the end of the frame: the whole screen.
    engine::Routine ScreenShotTex(std::string fileName, ScreenCall callBack = nullptr);
    // At the end of the frame: the area _handData gives.
    engine::Routine ScreenCapture(engine::Rect rect, engine::Vector3 positon, std::string fileName, ScreenCall callBack = nullptr);
    // At once: what the camera renders into a target of the rectangle's size.
    engine::Texture2D* CameraCapture(engine::Camera* camera, engine::Rect rect, const std::string& fileName,
                                     ScreenCall callBack = nullptr);
    // A rectangle in reference units as a screen rectangle centred on the screen. A rectangle
    // of no size gives an empty one (nothing to scale by).
    engine::Rect _handData(engine::Rect rect, engine::Vector3 positon) const;

    engine::Texture2D* lastCapture() const { return last_.get(); }

private:
    engine::Texture2D* Keep(std::unique_ptr<engine::Texture2D> t);
    void Finish(engine::Texture2D* tex, const std::string& fileName, engine::Rect rect, const ScreenCall& cb);
    std::unique_ptr<engine::Texture2D> last_;
};

}  // namespace framework
