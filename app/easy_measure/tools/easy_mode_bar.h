#pragma once
// The building blocks of the floating tool mode bars of the easy measuring workspace, so that
// every tool's bar looks alike: the coloured bar, the dark info row, the action chip and the
// small pill. The texts and actions of each bar belong to the tool that builds it.

#include <QColor>
#include <QGradient>
#include <QLinearGradient>
#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace quillmark::easy {

inline constexpr int kModeBarMaxWidth = 560;

// A bar's background: `from` at its left edge to `to` at its right, whatever its size.
QLinearGradient modeBarFill(const QColor& from, const QColor& to);

// A box with corner radius 20, the gradient as its background and one shadow (offset 4 down,
// blur 20); inside, the white icon (15), 8 of space and the children; padding 12 × 6.
QWidget* modeBar(const QGradient& background, const QIcon& icon,
                 const std::vector<QWidget*>& children,
                 const QColor& shadow = QColor(0x4F, 0x46, 0xE5, 128), QWidget* parent = nullptr);

// A box with corner radius 12 on #0F172A at 94 % with a 1-pixel border; inside, the icon (14)
// in its colour, 7 of space and the children; padding 10 × 6.
QWidget* modeInfoRow(const QColor& border, const QIcon& icon, const QColor& iconColor,
                     const std::vector<QWidget*>& children, QWidget* parent = nullptr);

// A tappable box (corner radius 6, padding 9 × 5, 5 of space on its left) showing the white
// icon (14) when one is given, else the label (11, white).
QWidget* modeChip(const QString& label, std::function<void()> onTap, const QIcon& icon = QIcon(),
                  const QColor& color = QColor(255, 255, 255, 64), QWidget* parent = nullptr);

// A chip showing the icon font's glyph `glyph` (14, white) with `tip` as its tooltip: the close,
// undo and turn chips of the tool rows.
QWidget* modeGlyphChip(const char* glyph, const QString& tip, std::function<void()> onTap);

// The tooltips of the rows' common chips.
inline const QString kModeChipCloseTip = QStringLiteral("বন্ধ");
inline const QString kModeChipUndoTip = QStringLiteral("ফিরিয়ে নিন");

// The box of a chip or pill that takes the taps (inside the spacing box around it): where a
// control key belongs.
QWidget* modeChipTapTarget(QWidget* chip);

// As the chip with corner radius 7, icon 13, label 10 and padding 9 × 6.
QWidget* modePill(const QString& label, std::function<void()> onTap, const QIcon& icon = QIcon(),
                  const QColor& color = QColor(0x47, 0x55, 0x69, 179), QWidget* parent = nullptr);

}  // namespace quillmark::easy
