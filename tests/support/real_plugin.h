#pragma once
// The plug-in as it ships, loaded from the build's bin folder (QM_BIN_DIR) into an engine of its
// own, whose messenger then answers the application's native calls: for tests that need the
// real native side behind the application's channels.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>

#include "embedding/engine.h"
#include "shell/app_host.h"

namespace quillmark::test {

// Loads the built plug-in library and registers it with `engine` as the runner does; answers the
// library handle, none (with a test failure) when it cannot be loaded. The library stays loaded
// for the process, as the program keeps it.
inline void* registerBuiltPlugin(embedding::Engine& engine) {
    const QString binDir = qEnvironmentVariable("QM_BIN_DIR");
    const std::string plugin = (binDir + "/libquillmark_windows_plugin.so").toStdString();
    void* library = ::dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(library, nullptr) << ::dlerror();
    if (!library) return nullptr;
    using Register = void (*)(QuillmarkDesktopPluginRegistrarRef);
    auto registerPlugin = reinterpret_cast<Register>(
        ::dlsym(library, "QuillmarkWindowsPluginCApiRegisterWithRegistrar"));
    EXPECT_NE(registerPlugin, nullptr);
    if (!registerPlugin) return nullptr;
    registerPlugin(engine.getRegistrarForPlugin("QuillmarkWindowsPluginCApi"));
    return library;
}

class RealPlugin {
  public:
    RealPlugin() = default;
    RealPlugin(const RealPlugin&) = delete;
    RealPlugin& operator=(const RealPlugin&) = delete;
    ~RealPlugin() { stop(); }

    // Loads and registers the plug-in and points the application's messenger at it. A failure
    // fails the calling test: call it under ASSERT_NO_FATAL_FAILURE.
    void start() {
        engine_ = std::make_unique<embedding::Engine>(embedding::EngineProject{});
        ASSERT_NE(registerBuiltPlugin(*engine_), nullptr);
        appHost().messenger = engine_->appMessenger();
    }

    // Takes the messenger back and shuts the engine down; safe to call twice.
    void stop() {
        if (!engine_) return;
        appHost().messenger = nullptr;
        engine_->shutdown();
        engine_.reset();
    }

  private:
    std::unique_ptr<embedding::Engine> engine_;
};

}  // namespace quillmark::test
