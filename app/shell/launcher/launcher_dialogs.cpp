/*
 * Builds three dialogs that share one route: a public function settles its texts and options, then
 * passes a content builder to showKitDialog, which adds the common look and opens it over the
 * context's navigator. The texts are worked out before the dialog opens and are captured by value,
 * so an open dialog does not follow later changes of the verdict or the catalogue entry. Widgets
 * are created without a parent and get one when a layout takes them. The returned future tells
 * only that the dialog is over, not how it was answered.
 */
#include "shell/launcher/launcher_dialogs.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "shell/kits/app_dialogs.h"
#include "shell/launcher/launcher_glyphs.h"
#include "shell/seams/release_status.h"
#include "shell/settings/platform_wording.h"
#include "shell/settings/update_link.h"

namespace quillmark {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Hands back the widget it was given, so that a key can be set inside an addWidget call.
QWidget* keyed(QWidget* widget, const QString& key) {
    framework::setKey(widget, key);
    return widget;
}

// A dialog over the context's navigator; a context without one shows nothing.
framework::Future<void> showKitDialog(QWidget* context, framework::ContentBuilder content,
                                      framework::DialogOptions options) {
    // The future returned here is already complete, so a caller that waits on it goes on at once;
    // the content builder is not run.
    if (!context || !framework::Navigator::maybeOf(context)) return framework::readyFuture();
    QWidget* host = context;
    // Wraps the caller's builder so that the light theme is applied once the content's widgets
    // exist. The host is held as a plain pointer and has to be alive when the builder runs.
    framework::ContentBuilder themed = [content = std::move(content), host](QWidget* parent) {
        QWidget* inner = content(parent);
        applyLightDialogTheme(inner, host);
        return inner;
    };
    // Colour, corner radius and elevation are set here over anything the caller put in the
    // options. Key, width and the outside-tap rule stay the caller's.
    options.background = QColor(Qt::white);
    options.cornerRadius = 20;
    options.elevation = 6;
    // The empty continuation drops the dialog's result and turns the future into one without a
    // value.
    return framework::showAppDialog(context, std::move(themed), std::move(options)).then([] {});
}

QVBoxLayout* dialogColumn(QWidget* box) {
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(12);
    return column;
}

}  // namespace

framework::Future<void> showReleaseControlNotice(QWidget* context) {
    const std::optional<ReleaseControl> verdict = releaseControlHolder().value();
    // Empty both when there is no verdict and when the verdict has no card, so the checks on the
    // card below cover the two cases together.
    const std::optional<UpdateAction> card = verdict ? verdict->card : std::nullopt;

    QString title = QStringLiteral("অ্যাপ আপডেট প্রয়োজন");
    // An empty title counts as none and leaves the default in place.
    if (card && !card->title.empty()) title = fromUtf8(card->title);
    // A card without a message falls back like a verdict without a card: the notice never shows
    // an empty body, the platform's update hint being the last word.
    QString body;
    // Title, body and button label fall back separately. A card with title "A" and an empty
    // message, under a verdict with message "B", shows title "A" over body "B".
    if (card && !card->message.empty()) {
        body = fromUtf8(card->message);
    } else if (verdict && !verdict->message.empty()) {
        body = fromUtf8(verdict->message);
    } else {
        body = fromUtf8(PlatformWording::updateChannelHint());
    }
    const QString label = card && !card->button.empty() ? fromUtf8(card->button)
                                                        : QStringLiteral("ওয়েবসাইট থেকে আপডেট করুন");
    // Stays empty without a card; the button is shown all the same and passes the empty link on.
    const std::string url = card ? card->url : std::string();

    framework::DialogOptions options;
    options.key = QStringLiteral("release-control-notice");
    // Neither a tap outside nor the button below closes this notice.
    options.barrierDismissible = false;
    options.maxWidth = 420;
    return showKitDialog(
        context,
        [title, body, label, url](QWidget*) -> QWidget* {
            auto* box = new QWidget();
            auto* column = dialogColumn(box);
            column->addWidget(keyed(dialogTitle(title), QStringLiteral("release-control-title")));
            column->addWidget(keyed(dialogText(body), QStringLiteral("release-control-message")));
            // The button keeps the dialog open: the build stays disabled until it is replaced.
            QPushButton* update = dialogButton(label, DialogButtonKind::filled,
                                               [box, url] { openUpdateLinkFrom(box, url); });
            framework::setKey(update, QStringLiteral("release-control-update"));
            column->addWidget(update);
            return box;
        },
        std::move(options));
}

