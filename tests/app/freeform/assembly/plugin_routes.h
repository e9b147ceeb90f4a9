#pragma once
// The built plug-in behind some of the app's channels, as the program has it, while the scripted
// native side of the page tests answers the rest: the PDF writer and the printer are the real
// ones (with their fonts and libraries from QM_BIN_DIR), saves and folders stay scripted.

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "embedding/binary_messenger.h"
#include "embedding/engine.h"
#include "shell/app_host.h"
#include "tests/support/real_plugin.h"

namespace quillmark::freeform::testing {

// Sends each channel to the plug-in's messenger when it is one of `pluginChannels`, else to the
// scripted one.
class RoutedMessenger : public embedding::BinaryMessenger {
  public:
    RoutedMessenger(embedding::BinaryMessenger* scripted, embedding::BinaryMessenger* plugin,
                    std::set<std::string> pluginChannels)
        : scripted_(scripted), plugin_(plugin), pluginChannels_(std::move(pluginChannels)) {}

    void send(const std::string& channel, std::vector<uint8_t> message,
              embedding::BinaryReplyCallback onReply = nullptr) const override {
        target(channel)->send(channel, std::move(message), std::move(onReply));
    }
    void setMessageHandler(const std::string& channel,
                           embedding::BinaryMessageHandler handler) override {
        target(channel)->setMessageHandler(channel, std::move(handler));
    }

  private:
    embedding::BinaryMessenger* target(const std::string& channel) const {
        return pluginChannels_.count(channel) ? plugin_ : scripted_;
    }
    embedding::BinaryMessenger* scripted_;
    embedding::BinaryMessenger* plugin_;
    std::set<std::string> pluginChannels_;
};

// The built plug-in in an engine of its own, put in front of the messenger in use (the scripted
// one) for the PDF, print and test channels. Start after the scripted side, stop before it goes.
struct BuiltPluginRoutes {
    // False (with a test failure) when the plug-in library could not be loaded.
    bool start() {
        engine = std::make_unique<embedding::Engine>(embedding::EngineProject{});
        library = quillmark::test::registerBuiltPlugin(*engine);
        if (!library) return false;
        router = std::make_unique<RoutedMessenger>(
            appHost().messenger, engine->appMessenger(),
            std::set<std::string>{"quillmark/pdf", "quillmark/print", "quillmark/windows"});
        appHost().messenger = router.get();
        return true;
    }
    void stop() {
        if (router && appHost().messenger == router.get()) appHost().messenger = nullptr;
        if (engine) engine->shutdown();
        engine.reset();
        router.reset();
    }

    std::unique_ptr<embedding::Engine> engine;
    void* library = nullptr;
    std::unique_ptr<RoutedMessenger> router;
};

}  // namespace quillmark::freeform::testing
