// A tiny application library for the engine tests: answers on "test/echo" from the
// application side of the messenger, like the real application library would.

#include <atomic>
#include <memory>

#include "embedding/engine.h"
#include "embedding/method_channel.h"

using namespace quillmark::embedding;

namespace {

std::atomic<int> shutdownCount{0};
std::unique_ptr<MethodChannel> channel;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int quillmarkAppMain(const AppStartInfo* info) {
    if (info == nullptr || info->messenger == nullptr) return 2;
    EncodableList arguments;
    for (const auto& a : info->arguments) arguments.emplace_back(a);
    EncodableValue startInfo(EncodableMap{
        {"arguments", arguments},
        {"assetsPath", info->assetsPath},
        {"hasView", info->view != nullptr},
    });
    channel = std::make_unique<MethodChannel>(info->messenger, "test/echo");
    channel->setMethodCallHandler(
        [startInfo](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            if (call.method == "echo") {
                result->success(call.arguments);
            } else if (call.method == "startInfo") {
                result->success(startInfo);
            } else {
                result->notImplemented();
            }
        });
    return 0;
}

__attribute__((visibility("default"))) void quillmarkAppShutdown() {
    channel.reset();
    ++shutdownCount;
}

// For the tests only: how often the engine told the library to shut down.
__attribute__((visibility("default"))) int quillmarkTestAppShutdownCount() {
    return shutdownCount.load();
}

}  // extern "C"
