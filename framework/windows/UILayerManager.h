#pragma once
// The open windows of each type, in opening order, turned into sorting orders: a window's base
// is type * 1000 - 1000 plus 100 for each window opened before it in its type (SceneBg windows
// all get 0). Orders are recomputed only when a window joins a list. Also keeps the canvas of
// each camera key. A companion of the window manager, on its object. Main thread only.
#include <map>
#include <vector>

#include "framework/windows/UITypes.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace framework {

class UIBase;

class UILayerManager : public engine::MonoBehaviour {
    ENGINE_COMPONENT(UILayerManager, "UILayerManager")
public:
    struct UICameraData {
        int ckey = 1;
        engine::Ref<engine::GameObject> root;  // the canvas object of that key
        engine::Ref<engine::Camera> camera;
    };
    using UIList = std::vector<engine::Ref<UIBase>>;

    UILayerManager();

    void OnUIOpen(UIBase* ui);
    void OnUIClose(UIBase* ui);
    void ResetOrder(UIBase* ui);
    std::map<UIType, UIList>& GetUIs() { return _uIs; }

    UICameraData* GetUICameraDataByKey(int key);
    void AddUICameraDataByKey(int key, UICameraData data);
    void RemoveUICameraDataByKey(int key);

    // The sorting base of the window at index in its type's list.
    static int BaseOrder(UIType type, int index);

    std::map<int, UICameraData> UICameraDic;

private:
    // ResetOrder for the type of ui; with joinedOnly, a window whose order is already applied and
    // unchanged is not walked again (a window joining at the end moves no other's index).
    void ApplyOrders(UIBase* ui, bool joinedOnly);
    std::map<UIType, UIList> _uIs;
};

}  // namespace framework
