/*
 * Draws a round-cornered button that switches between light and dark, and keeps no mode of its
 * own. A press writes the opposite of the theme in force to the appearance store; the button's
 * look changes only once the theme itself does. That change arrives through the theme host's
 * listener or a palette change, and both lead to refresh, which updates the tooltip and repaints.
 * Moving the button to another parent renews the listener, as the host may differ there.
 */
#include "shell/frame/appearance_toggle.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/frame/app_style.h"
#include "shell/frame/appearance_store.h"
#include "shell/icons/font_icon.h"

namespace quillmark {

namespace {

// The outlined sun: a ring with eight rays.
void paintSun(QPainter& p, const QPointF& centre, double size) {
    // At size 24 the ring has a radius of 4.8 and the rays run from 7.68 to 10.56 from the centre,
    // leaving a gap between ring and rays.
    const double r = size * 0.2;
    p.drawEllipse(centre, r, r);
    for (int i = 0; i < 8; ++i) {
        const double angle = i * M_PI / 4;
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(centre + dir * (size * 0.32), centre + dir * (size * 0.44));
    }
}

// The outlined crescent moon.
void paintMoon(QPainter& p, const QPointF& centre, double size) {
    const double r = size * 0.36;
    QPainterPath disc;
    disc.addEllipse(centre, r, r);
    QPainterPath bite;
    // The bite is slightly smaller than the disc and shifted up and to the right, so the crescent
    // that remains is thick at the lower left.
    bite.addEllipse(centre + QPointF(r * 0.55, -r * 0.45), r * 0.85, r * 0.85);
    p.drawPath(disc.subtracted(bite));
}

}  // namespace

AppearanceToggleButton::AppearanceToggleButton(QWidget* parent) : QAbstractButton(parent) {
    framework::setKey(this, QStringLiteral("appearance-toggle"));
    setFixedSize(48, 48);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        appearanceStoreOf(this).set(showsLightModeGlyph() ? framework::ThemeMode::light
                                                          : framework::ThemeMode::dark);
    });
    // The listener and tooltip are set up here for the parent passed in; a later parent is handled
    // in event.
    follow();
    refresh();
}

AppearanceToggleButton::~AppearanceToggleButton() = default;

bool AppearanceToggleButton::showsLightModeGlyph() const {
    // The theme in force already resolves the system mode.
    return framework::themeOf(this).brightness == framework::Brightness::dark;
}

void AppearanceToggleButton::follow() {
    framework::ThemeHost* host = framework::themeHostOf(this);
    // Assigning replaces the handle of the former host. Without a host the handle is empty, and
    // only palette or parent changes refresh the button.
    themeListener_ = host ? host->listen([this] { refresh(); }) : framework::ListenerHandle();
}

void AppearanceToggleButton::refresh() {
    setToolTip(showsLightModeGlyph() ? QStringLiteral("লাইট মোড করুন")
                                     : QStringLiteral("ডার্ক মোড করুন"));
    update();
}

bool AppearanceToggleButton::event(QEvent* event) {
    // The theme above changes when the button moves in the tree.
    if (event->type() == QEvent::ParentChange) {
        follow();
        // The new host may have another brightness without announcing a change, so the tooltip and
        // glyph are renewed at once.
        refresh();
    }
    return QAbstractButton::event(event);
}

void AppearanceToggleButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) refresh();
    QAbstractButton::changeEvent(event);
}

void AppearanceToggleButton::paintEvent(QPaintEvent*) {
    const framework::AppPalette& palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of half a pixel centres the 1-pixel border on the pixel grid and keeps it inside
    // the widget: a width of 48 gives a box from 0.5 to 47.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(palette.border, 1));
    p.setBrush(palette.cardSurface);
    p.drawRoundedRect(box, 15, 15);

    QPen glyph(palette.ink, 1.8);
    glyph.setCapStyle(Qt::RoundCap);
    p.setPen(glyph);
    // Clears the card brush, which would otherwise fill the drawn sun's ring and the moon.
    p.setBrush(Qt::NoBrush);
    // The icon font's outlined glyph; the drawn sun or moon where the installed font lacks it.
    const bool light = showsLightModeGlyph();
    const ToolIcon icon{0, light ? "light_mode_outlined" : "dark_mode_outlined"};
    // A 24 by 24 square around the centre, the same size as the drawn sun and moon, so both ways
    // of painting take equal room.
    const QRectF glyphBox(box.center() - QPointF(12, 12), QSizeF(24, 24));
    if (materialIconText(icon)) {
        paintFontIcon(p, icon, glyphBox, palette.ink);
    } else if (light) {
        paintSun(p, box.center(), 24);
    } else {
        paintMoon(p, box.center(), 24);
    }
}

}  // namespace quillmark
