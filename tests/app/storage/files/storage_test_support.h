/*
 * Answers the storage code's native calls from scripts over an in-process message hub, and
 * supplies helpers that await futures, read their errors and handle files. While a ScriptedNative
 * lives, the shared appHost().messenger points at its hub; its end sets that pointer to null, so
 * two must not overlap. A test scripts a method with reply, fail or on, starts the code under
 * test, and passes the future to settle, which runs the event loop until it completes. It then
 * checks the value, the error or the recorded calls.
 */
#pragma once
// Shared by the storage tests: a scripted native side on real channels, a temporary home with the
// XDG folders pointed into it, awaiting futures, and small file helpers.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"
#include "framework/future.h"
#include "shell/app_host.h"
#include "storage/core/storage_errors.h"
#include "tests/app/storage/files/settle_file_writes.h"
#include "tests/app/storage/files/temporary_home.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

// One scripted native method: answers through `result` (success, error or not-implemented).
using NativeScript =
    std::function<void(const EncodableValue& arguments, embedding::MethodResult& result)>;

// A copy of one call, so its arguments can still be checked after the reply has gone out.
struct RecordedCall {
    std::string channel;
    std::string method;
    EncodableValue arguments;
};

class ScriptedNative {
  public:
    ScriptedNative() : hub_(std::make_unique<embedding::MessageHub>()) {
        appHost().messenger = &hub_->appSide();
    }
    ~ScriptedNative() {
        // The handlers capture this object, so they are removed before its members go. The shared
        // pointer is cleared next, before the hub it refers to shuts down.
        for (const auto& [channel, methods] : scripts_) {
            embedding::MethodChannel(&hub_->platformSide(), channel).setMethodCallHandler(nullptr);
        }
        appHost().messenger = nullptr;
        hub_->shutdown();
    }

    // Scripting a method again replaces its script, which lets a test change the answer between
    // calls. One handler serves a whole channel and looks the script up at call time, so methods
    // added later are found too.
    void on(const std::string& channel, const std::string& method, NativeScript script) {
        // Must be read before the next line, which creates the channel's entry; read after it, the
        // channel would look known from the start and no handler would be installed.
        const bool known = scripts_.count(channel) != 0;
        scripts_[channel][method] = std::move(script);
        if (known) return;
        embedding::MethodChannel(&hub_->platformSide(), channel)
            .setMethodCallHandler([this, channel](const embedding::MethodCall& call,
                                                  std::unique_ptr<embedding::MethodResult> result) {
                // Recorded before the lookup, so a method without a script on a known channel is
                // counted too. Calls on a channel that was not scripted do not get here.
                calls.push_back(RecordedCall{channel, call.method, call.arguments});
                auto& methods = scripts_[channel];
                auto it = methods.find(call.method);
                if (it == methods.end()) {
                    result->notImplemented();
                } else {
                    // The script has to answer before it returns, because the result object is
                    // destroyed when this handler ends.
                    it->second(call.arguments, *result);
                }
            });
    }
    // Answers `value` every time.
    void reply(const std::string& channel, const std::string& method, EncodableValue value) {
        on(channel, method,
           [value](const EncodableValue&, embedding::MethodResult& r) { r.success(value); });
    }
    void fail(const std::string& channel, const std::string& method, std::string code,
              std::string message) {
        on(channel, method, [code, message](const EncodableValue&, embedding::MethodResult& r) {
            r.error(code, message);
        });
    }
    // Counts by method name alone, across all channels.
    int count(const std::string& method) const {
        int n = 0;
        for (const auto& call : calls) n += call.method == method ? 1 : 0;
        return n;
    }

    std::vector<RecordedCall> calls;

  private:
    std::unique_ptr<embedding::MessageHub> hub_;
    std::map<std::string, std::map<std::string, NativeScript>> scripts_;
};

// Waits for the future; fails the test when it does not complete in time.
template <class T>
framework::Future<T> settle(framework::Future<T> future, int timeoutMs = 10000) {
    // A timeout marks the test as failed but does not stop it, so the future returned may still be
    // pending.
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }, timeoutMs))
        << "the future did not complete";
    return future;
}

// The message of the error the future failed with ("" when it did not fail).
template <class T>
std::string errorText(const framework::Future<T>& future) {
    if (!future.hasError()) return {};
    try {
        // The stored error can be read only by throwing it again. One not derived from
        // std::exception would pass through to the caller.
        std::rethrow_exception(future.error());
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Also true for an error type derived from Error. Only Error is named at the call; T follows from
// the argument.
template <class Error, class T>
bool failedWith(const framework::Future<T>& future) {
    if (!future.hasError()) return false;
    try {
        std::rethrow_exception(future.error());
    } catch (const Error&) {
        return true;
    } catch (...) {
        return false;
    }
}

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeWhole(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Existing content is replaced. The unnamed stream closes at the end of this statement, so the
    // bytes can be read back straight after.
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace quillmark::testing
