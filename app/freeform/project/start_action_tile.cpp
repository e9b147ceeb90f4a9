/*
 * Draws a start page choice as a custom-painted button whose height depends on how its texts wrap.
 * Measuring and painting share the same helpers: textWidth gives the room beside icon and badge,
 * elidedTextLines breaks the text, and linesHeight adds up the line spacing. heightForWidth and
 * paintEvent must keep using the same fonts, line limit and gaps, or the texts will no longer fit
 * the height the layout gave. Colours are looked up at each paint, so the tile follows the palette
 * of the place it sits in.
 */
#include "freeform/project/start_action_tile.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>

#include "shell/icons/font_icon.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/panel_palette.h"

namespace quillmark::freeform {
namespace {

constexpr int kPadding = 14;      // left and right inside the tile
constexpr int kVerticalPad = 10;  // above and below the texts
constexpr int kIconGap = 12;      // between the icon and the texts
constexpr int kLineGap = 2;       // between the title and the subtitle
constexpr int kBadgeWidth = 68;   // the badge pill, right-aligned
constexpr int kBadgeHeight = 20;

QColor whiteAt(double opacity) {
    QColor colour(Qt::white);
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

// Counts full line spacing for each line, the same step paintEvent advances by; no lines give 0.
int linesHeight(const QStringList& lines, const QFont& font) {
    return static_cast<int>(lines.size()) * QFontMetrics(font).lineSpacing();
}

}  // namespace

// Breaks the text with QTextLayout and asks for one line more than allowed, just to learn whether
// text is left over. With maxLines 2 and lines starting at 0, 10 and 20, the third line sets the
// overflow flag while lastStart stays 10; everything from character 10 on is then elided into the
// second line.
QStringList elidedTextLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    if (text.isEmpty() || maxLines <= 0) return lines;
    // A width of zero or less would leave no room to lay out a line, so at least one pixel is
    // used.
    width = std::max(1, width);
    QTextLayout layout(text, font);
    QTextOption option;
    // Prefers word boundaries but splits a word that is wider than the line, so a long unbroken
    // name cannot run out of the tile.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lastStart = 0;
    bool more = false;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // Tested before lastStart is updated, so that it still points at the last kept line.
        if (lines.size() == maxLines) {
            more = true;
            break;
        }
        lastStart = line.textStart();
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (more) {
        // The last kept line takes the rest of the text, cut to the width with an ellipsis.
        const QString rest = text.mid(lastStart).simplified();
        lines.last() = QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
    }
    return lines;
}

// The title doubles as button text and accessible name, since the tile paints its own texts and a
// screen reader could not read them otherwise. The tooltip holds the whole subtitle, which may be
// cut on the tile.
StartActionTile::StartActionTile(StartActionTileOptions options, QWidget* parent)
    : QAbstractButton(parent), options_(std::move(options)) {
    setObjectName(options_.key);
    setText(options_.title);
    setToolTip(options_.subtitle);
    setAccessibleName(options_.title);
    setAccessibleDescription(options_.subtitle);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // Narrower tiles wrap into more lines, so the layout has to ask for the height by width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (options_.handler) options_.handler();
    });
}

QColor StartActionTile::fillColour() const {
    return options_.emphasised ? QColor::fromRgba(kPanelGreen) : panelPaletteOf(this).cardSurface;
}

// The emphasised tile gets its fill colour again, so its outline does not show.
QColor StartActionTile::borderColour() const {
    return options_.emphasised ? QColor::fromRgba(kPanelGreen) : panelPaletteOf(this).cardBorder;
}

QColor StartActionTile::iconColour() const {
    return options_.emphasised ? QColor(Qt::white) : panelPaletteOf(this).icon;
}

QColor StartActionTile::titleColour() const {
    return options_.emphasised ? QColor(Qt::white) : panelPaletteOf(this).titleText;
}

QColor StartActionTile::subtitleColour() const {
    return options_.emphasised ? whiteAt(0.7) : panelPaletteOf(this).mutedText;
}

QFont StartActionTile::iconFont() const {
    return kitFont(this, kIconSize);
}

QFont StartActionTile::titleFont() const {
    return kitFont(this, 14, kitweight::extraBold);
}

QFont StartActionTile::subtitleFont() const {
    return kitFont(this, 11.5);
}

