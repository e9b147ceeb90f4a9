/*
 * Covers its parent with an update page while the release control holder has a verdict, and hides
 * itself when it has none. The constructor subscribes to the holder, and each change runs rebuild,
 * which throws the old page away and makes a new one from the current verdict. Nothing is copied
 * into the overlay: both rebuild and the button's handler read the holder afresh. Texts come from
 * the verdict's card where it has them, with fallbacks where it does not.
 */
#include "program/release_disabled_overlay.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "shell/app_keys.h"
#include "shell/launcher/launcher_glyphs.h"
#include "shell/seams/release_status.h"
#include "shell/settings/platform_wording.h"
#include "shell/settings/update_link.h"

namespace quillmark {

namespace {

// The text is set to plain format because it can come from the service; tags in it appear as typed
// characters and are not rendered.
QLabel* centredText(const QString& text, int pixelSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

}  // namespace

ReleaseDisabledOverlay::ReleaseDisabledOverlay(QWidget* parent) : QWidget(parent) {
    // A plain widget does not paint its own background by default. Filling it with solid white
    // keeps the app underneath from showing through.
    setAutoFillBackground(true);
    QPalette opaque = palette();
    opaque.setColor(QPalette::Window, Qt::white);
    setPalette(opaque);
    // The layout must exist before the first rebuild, which adds the page through layout().
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    verdictListener_ = releaseControlHolder().listen([this] { rebuild(); });
    // A verdict may already be held when the overlay is created, so the first page is not left to
    // the next change.
    rebuild();
}

void ReleaseDisabledOverlay::rebuild() {
    // Deleting the page also deletes its child widgets and takes it out of the layout. The pointer
    // is cleared at once, because the branch without a verdict returns early and the next call
    // would otherwise delete the same page again.
    delete content_;
    content_ = nullptr;
    const std::optional<ReleaseControl> verdict = releaseControlHolder().value();
    if (!verdict) {
        // The key is dropped along with the page, so a lookup by key finds the overlay only while
        // a verdict is in force.
        framework::setKey(this, QString());
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        hide();
        return;
    }
    framework::setKey(this, QStringLiteral("release-disabled-overlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);

    const std::optional<UpdateAction>& card = verdict->card;
    // An empty title counts as missing, so a card without one gets the same fixed title as a
    // verdict without a card. The message falls back in the same way, but to the verdict's own
    // message.
    const QString title = card && !card->title.empty() ? QString::fromStdString(card->title)
                                                       : QStringLiteral("এই version বন্ধ করা হয়েছে");
    const QString message = card && !card->message.empty()
                                ? QString::fromStdString(card->message)
                                : QString::fromStdString(verdict->message);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* column = new QWidget();
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(16);
    col->addStretch(1);
    auto* icon =
        new LauncherGlyphView(LauncherGlyph::systemUpdate, 72, QColor(0xDC, 0x26, 0x26), column);
    col->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* titleLabel = centredText(title, 24, true, column);
    framework::setKey(titleLabel, QStringLiteral("release-title"));
    col->addWidget(titleLabel);
    QLabel* messageLabel = centredText(message, 15, false, column);
    framework::setKey(messageLabel, QStringLiteral("release-message"));
    col->addWidget(messageLabel);
    if (card && !card->whatsNew.empty()) {
        auto* box = new QWidget(column);
        framework::setKey(box, QStringLiteral("release-whats-new"));
        box->setAutoFillBackground(true);
        QPalette tint = box->palette();
        tint.setColor(QPalette::Window, QColor(0xF1, 0xF5, 0xF0));
        box->setPalette(tint);
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(14, 12, 14, 12);
        auto* heading = new QLabel(QStringLiteral("নতুন কী"), box);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        boxColumn->addWidget(heading);
        auto* whatsNew = new QLabel(QString::fromStdString(card->whatsNew), box);
        whatsNew->setWordWrap(true);
        whatsNew->setTextFormat(Qt::PlainText);
        boxColumn->addWidget(whatsNew);
        col->addWidget(box);
    }
    auto* button =
        new QPushButton(card && !card->button.empty()
                            ? QString::fromStdString(card->button)
                            : QString::fromStdString(PlatformWording::updateButtonLabel()),
                        column);
    framework::setKey(button, QStringLiteral("release-update-button"));
    button->setMinimumHeight(48);
    QObject::connect(button, &QPushButton::clicked, this, [this] { openUpdate(); });
    col->addWidget(button);
    col->addStretch(1);
    // A readable column on wide windows.
    column->setMaximumWidth(520);
    auto* centre = new QWidget();
    auto* centreRow = new QHBoxLayout(centre);
    centreRow->addStretch(1);
    // The stretch shares are 1, 10 and 1, and the column stops growing at 520 pixels. Leaving
    // margins and spacing aside, a 600 pixel row gives it 500, while a 1200 pixel row gives it 520
    // and leaves 340 on each side.
    centreRow->addWidget(column, 10);
    centreRow->addStretch(1);
    scroll->setWidget(centre);
    content_ = scroll;
    layout()->addWidget(scroll);
    show();
    // Puts the overlay above siblings that were added or raised since it was last shown.
    raise();
}

void ReleaseDisabledOverlay::openUpdate() {
    // Read at the moment of the press, so the link belongs to the verdict in force now. Without a
    // verdict or a card an empty link is passed on.
    const std::optional<ReleaseControl> verdict = releaseControlHolder().value();
    openUpdateLinkFrom(this, verdict && verdict->card ? verdict->card->url : std::string());
}

QWidget* buildReleaseDisabledOverlay(QWidget* parent) {
    return new ReleaseDisabledOverlay(parent);
}

}  // namespace quillmark
