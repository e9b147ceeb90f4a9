#include "storage/workfolders/storage_setup_dialog.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>
#include <chrono>
#include <memory>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "shell/app_observables.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "storage/core/storage_errors.h"
#include "storage/workfolders/workfolder_icons.h"

namespace quillmark::workfolders {

namespace {

using storage::Choice;

bool setupRunning = false;

// Clears the running flag however the run ends.
struct RunGuard {
    ~RunGuard() { setupRunning = false; }
};

struct SetupRun {
    QPointer<QWidget> context;
    bool force = false;
    std::shared_ptr<RunGuard> guard = std::make_shared<RunGuard>();
    framework::Promise<void> done;

    bool shown() const { return !context.isNull(); }
};
using Run = std::shared_ptr<SetupRun>;

void showSnack(const Run& run, const QString& message) {
    if (!run->shown()) return;
    if (auto* host = framework::MessageHost::maybeOf(run->context)) {
        framework::SnackBar bar;
        bar.message = message;
        bar.duration = std::chrono::milliseconds(4000);
        bar.key = QStringLiteral("storage-setup-message");
        host->showSnackBar(bar);
    }
}

// Ends the run after a failure: a refusal of the native side is shown, a missing native side is
// not, anything else fails the run.
void endWithError(const Run& run, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const storage::NativeCallError& refusal) {
        const QString message = QString::fromUtf8(refusal.what());
        showSnack(run, message.isEmpty() ? QString::fromUtf8(kStorageNotSetText) : message);
        run->done.complete();
    } catch (const storage::MissingNativeMethodError&) {
        run->done.complete();
    } catch (...) {
        run->done.completeError(std::current_exception());
    }
}

// Runs `next` with the value of `future`, or ends the run on its error.
template <class T, class F>
void step(const Run& run, const framework::Future<T>& future, F next) {
    future.onComplete([run, next = std::move(next)](const framework::Future<T>& f) mutable {
        if (f.hasError()) {
            endWithError(run, f.error());
            return;
        }
        try {
            if constexpr (std::is_void_v<T>) {
                next();
            } else {
                next(f.value());
            }
        } catch (...) {
            run->done.completeError(std::current_exception());
        }
    });
}

void finishWithFolder(const Run& run, bool set) {
    if (!set) {
        run->done.complete();
        return;
    }
    // The dialog promised the folder for everything the user saves: the exports go into its
    // Exports sub-folder from now on, as the save-folder settings would set it. A refusal leaves
    // the folder set for the projects; the settings panel shows where exports go.
    setSaveLocationMode(SaveLocationKind::folder)
        .then([](const SaveLocationInfo&) {})
        .catchError([](std::exception_ptr) {})
        .whenComplete([run] {
            showSnack(run, QString::fromUtf8(kStorageReadyText));
            run->done.complete();
        });
}

void actOnChoice(const Run& run, const StorageSetupInfo& info, std::optional<Choice> choice) {
    if (!choice || *choice == Choice::later || !run->shown()) {
        run->done.complete();
        return;
    }
    framework::Future<bool> folder;
    if (*choice == Choice::keep) {
        // A stored folder is confirmed as it is; without one the default folder is made.
        folder = info.configured ? askProjectFolder(false) : useDefaultProjectFolder();
    } else {
        folder = askProjectFolder(run->force);
    }
    step(run, folder, [run](bool set) { finishWithFolder(run, set); });
}

}  // namespace

QString storageSetupFolderText(const StorageSetupInfo& info) {
    if (info.folder) return QString::fromStdString(*info.folder);
    if (info.defaultFolder) return QString::fromStdString(*info.defaultFolder);
    return QString::fromUtf8(kFallbackStorageFolder);
}

QString storageSetupBodyText(const QString& folder) {
    return QStringLiteral("নকশা ও প্রজেক্ট এই কম্পিউটারেই থাকবে, এই ফোল্ডারে:\n") + folder +
           QStringLiteral(
               "\n\n\"ঠিক আছে\" চাপলে এখানেই রাখা হবে। অন্য জায়গায় রাখতে \"অন্য "
               "ফোল্ডার\" চাপুন—আগে থেকেই Quillmark ফোল্ডার থাকলে সেটিই বেছে নিন।") +
           QStringLiteral(
               "\n\nলোকাল সেভের জন্য সার্ভারে ফাইল পাঠানো হবে না। জায়গা বদলালে আগের "
               "ফাইল সরবে না।");
}

framework::Future<std::optional<Choice>> showStorageSetupDialog(QWidget* context,
                                                                const StorageSetupInfo& info) {
    const QString body = storageSetupBodyText(storageSetupFolderText(info));
    return showLightThemedDialogFor<Choice>(context, [body](QWidget*) -> QWidget* {
        auto* text = dialogText(body);
        framework::setKey(text, QStringLiteral("storage-setup-body"));
        auto* later = dialogAnswerButton(QStringLiteral("পরে"), Choice::later);
        framework::setKey(later, QStringLiteral("storage-setup-later"));
        auto* other = dialogAnswerButton(QStringLiteral("অন্য ফোল্ডার"), Choice::pick,
                                         DialogButtonKind::outlined);
        framework::setKey(other, QStringLiteral("storage-setup-other"));
        auto* keep =
            dialogAnswerButton(QStringLiteral("ঠিক আছে"), Choice::keep, DialogButtonKind::filled);
        framework::setKey(keep, QStringLiteral("storage-setup-keep"));
        auto* frame = new DialogFrame({QStringLiteral("কম্পিউটারে Quillmark ফোল্ডার"),
                                       QString(),
                                       folderGlyphIcon(FolderGlyph::newFolder),
                                       {text},
                                       {later, other, keep},
                                       420});
        framework::setKey(frame, QStringLiteral("storage-setup-dialog"));
        // The main answer holds the keyboard focus once the dialog is on screen.
        QTimer::singleShot(0, keep, [keep] { keep->setFocus(Qt::OtherFocusReason); });
        return frame;
    });
}

bool storageSetupRunning() {
    return setupRunning;
}

framework::Future<void> runStartupStorageOffer(QWidget* shell, std::function<void()> next) {
    if (!appReady().value()) appReady().setValue(true);
    QPointer<QWidget> guard(shell);
    return ensureStorageSetup(shell, false)
        .catchError([](std::exception_ptr error) {
            // The offer comes back at the next start; the start itself goes on.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                qWarning("storage folder offer: %s", e.what());
            } catch (...) {
                qWarning("storage folder offer failed");
            }
        })
        .then([guard, next] {
            if (guard && next) next();
        });
}

framework::Future<void> ensureStorageSetup(QWidget* context, bool force) {
    if (setupRunning) return framework::readyFuture();
    setupRunning = true;
    auto run = std::make_shared<SetupRun>();
    run->context = context;
    run->force = force;
    framework::Future<void> result = run->done.future();

    step(run, fetchStorageSetupStatus(), [run](const std::optional<StorageSetupInfo>& status) {
        if (!status || !run->shown()) {
            run->done.complete();
            return;
        }
        if (!run->force && (status->configured || status->seen)) {
            run->done.complete();
            return;
        }
        const StorageSetupInfo info = *status;
        step(run, showStorageSetupDialog(run->context, info),
             [run, info](const std::optional<Choice>& choice) {
                 // The offer counts as shown whatever the answer was.
                 step(run, markStorageSetupShown(),
                      [run, info, choice] { actOnChoice(run, info, choice); });
             });
    });
    // The run (and its guard) lives until its outcome is known; then the flag is cleared.
    return result.whenComplete([run]() mutable { run->guard.reset(); });
}

}  // namespace quillmark::workfolders
