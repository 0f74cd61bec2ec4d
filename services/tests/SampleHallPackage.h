#pragma once
// The sample hall package (installed beside the test program), packed into a folder and opened
// in editor simulation, as the client opens it. Call from a test body (it asserts).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/packages/PackageBuilder.h"
#include "platform/packages/PackageManifest.h"
#include "platform/packages/ResourcePackage.h"

namespace services::testing {

// runFrames runs n frames of the engine.
inline void OpenSampleHallPackage(const std::filesystem::path& out, const std::function<void(int)>& runFrames) {
    const std::string samples = (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                                 "share/gamehall/content/packages/MjPackage")
                                    .string();
    std::string error;
    auto manifest = engine::PackageBuilder::BuildPackage(samples, out.string(), &error);
    ASSERT_TRUE(manifest) << error;
    engine::PackageSystem::Initialize();
    auto* p = engine::PackageSystem::CreatePackage("MjPackage");
    auto params = std::make_shared<engine::EditorSimulateModeParameters>();
    params->SimulateManifestFilePath =
        (out / engine::PackageManifest::ManifestFileName("MjPackage", manifest->packageVersion)).string();
    auto init = p->InitializeAsync(params);
    runFrames(2);
    ASSERT_EQ(init->Status(), engine::EOperationStatus::Succeed) << init->Error();
}

}  // namespace services::testing
