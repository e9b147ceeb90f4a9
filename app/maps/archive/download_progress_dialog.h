#pragma once
// The archive's download dialog: "ডাউনলোড হচ্ছে", the map's name and how far the download has
// come. The user cannot close it (no barrier tap, no Escape, no back); the download closes it.

#include <QString>
#include <functional>
#include <memory>

#include "framework/future.h"
#include "framework/listenable.h"
#include "maps/archive/mouza_archive_actions.h"

class QWidget;

namespace quillmark {

// "ডাউনলোড হচ্ছে"
extern const char* const kDownloadDialogTitle;

// The amount line of the dialog: "<received> / <total>" in byte sizes with Bengali digits (a total
// of 0 too), or the received size alone while the total is unknown.
QString downloadAmountText(const DownloadProgress& progress);

struct DownloadDialogHandle {
    // Completes once the dialog has closed (at once when it could not open) and no longer holds
    // the progress.
    framework::Future<void> closed;
    // Closes the dialog; nothing when it has closed already.
    std::function<void()> close;
};

// Opens the dialog over the navigator above `context` as an adaptive dialog at most 480 wide
// (key "mouza-download-dialog"; inside it "mouza-download-title", "mouza-download-name",
// "mouza-download-bar" and "mouza-download-amount"), following `progress` while it is open.
DownloadDialogHandle showDownloadProgressDialog(
    QWidget* context, const QString& name,
    std::shared_ptr<framework::ValueNotifier<DownloadProgress>> progress);

}  // namespace quillmark
