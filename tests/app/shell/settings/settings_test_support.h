#pragma once
// Shared by the settings tests: a messenger joined to a scripted native side (URL launcher,
// package information, native files, title bar), a temporary app data folder and a clean state
// of the app-wide settings between tests.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"
#include "shell/app_host.h"
#include "shell/app_services.h"
#include "shell/seams/app_folders.h"
#include "shell/settings/service_links.h"
#include "tests/toolkit/framework/settle.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

// One scripted answer of a native method: a value, or an error (nullopt).
using NativeAnswer = std::function<std::optional<embedding::EncodableValue>(
    const embedding::EncodableValue& arguments)>;

struct RecordedCall {
    std::string channel;
    std::string method;
    embedding::EncodableValue arguments;
};

class NativeSide {
  public:
    NativeSide() : hub_(std::make_unique<embedding::MessageHub>()) {
        appHost().messenger = &hub_->appSide();
    }
    ~NativeSide() {
        appHost().messenger = nullptr;
        hub_->shutdown();
    }

    // Answers `method` on `channel` with the script; other methods of the channel are not
    // implemented.
    void answer(const std::string& channel, const std::string& method, NativeAnswer script) {
        scripts_[channel][method] = std::move(script);
        embedding::MethodChannel(&hub_->platformSide(), channel)
            .setMethodCallHandler([this, channel](const embedding::MethodCall& call,
                                                  std::unique_ptr<embedding::MethodResult> result) {
                calls.push_back(RecordedCall{channel, call.method, call.arguments});
                auto& methods = scripts_[channel];
                auto it = methods.find(call.method);
                if (it == methods.end()) {
                    result->notImplemented();
                    return;
                }
                std::optional<embedding::EncodableValue> value = it->second(call.arguments);
                if (value) {
                    result->success(*value);
                } else {
                    result->error("failed", "scripted failure");
                }
            });
    }

    // Calls the app side's handler of `channel` as the runner does.
    void callApp(const std::string& channel, const std::string& method,
                 const embedding::EncodableValue& arguments) {
        embedding::MethodChannel(&hub_->platformSide(), channel).invokeMethod(method, arguments);
    }

    // The URL launcher: every link can be launched unless `refuse` says otherwise.
    void installLauncher(std::function<bool(const std::string&)> opens = nullptr) {
        auto decide = [opens](const embedding::EncodableValue& arguments) {
            const embedding::EncodableValue* url = embedding::findStringKey(arguments, "url");
            const std::string text = url && url->is<std::string>() ? url->as<std::string>() : "";
            return embedding::EncodableValue(opens ? opens(text) : true);
        };
        answer("quillmark_plugins/url_launcher", "canLaunch", decide);
        answer("quillmark_plugins/url_launcher", "launch", decide);
    }

    std::vector<std::string> launched() const { return urlsOf("launch"); }
    std::vector<std::string> asked() const { return urlsOf("canLaunch"); }

    std::vector<RecordedCall> calls;

  private:
    std::vector<std::string> urlsOf(const std::string& method) const {
        std::vector<std::string> urls;
        for (const RecordedCall& call : calls) {
            if (call.channel != "quillmark_plugins/url_launcher" || call.method != method) continue;
            const embedding::EncodableValue* url = embedding::findStringKey(call.arguments, "url");
            urls.push_back(url && url->is<std::string>() ? url->as<std::string>() : "");
        }
        return urls;
    }

    std::unique_ptr<embedding::MessageHub> hub_;
    std::map<std::string, std::map<std::string, NativeAnswer>> scripts_;
};

// A temporary app data folder wired into the app-wide services' seams, with HOME and the XDG
// folders pointing inside it.
class AppDataFolder {
  public:
    AppDataFolder() {
        path_ = dir_.path().toStdString();
        qputenv("HOME", QByteArray::fromStdString(path_));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path_ + "/data"));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(path_ + "/config"));
        appServiceSeams().appDataFolder = fixedFolder(path_);
    }
    ~AppDataFolder() { appServiceSeams().appDataFolder = FolderResolver(); }

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
    }
    void remove(const std::string& name) const { std::filesystem::remove(file(name)); }
    // The names in the folder that start with `prefix`, sorted.
    std::vector<std::string> namesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    QTemporaryDir dir_;
    std::string path_;
};

}  // namespace quillmark::testing
