// channel_probe: loads the native plug-in with a headless engine, sends channel calls and prints
// each answer as one line of JSON.
//
//   channel_probe [--channel=NAME] --method=NAME [--args=JSON] [FILE...]
//   channel_probe --calls='[{"channel": ..., "method": ..., "args": ...}, ...]' [FILE...]
//
// The channel defaults to "quillmark/windows". Flags use the --key=value form only, so that the
// plug-in, which reads file paths from the process's command line, skips them; FILE arguments
// stay on the command line for it. Exit status: 0 every call answered, 1 the plug-in could not
// be loaded, 2 bad usage, 3 a call got no answer within 10 s.

#include <dlfcn.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "embedding/engine.h"
#include "embedding/method_channel.h"
#include "tools/channel_probe/json_values.h"

namespace {

using quillmark::probe::Json;
namespace embedding = quillmark::embedding;

constexpr int kExitOk = 0;
constexpr int kExitLoadFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitTimeout = 3;
constexpr int kCallTimeoutMs = 10000;
constexpr const char* kDefaultChannel = "quillmark/windows";
constexpr const char* kPluginFile = "libquillmark_windows_plugin.so";
constexpr const char* kRegisterSymbol = "QuillmarkWindowsPluginCApiRegisterWithRegistrar";

struct Call {
    std::string channel;
    std::string method;
    embedding::EncodableValue arguments;
};

struct Usage {
    std::string message;
};

void printUsage(const std::string& problem) {
    std::fprintf(stderr,
                 "channel_probe: %s\n"
                 "usage: channel_probe [--channel=NAME] --method=NAME [--args=JSON] [FILE...]\n"
                 "       channel_probe --calls=JSON_ARRAY [FILE...]\n",
                 problem.c_str());
}

Json parseJson(const std::string& text, const std::string& flag) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw Usage{flag + " is not valid JSON: " + e.what()};
    } catch (const Json::out_of_range& e) {
        // A number beyond the range of a double (1e400): the parser refuses it this way.
        throw Usage{flag + " holds a number out of range: " + e.what()};
    } catch (const Json::exception& e) {
        throw Usage{flag + " cannot be read: " + e.what()};
    }
}

embedding::EncodableValue toValue(const Json& json, const std::string& flag) {
    try {
        return quillmark::probe::jsonToValue(json);
    } catch (const std::invalid_argument& e) {
        throw Usage{flag + ": " + e.what()};
    }
}

std::vector<Call> parseCalls(int argc, char** argv) {
    std::optional<std::string> channel, method, args, calls;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!arg.starts_with("--")) continue;  // a file for the plug-in
        const auto eq = arg.find('=');
        if (eq == std::string::npos) throw Usage{"flags take the form --key=value: " + arg};
        const std::string key = arg.substr(2, eq - 2);
        const std::string value = arg.substr(eq + 1);
        if (key == "channel") {
            channel = value;
        } else if (key == "method") {
            method = value;
        } else if (key == "args") {
            args = value;
        } else if (key == "calls") {
            calls = value;
        } else {
            throw Usage{"unknown flag --" + key};
        }
    }
    std::vector<Call> result;
    if (calls) {
        if (method || channel || args) throw Usage{"--calls cannot be combined with --method"};
        const Json list = parseJson(*calls, "--calls");
        if (!list.is_array() || list.empty()) throw Usage{"--calls must be a non-empty array"};
        for (const Json& item : list) {
            if (!item.is_object() || !item.contains("method") || !item["method"].is_string()) {
                throw Usage{"each call needs a \"method\" string"};
            }
            Call call;
            call.channel = kDefaultChannel;
            if (item.contains("channel")) {
                if (!item["channel"].is_string()) throw Usage{"\"channel\" must be a string"};
                call.channel = item["channel"].get<std::string>();
            }
            call.method = item["method"].get<std::string>();
            if (item.contains("args")) call.arguments = toValue(item["args"], "--calls args");
            result.push_back(std::move(call));
        }
        return result;
    }
    if (!method) throw Usage{"--method or --calls is required"};
    Call call;
    call.channel = channel.value_or(kDefaultChannel);
    call.method = *method;
    if (args) call.arguments = toValue(parseJson(*args, "--args"), "--args");
    result.push_back(std::move(call));
    return result;
}

// Sends one call and waits for its answer; nullopt when none came in time.
std::optional<Json> sendCall(embedding::Engine& engine, const Call& call) {
    auto answer = std::make_shared<std::optional<Json>>();
    QEventLoop loop;
    // An answer that comes after the wait gave up must not reach the finished loop.
    QPointer<QEventLoop> waiting(&loop);
    auto result = std::make_unique<embedding::MethodResultFunctions>(
        [answer, waiting](const embedding::EncodableValue& value) {
            *answer = Json{{"ok", quillmark::probe::valueToJson(value)}};
            if (waiting) waiting->quit();
        },
        [answer, waiting](const std::string& code, const std::string& message,
                          const embedding::EncodableValue* details) {
            *answer = Json{
                {"error",
                 {{"code", code},
                  {"message", message},
                  {"details", details ? quillmark::probe::valueToJson(*details) : Json(nullptr)}}}};
            if (waiting) waiting->quit();
        },
        [answer, waiting] {
            *answer = Json{{"notImplemented", true}};
            if (waiting) waiting->quit();
        });
    embedding::MethodChannel channel(engine.appMessenger(), call.channel);
    channel.invokeMethod(call.method, call.arguments, std::move(result));
    if (!answer->has_value()) {
        QTimer::singleShot(kCallTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return *answer;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Call> calls;
    try {
        calls = parseCalls(argc, argv);
    } catch (const Usage& usage) {
        printUsage(usage.message);
        return kExitUsage;
    } catch (const Json::exception& e) {
        // Any other refusal of the JSON library while reading the calls is still bad input.
        printUsage(e.what());
        return kExitUsage;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    embedding::Engine engine(embedding::EngineProject{});
    const std::string pluginPath =
        QCoreApplication::applicationDirPath().toStdString() + "/" + kPluginFile;
    void* library = dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "channel_probe: cannot load the plug-in: %s\n", dlerror());
        return kExitLoadFailed;
    }
    using RegisterFn = void (*)(QuillmarkDesktopPluginRegistrarRef);
    auto registerPlugin = reinterpret_cast<RegisterFn>(dlsym(library, kRegisterSymbol));
    if (registerPlugin == nullptr) {
        std::fprintf(stderr, "channel_probe: the plug-in does not export %s\n", kRegisterSymbol);
        return kExitLoadFailed;
    }
    registerPlugin(engine.getRegistrarForPlugin("QuillmarkWindowsPluginCApi"));

    int status = kExitOk;
    for (const Call& call : calls) {
        std::optional<Json> answer = sendCall(engine, call);
        if (!answer) {
            std::fprintf(stderr, "channel_probe: no answer to %s on %s within %d s\n",
                         call.method.c_str(), call.channel.c_str(), kCallTimeoutMs / 1000);
            status = kExitTimeout;
            break;
        }
        std::cout << answer->dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        std::cout.flush();
    }
    engine.shutdown();
    // The library stays loaded: threads and Qt objects it made are gone, but unloading code that
    // Qt may still refer to (metatypes, event types) gains nothing at exit.
    return status;
}
