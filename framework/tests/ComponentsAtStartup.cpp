// The test program starts as the client does: every component type registered once, before any
// test instantiates a template.
#include <gtest/gtest.h>

#include "framework/ui/FrameworkComponents.h"

namespace {

class ComponentsAtStartup : public ::testing::Environment {
public:
    void SetUp() override { framework::RegisterFrameworkComponents(); }
};

[[maybe_unused]] ::testing::Environment* const kRegistered = ::testing::AddGlobalTestEnvironment(new ComponentsAtStartup);

}  // namespace
