/*
 * Styles a plain label as a rounded tag; the fixed size policy keeps a layout from stretching it
 * beyond the size its text asks for.
 */
#include "freeform/panel/panel_badge.h"

#include "freeform/panel/panel_style.h"

namespace quillmark::freeform {

PanelBadge::PanelBadge(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; font-weight: bold; "
                                 "border-radius: 9px; padding: 2px 8px; }")
                      .arg(panel_style::darkGreen().name(), panel_style::lightGreenTint().name()));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

}  // namespace quillmark::freeform
