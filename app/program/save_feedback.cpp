/*
 * Floats a notice card over the message host after a save and removes it on a timer, a swipe or a
 * button press. installSaveFeedback() hooks this into storage; each reported save becomes a
 * SaveNoticeFile for showSaveFeedback(), which clears the earlier card and creates a
 * SaveFeedbackBar. The bar handles placement, painting and lifetime, while SaveFeedbackContent
 * inside it holds the texts and reports clicks through two callbacks. Notices share two statics:
 * the flag for the fallback sentence and the app-wide open-folder action.
 */
#include "program/save_feedback.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "shell/app_keys.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines_label.h"
#include "shell/launcher/launcher_glyphs.h"
#include "storage/files/saved_exports.h"

namespace quillmark {

namespace {

const QColor kNoticeBackground(0x0F, 0x1B, 0x2D);
const QColor kMuted(0xB8, 0xC2, 0xD0);
const QColor kAmber(0xF5, 0xB7, 0x4A);
const QColor kOpenGreen(0x1F, 0x7A, 0x4D);
constexpr int kNoticeMillis = 12000;
constexpr int kSwipeDistance = 80;

// Held in memory alone, so the fallback sentence can appear again after a restart. The reference
// lets showSaveFeedback() and the test reset change the same flag.
bool& fallbackHintShown() {
    static bool shown = false;
    return shown;
}

// Empty until setSaveFeedbackOpenFolder() fills it. The bar looks it up at the click, so an action
// installed while a card is showing works for that card too.
std::function<void(const SaveNoticeFile&)>& openFolderAction() {
    static std::function<void(const SaveNoticeFile&)> action;
    return action;
}

QLabel* noticeText(const QString& text, const QColor& colour, int pixelSize, bool bold,
                   int maxLines, QWidget* parent) {
    // A long name or folder keeps to its lines and ends in an ellipsis; other texts wrap.
    QLabel* label = maxLines > 0 ? new kit::ElidedLinesLabel(text, maxLines, parent)
                                 : new QLabel(text, parent);
    // File names and paths pass through here, and QLabel's automatic format detection could take a
    // name such as "<b>x</b>.pdf" for markup.
    label->setTextFormat(Qt::PlainText);
    if (maxLines <= 0) label->setWordWrap(true);
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The floating card: dark, rounded, over the bottom of the message host; a sideways drag of
// more than a few finger widths dismisses it.
class SaveFeedbackBar : public QWidget {
  public:
    SaveFeedbackBar(const SaveNoticeFile& file, std::function<void()> openFolder, bool showFallback,
                    QWidget* host)
        : QWidget(host) {
        framework::setKey(this, QStringLiteral("save-feedback"));
        // Toasts of a later save rise above the notice and leave its buttons free.
        framework::keepMessagesClearOf(this);
        setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 12, 10, 8);
        // The close callback runs after an open-folder action, during which the card may already
        // have gone; the guarded pointer then makes it do nothing.
        QPointer<SaveFeedbackBar> self(this);
        auto close = [self] {
            // Deferred because this runs inside the click of a button the card owns; deleting at
            // once would destroy the button while it is still emitting.
            if (self) self->deleteLater();
        };
        layout->addWidget(new SaveFeedbackContent(
            file,
            [file, openFolder, close] {
                // The notice's own action wins, then the app-wide one, and the toast is the last
                // resort. The card closes in each case, even when no messenger is mounted for the
                // toast.
                if (openFolder) {
                    openFolder();
                } else if (openFolderAction()) {
                    openFolderAction()(file);
                } else if (framework::MessageHost* messages = appMessengerKey().currentWidget()) {
                    // Nothing can show the folder here: at least say where the file went.
                    storage::SavedFile saved;
                    saved.path = file.path;
                    messages->showToast(
                        QString::fromStdString(storage::fileManagerUnavailableText(saved)), true);
                }
                close();
            },
            close, showFallback, this));
        // The bar is the timer's context, so a card dismissed early takes the pending callback
        // with it.
        QTimer::singleShot(kNoticeMillis, this, [this] { deleteLater(); });
        host->installEventFilter(this);
        place();
        show();
        raise();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 16, 16);
        p.fillPath(shape, kNoticeBackground);
    }
    // No layout manages the card, so it follows the host's size itself. The base class result lets
    // the host still receive its resize event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) place();
        return QWidget::eventFilter(watched, event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        dragStart_ = event->position().x();
        dragging_ = true;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!dragging_) return;
        const int offset = static_cast<int>(event->position().x() - dragStart_);
        move(restX_ + offset, y());
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        dragging_ = false;
        if (std::abs(x() - restX_) > kSwipeDistance) {
            deleteLater();
        } else {
            move(restX_, y());
        }
    }

