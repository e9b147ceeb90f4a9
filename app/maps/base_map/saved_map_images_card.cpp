/*
 * Builds the settings card for saved map pictures: a heading, a note and a button that starts the
 * clearing. The constructor first fills any empty environment member, so a click can go straight
 * to the environment's clear function, which by default asks the user and works on the map hub
 * service. While that future runs the button is disabled; when it completes, with or without an
 * error, the button comes back. The clearing may outlive the card, so its completion checks a weak
 * pointer before touching any member.
 */
#include "maps/base_map/saved_map_images_card.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/theme.h"
#include "services/client/saved_maps_clearing.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_services.h"
#include "shell/icons/font_icon.h"
#include "shell/settings_page/settings_page.h"

namespace quillmark {

namespace {

SavedMapImagesEnvironment withDefaults(SavedMapImagesEnvironment env) {
    if (!env.clear) {
        // The hub service is looked up at the click, not when the card is built, so building the
        // card needs no running service.
        env.clear = [](QWidget* context) {
            return confirmClearSavedMaps(context, mapHubService());
        };
    }
    return env;
}

QLabel* cardLabel(const QString& text, int pixelSize, int weight, const QColor& colour,
                  QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setWordWrap(true);
    return label;
}

}  // namespace

SavedMapImagesCard::SavedMapImagesCard(QWidget* parent)
    : SavedMapImagesCard(SavedMapImagesEnvironment(), parent) {}

SavedMapImagesCard::SavedMapImagesCard(SavedMapImagesEnvironment environment, QWidget* parent)
    : QWidget(parent), env_(withDefaults(std::move(environment))) {
    framework::setKey(this, QStringLiteral("map-storage-card"));
    const framework::ThemeData& theme = framework::themeOf(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);
    auto* title =
        cardLabel(QStringLiteral("ম্যাপের জমানো ছবি"), 15, QFont::DemiBold, theme.palette.ink, this);
    framework::setKey(title, QStringLiteral("map-storage-heading"));
    column->addWidget(title);
    column->addSpacing(4);
    auto* note = cardLabel(QStringLiteral("একবার দেখা এলাকার ম্যাপ ফোনে/কম্পিউটারে জমা থাকে, তাই "
                                          "আবার খুললে দ্রুত আসে আর ইন্টারনেট কম লাগে।"),
                           13, QFont::Normal, theme.palette.ink, this);
    framework::setKey(note, QStringLiteral("map-storage-note"));
    column->addWidget(note);
    column->addSpacing(10);
    clearButton_ = new QPushButton(QStringLiteral("জমানো ম্যাপ মুছুন"), this);
    framework::setKey(clearButton_, QStringLiteral("map-storage-clear"));
    clearButton_->setCursor(Qt::PointingHandCursor);
    clearButton_->setIcon(namedFontIcon("cleaning_services", theme.palette.ink, 18));
    clearButton_->setIconSize(QSize(18, 18));
    connect(clearButton_, &QPushButton::clicked, this, [this] { clearNow(); });
    column->addWidget(clearButton_, 0, Qt::AlignLeft);
}

SavedMapImagesCard::~SavedMapImagesCard() {
    *alive_ = false;
}

// One clearing at a time: clearing_ turns away a second call even if it doesn't come through the
// disabled button.
void SavedMapImagesCard::clearNow() {
    if (clearing_) return;
    clearing_ = true;
    clearButton_->setEnabled(false);
    std::weak_ptr<bool> alive = alive_;
    // The error is swallowed before whenComplete, so a failed clearing enables the button just as
    // a finished one does. The weak pointer expires once the card's alive_ member is destroyed.
    env_.clear(this).catchError([](std::exception_ptr) {}).whenComplete([this, alive] {
        if (alive.expired()) return;
        clearing_ = false;
        clearButton_->setEnabled(true);
    });
}

void SavedMapImagesCard::paintEvent(QPaintEvent*) {
    const framework::ThemeData& theme = framework::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half pixel inset puts the 1 pixel border on pixel centres: a 200 by 100 card draws from
    // 0.5 to 199.5 and from 0.5 to 99.5, so no edge is cut off.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    painter.fillPath(card, theme.palette.cardSurface);
    painter.setPen(QPen(theme.palette.border, 1));
    painter.drawPath(card);
}

void installSavedMapImagesCard() {
    SettingsPageSlots& pageSlots = settingsPageSlots();
    // A factory set earlier stays in place. The card is made without a parent, so whoever calls
    // the factory has to take it over.
    if (!pageSlots.mapCacheCard) pageSlots.mapCacheCard = [] { return new SavedMapImagesCard(); };
}

}  // namespace quillmark
