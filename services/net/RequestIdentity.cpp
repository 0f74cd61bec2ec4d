#include "services/net/RequestIdentity.h"

#include "framework/hooks/HookSlot.h"

namespace services {
namespace {
// Kept across engine resets: the account it reads outlives them.
std::function<RequestIdentity()>& Slot() {
    return framework::PersistentHookSlot<RequestIdentitySource, std::function<RequestIdentity()>>();
}
}  // namespace

void RequestIdentitySource::Install(std::function<RequestIdentity()> source) { Slot() = std::move(source); }

RequestIdentity RequestIdentitySource::Current() { return Slot() ? Slot()() : RequestIdentity{}; }

}  // namespace services
