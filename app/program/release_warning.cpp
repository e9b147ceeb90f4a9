/*
 * Builds the release warning dialog and decides when it may appear. The gate's hook finds or
 * creates a times object attached to the gate widget and asks it whether the held warning is due.
 * That object checks the warning, the gate, the disable verdict and the last showing of the same
 * rule, in that order, and then opens the dialog. Because the times hang on the gate, a new gate
 * starts with no memory of earlier showings.
 */
#include "program/release_warning.h"

#include <QDateTime>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/theme.h"
#include "shell/app_services.h"
#include "shell/common/bengali_text.h"
#include "shell/settings/context_messages.h"
#include "shell/settings/update_link.h"

namespace quillmark {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Texts from the service are shown as they are: never read as markup.
QLabel* textLabel(const QString& text, const QString& key, QWidget* parent, int pixelSize,
                  int weight) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    label->setFont(font);
    if (!key.isEmpty()) framework::setKey(label, key);
    return label;
}

// Pads with one zero: 7 becomes "07", while 12 stays "12".
std::string twoDigits(int value) {
    std::string text = std::to_string(value);
    if (text.size() < 2) text.insert(0, "0");
    return text;
}

}  // namespace

// The instant is converted to the device's time zone before it is split up. For example, 5 March
// 2031 at 09:07 local time gives 05/03/31 and 09:07, and the digits are converted last, over the
// whole sentence. The double remainder keeps the two-digit year from being negative: a year of -1
// gives -1, then 99.
std::string releaseBlockAtText(SystemTime blockAt) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochMillis(blockAt)).toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    const std::string text = twoDigits(date.day()) + "/" + twoDigits(date.month()) + "/" +
                             twoDigits(((date.year() % 100) + 100) % 100) + " তারিখ " +
                             twoDigits(time.hour()) + ":" + twoDigits(time.minute()) +
                             " থেকে আপডেট ছাড়া অ্যাপ চলবে না।";
    return formatBengaliDigits(text);
}

QWidget* buildReleaseWarningContent(const ReleaseWarning& warning, QWidget* parent) {
    const std::optional<UpdateAction>& card = warning.card;
    const framework::ThemeData& theme = framework::themeOf(parent);

    auto* content = new QWidget(parent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(0);

    column->addWidget(textLabel(qs(card ? card->title : "নতুন সংস্করণ এসেছে"),
                                QStringLiteral("release-warn-title"), content, 20, 700));
    column->addSpacing(12);

    // The first text that is not empty wins: the card's message, then the warning's own, then the
    // fixed sentence. The dialog therefore always has a message.
    std::string message;
    if (card && !card->message.empty()) {
        message = card->message;
    } else if (!warning.message.empty()) {
        message = warning.message;
    } else {
        message = "নতুন সংস্করণ এসেছে — সুবিধামতো সময়ে আপডেট করে নিন।";
    }
    column->addWidget(
        textLabel(qs(message), QStringLiteral("release-warn-message"), content, 15, 400));

    if (card && !card->whatsNew.empty()) {
        column->addSpacing(14);
        column->addWidget(textLabel(QStringLiteral("নতুন কী"), QString(), content, 15, 700));
        column->addSpacing(4);
        column->addWidget(textLabel(qs(card->whatsNew), QStringLiteral("release-warn-whats-new"),
                                    content, 14, 400));
    }
    // The cut-off line appears only when the card carries a time; it is set in dark red to stand
    // apart from the other text.
    if (card && card->blockAt) {
        column->addSpacing(14);
        QLabel* blockAt = textLabel(qs(releaseBlockAtText(*card->blockAt)),
                                    QStringLiteral("release-warn-block-at"), content, 14, 600);
        QPalette palette = blockAt->palette();
        palette.setColor(QPalette::WindowText, QColor(0xB7, 0x1C, 0x1C));
        blockAt->setPalette(palette);
        column->addWidget(blockAt);
    }

    column->addSpacing(20);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* later = new QPushButton(QStringLiteral("পরে"), content);
    framework::setKey(later, QStringLiteral("release-warn-later"));
    later->setFlat(true);
    later->setCursor(Qt::PointingHandCursor);
    QObject::connect(later, &QPushButton::clicked, later,
                     [later] { framework::closeModal(later); });

    auto* update =
        new QPushButton(qs(card && !card->button.empty() ? card->button : "আপডেট করুন"), content);
    framework::setKey(update, QStringLiteral("release-warn-update"));
    update->setCursor(Qt::PointingHandCursor);
    update->setMinimumHeight(40);
    update->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                       " border-radius: 20px; padding: 0 20px; font-weight: 700; }")
            .arg(theme.primary.name(), theme.onPrimary.name()));
    // Held as a copy, because the press comes long after this function has returned and the
    // warning it refers to may be gone. An empty card link counts as missing.
    const std::string link = card && !card->url.empty() ? card->url : warning.url;
    QObject::connect(update, &QPushButton::clicked, update, [update, link] {
        framework::closeModal(update);
        openUpdateLink(link);
    });
    buttons->addWidget(later);
    buttons->addWidget(update);
    column->addLayout(buttons);
    return content;
}

