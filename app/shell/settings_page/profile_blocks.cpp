/*
 * Builds the independent blocks of a profile page. The appearance card passes a chip press to a
 * store and takes the selection back from it in refresh(), looking the store up again when the
 * card is reparented or shown. The link buttons find their address by key when pressed and hand it
 * to the given opener, or to openLinkOrSayNot without one. Backgrounds are painted from the
 * palette in force at each paint, while child labels and glyphs keep a colour of their own that
 * has to be set again after a theme change.
 */
#include "shell/settings_page/profile_blocks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cstdlib>

#include "framework/keys.h"
#include "shell/frame/app_style.h"
#include "shell/frame/appearance_store.h"
#include "shell/kits/kit_label.h"
#include "shell/settings/service_links.h"
#include "shell/settings/support_contact.h"
#include "shell/settings_page/settings_glyph.h"
#include "shell/settings_page/settings_rows.h"

namespace quillmark {

namespace {

QString modeKey(framework::ThemeMode mode) {
    switch (mode) {
        case framework::ThemeMode::system:
            return QStringLiteral("appearance-system");
        case framework::ThemeMode::light:
            return QStringLiteral("appearance-light");
        case framework::ThemeMode::dark:
            return QStringLiteral("appearance-dark");
    }
    return {};
}

// The colour the theme marks a selected choice with.
QColor selectedColourOf(const QWidget* widget) {
    const framework::ThemeData& theme = framework::themeOf(widget);
    return theme.brightness == framework::Brightness::dark ? theme.palette.accentGreen
                                                           : theme.primary;
}

// std::getenv returns null for an unset variable, and a std::string must not be built from null.
// Unset and empty variables both come out as an empty string.
std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

// ----- profile header card -----

ProfileHeaderCard::ProfileHeaderCard(QWidget* avatar, const QString& displayName,
                                     const QString& email, QWidget* trailing, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("profile-header-card"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 18);
    row->setSpacing(14);
    // The avatar and the trailing element are both optional; a null one is left out and takes no
    // space.
    if (avatar) row->addWidget(avatar, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    const auto& palette = paletteOf(this);
    kit::TextLook nameLook;
    nameLook.size = 17;
    nameLook.weight = 700;
    nameLook.color = palette.ink;
    nameLook.maxLines = 2;
    // Trimming is used only for the test: a name of blanks shows the fallback, while " A " is
    // displayed with its spaces.
    name_ = new kit::KitLabel(
        displayName.trimmed().isEmpty() ? QStringLiteral("Quillmark ব্যবহারকারী") : displayName,
        nameLook, this);
    framework::setKey(name_, QStringLiteral("profile-name"));
    column->addWidget(name_);
    // Without an address no label is created and email_ stays null, so users of emailLabel() have
    // to check it.
    if (!email.isEmpty()) {
        kit::TextLook emailLook;
        emailLook.size = 13;
        emailLook.color = palette.mutedText;
        emailLook.maxLines = 2;
        email_ = new kit::KitLabel(email, emailLook, this);
        framework::setKey(email_, QStringLiteral("profile-email"));
        column->addWidget(email_);
    }
    if (trailing) column->addWidget(trailing, 0, Qt::AlignLeft);
    // The column has no parent widget until this call. Attaching it to the row is what makes the
    // card the parent, and so the owner, of the trailing element.
    row->addLayout(column, 1);
    followThemeChanges(this, [this] { followTheme(); });
}

bool ProfileHeaderCard::paintsShadow() const {
    return framework::themeOf(this).brightness == framework::Brightness::light;
}

void ProfileHeaderCard::followTheme() {
    const auto& palette = paletteOf(this);
    name_->setColor(palette.ink);
    if (email_) email_->setColor(palette.mutedText);
    update();
}

void ProfileHeaderCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    // The bottom inset is 2.5 instead of 0.5 to leave room for the shadow. It applies in both
    // themes, so switching themes does not resize the card.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -2.5);
    if (paintsShadow()) {
        // A soft shadow: a few widening, fading outlines below the card.
        for (int i = 1; i <= 3; ++i) {
            // Each layer is a nearly transparent fill, lower and wider than the one before: at i =
            // 3 it sits 3 pixels down and reaches 1.5 pixels further on each side. Where the
            // layers overlap the shade adds up, so it is strongest next to the card. The card is
            // filled afterwards and covers their inner part.
            QPainterPath shade;
            shade.addRoundedRect(card.translated(0, i).adjusted(-i * 0.5, 0, i * 0.5, 0), 20, 20);
            painter.fillPath(shade, QColor(15, 23, 42, 10));
        }
    }
    QPainterPath path;
    path.addRoundedRect(card, 20, 20);
    painter.fillPath(path, palette.cardSurface);
    painter.setPen(QPen(palette.border, 1));
    painter.drawPath(path);
}

// ----- appearance card -----

AppearanceChip::AppearanceChip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFont(bengaliTextStyle(14).font());
    setMinimumHeight(40);
}

void AppearanceChip::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QColor AppearanceChip::labelColour() const {
    return selected_ ? selectedColourOf(this) : paletteOf(this).ink;
}

QSize AppearanceChip::sizeHint() const {
    const QFontMetrics metrics(font());
    // Adds 16 pixels on the left and right and 8 above and below, with 40 as the least height. A
    // text 50 wide and 20 high gives 82 by 40, since 20 + 16 = 36 is under the floor.
    return {metrics.horizontalAdvance(text()) + 32, std::max(40, metrics.height() + 16)};
}

void AppearanceChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    pill.addRoundedRect(box, 10, 10);
    QColor fill = palette.raisedSurface;
    QColor border = palette.border;
    // A selected chip uses one colour three ways: solid for the border, at 14% opacity for the
    // fill, and for the label through labelColour().
    if (selected_) {
        border = selectedColourOf(this);
        fill = border;
        fill.setAlphaF(0.14);
    }
    painter.fillPath(pill, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(pill);
    // The weight is changed on a copy. The widget's own font, which sizeHint() measures, stays the
    // same, so selecting a chip does not alter its size hint.
    QFont font = this->font();
    font.setWeight(selected_ ? QFont::Bold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(labelColour());
    painter.drawText(box, Qt::AlignCenter, text());
}

AppearanceCard::AppearanceCard(QWidget* parent, AppearanceStore* store)
    : QWidget(parent), given_(store) {
    setObjectName(QStringLiteral("appearance-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    auto* head = new QHBoxLayout();
    head->setSpacing(10);
    auto* icon = new SettingsGlyph(QStringLiteral("brightness_6"), 22, paletteOf(this).ink, this);
    icon->setObjectName(QStringLiteral("appearance-card-icon"));
    head->addWidget(icon);
    head->addWidget(settingsTextLabel(QStringLiteral("অ্যাপের রং"), 15, 700, false, this), 1);
    column->addLayout(head);
    auto* chips = new QHBoxLayout();
    chips->setSpacing(8);
    for (std::size_t i = 0; i < std::size(kAppearanceModes); ++i) {
        const framework::ThemeMode mode = kAppearanceModes[i];
        auto* chip = new AppearanceChip(appearanceModeLabel(mode), this);
        framework::setKey(chip, modeKey(mode));
        // The chip is not marked as selected here; refresh() does that from the store's mode,
        // which keeps the store the only source of the selection.
        connect(chip, &QAbstractButton::clicked, this, [this, mode] { this->store().set(mode); });
        chips->addWidget(chip, 1);
        // chips_[i] belongs to kAppearanceModes[i], and chip() and refresh() rely on that pairing.
        // The array has three slots, so the list of modes must not outgrow it.
        chips_[i] = chip;
    }
    column->addLayout(chips);
    // Has to follow the loop, because attach() ends in refresh(), which uses the chips_ entries
    // without a null check.
    attach();
    followThemeChanges(this, [this] { refresh(); });
}

AppearanceCard::~AppearanceCard() = default;

// Without a given store the answer depends on where the card sits in the widget tree, so it is
// looked up on each use and not cached.
AppearanceStore& AppearanceCard::store() const {
    return given_ ? *given_ : appearanceStoreOf(this);
}

// Listens to the store now in force. Stores are compared by address, so calling this again, as
// each show does, adds no second subscription to the same store. refresh() runs in either case,
// since the palette may differ under a new parent even when the store is the same.
void AppearanceCard::attach() {
    AppearanceStore* current = &store();
    if (current != attached_) {
        attached_ = current;
        listener_ = current->listen([this] { refresh(); });
    }
    refresh();
}

AppearanceChip* AppearanceCard::chip(framework::ThemeMode mode) const {
    for (std::size_t i = 0; i < std::size(kAppearanceModes); ++i)
        if (kAppearanceModes[i] == mode) return chips_[i];
    // Reached for a mode that has no chip, so callers have to allow for null.
    return nullptr;
}

void AppearanceCard::refresh() {
    const framework::ThemeMode mode = store().mode();
    for (std::size_t i = 0; i < std::size(kAppearanceModes); ++i)
        chips_[i]->setSelected(kAppearanceModes[i] == mode);
    // The icon is not kept as a member, so it is found by the object name given in the
    // constructor; the two names must stay equal.
    if (auto* icon = findChild<SettingsGlyph*>(QStringLiteral("appearance-card-icon")))
        icon->setColour(paletteOf(this).ink);
}

void AppearanceCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    painter.fillPath(card, palette.cardSurface);
    painter.setPen(QPen(palette.border, 1));
    painter.drawPath(card);
}

void AppearanceCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new parent may sit below another appearance store.
    if (event->type() == QEvent::ParentChange) attach();
}

void AppearanceCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends ParentChange only to the widget that is moved. When an ancestor moves instead, the
    // card gets no such event, so the store is checked again on each show.
    attach();
}

// ----- social links row -----

SocialLinks& socialLinks() {
    // Created on first use and never deleted, so the reference stays valid until the process ends.
    // The variables are read only this once; later changes have to be made through the returned
    // reference. The values follow the field order of SocialLinks, and the empty third one is
    // chatLink, which makes linkFor() use the support link.
    static SocialLinks* links = new SocialLinks{
        fromEnvironment("QUILLMARK_TUTORIAL_PAGE_LINK"),
        fromEnvironment("QUILLMARK_SOCIAL_PAGE_LINK"),
        std::string(),
        fromEnvironment("QUILLMARK_MESSENGER_CHANNEL_LINK"),
    };
    return *links;
}

void openLinkOrSayNot(QWidget* context, const std::string& link) {
    openLinkOrExplain(context, link, "লিংকটি খোলা যায়নি");
}

namespace {

struct SocialButtonSetup {
    const char* key;
    QString label;
    const char* glyph;
};

// The key is also what linkFor() compares against. An entry added here without a branch there
// would pass an empty link when pressed.
const SocialButtonSetup kSocialButtons[] = {
    {"social-youtube", QStringLiteral("ইউটিউব"), "play_circle_outline"},
    {"social-facebook", QStringLiteral("ফেসবুক"), "facebook"},
    {"social-whatsapp", QStringLiteral("হোয়াটসঅ্যাপ"), "chat"},
    {"social-telegram", QStringLiteral("টেলিগ্রাম"), "send"},
};

// The glyph is a child widget held at the top by the layout's stretch, while the text below it is
// painted by hand.
class SocialButton : public QAbstractButton {
  public:
    SocialButton(const QString& text, const QString& glyph, QWidget* parent)
        : QAbstractButton(parent) {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFont(bengaliTextStyle(13, std::nullopt, QColor(), 600).font());
        setMinimumHeight(64);
        // Ignoring the width hint lets the row's equal stretch factors give the buttons equal
        // widths, however long their labels are. The height stays at the hint's 64.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(6, 8, 6, 8);
        column->setSpacing(4);
        glyph_ = new SettingsGlyph(glyph, 22, paletteOf(this).ink, this);
        column->addWidget(glyph_, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }
    QSize sizeHint() const override { return {80, 64}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto& palette = paletteOf(this);
        // The button does not listen for theme changes, so the glyph is given the current ink
        // colour at each paint.
        glyph_->setColour(palette.ink);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 14, 14);
        painter.fillPath(path, isDown() ? palette.raisedSurface : palette.cardSurface);
        painter.setPen(QPen(palette.border, 1));
        painter.drawPath(path);
        painter.setPen(palette.ink);
        painter.setFont(font());
        // The text starts 34 pixels down to clear the glyph: the layout's top margin of 8 plus the
        // glyph size of 22 is 30, which leaves a gap of 4.
        painter.drawText(box.adjusted(4, 34, -4, -4), Qt::AlignHCenter | Qt::AlignTop, text());
    }

