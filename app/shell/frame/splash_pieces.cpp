/*
 * Paints the splash's parts by hand with QPainter and keeps the backdrop's blobs in step with the
 * theme and the window size. The logo, chip and blob draw themselves from values set when they are
 * built, while the progress bar asks its owner for the current value at every paint. The backdrop
 * creates its blobs once from a fixed table; afterwards it only shows, hides and moves them.
 * Showing it or changing its palette reads the theme again, and a resize just places the blobs
 * anew.
 */
#include "shell/frame/splash_pieces.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <optional>

#include "framework/theme.h"
#include "shell/frame/brand_lockup.h"
#include "shell/settings/service_links.h"

namespace quillmark {

namespace {

// Takes the colour by value, so the shared constants stay unchanged, and clamps the opacity to the
// range that setAlphaF accepts.
QColor withAlpha(QColor colour, double opacity) {
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

const QColor kGold(0xF5, 0xC8, 0x4C);
const QColor kLightGold(0xFD, 0xE6, 0x8A);
const QColor kMint(0x6E, 0xE7, 0xB7);

// A blob's place: distances from the edges; none where the edge is not used.
struct BlobPlace {
    int diameter;
    QColor colour;
    double opacity;
    // A negative distance pushes the blob past that edge, so only part of it shows. Each place
    // needs a top or a bottom, because placeBlobs reads bottom without a check when top is absent.
    std::optional<int> left, top, right, bottom;
};

// The order matters: the backdrop creates one child per entry, and placeBlobs later pairs children
// with entries by index.
const std::array<BlobPlace, 6>& blobPlaces() {
    static const std::array<BlobPlace, 6> places{{
        {360, QColor(0x16, 0xA3, 0x4A), 0.13, -110, -140, std::nullopt, std::nullopt},
        {320, QColor(0x14, 0xB8, 0xA6), 0.10, std::nullopt, -40, -120, std::nullopt},
        {300, QColor(0xF5, 0x9E, 0x0B), 0.09, -130, 180, std::nullopt, std::nullopt},
        {320, QColor(0x3B, 0x82, 0xF6), 0.08, std::nullopt, 400, -120, std::nullopt},
        {300, QColor(0x8B, 0x5C, 0xF6), 0.06, -110, 620, std::nullopt, std::nullopt},
        {400, QColor(0x14, 0x53, 0x2D), 0.10, 30, std::nullopt, 30, -160},
    }};
    return places;
}

}  // namespace

SplashLogo::SplashLogo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splash-logo"));
    setFixedSize(230, 200);
}

void SplashLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    QRadialGradient glow(centre, 115);
    glow.setColorAt(0, withAlpha(kMint, 0.27));
    glow.setColorAt(0.55, withAlpha(kMint, 0.08));
    glow.setColorAt(1, withAlpha(kMint, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    // The glow is 230 pixels across but the box is only 200 high, so the widget cuts 15 pixels off
    // its top and bottom. The alpha there has already dropped to about 0.02, which keeps the cut
    // faint.
    painter.drawEllipse(centre, 115, 115);
    const QPixmap logo = brandLogoPixmap(devicePixelRatioF());
    if (logo.isNull()) {
        // Without the logo asset the splash shows the lockup's tile in its place, so that the
        // glow is never left empty.
        QRectF tile(0, 0, 172, 172);
        tile.moveCenter(centre);
        paintBrandTile(painter, tile, true, devicePixelRatioF());
        return;
    }
    // Fits the logo into the 172 square without distortion: a 400 × 200 pixmap becomes 172 × 86,
    // with its top left corner at (29, 57). Only the proportions of the pixel size count, so a
    // denser pixmap is drawn no larger.
    QSizeF fitted = QSizeF(logo.size()).scaled(QSizeF(172, 172), Qt::KeepAspectRatio);
    QRectF target(QPointF(), fitted);
    target.moveCenter(centre);
    painter.drawPixmap(target, logo, QRectF(logo.rect()));
}

QStringList splashChipTexts() {
    return {QStringLiteral("মাপ"), QStringLiteral("নকশা"), QStringLiteral("ভাগবণ্টন"),
            QStringLiteral("রিপোর্ট")};
}

SplashChip::SplashChip(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setObjectName(QStringLiteral("splash-chip"));
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    setFont(font);
    // The word is painted rather than held by a label, so assistive tools can learn it only from
    // this name.
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Leaves 11 pixels at each side of the word and 4 above and below: a word 40 wide and 18 high
// gives a 62 × 26 chip. The fixed size policy makes a layout keep to this size.
QSize SplashChip::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_) + 22, metrics.height() + 8};
}

void SplashChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset keeps the whole one-pixel outline inside the widget; on the bare
    // rectangle its outer half would be cut off.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withAlpha(kGold, 0.55), 1));
    painter.setBrush(withAlpha(Qt::white, 0.08));
    // Half the height gives fully round ends, 12.5 for a chip 26 high; the cap matters only for
    // pills taller than 198.
    const double radius = std::min(99.0, pill.height() / 2);
    painter.drawRoundedRect(pill, radius, radius);
    painter.setPen(kLightGold);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

