#include "framework/hooks/MJUpManagerHook.h"

namespace framework {
namespace {
std::function<int()>& Slot() {
    static std::function<int()> f;
    return f;
}
}  // namespace

void MJUpManagerHook::Install(std::function<int()> playMode) { Slot() = std::move(playMode); }
int MJUpManagerHook::PlayMode() { return Slot() ? Slot()() : 0; }
void MJUpManagerHook::Reset() { Slot() = nullptr; }

}  // namespace framework
