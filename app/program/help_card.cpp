/*
 * Builds the getting-started card and shows it in an adaptive sheet. buildHelpCard makes the
 * widgets and reports a press through its callback; openHelpCard supplies that callback, which
 * closes the sheet and then starts the support chat from the widget that opened the card. The chat
 * is started from that widget and not from the pressed button, because the button belongs to the
 * card being closed.
 */
#include "program/help_card.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSize>
#include <QVBoxLayout>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "shell/catalogue/catalogue_glyphs.h"
#include "shell/catalogue/catalogue_widgets.h"
#include "shell/icons/font_icon.h"
#include "shell/settings/support_contact.h"

namespace quillmark {

QString helpCardTitle() {
    return QStringLiteral("কাজ শুরু করা সহজ");
}

QString helpCardText() {
    return QStringLiteral(
        "১. মাপের জন্য মৌজা ম্যাপ পরিমাপ (সহজ বা অ্যাডভান্স) খুলুন।\n"
        "২. Cloud বা Device থেকে নকশা বেছে নিন।\n"
        "৩. স্কেল ঠিক করে প্লট আঁকুন।\n\n"
        "পছন্দের টুলের পিন চাপলে সেটি সহজে খুঁজে পাবেন।");
}

// Returns the scroll area that holds the card. The colours are read from the parent's theme once,
// here, and written into the labels and the button's style, so they are those in force when the
// card is built.
QWidget* buildHelpCard(QWidget* parent, std::function<void(QWidget* button)> onSupport) {
    auto* scroll = new QScrollArea(parent);
    framework::setKey(scroll, QStringLiteral("help-card"));
    // The content takes the width of the viewport, so the text wraps to it and only vertical
    // scrolling is needed, which is why the horizontal bar can be off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget();
    const framework::ThemeData& theme = framework::themeOf(parent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 4, 24, 24);
    column->setSpacing(0);
    auto* title = catalogueLabel(helpCardTitle(), 22, 800, theme.palette.ink, content);
    framework::setKey(title, QStringLiteral("help-card-title"));
    column->addWidget(title);
    column->addSpacing(16);
    auto* text = catalogueLabel(helpCardText(), 15, 400, theme.palette.ink, content);
    framework::setKey(text, QStringLiteral("help-card-text"));
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(16);
    auto* support = new QPushButton(QStringLiteral("সহায়তা নিন"), content);
    framework::setKey(support, QStringLiteral("help-card-support"));
    // The support-agent icon at a size that reads beside the label.
    support->setIcon(namedFontIcon("support_agent", theme.onPrimary, 20));
    support->setIconSize(QSize(20, 20));
    support->setCursor(Qt::PointingHandCursor);
    support->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; "
                                          "border: none; border-radius: 12px; padding: 10px 18px; "
                                          "font-weight: 700; }")
                               .arg(theme.primary.name(), theme.onPrimary.name()));
    // The button is also the context of the connection, so the connection ends with it and the
    // captured pointer is not used after its deletion. An empty callback makes the press do
    // nothing.
    QObject::connect(support, &QPushButton::clicked, support,
                     [support, onSupport = std::move(onSupport)] {
                         if (onSupport) onSupport(support);
                     });
    column->addWidget(support);
    // Takes up any spare height, so the rows stay together at the top when the sheet is taller
    // than the card.
    column->addStretch(1);
    scroll->setWidget(content);
    // The card's text lies on the sheet's own surface (a scroll area fills its content's
    // background).
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns the content's background fill on, so this has to come after it;
    // set earlier, the value would be overwritten.
    content->setAutoFillBackground(false);
    return scroll;
}

framework::Future<void> openHelpCard(QWidget* context,
                                     std::function<framework::Future<void>(QWidget*)> openSupport) {
    if (!openSupport) openSupport = [](QWidget* at) { return openSupportChat(at); };
    // Becomes null if the opening widget is destroyed while the card is open. The press then still
    // closes the card, but no chat is opened.
    QPointer<QWidget> opener(context);
    framework::AdaptiveSheetOptions options;
    options.maxWidth = 560;
    return framework::showAdaptiveSheet(
               context,
               [opener, openSupport](QWidget* parent) -> QWidget* {
                   return buildHelpCard(parent, [opener, openSupport](QWidget* button) {
                       // The card closes before the chat opens, so a failure message shows over
                       // the shell rather than over a closing sheet.
                       if (framework::Navigator* navigator =
                               framework::Navigator::maybeOf(button)) {
                           navigator->pop();
                       }
                       if (opener) openSupport(opener);
                   });
               },
               options)
        .then([](const std::any&) {});
}

}  // namespace quillmark
