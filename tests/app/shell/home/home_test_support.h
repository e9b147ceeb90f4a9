#pragma once
// Shared by the home tests: one application, a temporary app data folder for the per-user lists,
// clean pins, recent tools and tool statuses between tests, and motion switched off so that
// nothing animates unless a test asks for it.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "framework/future.h"
#include "framework/media_settings.h"
#include "shell/app_services.h"
#include "shell/registry/tool_status.h"
#include "shell/seams/app_folders.h"
#include "shell/settings/local_lists.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

template <class T>
bool settleFuture(const framework::Future<T>& future, int timeoutMs = 5000) {
    return pumpUntil([&future] { return future.isCompleted(); }, timeoutMs);
}

class HomeTestBase : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.path().toStdString();
        qputenv("HOME", QByteArray::fromStdString(path_));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path_ + "/data"));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(path_ + "/config"));
        appServiceSeams().appDataFolder = fixedFolder(path_);
        framework::setPlatformDisableAnimations(true);
        ASSERT_TRUE(settleFuture(resetPinnedTools()));
        ASSERT_TRUE(settleFuture(resetRecentTools()));
        toolStatusService().setStatuses({});
    }
    void TearDown() override {
        toolStatusService().setStatuses({});
        appServiceSeams().appDataFolder = FolderResolver();
        framework::setPlatformDisableAnimations(false);
        pumpTurns();
    }

    std::string read(const std::string& name) const {
        std::ifstream in(path_ + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ + name, std::ios::binary) << text;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ + name); }

    QTemporaryDir dir_;
    std::string path_;
};

}  // namespace quillmark::testing