framework::Future<void> showReleaseWarningDialog(QWidget* context, const ReleaseWarning& warning) {
    framework::DialogOptions options;
    options.key = QStringLiteral("release-warn-dialog");
    options.maxWidth = 480;
    // The builder carries its own copy of the warning, so it does not depend on the caller's
    // object. The dialog's result is dropped, and the future only tells that the dialog has ended.
    return framework::showAppDialog(
               context,
               [warning](QWidget* parent) { return buildReleaseWarningContent(warning, parent); },
               options)
        .then([](const std::any&) {});
}

ReleaseWarningTimes::ReleaseWarningTimes(Clock clock) : clock_(std::move(clock)) {
    // Calling an empty std::function throws, so an empty clock is replaced here and the due check
    // can call it without a test.
    if (!clock_) clock_ = systemNow;
}

bool ReleaseWarningTimes::showReleaseWarningIfDue(QWidget* gate) {
    const std::optional<ReleaseWarning>& warning = releaseWarningHolder().value();
    if (!warning || !isContextMounted(QPointer<QWidget>(gate))) return false;
    // Returns before a time is stored, so a warning held back by a disable verdict is still due
    // once the verdict is lifted.
    if (releaseControlHolder().value()) return false;
    const auto now = clock_();
    if (auto it = shownAt_.find(warning->rule); it != shownAt_.end()) {
        // The comparison is strict, so exactly 30 minutes counts as due: a rule shown at 10:00 is
        // refused at 10:29 and shown again at 10:30. Times are kept per rule, so a different rule
        // is not held back by this one.
        if (now - it->second < kReleaseWarningInterval) return false;
    }
    // Stored before the dialog opens, so a second call that arrives during the opening finds the
    // rule already marked and does not open another dialog.
    shownAt_[warning->rule] = now;
    try {
        // The returned future is not awaited. The method answers as soon as the dialog is open,
        // and the interval runs from the opening, not from the closing.
        showReleaseWarningDialog(gate, *warning);
    } catch (const std::exception&) {
        // No navigator above the gate: nothing was shown, so the rule is not marked.
        shownAt_.erase(warning->rule);
        return false;
    }
    return true;
}

namespace {

// The gate's per-rule times, owned by the gate widget.
class GateWarningTimes : public QObject {
  public:
    // As a child of the gate, the object is deleted together with it. The object name is what the
    // hook searches for on later calls.
    GateWarningTimes(QWidget* gate, Clock clock) : QObject(gate), times(std::move(clock)) {
        setObjectName(QStringLiteral("release-warning-times"));
    }
    ReleaseWarningTimes times;
};

}  // namespace

void showReleaseWarningIfDue(QWidget* gate) {
    if (!gate) return;
    // Only direct children are searched, so a times object deeper in the widget tree is not
    // mistaken for this gate's. The cast gives null when nothing is found, which leads to a new
    // object below.
    auto* holder = dynamic_cast<GateWarningTimes*>(gate->findChild<QObject*>(
        QStringLiteral("release-warning-times"), Qt::FindDirectChildrenOnly));
    if (!holder) {
        // The clock is taken on the first call for a gate and kept from then on; replacing the
        // services' clock later does not affect this gate.
        const Clock clock = appServiceSeams().clock;
        holder = new GateWarningTimes(gate, [clock] { return clock ? clock() : systemNow(); });
    }
    holder->times.showReleaseWarningIfDue(gate);
}

}  // namespace quillmark
