#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fishing/foundation/core/Global.h"
#include "platform/testing/EngineTest.h"

namespace fishing {
namespace {

class PumpStepsTest : public engine::testing::EngineTest {};

// The table client and the action system install their steps apart; neither undoes the other,
// and a frame runs the table's messages before the actions.
TEST_F(PumpStepsTest, TableAndActionStepsInstallApartAndRunInOrder) {
    std::vector<std::string> order;
    Global::InstallActionStep([&] { order.push_back("actions"); });
    Global::InstallNetCenterStep([&] { order.push_back("table"); });
    Global::inst();
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"table", "actions"}));
    Global::ResetInstalled();
    Global::Clear();
}

}  // namespace
}  // namespace fishing
