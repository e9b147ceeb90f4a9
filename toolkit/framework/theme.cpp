/*
 * Builds themes from two fixed palettes, applies them to a root widget and answers which theme
 * holds for a given widget. A ThemeHost registers itself on its root, pushes its palette and font
 * family into Qt, and notifies listeners when its data changes. Lookups go through the scope to
 * the nearest host and then fall back to the theme of the content being built, kept in a
 * file-level pointer. overrideTheme() gives a subtree its own host, owned by that subtree's top
 * widget.
 */
#include "framework/theme.h"
#include "framework/theme_while_building.h"

#include <QFont>
#include <QObject>
#include <QPalette>
#include <QWidget>

#include "framework/scope.h"

namespace quillmark::framework {

const char* brightnessName(Brightness brightness) {
    return brightness == Brightness::dark ? "Brightness.dark" : "Brightness.light";
}

const char* themeModeName(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::system:
            return "ThemeMode.system";
        case ThemeMode::light:
            return "ThemeMode.light";
        case ThemeMode::dark:
            return "ThemeMode.dark";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new mode is not handled.
    return "ThemeMode.system";
}

const AppPalette& AppPalette::light() {
    // The colours are given by position, so their order must match the palette type, here and in
    // dark(). The static object lets callers hold the reference.
    static const AppPalette p{QColor(0xF4, 0xF6, 0xF2), QColor(0xFF, 0xFF, 0xFF),
                              QColor(0xE9, 0xEE, 0xEA), QColor(0xDC, 0xE5, 0xDD),
                              QColor(0x17, 0x3E, 0x33), QColor(0x64, 0x76, 0x6C),
                              QColor(0x23, 0x4E, 0x43), QColor(0xA7, 0x7A, 0x3E)};
    return p;
}

const AppPalette& AppPalette::dark() {
    static const AppPalette p{QColor(0x10, 0x18, 0x16), QColor(0x1B, 0x27, 0x22),
                              QColor(0x24, 0x33, 0x2B), QColor(0x35, 0x48, 0x3D),
                              QColor(0xE3, 0xEE, 0xE5), QColor(0xAB, 0xBC, 0xB0),
                              QColor(0xC1, 0xDA, 0xCA), QColor(0xE1, 0xBD, 0x81)};
    return p;
}

const AppPalette& AppPalette::forBrightness(Brightness brightness) {
    return brightness == Brightness::dark ? dark() : light();
}

ThemeData ThemeData::fromPalette(Brightness brightness) {
    ThemeData t;
    t.brightness = brightness;
    t.palette = AppPalette::forBrightness(brightness);
    t.primary = t.palette.accentGreen;
    // The text colour has to contrast with `primary`. The dark palette's accent is a pale green
    // (C1DACA), so the near-black page background goes on it; the light palette's accent is dark
    // (234E43) and takes white.
    t.onPrimary = brightness == Brightness::dark ? t.palette.pageBackground : QColor(Qt::white);
    t.dialogBackground = t.palette.cardSurface;
    t.sheetBackground = t.palette.cardSurface;
    return t;
}

QPalette ThemeData::toQPalette() const {
    QPalette p;
    // Fills all three groups alike, so no role set here falls back to a Qt default when a window
    // loses focus or a widget is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, palette.pageBackground);
        p.setColor(group, QPalette::WindowText, palette.ink);
        p.setColor(group, QPalette::Base, palette.raisedSurface);
        p.setColor(group, QPalette::AlternateBase, palette.cardSurface);
        p.setColor(group, QPalette::Text, palette.ink);
        p.setColor(group, QPalette::Button, palette.cardSurface);
        p.setColor(group, QPalette::ButtonText, palette.ink);
        p.setColor(group, QPalette::BrightText, palette.gold);
        p.setColor(group, QPalette::Highlight, primary);
        p.setColor(group, QPalette::HighlightedText, onPrimary);
        p.setColor(group, QPalette::ToolTipBase, palette.ink);
        p.setColor(group, QPalette::ToolTipText, palette.cardSurface);
        p.setColor(group, QPalette::PlaceholderText, palette.mutedText);
        p.setColor(group, QPalette::Link, primary);
        p.setColor(group, QPalette::Light, palette.cardSurface);
        p.setColor(group, QPalette::Midlight, palette.raisedSurface);
        p.setColor(group, QPalette::Mid, palette.border);
        p.setColor(group, QPalette::Dark, palette.border);
        p.setColor(group, QPalette::Shadow, QColor(0x0F, 0x1B, 0x2D));
    }
    // Must follow the loop, which has just given the disabled group the full ink colour.
    p.setColor(QPalette::Disabled, QPalette::WindowText, palette.mutedText);
    p.setColor(QPalette::Disabled, QPalette::Text, palette.mutedText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, palette.mutedText);
    return p;
}

