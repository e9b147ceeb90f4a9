/*
 * Draws the logo tile and its glows with free painting functions and combines the tile with text
 * labels in BrandLockup. paintBrandTile() takes its image from brandLogoPixmap() and falls back to
 * a drawn stroke when that is null. The glows are separate, for a surface underneath to paint
 * first, and come from a blurred alpha mask tinted with the brand green. BrandLockup builds its
 * children once, then recolours the text through applyColours() whenever its palette, parent or
 * visibility may have changed the theme it sees.
 */
#include "shell/frame/brand_lockup.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/theme.h"
#include "shell/frame/app_logo.h"

namespace quillmark {

namespace {

const QColor kBrandGreen(0x16, 0xA3, 0x4A);
const QColor kTileGreen(0x06, 0x2A, 0x1E);

QColor withAlpha(QColor colour, double opacity) {
    // Replaces the alpha the colour had rather than multiplying it; the argument is a copy, so the
    // shared constants stay opaque.
    colour.setAlphaF(float(opacity));
    return colour;
}

// The wordmark set on a line 1.05 times its size: the font's ascent and descent shrink in
// proportion to that line and the word stands on the shrunken baseline, so the lockup is no
// taller than its type.
class WordmarkLabel : public QLabel {
  public:
    WordmarkLabel(const QString& text, double lineHeight, QWidget* parent)
        : QLabel(text, parent), lineHeight_(lineHeight) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    void setInk(const QColor& ink) {
        ink_ = ink;
        update();
    }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        // The height comes from font().pixelSize(), which is -1 for a font sized in points, so
        // this label needs a font set with setPixelSize().
        return {int(std::ceil(metrics.horizontalAdvance(text()))), lineHeightPixels()};
    }
    // A minimum width of 0 lets a layout squeeze the label below the width of its word instead of
    // forcing the window wider.
    QSize minimumSizeHint() const override { return {0, lineHeightPixels()}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(ink_);
        const QFontMetricsF metrics(font());
        const double line = lineHeight_ * font().pixelSize();
        // For a 20-pixel font the line is 21; with an ascent of 24 and a height of 30 the baseline
        // falls at 24 * 21 / 30 = 16.8. A font reporting no height keeps its plain ascent, which
        // avoids dividing by zero.
        const double baseline =
            metrics.height() > 0 ? metrics.ascent() * line / metrics.height() : metrics.ascent();
        painter.drawText(QPointF(0, baseline), text());
    }

  private:
    int lineHeightPixels() const { return int(std::ceil(lineHeight_ * font().pixelSize())); }

    double lineHeight_;
    QColor ink_ = Qt::white;
};

}  // namespace

QPixmap brandLogoPixmap(double devicePixelRatio) {
    if (auto cached = cachedAppLogo(devicePixelRatio)) return *cached;
    // Loaded once, on the first call that finds no cached logo. A failed load leaves a null pixmap
    // that later calls return too, so callers must check for null.
    static const QPixmap fromFile(assetFilePath(QString::fromLatin1(kAppLogoAsset)));
    return fromFile;
}

BrandLogoTile::BrandLogoTile(double size, bool onDark, QWidget* parent)
    : QWidget(parent), size_(size), onDark_(onDark) {
    // The widget rounds up to whole pixels, 38.5 becoming 39, while size_ keeps the fraction for
    // painting.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
}

QSize BrandLogoTile::sizeHint() const {
    const int side = int(std::ceil(size_));
    return {side, side};
}

namespace {

// One pass of a box blur of `radius` along the rows (or, transposed, the columns) of an alpha
// image.
void boxBlurPass(QImage& image, int radius, bool vertical) {
    const int width = image.width();
    const int height = image.height();
    const int lines = vertical ? width : height;
    const int length = vertical ? height : width;
    // Each line is copied before it is overwritten, because later windows would otherwise average
    // pixels that are already blurred.
    std::vector<int> source(static_cast<size_t>(length));
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i) {
            source[size_t(i)] =
                vertical ? image.constScanLine(i)[line] : image.constScanLine(line)[i];
        }
        int sum = 0;
        // Fills the window centred on pixel 0. Indexes beyond either end repeat the edge pixel, so
        // the window always holds 2 * radius + 1 samples.
        for (int i = -radius; i <= radius; ++i) sum += source[size_t(std::clamp(i, 0, length - 1))];
        for (int i = 0; i < length; ++i) {
            const int value = sum / (2 * radius + 1);
            if (vertical) {
                image.scanLine(i)[line] = uchar(value);
            } else {
                image.scanLine(line)[i] = uchar(value);
            }
            // Slides the window by one pixel, so the cost per pixel does not grow with the radius.
            // With radius 2 at pixel 5, samples 3 to 7 become 4 to 8: sample 8 is added and sample
            // 3 removed.
            sum += source[size_t(std::min(i + radius + 1, length - 1))] -
                   source[size_t(std::max(i - radius, 0))];
        }
    }
}