  private:
    SettingsGlyph* glyph_ = nullptr;
};

}  // namespace

std::string SocialLinksRow::linkFor(const QString& key) {
    const SocialLinks& links = socialLinks();
    if (key == QLatin1String("social-youtube")) return links.tutorialPage;
    if (key == QLatin1String("social-facebook")) return links.socialPage;
    if (key == QLatin1String("social-whatsapp"))
        return links.chatLink.empty() ? serviceLinks().supportChatLink : links.chatLink;
    if (key == QLatin1String("social-telegram")) return links.messengerChannel;
    // An unknown key gives the same empty result as a link that is not configured.
    return {};
}

SocialLinksRow::SocialLinksRow(LinkOpener opener, QWidget* parent)
    : QWidget(parent), opener_(std::move(opener)) {
    setObjectName(QStringLiteral("social-links"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const SocialButtonSetup& setup : kSocialButtons) {
        auto* button = new SocialButton(setup.label, QString::fromLatin1(setup.glyph), this);
        const QString key = QString::fromLatin1(setup.key);
        framework::setKey(button, key);
        connect(button, &QAbstractButton::clicked, this, [this, key] {
            const std::string link = linkFor(key);
            // The opener is called even when the link is empty, so it has to handle the
            // unconfigured case itself.
            if (opener_)
                opener_(link);
            else
                openLinkOrSayNot(this, link);
        });
        row->addWidget(button, 1);
    }
}

}  // namespace quillmark
