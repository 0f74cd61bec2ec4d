#pragma once
// A fixture for roads that download: a fresh folder per test, a content server on what Serve()
// put into <root>/served, the data folder at <root>/data, the virtual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/client/RunOptions.h"
#include "apps/devserver/ContentServer.h"
#include "platform/core/Application.h"

namespace client_test {

class ServedContentTest : public ::testing::Test {
protected:
    using Fault = devserver::ContentServer::Fault;

    explicit ServedContentTest(const std::string& name)
        : root_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {}

    // Fills root_ / "served"; a fatal failure here skips the test.
    virtual void Serve() = 0;

    void SetUp() override {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "served");
        Serve();
        if (HasFatalFailure()) return;
        engine::Application::SetPersistentDataPath((root_ / "data").string());
        server_ = std::make_unique<devserver::ContentServer>((root_ / "served").string());
        server_->Start();
        options_.fast = true;
    }
    void TearDown() override {
        if (server_) server_->Stop();
        engine::Application::Reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path root_;
    std::unique_ptr<devserver::ContentServer> server_;
    client::RunOptions options_;
};

}  // namespace client_test