// Keeps no value of its own, so a repaint is enough to show a change. The owner is also the
// parent, which deletes the bar.
class SplashProgress::Bar : public QWidget {
  public:
    explicit Bar(SplashProgress* owner) : QWidget(owner), owner_(owner) {
        setObjectName(QStringLiteral("splash-progress-bar"));
        setFixedSize(kBarWidth, kBarHeight);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(Qt::white, 0.13));
        painter.drawRoundedRect(QRectF(rect()), 3, 3);
        painter.setBrush(kGold);
        painter.drawRoundedRect(QRectF(0, 0, fillWidthFor(owner_->value()), kBarHeight), 3, 3);
    }

  private:
    SplashProgress* owner_;
};

SplashProgress::SplashProgress(double value, QWidget* parent)
    : QWidget(parent), value_(std::clamp(value, 0.0, 1.0)) {
    setObjectName(QStringLiteral("splash-progress"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    bar_ = new Bar(this);
    column->addWidget(bar_, 0, Qt::AlignHCenter);
    host_ = new QLabel(QString::fromStdString(makerWebAddress()), this);
    host_->setObjectName(QStringLiteral("splash-host"));
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    host_->setFont(font);
    host_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,153); background: transparent;"));
    column->addWidget(host_, 0, Qt::AlignHCenter);
}

void SplashProgress::setValue(double value) {
    value = std::clamp(value, 0.0, 1.0);
    // Compares after clamping, so passing 1.5 to a bar already at 1 causes no repaint.
    if (value == value_) return;
    value_ = value;
    bar_->update();
}

// Maps 0..1 onto the last three quarters of the bar: 0 gives 30 pixels, 0.5 gives 75 and 1 gives
// the full 120.
double SplashProgress::fillWidthFor(double value) {
    return (std::clamp(value, 0.0, 1.0) * 0.75 + 0.25) * kBarWidth;
}

SplashBlob::SplashBlob(int diameter, QColor colour, double opacity, QWidget* parent)
    : QWidget(parent), diameter_(diameter), colour_(colour), opacity_(opacity) {
    setObjectName(QStringLiteral("splash-blob"));
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SplashBlob::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Uses the diameter, not the widget's width, so a blob widened by placeBlobs still paints a
    // true circle in its middle.
    const double radius = diameter_ / 2.0;
    QRadialGradient fill(centre, radius);
    fill.setColorAt(0, withAlpha(colour_, opacity_));
    fill.setColorAt(1, withAlpha(colour_, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);
}

SplashBackdrop::SplashBackdrop(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splash-backdrop"));
    for (const BlobPlace& place : blobPlaces()) {
        new SplashBlob(place.diameter, place.colour, place.opacity, this);
    }
    followTheme();
}

QList<SplashBlob*> SplashBackdrop::blobs() const {
    QList<SplashBlob*> shown;
    for (SplashBlob* blob : findChildren<SplashBlob*>(Qt::FindDirectChildrenOnly)) {
        // Tests isHidden rather than isVisible, so the blobs count as shown even before the window
        // itself is on screen.
        if (!blob->isHidden()) shown.append(blob);
    }
    return shown;
}

void SplashBackdrop::followTheme() {
    dark_ = framework::themeOf(this).brightness == framework::Brightness::dark;
    for (SplashBlob* blob : findChildren<SplashBlob*>(Qt::FindDirectChildrenOnly)) {
        blob->setVisible(!dark_);
    }
    placeBlobs();
    update();
}

void SplashBackdrop::placeBlobs() {
    const auto blobsInOrder = findChildren<SplashBlob*>(Qt::FindDirectChildrenOnly);
    const auto& places = blobPlaces();
    for (qsizetype i = 0; i < blobsInOrder.size() && i < qsizetype(places.size()); ++i) {
        const BlobPlace& p = places[size_t(i)];
        SplashBlob* blob = blobsInOrder[i];
        int width = p.diameter;
        int x = 0;
        if (p.left && p.right) {
            // Held by both sides: it stretches between them (the wide blob at the bottom).
            x = *p.left;
            // In a window 600 wide the bottom blob gets 600 - 30 - 30 = 540; at 400 wide the 340
            // left is too little, so it keeps its diameter of 400.
            width = std::max(p.diameter, this->width() - *p.left - *p.right);
        } else if (p.left) {
            x = *p.left;
        } else if (p.right) {
            // With -120 from the right, a 320 blob in a window 400 wide starts at 200 and ends at
            // 520, 120 past the edge.
            x = this->width() - *p.right - p.diameter;
        }
        // Top wins when both are set. Measured from the bottom, -160 in a window 800 high puts the
        // 400 blob at 560.
        const int y = p.top ? *p.top : this->height() - *p.bottom - p.diameter;
        blob->setFixedSize(width, p.diameter);
        blob->move(x, y);
    }
}

void SplashBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (dark_) {
        painter.fillRect(rect(), QColor(0x0B, 0x12, 0x10));
        return;
    }
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor(0xF4, 0xF8, 0xF6));
    fill.setColorAt(1, QColor(0xE6, 0xEE, 0xEA));
    painter.fillRect(rect(), fill);
}

// Blobs tied to the right or bottom edge depend on the current size, so they must be placed again
// here.
void SplashBackdrop::resizeEvent(QResizeEvent* event) {
    placeBlobs();
    QWidget::resizeEvent(event);
}

void SplashBackdrop::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) followTheme();
    QWidget::changeEvent(event);
}

void SplashBackdrop::showEvent(QShowEvent* event) {
    followTheme();
    QWidget::showEvent(event);
}

}  // namespace quillmark
