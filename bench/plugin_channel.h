#pragma once
// The plug-in behind a headless engine, called as the application calls it: each call is
// encoded, goes through the engine's messenger to the plug-in's channel, runs on the executor the
// plug-in gives it and comes back encoded. A benchmark that goes this way pays what the program
// pays for a call (the copies of its arguments and answer included). Needs a QCoreApplication.

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "embedding/encodable_value.h"
#include "embedding/engine.h"
#include "embedding/method_channel.h"
#include "plugin/core/quillmark_windows_plugin_c_api.h"

namespace quillmark::bench {

class PluginChannel {
  public:
    PluginChannel() : engine_(embedding::EngineProject{}) {
        QuillmarkWindowsPluginCApiRegisterWithRegistrar(
            engine_.getRegistrarForPlugin("QuillmarkWindowsPluginCApi"));
    }
    ~PluginChannel() { engine_.shutdown(); }
    PluginChannel(const PluginChannel&) = delete;
    PluginChannel& operator=(const PluginChannel&) = delete;

    // The answer of one call, or none with `failure` set (the error's code and message).
    std::optional<embedding::EncodableValue> call(const std::string& channel,
                                                  const std::string& method,
                                                  const embedding::EncodableValue& arguments,
                                                  std::string& failure) {
        std::optional<embedding::EncodableValue> answer;
        callWith(
            channel, method, arguments,
            [&](embedding::EncodableValue& value) { answer = std::move(value); }, failure);
        return answer;
    }

    // One call whose answer is handed to `use` where it arrives, without a copy (as the app
    // takes a large answer; `use` may move it away); false with `failure` set when there is
    // none.
    template <typename Use>
    bool callWith(const std::string& channel, const std::string& method,
                  const embedding::EncodableValue& arguments, Use use, std::string& failure) {
        bool done = false;
        bool answered = false;
        // The caller's thread sleeps in an event loop until the answer comes, as the program's
        // main thread does: a loop of processEvents() would spin a whole core beside the work
        // being measured. The answer may come at once, before the loop starts, or from the
        // plug-in's executor, hence the queued quit.
        QEventLoop loop;
        const auto finish = [&] {
            done = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        };
        const embedding::MethodChannel sender(engine_.appMessenger(), channel);
        sender.invokeMethod(method, arguments,
                            embedding::MethodResultFunctions::taking(
                                [&](embedding::EncodableValue&& value) {
                                    use(value);
                                    answered = true;
                                    finish();
                                },
                                [&](const std::string& code, const std::string& message,
                                    const embedding::EncodableValue*) {
                                    failure = code + ": " + message;
                                    finish();
                                },
                                [&] {
                                    failure = method + " is not implemented on " + channel;
                                    finish();
                                }));
        if (!done) {
            QTimer::singleShot(std::chrono::minutes(5), &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!done) failure = method + " got no answer";
        return answered;
    }

  private:
    embedding::Engine engine_;
};

}  // namespace quillmark::bench
