#include "services/hooks/InAsHelper.h"

#include "framework/hooks/HookSlot.h"

namespace services {
namespace {
InAsHelper::Caller& Slot() { return framework::HookSlot<InAsHelper, InAsHelper::Caller>(); }
}  // namespace

engine::Value InAsHelper::DDZStaticClassCal(const std::string& funName, const engine::Args& paramArr) {
    return Slot() ? Slot()(funName, paramArr) : engine::Value();
}
void InAsHelper::Install(Caller caller) { Slot() = std::move(caller); }
void InAsHelper::Reset() { Slot() = nullptr; }

}  // namespace services
