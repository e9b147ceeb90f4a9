/*
 * Builds the light dialogs, their texts and buttons, and a ready-made confirmation question. The
 * showLightThemedDialog() forms go through openLightDialog(), which wraps the caller's content in
 * a box carrying the light theme and both style sheets, then hands it to the framework. Widgets
 * and sheets meet through dynamic properties: dialogButton() sets "kind", and the rules of
 * dialogRules() select on it. Answers travel back as std::any from the button that closes the
 * dialog to the future the opener returned. askConfirmQuestion() takes its own route with
 * whiteDialogOptions() and reduces every outcome to a bool.
 */
#include "shell/kits/app_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "framework/keys.h"
#include "shell/kits/kit_style.h"

namespace quillmark {

using kit::cssColor;

namespace {

// Rules every widget below the light dialog theme follows: dense list rows and thin sliders.
QString themeRules() {
    // The negative margins let the handle stand out over the 2px groove: 2 + 4 + 4 gives the 10px
    // handle. Pressed, the 7px border makes it 10 + 14 = 24 wide, and 2 + 11 + 11 matches that
    // height; change size, border and margin together.
    return QStringLiteral(
               "QListView::item { padding: 4px 8px; color: %1; }"
               "QLabel[listRole=\"title\"] { font-size: 13px; color: %1; }"
               "QLabel[listRole=\"subtitle\"] { font-size: 11px; color: %2; }"
               "QSlider::groove:horizontal { height: 2px; background: rgba(79, 70, 229, 61); }"
               "QSlider::sub-page:horizontal { height: 2px; background: %3; }"
               "QSlider::handle:horizontal { width: 10px; height: 10px; margin: -4px 0;"
               " border-radius: 5px; background: %3; }"
               "QSlider::handle:horizontal:pressed { width: 10px; height: 10px; margin: -11px 0;"
               " border: 7px solid rgba(79, 70, 229, 31); border-radius: 12px;"
               " background: %3; }")
        .arg(cssColor(kit::kInk), cssColor(kit::kSlate), cssColor(kit::kIndigo));
}

// Rules of the dialog's own content: its input fields, their captions and the buttons.
QString dialogRules() {
    const QStringList fields = {"QLineEdit", "QTextEdit",      "QPlainTextEdit",
                                "QSpinBox",  "QDoubleSpinBox", "QComboBox"};
    // Repeats the suffix on every type, because a suffix at the end of a comma list would apply to
    // the last selector alone: ":focus" gives "QLineEdit:focus, QTextEdit:focus, ...".
    auto each = [&](const QString& suffix) {
        QStringList parts;
        for (const QString& type : fields) parts << type + suffix;
        return parts.join(QStringLiteral(", "));
    };
    // Each arg() belongs to the literal right before it, so the numbering starts again at %1 in
    // every piece. Rule order matters: ":focus" and "[error]" weigh the same, so the later error
    // rule wins, and the combined selector after them outweighs both. Qt does not restyle a widget
    // when a property such as "error" changes later; the widget has to be polished again.
    return each(QString()) +
           QStringLiteral(
               " { background: %1; border: 1px solid %2; border-radius: 10px;"
               " padding: 10px 12px; color: %3; font-size: 13px;"
               " selection-background-color: %4; }")
               .arg(cssColor(kit::kFieldFill), cssColor(kit::kHairline), cssColor(kit::kInk),
                    cssColor(kit::kIndigo)) +
           each(QStringLiteral(":focus")) +
           QStringLiteral(" { border: 1.5px solid %1; }").arg(cssColor(kit::kIndigo)) +
           each(QStringLiteral("[error=\"true\"]")) +
           QStringLiteral(" { border: 1px solid %1; }").arg(cssColor(kit::kError)) +
           each(QStringLiteral("[error=\"true\"]:focus")) +
           QStringLiteral(" { border: 1.5px solid %1; }").arg(cssColor(kit::kError)) +
           QStringLiteral(
               "QLabel[fieldRole=\"label\"] { font-size: 13px; color: %1; }"
               "QLabel[fieldRole=\"floating\"] { font-size: 12px; font-weight: 600; color: %2; }"
               "QLabel[fieldRole=\"helper\"] { font-size: 12px; font-weight: 600; color: %3; }"
               "QLabel[fieldRole=\"error\"] { font-size: 12px; font-weight: 600; color: %4; }")
               .arg(cssColor(kit::kSlate), cssColor(kit::kDeepIndigo), cssColor(kit::kMuted),
                    cssColor(kit::kError)) +
           QStringLiteral(
               "QPushButton { font-size: 14px; font-weight: 600; border-radius: 12px;"
               " min-height: 40px; padding: 0 16px; border: none; background: transparent;"
               " color: %1; }"
               "QPushButton:hover { background: rgba(79, 70, 229, 20); }"
               "QPushButton:pressed { background: rgba(79, 70, 229, 31); }"
               "QPushButton:disabled { color: rgba(15, 27, 45, 97); }"
               "QPushButton[kind=\"outlined\"] { border: 1px solid %2; }"
               "QPushButton[kind=\"filled\"] { background: %1; color: white; }"
               "QPushButton[kind=\"filled\"]:hover { background: #5B53E8; }"
               "QPushButton[kind=\"filled\"]:pressed { background: %3; }"
               "QPushButton[kind=\"filled\"]:disabled { background: rgba(15, 27, 45, 31);"
               " color: rgba(15, 27, 45, 97); }")
               .arg(cssColor(kit::kIndigo), cssColor(kit::kHairline), cssColor(kit::kDeepIndigo));
}

// Makes a wrapping label with a line height, which QLabel offers only through rich text. The label
// has no parent yet; the layout it is added to takes it over.
QLabel* ruledText(const QString& text, double size, int weight, double lineHeight) {
    auto* label = new QLabel();
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    // Escape first, then turn newlines into tags; the other way round the "<br>" would be escaped
    // and shown as text.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // The text goes in last, so a "%1" or "%2" typed in it is not taken for a placeholder. A line
    // height of 1.35 becomes 135%.
    label->setText(QStringLiteral("<div style=\"line-height: %1%;\">%2</div>")
                       .arg(qRound(lineHeight * 100))
                       .arg(escaped));
    label->setFont(kit::kitFont(size, weight));
    kit::setTextColor(label, kit::kInk);
    return label;
}

}  // namespace

LightDialogTheme lightDialogTheme(const QWidget* host) {
    LightDialogTheme light;
    // Starts from a copy of the host's theme, so whatever is not set below stays as the host has
    // it.
    framework::ThemeData t = framework::themeOf(host);
    t.brightness = framework::Brightness::light;
    t.primary = kit::kIndigo;
    t.onPrimary = Qt::white;
    t.dialogBackground = Qt::white;
    t.sheetBackground = Qt::white;
    t.dialogRadius = 20;
    // White surfaces; the texts, fields and outlines of the dialogs.
    t.palette.pageBackground = Qt::white;
    t.palette.cardSurface = Qt::white;
    t.palette.raisedSurface = kit::kFieldFill;
    t.palette.border = kit::kHairline;
    t.palette.ink = kit::kInk;
    t.palette.mutedText = kit::kSlate;
    light.theme = t;
    light.styleSheet = themeRules();
    light.dialogStyleSheet = dialogRules();
    return light;
}

void applyLightDialogTheme(QWidget* subtree, const QWidget* host, bool insideDialog) {
    if (!subtree) return;
    const LightDialogTheme light = lightDialogTheme(host);
    framework::overrideTheme(subtree, light.theme);
    // This replaces any style sheet set on the subtree before. Without the dialog rules, fields
    // and buttons in it get no look from here.
    subtree->setStyleSheet(insideDialog ? light.styleSheet + light.dialogStyleSheet
                                        : light.styleSheet);
}

namespace {

framework::Future<std::any> openLightDialog(QWidget* context, ContentBuilder builder,
                                            const QWidget* host, bool overWholeProgram,
                                            const LightDialogFrame& frame) {
    // The theme is taken when the dialog opens, from the host as it is then.
    const LightDialogTheme light = lightDialogTheme(host ? host : context);
    // The framework calls this with a parent of its own, which is ignored: the box starts
    // parentless. The theme and the builder are held by value, so they do not depend on this
    // function's locals when it runs.
    ContentBuilder themed = [builder = std::move(builder), light](QWidget*) -> QWidget* {
        auto* box = new QWidget();
        framework::setKey(box, QStringLiteral("light-dialog-content"));
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Theme and style sheet are set before the builder runs, so content that looks up its
        // theme from the box while being built can find the light one.
        framework::overrideTheme(box, light.theme);
        box->setStyleSheet(light.styleSheet + light.dialogStyleSheet);
        if (builder) {
            // A builder that returns null leaves an empty box, not a failure.
            if (QWidget* inner = builder(box)) layout->addWidget(inner);
        }
        return box;
    };
    framework::DialogOptions options;
    options.key = QStringLiteral("light-dialog");
    options.barrierDismissible = true;
    options.useRootNavigator = overWholeProgram;
    // The content sets its own width (a dialog frame keeps to its maximum width).
    options.maxWidth = std::numeric_limits<int>::max() / 4;
    options.background = QColor(Qt::white);
    options.cornerRadius = frame.cornerRadius;
    options.insetPadding = frame.insetPadding;
    options.transitionDuration = frame.transition;
    options.elevation = 6;
    return framework::showAppDialog(context, std::move(themed), std::move(options));
}

}  // namespace

framework::Future<std::any> showLightThemedDialog(QWidget* context, ContentBuilder builder,
                                                  const QWidget* host, bool overWholeProgram) {
    return openLightDialog(context, std::move(builder), host, overWholeProgram,
                           LightDialogFrame());
}

framework::Future<std::any> showLightThemedDialog(QWidget* context, ContentBuilder builder,
                                                  const LightDialogFrame& frame) {
    // With no host given, the theme comes from the context, and the dialog stays on the context's
    // own navigator.
    return openLightDialog(context, std::move(builder), nullptr, false, frame);
}

QWidget* dialogTitle(const QString& text) {
    QLabel* label = ruledText(text, 16, 600, 1.35);
    // A default key; askConfirmQuestion() puts its own in its place.
    framework::setKey(label, QStringLiteral("dialog-title"));
    return label;
}

QWidget* dialogText(const QString& text) {
    return ruledText(text, 13.5, 400, 1.45);
}

QPushButton* dialogButton(const QString& label, DialogButtonKind kind,
                          std::function<void()> onPressed) {
    auto* button = new QPushButton(label);
    // The values must match the [kind="..."] selectors in dialogRules(). "text" has no rule of its
    // own and takes the plain QPushButton look. The property is set before the button joins a
    // dialog, so no later restyling is needed.
    switch (kind) {
        case DialogButtonKind::text:
            button->setProperty("kind", QStringLiteral("text"));
            break;
        case DialogButtonKind::outlined:
            button->setProperty("kind", QStringLiteral("outlined"));
            break;
        case DialogButtonKind::filled:
            button->setProperty("kind", QStringLiteral("filled"));
            break;
    }
    // Font and height are set here as well as in dialogRules(), so the button keeps them in a
    // dialog without those rules; askConfirmQuestion() sets none.
    button->setFont(kit::kitFont(14, 600));
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    // An empty function is not connected, since calling one throws std::bad_function_call.
    if (onPressed) QObject::connect(button, &QPushButton::clicked, button, std::move(onPressed));
    return button;
}

QPushButton* dialogAnswerButton(const QString& label, std::any answer, DialogButtonKind kind) {
    // The click is connected here and not passed as onPressed, because the handler needs the
    // button, which exists only after this call.
    QPushButton* button = dialogButton(label, kind);
    // The answer's stored type has to be exactly what the reader asks for: std::any("x") holds a
    // const char*, so showLightThemedDialogFor<QString>() would see no answer. Wrap a QString
    // instead.
    QObject::connect(button, &QPushButton::clicked, button, [button, answer = std::move(answer)] {
        framework::closeModal(button, answer);
    });
    return button;
}

framework::DialogOptions whiteDialogOptions(const QString& key) {
    framework::DialogOptions options;
    options.key = key;
    options.maxWidth = 420;
    options.cornerRadius = 20;
    options.background = QColor(Qt::white);
    // Left, top, right, bottom. Options not set here keep the framework's defaults, and a caller
    // may change the returned copy.
    options.contentPadding = QMargins(22, 20, 22, 14);
    return options;
}

framework::Future<bool> askConfirmQuestion(QWidget* context, const ConfirmQuestion& question) {
    const auto keyed = [](QWidget* widget, const QString& key) {
        framework::setKey(widget, key);
        return widget;
    };
    // The question is copied into the builder because the caller's reference may be gone by the
    // time the dialog is built.
    auto builder = [question, keyed](QWidget* parent) -> QWidget* {
        // With the prefix "loan" the parts are keyed "loan-confirm-title", "loan-confirm-message"
        // and "loan-confirm-keep".
        const QString prefix = question.keyPrefix + QStringLiteral("-confirm");
        auto* content = new QWidget(parent);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        QWidget* heading = keyed(dialogTitle(question.title), prefix + QStringLiteral("-title"));
        // The title comes with weight 600; this raises it to bold. The font is a copy, so it has
        // to be set back.
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        column->addWidget(heading);
        column->addWidget(keyed(dialogText(question.message), prefix + QStringLiteral("-message")));
        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        buttons->addWidget(keyed(dialogAnswerButton(QStringLiteral("থাক"), std::any(false)),
                                 prefix + QStringLiteral("-keep")));
        QPushButton* yes = dialogAnswerButton(question.confirmLabel, std::any(true));
        // confirmKey follows the bare keyPrefix, not `prefix`, so it must carry "-confirm" itself:
        // the default gives "loan-confirm-yes".
        framework::setKey(yes, question.keyPrefix + question.confirmKey);
        // A sheet set on the button itself outranks those of its ancestors, so this colour holds
        // over a general QPushButton rule.
        yes->setStyleSheet(question.destructive ? QStringLiteral("color: #DC2626;")
                                                : QStringLiteral("color: #1D4ED8;"));
        buttons->addWidget(yes);
        column->addLayout(buttons);
        return content;
    };
    // Dismissing the dialog gives no value and so counts as false. catchError comes last and turns
    // a failure into false too, so the caller acts only on an explicit yes.
    return framework::showAppDialogFor<bool>(
               context, builder,
               whiteDialogOptions(question.keyPrefix + QStringLiteral("-confirm-dialog")))
        .then([](const std::optional<bool>& answer) { return answer.value_or(false); })
        .catchError([](std::exception_ptr) { return false; });
}

}  // namespace quillmark