// Takes padding, icon, gap and, if there is one, the badge with 8 pixels of air from the tile's
// width. At 260 this leaves 260 - 28 - 22 - 12 = 198, or 122 with a badge. At the minimum width of
// 120 a badge would bring it to -18, hence the floor of 1.
int StartActionTile::textWidth(int tileWidth) const {
    const int badge = options_.badge.isEmpty() ? 0 : kBadgeWidth + 8;
    return std::max(1, tileWidth - 2 * kPadding - kIconSize - kIconGap - badge);
}

QStringList StartActionTile::titleLines() const {
    return elidedTextLines(options_.title, titleFont(), textWidth(width()), 2);
}

QStringList StartActionTile::subtitleLines() const {
    return elidedTextLines(options_.subtitle, subtitleFont(), textWidth(width()), 2);
}

// Measures for the width asked about, not the current one, because layouts try widths before
// resizing. Title lines of 20 and a subtitle line of 16 give 20 + 2 + 16 + 20 = 58 for a one-line
// title and 78 for a two-line one; less than 58 is raised to the minimum.
int StartActionTile::heightForWidth(int width) const {
    const int textWide = textWidth(width);
    const QFont title = titleFont();
    const QFont subtitle = subtitleFont();
    const QStringList subtitleText = elidedTextLines(options_.subtitle, subtitle, textWide, 2);
    int content = linesHeight(elidedTextLines(options_.title, title, textWide, 2), title);
    if (!subtitleText.isEmpty()) content += kLineGap + linesHeight(subtitleText, subtitle);
    return std::max(kMinimumHeight, content + 2 * kVerticalPad);
}

QSize StartActionTile::minimumSizeHint() const {
    return {120, kMinimumHeight};
}

QSize StartActionTile::sizeHint() const {
    constexpr int wide = 260;
    return {wide, heightForWidth(wide)};
}

void StartActionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, kCornerRadius, kCornerRadius);
    painter.fillPath(outline, fillColour());
    painter.setPen(QPen(borderColour(), 1));
    painter.drawPath(outline);

    painter.setFont(iconFont());
    painter.setPen(iconColour());
    // A glyph of the icon font by its name; any other sign as text in the icon font.
    paintSign(painter, options_.icon,
              QRectF(kPadding, (height() - kIconSize) / 2.0, kIconSize, kIconSize), iconColour());

    const QFont title = titleFont();
    const QFont subtitle = subtitleFont();
    const QStringList titleText = titleLines();
    const QStringList subtitleText = subtitleLines();
    const int textLeft = kPadding + kIconSize + kIconGap;
    const int textWide = textWidth(width());
    int blockHeight = linesHeight(titleText, title);
    if (!subtitleText.isEmpty()) blockHeight += kLineGap + linesHeight(subtitleText, subtitle);
    // Centres the text block vertically; a tile squeezed below its wanted height starts at the top
    // padding and overflows downwards only.
    int y = std::max(kVerticalPad, (height() - blockHeight) / 2);

    // Captures y by reference and moves it down line by line, so the subtitle starts where the
    // title ended and the order of the two calls matters.
    auto drawLines = [&](const QStringList& lines, const QFont& font, const QColor& colour) {
        painter.setFont(font);
        painter.setPen(colour);
        const int step = QFontMetrics(font).lineSpacing();
        for (const QString& line : lines) {
            painter.drawText(QRect(textLeft, y, textWide, step), Qt::AlignLeft | Qt::AlignVCenter,
                             line);
            y += step;
        }
    };
    drawLines(titleText, title, titleColour());
    y += kLineGap;
    drawLines(subtitleText, subtitle, subtitleColour());

    if (!options_.badge.isEmpty()) {
        // In a tile 260 wide the pill starts at 178, while the texts end at 48 + 122 = 170, which
        // is the 8 pixels textWidth kept free.
        const QRect badgeBox(width() - kPadding - kBadgeWidth, 8, kBadgeWidth, kBadgeHeight);
        QPainterPath pill;
        pill.addRoundedRect(badgeBox, kBadgeHeight / 2.0, kBadgeHeight / 2.0);
        painter.fillPath(pill, QColor::fromRgba(kPanelGold));
        painter.setFont(kitFont(this, 11, kitweight::bold));
        painter.setPen(QColor::fromRgba(kPanelGreen));
        painter.drawText(badgeBox, Qt::AlignCenter, options_.badge);
    }
}

}  // namespace quillmark::freeform