// The platform value counts only in system mode: a light choice on a dark desktop stays light.
Brightness resolveBrightness(ThemeMode mode, Brightness platform) {
    switch (mode) {
        case ThemeMode::light:
            return Brightness::light;
        case ThemeMode::dark:
            return Brightness::dark;
        case ThemeMode::system:
            return platform;
    }
    return Brightness::light;
}

ThemeHost::ThemeHost(QWidget* root, ThemeData data) : root_(root), data_(std::move(data)) {
    provide<ThemeHost>(root_, this);
    apply();
}

ThemeHost::~ThemeHost() {
    // Withdraws the registration only while it is still this host's, so a host provided later on
    // the same widget is not removed.
    if (root_ && Scope<ThemeHost>::maybeOf(root_) == this) provide<ThemeHost>(root_, nullptr);
}

void ThemeHost::setData(ThemeData data) {
    if (data == data_) return;
    data_ = std::move(data);
    // Applied before the notification, so listeners find the new palette and font already on the
    // root. Equal data returned earlier, which spares them needless rebuilds.
    apply();
    notifyListeners();
}

void ThemeHost::apply() {
    if (!root_) return;
    root_->setPalette(data_.toQPalette());
    // Starts from the root's current font, so size and weight stay and only the family changes.
    QFont font = root_->font();
    font.setFamily(data_.fontFamily);
    root_->setFont(font);
}

namespace {
// The theme of the content being made, if any (widgets are made on the GUI thread only).
const ThemeData* buildingTheme = nullptr;
}  // namespace

// Stores the address, not a copy, so `data` must outlive this object. Nested instances must end in
// reverse order: with B inside A, B's end brings A back, and A's end restores what was there
// before.
ThemeWhileBuilding::ThemeWhileBuilding(const ThemeData& data) : previous_(buildingTheme) {
    buildingTheme = &data;
}

ThemeWhileBuilding::~ThemeWhileBuilding() { buildingTheme = previous_; }

const ThemeData& themeOf(const QObject* widget) {
    static const ThemeData fallback = ThemeData::fromPalette(Brightness::light);
    // A host above the widget wins. The building theme serves widgets that have no parent under a
    // host yet, and the light fallback covers the rest.
    if (ThemeHost* host = themeHostOf(widget)) return host->data();
    if (buildingTheme) return *buildingTheme;
    return fallback;
}

ThemeHost* themeHostOf(const QObject* widget) {
    return Scope<ThemeHost>::maybeOf(widget);
}

namespace {
// Ties a theme host's life to its widget.
class ThemeHostHolder : public QObject {
  public:
    // As a QObject child of the owner, the holder is deleted with it and takes the host along.
    ThemeHostHolder(QWidget* owner, ThemeData data)
        : QObject(owner), host_(std::make_unique<ThemeHost>(owner, std::move(data))) {}
    ThemeHost* host() const { return host_.get(); }

  private:
    std::unique_ptr<ThemeHost> host_;
};
}  // namespace

// The returned host belongs to `subtree`: callers must not delete it, and the pointer is good only
// while that widget lives. A null subtree gives null.
ThemeHost* overrideTheme(QWidget* subtree, ThemeData data) {
    if (!subtree) return nullptr;
    auto* holder = new ThemeHostHolder(subtree, std::move(data));
    return holder->host();
}

}  // namespace quillmark::framework