  private:
    // Leaves 12 pixels at each side and 16 below: a 400 by 800 host and content 120 high give a
    // 376-wide card at x 12, y 664. Wrapped texts make the height depend on the width, so
    // heightForWidth() is asked first and sizeHint() serves when that gives nothing positive. The
    // cap stops a tall card at the host's top edge.
    void place() {
        QWidget* host = parentWidget();
        const int width = std::max(0, host->width() - 24);
        const int height =
            std::min(heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height(),
                     std::max(0, host->height() - 16));
        restX_ = 12;
        setGeometry(restX_, host->height() - 16 - height, width, height);
    }

    double dragStart_ = 0;
    bool dragging_ = false;
    int restX_ = 12;
};

}  // namespace

// The later of the two separators is the cut, so both path styles work: "C:\docs\a.pdf" is cut at
// index 7 and gives "C:\docs". "/a.pdf" has its separator at 0 and "a.pdf" has none (-1), so both
// come back whole instead of as an empty folder.
QString savedFolderText(const std::string& path) {
    const QString text = QString::fromStdString(path);
    const qsizetype cut =
        std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    return cut >= 1 ? text.left(cut) : text;
}

SaveFeedbackContent::SaveFeedbackContent(const SaveNoticeFile& file,
                                         std::function<void()> onOpenFolder,
                                         std::function<void()> onDismiss, bool showFallback,
                                         QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, QStringLiteral("save-feedback-content"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    auto* icon =
        new LauncherGlyphView(LauncherGlyph::checkCircle, 28, QColor(0x22, 0xC5, 0x5E), this);
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* saved = noticeText(QStringLiteral("সেভ হয়েছে"), Qt::white, 15, true, 0, this);
    framework::setKey(saved, QStringLiteral("save-feedback-title"));
    texts->addWidget(saved);
    QLabel* name = noticeText(QString::fromStdString(file.name), Qt::white, 13, false, 2, this);
    framework::setKey(name, QStringLiteral("save-feedback-name"));
    texts->addWidget(name);
    QLabel* folder = noticeText(QStringLiteral("ফোল্ডার: ") + savedFolderText(file.path), kMuted, 12,
                                false, 2, this);
    framework::setKey(folder, QStringLiteral("save-feedback-folder"));
    texts->addWidget(folder);
    if (!file.hint.empty()) {
        QLabel* hint = noticeText(QString::fromStdString(file.hint), kAmber, 12, false, 0, this);
        framework::setKey(hint, QStringLiteral("save-feedback-hint"));
        texts->addWidget(hint);
    }
    if (showFallback) {
        QLabel* fallback = noticeText(
            QStringLiteral("আপনার বেছে নেওয়া ফোল্ডারটি আর পাওয়া যাচ্ছে না, তাই Downloads-এ সেভ "
                           "হয়েছে। সেটিংস থেকে ফোল্ডার আবার বেছে নিন।"),
            kAmber, 12, false, 0, this);
        framework::setKey(fallback, QStringLiteral("save-feedback-fallback"));
        texts->addWidget(fallback);
    }
    top->addLayout(texts, 1);
    column->addLayout(top);

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    auto* dismiss = new QPushButton(QStringLiteral("বন্ধ"), this);
    framework::setKey(dismiss, QStringLiteral("save-feedback-dismiss"));
    dismiss->setFlat(true);
    dismiss->setMinimumSize(64, 44);
    QFont dismissFont(QStringLiteral("SolaimanLipi"));
    dismissFont.setPixelSize(14);
    dismiss->setFont(dismissFont);
    // A flat button shows the window's dark text, unreadable on the notice's navy.
    QPalette dismissPalette = dismiss->palette();
    dismissPalette.setColor(QPalette::ButtonText, Qt::white);
    dismiss->setPalette(dismissPalette);
    // Calling an empty std::function throws, so the check lets a caller leave the callback out.
    QObject::connect(dismiss, &QPushButton::clicked, this, [onDismiss] {
        if (onDismiss) onDismiss();
    });
    actions->addWidget(dismiss);
    // The filled button: the folder-open icon before its label, white on the green.
    auto* open = new QPushButton(QStringLiteral("ফোল্ডারে দেখুন"), this);
    framework::setKey(open, QStringLiteral("save-feedback-open"));
    open->setMinimumSize(64, 44);
    open->setIcon(namedFontIcon("folder_open", Qt::white, 18));
    open->setIconSize(QSize(18, 18));
    open->setCursor(Qt::PointingHandCursor);
    open->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                       " border-radius: 12px; padding: 0 16px;"
                                       " font-family: 'SolaimanLipi'; font-weight: 700; }"
                                       "QPushButton:pressed { background: %2; }")
                            .arg(kOpenGreen.name(), kOpenGreen.darker(115).name()));
    QObject::connect(open, &QPushButton::clicked, this, [onOpenFolder] {
        if (onOpenFolder) onOpenFolder();
    });
    actions->addWidget(open);
    column->addLayout(actions);
}

