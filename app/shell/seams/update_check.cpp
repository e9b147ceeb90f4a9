#include "shell/seams/update_check.h"

namespace quillmark {

AppUpdateEntry toPromptEntry(const WindowsUpdateEntry& w) {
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

AppUpdateEntry promptEntryOf(const UpdateCheckResult& result) {
    return result.windowsEntry ? toPromptEntry(*result.windowsEntry) : result.manifest.app;
}

UpdateOfferBodyBuilder& updateOfferBodyBuilder() {
    static auto* slot = new UpdateOfferBodyBuilder();
    return *slot;
}

}  // namespace quillmark
