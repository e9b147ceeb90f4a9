#include "plugin/desktop/updater_channel.h"

#include <QPointer>
#include <QWidget>
#include <string>
#include <utility>
#include <variant>

#include "embedding/plugin_registrar.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/core/executor_pool.h"
#include "plugin/core/method_table.h"
#include "plugin/core/platform_thread_queue.h"
#include "plugin/desktop/updater_checks.h"
#include "plugin/desktop/updater_launch.h"
#include "plugin/desktop/updater_signature.h"

namespace quillmark {

using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

bool isLowerHexDigest(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

std::atomic<bool>& updaterDryRun() {
    static std::atomic<bool> flag{false};
    return flag;
}

std::atomic<bool>& updaterKeepAppOpen() {
    static std::atomic<bool> flag{false};
    return flag;
}

Outcome handleInspect(const EncodableValue& arguments) {
    std::variant<InstallerFile, std::string> opened = openInstaller(asArgumentMap(arguments));
    if (std::string* error = std::get_if<std::string>(&opened)) return Outcome::badArgs(*error);
    const InstallerFile& file = std::get<InstallerFile>(opened);
    const std::optional<std::string> digest = installerSha256(file.fd());
    if (!digest) return Outcome::failure("cannot read installer");
    const AuthenticodeResult signature = verifyAuthenticode(file.fullPath(), file.fd());
    return Outcome::success(buildResultMap({
        {"sha256", EncodableValue(*digest)},
        {"size", EncodableValue(file.size())},
        {"inUpdateDir", EncodableValue(isInUpdateFolder(file.fd()))},
        {"trusted", EncodableValue(signature.status == 0)},
        {"status", EncodableValue(statusText(signature.status))},
        {"publisher", EncodableValue(signature.publisher)},
        {"thumbprint", EncodableValue(signature.thumbprint)},
    }));
}

Outcome runInstallUpdate(const EncodableMap& arguments,
                         const std::function<void()>& closeMainWindow) {
    const EncodableMap* map = &arguments;
    const std::optional<std::string> sha256 = optionalStringArgument(map, "sha256");
    if (!sha256 || !isLowerHexDigest(*sha256)) {
        return Outcome::badArgs("sha256 must be 64 lower-case hex");
    }
    const std::optional<int64_t> size = optionalIntArgument(map, "size");
    if (!size || *size <= 0) return Outcome::badArgs("size is required");
    const std::optional<std::string> publisher = optionalStringArgument(map, "publisher");
    if (!publisher || publisher->empty()) return Outcome::badArgs("publisher is required");

    std::variant<InstallerFile, std::string> opened = openInstaller(map);
    if (std::string* error = std::get_if<std::string>(&opened)) return Outcome::badArgs(*error);
    InstallerFile& file = std::get<InstallerFile>(opened);
    if (!isInUpdateFolder(file.fd())) {
        return Outcome::badArgs("installer is not in the update folder");
    }
    if (*size != file.size()) return Outcome::withCode("hash-mismatch", "size differs");
    const std::optional<std::string> digest = installerSha256(file.fd());
    if (!digest) return Outcome::failure("cannot read installer");
    if (*digest != *sha256) return Outcome::withCode("hash-mismatch", "sha256 differs");
    const AuthenticodeResult signature = verifyAuthenticode(file.fullPath(), file.fd());
    if (signature.status != 0) {
        return Outcome::withCode("untrusted", "Authenticode " + statusText(signature.status));
    }
    if (signature.publisher != *publisher) {
        return Outcome::withCode("wrong-publisher", "signed by " + signature.publisher);
    }

    const EncodableValue* items = findArgument(map, "arguments");
    const std::string commandLine = buildInstallerCommandLine(file.fullPath(), items);
    const bool dryRun = updaterDryRun().load();
    int64_t pid = 0;
    if (!dryRun) {
        const std::variant<int64_t, LaunchError> started = launchInstallerFromDescriptor(
            file.fd(), buildInstallerArgv(file.fullPath(), items), folderOf(file.fullPath()));
        if (const LaunchError* error = std::get_if<LaunchError>(&started)) {
            return Outcome::withCode(
                "launch-failed",
                "CreateProcess " + statusText(static_cast<uint32_t>(error->error)));
        }
        pid = std::get<int64_t>(started);
        file.close();
        if (!updaterKeepAppOpen().load() && closeMainWindow) closeMainWindow();
    }
    return Outcome::success(buildResultMap({
        {"launched", EncodableValue(!dryRun)},
        {"pid", EncodableValue(pid)},
        {"publisher", EncodableValue(signature.publisher)},
        {"thumbprint", EncodableValue(signature.thumbprint)},
        {"commandLine", EncodableValue(commandLine)},
    }));
}

Outcome handleUpdaterTestMode(const EncodableValue& arguments) {
    const EncodableMap* map = asArgumentMap(arguments);
    const std::optional<bool> dryRun = optionalBoolArgument(map, "dryRun");
    const std::optional<bool> keepAppOpen = optionalBoolArgument(map, "keepAppOpen");
    if (!dryRun || !keepAppOpen) return Outcome::badArgs("dryRun and keepAppOpen are required");
    updaterDryRun().exchange(*dryRun);
    updaterKeepAppOpen().exchange(*keepAppOpen);
    return Outcome::success();
}

void registerUpdaterTestHook(ChannelRegistry& registry) {
    registry.bindValueHandler(kDiagnosticsChannel, "updaterTestMode", handleUpdaterTestMode);
}

void registerUpdaterMethods(embedding::PluginRegistrar* registrar, ChannelRegistry& registry,
                            const ExecutorPools& pools) {
    registry.registerChannel(updaterChannelSpec());
    registry.bindValueHandler(kUpdaterChannel, "inspect", handleInspect);
    std::shared_ptr<PlatformThreadQueue::Core> queue = registry.queue().core();
    registry.bindReplyHandler(
        kUpdaterChannel, "installUpdate",
        [registrar, &pools, queue](const EncodableValue& arguments, Reply reply) {
            // The window is looked up here, on the UI thread; the worker only carries it.
            QWidget* view = registrar != nullptr ? registrar->window() : nullptr;
            QPointer<QWidget> window(view != nullptr ? view->window() : nullptr);
            std::function<void()> closeWindow;
            if (window) {
                closeWindow = [queue, window] {
                    PlatformThreadQueue::post(queue, [window] {
                        if (window) window->close();
                    });
                };
            }
            const EncodableMap* map = asArgumentMap(arguments);
            EncodableMap copy = map != nullptr ? *map : EncodableMap();
            ExecutorPool* worker = pools.worker.get();
            const bool queued =
                worker != nullptr &&
                worker->post([copy = std::move(copy), closeWindow = std::move(closeWindow), reply] {
                    try {
                        reply.send(runInstallUpdate(copy, closeWindow));
                    } catch (const std::exception& error) {
                        reply.send(Outcome::failure(error.what()));
                    } catch (...) {
                        reply.send(Outcome::failure("native error"));
                    }
                });
            if (!queued) reply.send(Outcome::failure("shutting down"));
        });
}

}  // namespace quillmark