// The tile's rounded shape blurred as a shadow of `blur` is (its standard deviation a little over
// half the blur), as an alpha mask with room for the blur around the tile.
QImage blurredTileMask(double side, double blur, int* pad) {
    // A blur of 8 gives a deviation of about 5.12 and a pad of 16, so a 40-pixel tile gets a mask
    // 72 pixels square.
    const double sigma = blur * 0.57735 + 0.5;
    *pad = int(std::ceil(3 * sigma));
    const int extent = int(std::ceil(side)) + 2 * *pad;
    QImage mask(extent, extent, QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The inner scope ends the painter before the blur passes read and write the mask's pixels
        // directly.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(*pad, *pad, side, side), 0.3 * side, 0.3 * side);
    }
    // Three box passes each way come close to a Gaussian of that deviation.
    const int radius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    // Each pass spreads the shape by one radius. For a blur of 8 the radius is 5, so three passes
    // reach 15 pixels and stay within the pad of 16.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(mask, radius, false);
        boxBlurPass(mask, radius, true);
    }
    return mask;
}

void paintOneGlow(QPainter& painter, const QRectF& tile, double blur, double opacity) {
    int pad = 0;
    // Only the width is passed on, so the tile has to be square. The mask is computed anew on each
    // call, which makes the glows costly to repaint often.
    const QImage mask = blurredTileMask(tile.width(), blur, &pad);
    QImage glow(mask.size(), QImage::Format_ARGB32_Premultiplied);
    glow.fill(withAlpha(kBrandGreen, opacity));
    {
        QPainter tint(&glow);
        // DestinationIn keeps the flat green fill only in proportion to the mask's alpha, which
        // turns the blurred shape into a tinted glow.
        tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        tint.drawImage(0, 0, mask);
    }
    // Moving back by the pad puts the blurred shape under the tile: with a pad of 16, a tile at x
    // = 100 has its glow drawn from 84.
    painter.drawImage(QPointF(tile.left() - pad, tile.top() - pad), glow);
}

}  // namespace

void paintBrandTileShadows(QPainter& painter, const QRectF& tile, bool onDark) {
    painter.save();
    // The wide, faint glow goes down first and the tight one over it. Both are filled under the
    // tile as well, so the tile must be painted afterwards to cover them.
    paintOneGlow(painter, tile, 26, onDark ? 0.10 : 0.03);
    paintOneGlow(painter, tile, 8, onDark ? 0.20 : 0.08);
    painter.restore();
}

void paintBrandTile(QPainter& painter, const QRectF& tile, bool onDark, double devicePixelRatio) {
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const double size = tile.width();
    const double radius = 0.3 * size;
    painter.setPen(QPen(withAlpha(kBrandGreen, onDark ? 0.30 : 0.14), 1));
    painter.setBrush(kTileGreen);
    painter.drawRoundedRect(tile, radius, radius);

    const QPixmap logo = brandLogoPixmap(devicePixelRatio);
    // The inset is 12 % on each side, so a 50-pixel tile leaves a 38-pixel square for the logo.
    const QRectF inner = tile.adjusted(size * 0.12, size * 0.12, -size * 0.12, -size * 0.12);
    if (!logo.isNull()) {
        // The whole logo fits inside the tile, its proportions kept.
        QSizeF fitted = QSizeF(logo.size()).scaled(inner.size(), Qt::KeepAspectRatio);
        // Only the ratio of the pixmap's size matters here: a 200 by 100 logo in a 38-pixel square
        // becomes 38 by 19 and is then centred.
        QRectF target(QPointF(), fitted);
        target.moveCenter(inner.center());
        painter.drawPixmap(target, logo, QRectF(logo.rect()));
        painter.restore();
        return;
    }
    // Without the asset, a quill-like stroke in the brand green keeps the tile recognisable.
    QPainterPath quill;
    quill.moveTo(inner.left() + inner.width() * 0.2, inner.bottom() - inner.height() * 0.1);
    quill.cubicTo(inner.left() + inner.width() * 0.35, inner.top() + inner.height() * 0.45,
                  inner.left() + inner.width() * 0.6, inner.top() + inner.height() * 0.15,
                  inner.right() - inner.width() * 0.05, inner.top() + inner.height() * 0.05);
    // The stroke scales with the tile but not below 1.5 pixels: 3.5 at a size of 50, and 1.5 at
    // 20, where 7 % would be 1.4.
    painter.setPen(QPen(kBrandGreen, std::max(1.5, size * 0.07), Qt::SolidLine, Qt::RoundCap));
    // The tile's fill brush is still set, and drawPath() would use it to fill the area enclosed by
    // the open curve.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(quill);
    painter.restore();
}

void BrandLogoTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Half a pixel of inset keeps the 1-pixel border, which is centred on the rectangle's edge,
    // wholly inside the widget.
    paintBrandTile(painter, QRectF(0.5, 0.5, size_ - 1, size_ - 1), onDark_, devicePixelRatioF());
}

BrandLockup::BrandLockup(double logoSize, double wordmarkSize, bool withTagline, bool onDark,
                         QWidget* parent)
    : QWidget(parent), logoSize_(logoSize), wordmarkSize_(wordmarkSize), onDark_(onDark) {
    setObjectName(QStringLiteral("brand-lockup"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(std::lround(0.26 * logoSize)));
    tile_ = new BrandLogoTile(logoSize, onDark, this);
    tile_->setObjectName(QStringLiteral("brand-logo-tile"));
    row->addWidget(tile_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The word (and its tagline) stand in the middle of the tile's height.
    column->addStretch(1);
    // Has to be a WordmarkLabel although the member is a plain QLabel pointer, since
    // applyColours() casts it back without a check.
    wordmark_ = new WordmarkLabel(QString::fromLatin1(kWordmark), 1.05, this);
    wordmark_->setObjectName(QStringLiteral("brand-wordmark"));
    QFont mark(QStringLiteral("SolaimanLipi"));
    mark.setPixelSize(int(std::lround(wordmarkSize)));
    mark.setWeight(QFont::ExtraBold);
    mark.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    wordmark_->setFont(mark);
    wordmark_->setMinimumWidth(0);
    column->addWidget(wordmark_);
    if (withTagline) {
        tagline_ = new QLabel(QString::fromUtf8(kTagline), this);
        tagline_->setObjectName(QStringLiteral("brand-tagline"));
        QFont font(QStringLiteral("SolaimanLipi"));
        font.setPixelSize(11);
        font.setWeight(QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
        tagline_->setFont(font);
        column->addWidget(tagline_);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
    // Maximum makes the size hint the widest the lockup gets, so spare room in a parent layout
    // goes elsewhere.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Comes last because it needs the wordmark, and the tagline if there is one, to exist.
    applyColours();
}

QColor BrandLockup::wordmarkColour() const {
    if (onDark_) return Qt::white;
    return framework::themeOf(this).primary;
}

void BrandLockup::applyColours() {
    static_cast<WordmarkLabel*>(wordmark_)->setInk(wordmarkColour());
    if (tagline_) {
        const QColor tag = onDark_ ? withAlpha(Qt::white, 0.72) : QColor(0x64, 0x74, 0x8B);
        // The name carries the alpha first, as #AARRGGBB: white at 0.72 becomes #b8ffffff.
        tagline_->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(tag.name(QColor::HexArgb)));
    }
}

void BrandLockup::changeEvent(QEvent* event) {
    // A new parent can bring another theme, and with it another primary colour for the wordmark.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        applyColours();
    }
    QWidget::changeEvent(event);
}

void BrandLockup::showEvent(QShowEvent* event) {
    // Picks up a theme that came into force between construction and showing; repeating it only
    // sets the same colours again.
    applyColours();
    QWidget::showEvent(event);
}

}  // namespace quillmark
