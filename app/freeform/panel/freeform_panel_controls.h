#pragma once
// The small stateless controls the Freeform side panels and sheets are built from: section
// cards, captions and hints, single-choice chips, colour swatches, switch tiles, round icon
// buttons, lock buttons and chip tabs. Each is built from the values it is given and reports the
// user's action through its callback; none keeps state of its own.

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quillmark::freeform::panels {

// The colours of the family that the Freeform panel kit has no name for; the others are the
// kit's palette (freeform/panel/panel_kit.h).
inline const QColor kPanelGrey{0xF4, 0xF6, 0xF2};
inline const QColor kAmber{0xB4, 0x53, 0x09};
inline const QColor kAmberTint{0xFF, 0xF7, 0xE6};
inline const QColor kViolet{0x4F, 0x46, 0xE5};

// The swatch palette, in order.
const std::vector<std::string>& swatchPalette();

// White card (radius 16) with a title, an optional subtitle and the children below, and 10 free
// below the card.
QWidget* panelSection(const QString& title, const QString& subtitle,
                      const std::vector<QWidget*>& children, QWidget* parent = nullptr);
// A bold slate line naming a group of controls.
QWidget* panelCaption(const QString& text, QWidget* parent = nullptr);
// Muted hint text.
QWidget* panelHint(const QString& text, QWidget* parent = nullptr);

// One chip per (value, label), keyed prefix + "-" + value; the chip whose value equals
// `selected` is marked (property "selected"). A tap reports the chip's value, the selected one
// included.
QWidget* choiceChipGroup(const QString& keyPrefix, const QString& selected,
                         const std::vector<std::pair<QString, QString>>& options,
                         std::function<void(const QString&)> onChange, QWidget* parent = nullptr);

// One 28-pixel swatch per palette colour, keyed prefix + "-" + colour; the swatch equal to
// `selected` in lower case is marked (property "selected"). A tap reports the swatch's text.
QWidget* colourSwatchRow(const QString& keyPrefix, const QString& selected,
                         std::function<void(const QString&)> onChange, QWidget* parent = nullptr);

// A title (and optional subtitle) with a switch, keyed "switch-" + id; a tap anywhere reports
// the opposite of `value`.
QWidget* settingSwitchTile(const QString& id, const QString& title, const QString& subtitle,
                           bool value, std::function<void(bool)> onChange,
                           QWidget* parent = nullptr);

// An icon in a grey circle (the minus and plus beside sliders).
QWidget* roundIconButton(const QString& icon, std::function<void()> onTap,
                         QWidget* parent = nullptr);

// A full-width button with a closed or open lock; amber while locked.
QWidget* lockToggleButton(const QString& label, bool locked, std::function<void()> onPress,
                          QWidget* parent = nullptr);

// A pill tab; accent fill when selected.
QWidget* chipTab(const QString& label, bool selected, std::function<void()> onTap,
                 QWidget* parent = nullptr);

}  // namespace quillmark::freeform::panels