void showSaveFeedback(const SaveNoticeFile& file, std::function<void()> openFolder) {
    framework::MessageHost* host = appMessengerKey().currentWidget();
    if (!host) return;
    // Decided after the host check, so a save with nowhere to show its notice does not use up the
    // one explanation of the run.
    const bool showFallback = file.fellBack && !fallbackHintShown();
    if (showFallback) fallbackHintShown() = true;
    host->hideCurrentSnackBar();
    // One notice at a time: the earlier one goes at once.
    for (QWidget* earlier : host->findChildren<QWidget*>(QStringLiteral("save-feedback"),
                                                         Qt::FindDirectChildrenOnly)) {
        // deleteLater() leaves the old card among the host's children until the event loop runs.
        // Hiding takes it off the screen now, and clearing its name keeps the search above from
        // finding it again if another save comes before then.
        earlier->hide();
        earlier->deleteLater();
        earlier->setObjectName(QString());
    }
    new SaveFeedbackBar(file, std::move(openFolder), showFallback, host);
}

void setSaveFeedbackOpenFolder(std::function<void(const SaveNoticeFile&)> action) {
    openFolderAction() = std::move(action);
}

void installSaveFeedback() {
    // A save without a hint becomes an empty string, for which the content makes no hint label.
    storage::setSaveFeedback([](const storage::SavedFile& saved) {
        const SaveNoticeFile notice{saved.name, saved.path, saved.hint.value_or(std::string()),
                                    saved.fellBack};
        // The record is captured by value because the click can come seconds after this handler
        // has returned and its reference has ended. The host is looked up at the click for the
        // same reason.
        showSaveFeedback(notice, [saved] {
            (void)storage::openSavedFileFromNotice(appMessengerKey().currentWidget(), saved);
        });
    });
}

void resetSaveFeedbackForTests() {
    fallbackHintShown() = false;
}

}  // namespace quillmark
