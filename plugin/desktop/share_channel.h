#pragma once
// The channel "quillmark/share": the application hands over a file as bytes to pass on to another
// program. There is no system share sheet on this desktop, so every call writes the bytes to a
// private temporary copy, puts that file on the clipboard (as a file to paste, not as data) and
// offers it in a Save As dialog. A share mode and a report of the last call are reached only
// through the diagnostics channel, for scripted runs: dry run (copy and report, nothing shown)
// and a scripted answer for the next Save As dialog.
//
// Everything here runs on the UI thread, except that the report is guarded by its own lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/core/outcome.h"
#include "plugin/files/file_type_filters.h"

class QWidget;

namespace quillmark {

namespace embedding {
class PluginRegistrar;
}
class ChannelRegistry;

inline constexpr const char* kShareChannel = "quillmark/share";
inline constexpr const char16_t* kShareFallbackName = u"Quillmark";
// Longest name taken from the caller, in UTF-16 units, before it is made safe.
inline constexpr std::size_t kShareNameMaxUnits = 120;
// Copies older than this (in 100-nanosecond units) are removed by the next share.
inline constexpr int64_t kShareCopyLifetimeUnits = 36'000'000'000;
inline constexpr const char16_t* kSaveAsTitle = u"সেভ করুন — ফাইলটি ক্লিপবোর্ডেও কপি হয়েছে";

// Save As results: 0 chosen, 1 cancelled, a negative failure status (HRESULT-like) otherwise.
inline constexpr int32_t kSaveAsChosen = 0;
inline constexpr int32_t kSaveAsCancelled = 1;
// No dialog can be shown (no widget application): the general failure status.
inline constexpr int32_t kSaveAsUnavailable = static_cast<int32_t>(0x80004005u);

enum class ShareMode : int32_t { real = 0, dryRun = 1, fallback = 2 };

struct SaveAsResult {
    int32_t status = kSaveAsCancelled;
    std::u16string path;
};

// The two ways the fallback reaches the user. Tests replace them to make either one fail.
struct ShareFallbackOps {
    std::function<bool(QWidget* window, const std::u16string& path)> copyToClipboard;
    std::function<SaveAsResult(QWidget* owner, const std::u16string& name)> runSaveAs;
};
ShareFallbackOps systemShareFallbackOps();

class ShareChannel {
  public:
    struct State {
        ShareMode mode = ShareMode::real;
        // Present once a test scripted the next Save As dialog; the inner text is what the dialog
        // driver types (absent: the driver dismisses the dialog).
        std::optional<std::optional<std::u16string>> saveAsAnswer;
        bool saveAsOpen = false;
        std::u16string sharedPath;  // the copy written by the last call that got that far
        std::u16string sharedName;
        ShareFallbackOps ops = systemShareFallbackOps();

        void setReport(const std::string& key, embedding::EncodableValue value);
        void replaceReport(embedding::EncodableMap report);
        embedding::EncodableMap report() const;

      private:
        mutable std::mutex reportLock_;
        embedding::EncodableMap report_;
    };

    // The registrar (not owned) leads to the application's window.
    explicit ShareChannel(embedding::PluginRegistrar* registrar);
    ShareChannel(const ShareChannel&) = delete;
    ShareChannel& operator=(const ShareChannel&) = delete;

    embedding::PluginRegistrar* registrar() const { return registrar_; }
    const std::shared_ptr<State>& state() const { return state_; }

  private:
    embedding::PluginRegistrar* registrar_;
    std::shared_ptr<State> state_;
};

// The copy's file name: forbidden characters (runs of them become one "_") replaced, white space
// trimmed, cut to 120 units and made safe; "Quillmark" when nothing is left.
std::u16string shareFileName(const std::optional<std::string>& name);
// The current time as 100-nanosecond units since 1601-01-01 UTC.
int64_t currentSystemTimeUnits();
// A private (0700) folder of the user's own under the temporary folder, created when missing;
// none when it cannot be had safely (it is a link, someone else's, or cannot be made private).
std::optional<std::u16string> shareTempRoot();
// Deletes every entry of the root older than an hour; a folder counts by its newest direct
// entry. Links are removed, never followed.
void pruneStaleShareEntries(const std::u16string& root, int64_t nowUnits);
// A new empty folder named "%016llx-%d" of (time, attempt 0..99); none on failure.
std::optional<std::u16string> createShareRequestFolder(const std::u16string& root,
                                                       int64_t nowUnits);
// "0x" and eight upper-case hexadecimal digits.
std::string hresultText(int32_t status);

// Puts the file on the clipboard as one file URI marked for copying; up to 10 attempts, 25 ms
// apart. False without a GUI application or when the clipboard never takes it.
bool copyFileToClipboard(QWidget* window, const std::u16string& path);

// What the Save As dialog offers for a proposed name: a filter for its extension (when it has
// one) and the all-files filter, last.
struct SaveAsDialogSetup {
    std::vector<FileTypeFilter> filters;
    std::u16string defaultExtension;
};
SaveAsDialogSetup saveAsDialogSetup(const std::u16string& name);
// The Save As dialog over `owner`, in the Downloads folder, proposing `name`; it asks before
// overwriting.
SaveAsResult runSaveAsDialog(QWidget* owner, const std::u16string& name);

// Handlers. `registrar` may be null (no window).
Outcome shareBytes(const std::shared_ptr<ShareChannel::State>& state,
                   const embedding::PluginRegistrar* registrar,
                   const embedding::EncodableValue& arguments);
Outcome shareTestMode(ShareChannel::State& state, const embedding::EncodableValue& arguments);
Outcome lastShare(const ShareChannel::State& state);

// Binds "shareBytes" on "quillmark/share".
void registerShareMethods(ShareChannel& channel, ChannelRegistry& registry);
// Binds "shareTestMode" and "lastShare" on the diagnostics channel, which must be registered
// already.
void registerShareTestHooks(ShareChannel& channel, ChannelRegistry& registry);

}  // namespace quillmark
