/*
 * Reads the installed package's identity from the runner, loads the stored verdict from the app
 * data folder and, when the two match, publishes it through releaseControlHolder().
 * restoreReleaseControl() chains the steps as futures: package, folder, file text, then
 * applyStoredReleaseControl(), which makes its checks before it touches the holder. A missing
 * piece at any step ends the chain quietly.
 */
#include "shell/settings/release_control_restore.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "embedding/encodable_value.h"
#include "shell/app_services.h"
#include "shell/common/json_limits.h"
#include "shell/seams/native_call.h"
#include "shell/seams/package_reply.h"
#include "shell/seams/release_status.h"
#include "shell/seams/service_files.h"
#include "shell/seams/update_action_reader.h"
#include "shell/settings/platform_wording.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

// Takes the text only when from_chars consumes all of it: "42" gives 42, while "42a", " 42",
// "+42", an empty text and a number beyond 64 bits give none.
std::optional<std::int64_t> integerOf(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

framework::Future<std::optional<InstalledPackage>> installedPackageInfo() {
    return callNative("quillmark_plugins/package_info", "getAll")
        .then([](const NativeReply& answer) -> std::optional<InstalledPackage> {
            const std::optional<PackageReply> package = readPackageReply(answer);
            if (!package) return std::nullopt;
            return InstalledPackage{package->name, package->build, package->version};
        });
}

bool applyStoredReleaseControl(const std::string& fileText, const InstalledPackage& installed) {
    const Json value = parseJsonLimited<Json>(fileText, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded() || !value.is_object()) return false;
    const std::optional<std::int64_t> installedBuild = integerOf(installed.buildNumber);
    if (!installedBuild) return false;

    auto package = value.find("package");
    auto build = value.find("build");
    auto enabled = value.find("enabled");
    if (package == value.end() || !package->is_string() ||
        package->get<std::string>() != installed.packageName) {
        return false;
    }
    // Must be a JSON integer: 42.0 and "42" are both refused.
    if (build == value.end() || !build->is_number_integer()) return false;
    const std::int64_t storedBuild = build->is_number_unsigned()
                                         ? static_cast<std::int64_t>(build->get<std::uint64_t>())
                                         : build->get<std::int64_t>();
    if (storedBuild != *installedBuild) return false;
    if (enabled == value.end() || !enabled->is_boolean() || enabled->get<bool>()) return false;

    // Filled in locally and set once at the end, so a refused message below leaves no half-built
    // verdict in the holder.
    ReleaseControl control;
    control.build = storedBuild;
    auto message = value.find("message");
    // Absent and null both take the default text; an empty string is kept as it stands.
    if (message == value.end() || message->is_null()) {
        control.message = PlatformWording::disabledVersionText();
    } else if (message->is_string()) {
        control.message = message->get<std::string>();
    } else {
        return false;  // a message of another type: the file is not ours to trust
    }
    if (auto card = value.find("card"); card != value.end()) control.card = readUpdateAction(*card);
    releaseControlHolder().setValue(control);
    return true;
}

framework::Future<void> restoreReleaseControl() {
    return installedPackageInfo()
        .then([](const std::optional<InstalledPackage>& installed) {
            if (!installed) return framework::readyFuture();
            // Copied because the inner callback runs once the folder is known, when the reference
            // given to this one may be gone.
            const InstalledPackage package = *installed;
            FolderResolver folder = appDataFolderResolver();
            if (!folder) return framework::readyFuture();
            return folder().then([package](const std::optional<std::string>& path) {
                if (!path) return;
                // Joined without a separator, so one has to come from the path or from
                // releaseControlFile.
                const std::optional<std::string> text = readWholeFile(*path + releaseControlFile);
                if (text) applyStoredReleaseControl(*text, package);
            });
        })
        .catchError([](std::exception_ptr) {});
}

}  // namespace quillmark
