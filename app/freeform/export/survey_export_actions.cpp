/*
 * Runs the share and save buttons of the export sheet as one guarded sequence: mark busy, build
 * the file at once, hand its bytes to the sharer or saver, then report and release the buttons.
 * busy_ is both the lock against a second action and the source of the button texts. The sheet may
 * be destroyed while a step is pending, so the later callbacks reach it only through a guarded
 * pointer and carry their own copy of the error sink. The save and share targets are process-wide
 * slots that fall back to the storage layer when empty.
 */
#include "freeform/export/survey_export_actions.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <stdexcept>

#include "framework/keys.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/icons/font_icon.h"
#include "storage/files/saved_exports.h"

namespace quillmark::freeform {
namespace {

const QString kShareText = QString::fromUtf8("শেয়ার করুন");
const QString kSaveText = QString::fromUtf8("ডাউনলোডে সেভ");
const QString kBusyText = QString::fromUtf8("তৈরি হচ্ছে…");
constexpr const char* kShareFailed = "শেয়ার করা যায়নি—“ডাউনলোডে সেভ” ব্যবহার করুন।";
// Shown when the build fails, whichever button was pressed, and when saving fails.
constexpr const char* kBuildOrSaveFailed = "ফাইল তৈরি বা সেভ করা যায়নি।";

// A function-local static, created empty on first use. An empty slot means the storage layer is
// used, so setting an empty function restores the default.
ExportFileSaver& saverSlot() {
    static ExportFileSaver saver;
    return saver;
}

ExportFileSharer& sharerSlot() {
    static ExportFileSharer sharer;
    return sharer;
}

framework::Future<std::string> saveFile(std::vector<std::uint8_t> bytes, std::string name,
                                        std::string mime) {
    if (saverSlot()) return saverSlot()(std::move(bytes), std::move(name), std::move(mime));
    return storage::saveExportFile(std::move(bytes), std::move(name), std::move(mime));
}

// The native side answered without having shared anything.
struct ShareFailed : std::runtime_error {
    ShareFailed() : std::runtime_error("share failed") {}
};

}  // namespace

void setExportFileSaver(ExportFileSaver saver) {
    saverSlot() = std::move(saver);
}
void setExportFileSharer(ExportFileSharer sharer) {
    sharerSlot() = std::move(sharer);
}

framework::Future<std::string> shareExportFile(std::vector<std::uint8_t> bytes,
                                               std::string fileName, std::string mime) {
    // fileName is copied, not moved, because the continuation below still has to return it.
    framework::Future<std::optional<bool>> shared =
        sharerSlot() ? sharerSlot()(std::move(bytes), fileName, std::move(mime))
                     : storage::shareFileBytes(std::move(bytes), fileName, std::move(mime));
    return shared.then([fileName](const std::optional<bool>& answer) {
        // Comparing the optional with true rejects two answers at once: false, and no answer at
        // all. Only a definite true yields the file name.
        if (answer != true) throw ShareFailed();
        return fileName;
    });
}

SurveyExportActions::SurveyExportActions(FileBuilder build, ErrorSink showError, QWidget* parent)
    : QWidget(parent), build_(std::move(build)), showError_(std::move(showError)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    share_ = new QPushButton(kShareText, this);
    save_ = new QPushButton(kSaveText, this);
    framework::setKey(share_, "survey-export-share");
    framework::setKey(save_, "survey-export-save");
    // Sharing outlined with its sharing icon, saving filled with the download icon; equal widths.
    const QColor green(0x10, 0x3D, 0x32);
    share_->setIcon(namedFontIcon("share", green, 18));
    save_->setIcon(namedFontIcon("download", Qt::white, 18));
    for (QPushButton* button : {share_, save_}) {
        button->setIconSize(QSize(18, 18));
        button->setMinimumHeight(40);
        button->setCursor(Qt::PointingHandCursor);
    }
    share_->setStyleSheet(
        QStringLiteral("QPushButton{background:white;color:#103D32;border:1.5px solid #103D32;"
                       "border-radius:10px;font-weight:700;padding:0 10px;}"
                       "QPushButton:disabled{color:#8B98AC;border-color:#CBD5E1;}"));
    save_->setStyleSheet(
        QStringLiteral("QPushButton{background:#103D32;color:white;border:none;"
                       "border-radius:10px;font-weight:700;padding:0 10px;}"
                       "QPushButton:disabled{background:#8B98AC;}"));
    row->addWidget(share_, 1);
    row->addWidget(save_, 1);
    connect(share_, &QPushButton::clicked, this, [this] { runExportAction(*this, true); });
    connect(save_, &QPushButton::clicked, this, [this] { runExportAction(*this, false); });
}

// The format and options functions are called anew at each press, so the file follows the sheet's
// current choices. The workspace is captured by reference and must outlive these functions,
// including the copy of the error sink that a running action holds.
SurveyExportActions::SurveyExportActions(FreeformWorkspace& workspace,
                                         std::function<ExportFormat()> format,
                                         std::function<ExportOptions()> options, QWidget* parent)
    : SurveyExportActions(
          [&workspace, format = std::move(format), options = std::move(options)] {
              return exportFreeformFile(workspace, format(), options());
          },
          [&workspace](const std::string& text) {
              if (!workspace.isDisposed()) workspace.showError(text);
          },
          parent) {}

void SurveyExportActions::setBusy(std::optional<std::string> busy) {
    busy_ = std::move(busy);
    // Both buttons follow the mere presence of a value, while the texts depend on which one it is:
    // "share" changes only the share button's text. An empty optional equals neither word, so it
    // restores both texts.
    share_->setEnabled(!busy_);
    save_->setEnabled(!busy_);
    share_->setText(busy_ == "share" ? kBusyText : kShareText);
    save_->setText(busy_ == "save" ? kBusyText : kSaveText);
}

framework::Future<void> runExportAction(SurveyExportActions& sheet, bool share) {
    // A second request while one runs builds nothing and gets a finished future, without waiting
    // for the first.
    if (sheet.busy_) return framework::readyFuture();
    sheet.setBusy(share ? "share" : "save");
    // Becomes null when the widget is destroyed, which lets finish skip the buttons but still
    // complete the future.
    QPointer<SurveyExportActions> alive(&sheet);
    const SurveyExportActions::ErrorSink showError = sheet.showError_;

    framework::Promise<void> done;
    auto finish = [alive, done]() mutable {
        // The buttons are released before the future completes, so whoever waits on it finds the
        // sheet ready for the next action.
        if (alive) alive->setBusy(std::nullopt);
        done.complete();
    };
    auto fail = [showError, finish](const char* message) mutable {
        if (showError) showError(message);
        finish();
    };

    ExportFile file;
    try {
        // Runs synchronously on the calling thread. An exception ends the action here, before
        // anything is shared or saved.
        file = sheet.build_();
    } catch (...) {
        fail(kBuildOrSaveFailed);
        return done.future();
    }
    framework::Future<std::string> step;
    try {
        step = share ? shareExportFile(std::move(file.bytes), file.fileName, file.mime)
                     : saveFile(std::move(file.bytes), file.fileName, file.mime);
    } catch (...) {
        // A saver or sharer that throws before returning a future is turned into a failed one, so
        // both kinds of failure pass through the single handler below. Without this the exception
        // would escape and leave the sheet busy.
        step = framework::Future<std::string>::failed(std::current_exception());
    }
    // Any failure of the share step (a refusal included) points the user to saving instead.
    step.onComplete([fail, finish, share](const framework::Future<std::string>& result) mutable {
        if (result.hasError()) {
            fail(share ? kShareFailed : kBuildOrSaveFailed);
        } else {
            finish();
        }
    });
    // Completes without error even when the action failed, because fail ends in finish; the error
    // sink alone tells of the failure.
    return done.future();
}

}  // namespace quillmark::freeform
