/*
 * Supplies app-wide objects, preferring what the seams hold over a default. The seams are created
 * once, with their two origins read from the environment at that moment; the native call, clock
 * and folder getters look into them again on each call. The folder getter in turn feeds the
 * loading and storing of measuring preferences.
 */
#include "shell/app_services.h"

#include <QUrl>
#include <QtGlobal>
#include <cstdlib>

#include "shell/prefs/app_measure_preferences.h"
#include "shell/prefs/measure_preferences_file.h"
#include "shell/seams/release_status.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

// StrictMode rejects malformed text instead of repairing it. An origin with port 8443 and a lone
// "/" passes, while a path such as "/v1" fails.
bool isWebOrigin(std::string_view text) {
    const QUrl url(QString::fromUtf8(text.data(), qsizetype(text.size())), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    // Scheme, host and port only: the paths are added to it.
    return url.userInfo().isEmpty() && (url.path().isEmpty() || url.path() == QLatin1String("/")) &&
           !url.hasQuery() && !url.hasFragment();
}

// The fallback is returned as given, neither checked nor trimmed, so callers must pass it without
// a trailing "/".
std::string configuredOrigin(const char* variable, std::string_view fallback) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return std::string(fallback);
    std::string origin(value);
    if (!isWebOrigin(origin)) {
        qWarning("%s is not an http(s) origin (\"%s\"); using %.*s", variable, value,
                 int(fallback.size()), fallback.data());
        return std::string(fallback);
    }
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    return origin;
}

AppServiceSeams& appServiceSeams() {
    static auto* seams = [] {
        auto* s = new AppServiceSeams();
        s->webHost = configuredOrigin("QUILLMARK_SERVICE_HOST", "");
        s->tileServiceOrigin =
            configuredOrigin("QUILLMARK_TILE_SERVICE_ORIGIN", kDefaultTileServiceOrigin);
        return s;
    }();
    return *seams;
}

NativeCall seamNative() {
    const AppServiceSeams& s = appServiceSeams();
    return s.native ? s.native : hostNativeCall();
}

Clock seamClock() {
    const AppServiceSeams& s = appServiceSeams();
    return s.clock ? s.clock : Clock(systemNow);
}

// The fallback is built once, on the first call, around the native call the seams give then; a
// native call set later does not reach it, whereas an appDataFolder set later does.
FolderResolver appDataFolderResolver() {
    static FolderResolver fallback = nativeAppDataFolder(seamNative());
    const AppServiceSeams& s = appServiceSeams();
    return s.appDataFolder ? s.appDataFolder : fallback;
}

FolderResolver noBackupFolderResolver() {
    static FolderResolver fallback = nativeNoBackupFolder(seamNative());
    const AppServiceSeams& s = appServiceSeams();
    return s.noBackupFolder ? s.noBackupFolder : fallback;
}

ToolSessionManager& toolSessionManager() {
    static auto* manager = new ToolSessionManager();
    return *manager;
}

// The default is stored in the seam itself, so later calls return the same checker.
ReleaseStatusChecker& releaseStatusChecker() {
    AppServiceSeams& s = appServiceSeams();
    if (!s.releaseStatus) s.releaseStatus = std::make_shared<UnavailableReleaseStatusChecker>();
    return *s.releaseStatus;
}

// A later call gets a ready future at once, even while the first load is pending or after it
// failed.
framework::Future<void> loadMeasurePreferences() {
    static bool attempted = false;
    if (attempted) return framework::readyFuture();
    attempted = true;
    return appDataFolderResolver()()
        .then([](const std::optional<std::string>& folder) {
            if (folder) loadMeasurePreferences(std::string_view(*folder));
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> storeMeasurePreferences(const MeasurePreferences& prefs,
                                                FolderResolver appFolder) {
    // Set before the folder look-up: if B replaces A while A's look-up is pending, both writes
    // store B.
    appMeasurePreferences().setValue(prefs);
    FolderResolver folder = appFolder ? std::move(appFolder) : appDataFolderResolver();
    return folder()
        .then([](const std::optional<std::string>& path) {
            // The record in force now is written, never an older one that a later change
            // replaced while the folder was being looked up.
            if (path) MeasurePreferencesFile(*path).write(appMeasurePreferences().value());
        })
        .catchError([](std::exception_ptr) {});
}

}  // namespace quillmark
