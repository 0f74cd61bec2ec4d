#include "services/analytics/GaManager.h"

#include <mutex>

namespace services {
namespace {
struct SinkSlot {
    std::mutex lock;
    GaManager::TecLogSink sink;
};
SinkSlot& Slot() {
    static SinkSlot s;
    return s;
}
}  // namespace

void GaManager::SendTecLog(std::string_view eventName, const std::optional<std::string>& obj,
                           const std::optional<std::string>& nowTime) {
    TecLogSink sink;
    {
        std::lock_guard g(Slot().lock);
        sink = Slot().sink;
    }
    if (sink) sink(std::string(eventName), obj, nowTime);
}

void GaManager::InstallTecLogSink(TecLogSink sink) {
    std::lock_guard g(Slot().lock);
    Slot().sink = std::move(sink);
}

void GaManager::Reset() { InstallTecLogSink(nullptr); }

}  // namespace services
