#pragma once
// Anchored popup menus: a short list of choices next to the control that opened it.

#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

#include "framework/future.h"

class QWidget;

namespace quillmark::framework {

struct MenuEntry {
    QString value;  // answered when chosen
    QString label;
    QString key;  // key of the entry's control
    bool enabled = true;
};

struct AnchoredMenuOptions {
    QString key;  // key of the menu surface
    int minWidth = 112;
    int maxWidth = 280;
    bool useRootNavigator = false;
};

// Where a menu of `menu` size goes for an anchor rectangle inside `area`: below the anchor's
// left edge, above it when there is no room below, kept `margin` inside the area.
QRect placeMenu(const QRect& anchor, const QSize& menu, const QRect& area, int margin = 8);

// Shows the menu anchored at `anchor` (a widget on the navigator's page); answers the chosen
// entry's value, or nothing when dismissed. Fails (logic_error) without a navigator.
Future<std::optional<QString>> showAnchoredMenu(
    QWidget* anchor, std::vector<MenuEntry> entries,
    AnchoredMenuOptions options = AnchoredMenuOptions());

}  // namespace quillmark::framework