framework::Future<void> showToolUnavailableDialog(QWidget* context, const ToolCatalogEntry& entry,
                                                  bool maintenance) {
    // Both message endings start with a space, so a title X gives "X" in quotes, a space and then
    // the sentence.
    const QString quoted = QStringLiteral("\"") + entry.title + QStringLiteral("\"");
    const QString title =
        maintenance ? QStringLiteral("রক্ষণাবেক্ষণ চলছে") : QStringLiteral("টুলটি এখন বন্ধ");
    const QString body =
        quoted + (maintenance
                      ? QStringLiteral(" টুলটির উন্নয়নের কাজ চলছে। কিছুক্ষণ পরে আবার চেষ্টা করুন।")
                      : QStringLiteral(" টুলটি এখন ব্যবহার করা যাচ্ছে না।"));

    framework::DialogOptions options;
    options.key = QStringLiteral("tool-unavailable");
    options.barrierDismissible = true;
    options.maxWidth = 400;
    return showKitDialog(
        context,
        [title, body, maintenance](QWidget*) -> QWidget* {
            auto* box = new QWidget();
            auto* column = dialogColumn(box);
            auto* icon = new LauncherGlyphView(
                maintenance ? LauncherGlyph::wrench : LauncherGlyph::visibilityOff, 36,
                maintenance ? QColor(0xEF, 0x6C, 0x00) : QColor(0x4A, 0x5A, 0x70));
            // The key differs by case, so the two forms of the dialog can be told apart without
            // reading their text.
            framework::setKey(icon, maintenance ? QStringLiteral("tool-unavailable-maintenance")
                                                : QStringLiteral("tool-unavailable-disabled"));
            column->addWidget(icon, 0, Qt::AlignHCenter);
            column->addWidget(keyed(dialogTitle(title), QStringLiteral("tool-unavailable-title")));
            column->addWidget(keyed(dialogText(body), QStringLiteral("tool-unavailable-message")));
            auto* row = new QHBoxLayout();
            row->addStretch(1);
            // The answer is empty because showKitDialog discards it.
            QPushButton* ok = dialogAnswerButton(QStringLiteral("ঠিক আছে"), std::any());
            framework::setKey(ok, QStringLiteral("tool-unavailable-ok"));
            row->addWidget(ok);
            column->addLayout(row);
            return box;
        },
        std::move(options));
}

framework::Future<void> showSurveyOpenErrorDialog(QWidget* context) {
    framework::DialogOptions options;
    options.key = QStringLiteral("not-survey-file");
    options.barrierDismissible = true;
    options.maxWidth = 460;
    return showKitDialog(
        context,
        [](QWidget*) -> QWidget* {
            auto* box = new QWidget();
            auto* column = dialogColumn(box);
            auto* icon =
                new LauncherGlyphView(LauncherGlyph::errorCircle, 36, QColor(0xDC, 0x26, 0x26));
            framework::setKey(icon, QStringLiteral("not-survey-file-icon"));
            column->addWidget(icon, 0, Qt::AlignHCenter);
            // Centring needs QLabel's setAlignment, which the cast makes available; it relies on
            // dialogTitle building a QLabel.
            auto* title = qobject_cast<QLabel*>(dialogTitle(QStringLiteral("জরিপের ফাইল নয়")));
            title->setAlignment(Qt::AlignHCenter);
            column->addWidget(keyed(title, QStringLiteral("not-survey-file-title")));
            column->addWidget(
                keyed(dialogText(QStringLiteral(
                          "এই CSV/TXT/PTS ফাইলটি টোটাল স্টেশন বা RTK ফাইল নয়।\n"
                          "পয়েন্ট নং, নর্দিং (N), ইস্টিং (E) / অক্ষাংশ-দ্রাঘিমাংশ সহ ফাইল দিন।")),
                      QStringLiteral("survey-open-error")));
            auto* heading = new QLabel(QStringLiteral("সঠিক ফাইলের উদাহরণ:"));
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            column->addWidget(keyed(heading, QStringLiteral("not-survey-file-example-heading")));
            // The example lines in a light grey box with rounded corners across the dialog.
            auto* sampleBox = new QWidget();
            // Asks a plain QWidget to paint the background from its style sheet. The # selector
            // matches by object name, which keeps the grey box rule off the label inside.
            sampleBox->setAttribute(Qt::WA_StyledBackground, true);
            sampleBox->setStyleSheet(QStringLiteral(
                "#not-survey-file-example-box { background: #F1F5F9; border-radius: 8px; }"));
            auto* sampleColumn = new QVBoxLayout(sampleBox);
            sampleColumn->setContentsMargins(12, 10, 12, 10);
            // The first three fields follow the order named in the message: point number,
            // northing, easting. Point 2 has the same easting as point 1 and a northing larger by
            // 10.
            auto* sample =
                new QLabel(QStringLiteral("1,2500000.000,600000.000,10.5,BM\n"
                                          "2,2500010.000,600000.000,10.6,CORNER"));
            QFont mono(QStringLiteral("monospace"));
            // Where no family is called "monospace", the hint steers Qt to a fixed-pitch font, so
            // the digits of the two lines stay aligned.
            mono.setStyleHint(QFont::Monospace);
            sample->setFont(mono);
            // Lets the user select the example with the mouse to copy it.
            sample->setTextInteractionFlags(Qt::TextSelectableByMouse);
            sampleColumn->addWidget(keyed(sample, QStringLiteral("not-survey-file-example")));
            column->addWidget(keyed(sampleBox, QStringLiteral("not-survey-file-example-box")));
            auto* row = new QHBoxLayout();
            row->addStretch(1);
            QPushButton* ok = dialogAnswerButton(QStringLiteral("ঠিক আছে"), std::any());
            framework::setKey(ok, QStringLiteral("not-survey-file-ok"));
            row->addWidget(ok);
            column->addLayout(row);
            return box;
        },
        std::move(options));
}

}  // namespace quillmark
