#include "framework/ui/BGPassEvent.h"

#include <mutex>

#include "framework/hooks/RoutineHostHook.h"
#include "framework/ui/PointerHits.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace framework {

namespace {
bool& MissingHostReported() {
    static bool reported = false;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { MissingHostReported() = false; }); });
    return reported;
}
}  // namespace

void BGPassEvent::OnPointerClick(engine::PointerEventData& eventData) {
    PassEvent(eventData, engine::ExecuteEvents::pointerClickHandler);
}

engine::GameObject* BGPassEvent::FirstTaker(const engine::PointerEventData& data) const {
    const engine::GameObject* layer = data.pointerCurrentRaycast.gameObject.get();
    // Passing to its own object would run this handler again, every kPassDelay, forever.
    const engine::GameObject* self = gameObject();
    for (auto& hit : ObjectsUnderPointer(data)) {
        engine::GameObject* go = hit.get();
        if (!go || go == layer || go == self) continue;
        if (go->name() == NotIncludeStr || go->name() == kTouchButtonName) continue;
        return go;
    }
    return nullptr;
}

void BGPassEvent::StartOnHost(engine::Routine routine) {
    engine::MonoBehaviour* host = RoutineHostHook::Host();
    if (!host) {
        if (!MissingHostReported())
            engine::Debug::LogWarning("BGPassEvent: no routine host, a click on the layer is not passed on");
        MissingHostReported() = true;
        return;
    }
    MissingHostReported() = false;
    host->StartCoroutine(std::move(routine));
}

}  // namespace framework
