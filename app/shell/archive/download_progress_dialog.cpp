/*
 * Shows a modal progress dialog for one download and returns a handle with a close function and a
 * future that completes when the sheet finishes or fails to open. The content widget listens to a
 * shared notifier and refreshes its bar and amount from it. The close function, the pop guard and
 * the completion callback share one DialogState, so they can still run after
 * showDownloadProgressDialog has returned and after the widget is destroyed. Dismissal and
 * dragging are switched off, which leaves closing to the handle.
 */
#include "shell/archive/download_progress_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <stdexcept>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "shell/common/bengali_text.h"

namespace quillmark {

const char* const kDownloadDialogTitle = "ডাউনলোড হচ্ছে";

// A total of zero is treated like an absent one, as in show(), so text and bar agree: both then
// report only that something is arriving, and the text gives the received size alone.
QString downloadAmountText(const DownloadProgress& progress) {
    std::string text = formatByteSize(progress.received);
    if (progress.total && *progress.total > 0) text += " / " + formatByteSize(*progress.total);
    return QString::fromStdString(text);
}

namespace {

using ProgressNotifier = framework::ValueNotifier<DownloadProgress>;

constexpr int kDialogWidth = 480;

// The dialog's content; it follows the progress until it is released.
class DownloadProgressContent : public QWidget {
  public:
    DownloadProgressContent(const QString& name, std::shared_ptr<ProgressNotifier> progress,
                            QWidget* parent)
        : QWidget(parent), progress_(std::move(progress)) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 8, 24, 20);
        column->setSpacing(10);

        auto* title = new QLabel(QString::fromUtf8(kDownloadDialogTitle), this);
        framework::setKey(title, QStringLiteral("mouza-download-title"));
        title->setTextFormat(Qt::PlainText);
        QFont titleFont = title->font();
        titleFont.setPixelSize(17);
        titleFont.setWeight(QFont::Bold);
        title->setFont(titleFont);
        column->addWidget(title);

        auto* nameLabel = new QLabel(name, this);
        framework::setKey(nameLabel, QStringLiteral("mouza-download-name"));
        // By default QLabel guesses the format, so a file name that looks like HTML would be
        // rendered instead of shown as written.
        nameLabel->setTextFormat(Qt::PlainText);
        nameLabel->setWordWrap(true);
        column->addWidget(nameLabel);

        bar_ = new QProgressBar(this);
        framework::setKey(bar_, QStringLiteral("mouza-download-bar"));
        bar_->setTextVisible(false);
        bar_->setFixedHeight(6);
        column->addWidget(bar_);

        amount_ = new QLabel(this);
        framework::setKey(amount_, QStringLiteral("mouza-download-amount"));
        amount_->setTextFormat(Qt::PlainText);
        column->addWidget(amount_);

        // The explicit show() fills the bar and label with the current value, so they need not
        // wait for the next change. Both widgets must exist by now, because show() dereferences
        // them.
        subscription_ = progress_->listen([this] { show(progress_->value()); });
        show(progress_->value());
    }
    ~DownloadProgressContent() override { release(); }

    // As wide as the dialog may be, so that long names and the bar read well.
    QSize sizeHint() const override { return {kDialogWidth, QWidget::sizeHint().height()}; }

    // Stops following the progress and lets it go.
    void release() {
        // The subscription goes first, since its callback dereferences progress_, which is null
        // after the next line. This can run twice, once when the sheet completes and again from
        // the destructor.
        subscription_.reset();
        progress_.reset();
    }

  private:
    void show(const DownloadProgress& progress) {
        if (progress.total && *progress.total > 0) {
            // Per mille keeps the bar's range inside an int for any file size.
            const double share = std::clamp(
                static_cast<double>(progress.received) / static_cast<double>(*progress.total), 0.0,
                1.0);
            // The range is set before the value because QProgressBar ignores values outside its
            // range, and the default ends at 100. With 512 of 2048 bytes the share is 0.25 and the
            // bar stands at 250; 3000 of 2000 is clamped to 1.0 and gives 1000.
            bar_->setRange(0, 1000);
            bar_->setValue(static_cast<int>(share * 1000));
        } else {
            bar_->setRange(0, 0);  // busy: the total is unknown
        }
        amount_->setText(downloadAmountText(progress));
    }

    std::shared_ptr<ProgressNotifier> progress_;
    framework::ListenerHandle subscription_;
    QProgressBar* bar_ = nullptr;
    QLabel* amount_ = nullptr;
};

struct DialogState {
    // Becomes null by itself when the widget is destroyed, so the callbacks test it before use.
    QPointer<DownloadProgressContent> content;
    framework::Subscription popGuard;
    bool closing = false;
    bool closeWhenBuilt = false;
};

}  // namespace

DownloadDialogHandle showDownloadProgressDialog(QWidget* context, const QString& name,
                                                std::shared_ptr<ProgressNotifier> progress) {
    auto state = std::make_shared<DialogState>();
    auto closeNow = [state] {
        if (state->closing) return;
        if (!state->content) {
            state->closeWhenBuilt = true;
            return;
        }
        // Set before anything else happens, so a repeated or nested call returns at the top and a
        // pop guard asked from now on answers true.
        state->closing = true;
        state->popGuard.reset();
        framework::closeModal(state->content);
    };

    framework::AdaptiveSheetOptions options;
    options.maxWidth = kDialogWidth;
    options.dismissible = false;
    options.draggable = false;
    options.dialogKey = QStringLiteral("mouza-download-dialog");
    options.sheetKey = QStringLiteral("mouza-download-dialog");
    auto builder = [state, name, progress](QWidget* parent) -> QWidget* {
        auto* content = new DownloadProgressContent(name, progress, parent);
        state->content = content;
        return content;
    };

    // A starting value only: the try block or its handler replaces it.
    framework::Future<std::any> shown =
        framework::Future<std::any>::failed(std::make_exception_ptr(std::logic_error("no host")));
    try {
        shown = framework::showAdaptiveSheet(context, builder, options);
    } catch (...) {
        // A throw while opening becomes a failed future, so the callback below handles it like a
        // normal end and the caller's future still completes.
        shown = framework::Future<std::any>::failed(std::current_exception());
    }
    // The back action must not close it either: only the download does.
    if (state->content) {
        if (framework::Route* route = framework::Route::of(state->content)) {
            // Reads the flag when asked, not when installed, so the same guard refuses a pop until
            // closeNow has set it.
            state->popGuard = route->addPopGuard([state] { return state->closing; });
        }
    }
    if (state->closeWhenBuilt) closeNow();

    framework::Promise<void> closed;
    // Ignores the result, so success and failure both end here. The content is released explicitly
    // because the widget may still exist at this point and would go on following the notifier.
    shown.onComplete([state, closed](const framework::Future<std::any>&) mutable {
        state->popGuard.reset();
        if (state->content) state->content->release();
        closed.complete();
    });
    return DownloadDialogHandle{closed.future(), closeNow};
}

}  // namespace quillmark
