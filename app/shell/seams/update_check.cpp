#include "shell/seams/update_check.h"

namespace quillmark {

AppUpdateEntry promptEntryOf(const UpdateCheckResult& result) {
    if (!result.windowsEntry) return result.manifest.app;
    const WindowsUpdateEntry& w = *result.windowsEntry;
    AppUpdateEntry entry;
    entry.version = w.versionName;
    entry.versionCode = w.versionCode;
    entry.required = w.mandatory;
    entry.apkUrl = w.url;
    entry.changelog = w.changelog;
    entry.updatedDate = w.updatedDate;
    entry.apkSize = w.size;
    return entry;
}

UpdateOfferBodyBuilder& updateOfferBodyBuilder() {
    static auto* slot = new UpdateOfferBodyBuilder();
    return *slot;
}

}  // namespace quillmark
