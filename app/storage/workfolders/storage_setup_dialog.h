#pragma once
// The first-run offer of a storage folder on this computer and the routine that decides when it
// is shown and acts on the answer (at the first start of the home shell, and on demand from the
// workspace menu).

#include <QString>
#include <functional>
#include <optional>

#include "framework/future.h"
#include "shell/enums/storage_enums.h"
#include "storage/workfolders/storage_setup.h"

class QWidget;

namespace quillmark::workfolders {

// The folder the dialog names: the stored folder, else the default one, else Documents\Quillmark.
QString storageSetupFolderText(const StorageSetupInfo& info);

// The dialog's body for `folder`.
QString storageSetupBodyText(const QString& folder);

inline constexpr const char* kStorageReadyText = "Quillmark ফোল্ডার প্রস্তুত · পরের সেভ এখানেই হবে";
inline constexpr const char* kStorageNotSetText =
    "ফোল্ডার সেট হয়নি—সেভ করার সময় আবার বেছে নিতে পারবেন";

// Opens the storage folder dialog over the navigator of `context`; nothing when it was closed
// without a button.
framework::Future<std::optional<storage::Choice>> showStorageSetupDialog(
    QWidget* context, const StorageSetupInfo& info);

// Offers the storage folder when none is stored and the offer was never shown (always with
// `force`), stores that it was shown, and acts on the answer. One run at a time: a call while
// another runs completes at once. Refusals of the native side end the run with a 4-second snack
// bar (nothing once `context` is gone); a missing native side ends it silently; any other error
// fails the returned future.
framework::Future<void> ensureStorageSetup(QWidget* context, bool force = false);

// What the home shell runs once it has drawn its first frame: marks the app as ready (unless it
// already is), offers the storage folder, and then, when `shell` is still shown, runs `next` (the
// hand-off of files queued before the start). A failure of the offer does not stop `next`.
framework::Future<void> runStartupStorageOffer(QWidget* shell, std::function<void()> next = {});

// Whether a run of ensureStorageSetup is under way.
bool storageSetupRunning();

}  // namespace quillmark::workfolders
