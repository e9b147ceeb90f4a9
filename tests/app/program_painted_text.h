#pragma once
// The texts a widget paints, as its paint event draws them: the widget is rendered onto a paint
// device that keeps every text run with its font and the painter's transform, so that a test
// reads how large each text stands on the screen, which way up it is and where its box lies.
#include <QAbstractButton>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextItem>
#include <QTransform>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "framework/outline_text.h"

namespace quillmark::program_test {

struct PaintedText {
    QString text;
    // The font's pixel size times the painter's scale: the text's height on the screen.
    double pixelSize = 0;
    // The direction of the text's baseline on the screen, in degrees from the x axis (−180, 180].
    double angle = 0;
    // The box of the text's ink on the screen.
    QPolygonF box;
    // The height its glyphs' ink stands on the screen.
    double inkHeight = 0;
    // The start of its baseline on the screen.
    QPointF baseline;
    // The font's weight (QFont::Weight: 400 regular, 700 bold).
    int weight = 0;

    bool upsideDown() const { return std::abs(angle) > 90.5; }
};

class TextRecordingEngine : public QPaintEngine {
  public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
        const QString text = item.text();
        if (text.trimmed().isEmpty()) return;
        const QFont font = item.font();
        const QFontMetricsF metrics(font);
        // A font given in points stands at the device's 96 dots per inch.
        const double fontPixels = font.pixelSize() > 0    ? font.pixelSize()
                                  : font.pointSizeF() > 0 ? font.pointSizeF() * 96.0 / 72.0
                                                          : metrics.height();
        const QLineF unit = transform_.map(QLineF(origin, origin + QPointF(1, 0)));
        const QLineF up = transform_.map(QLineF(origin, origin + QPointF(0, 1)));
        PaintedText painted;
        painted.text = text;
        painted.pixelSize = fontPixels * up.length();
        painted.angle = -unit.angle();
        if (painted.angle <= -180) painted.angle += 360;
        QPainterPath ink;
        ink.addText(origin, font, text);
        painted.box = transform_.map(QPolygonF(ink.boundingRect()));
        painted.inkHeight = ink.boundingRect().height() * up.length();
        painted.baseline = transform_.map(origin);
        painted.weight = font.weight();
        texts.push_back(painted);
    }

    std::vector<PaintedText> texts;

  private:
    QTransform transform_;
};

class TextRecordingDevice : public QPaintDevice {
  public:
    explicit TextRecordingDevice(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    // Texts painted as outlines are handed to it as text runs too.
    int devType() const override { return framework::kTextReadingDeviceType; }
    std::vector<PaintedText>& texts() { return engine_.texts; }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmWidthMM:
                return size_.width() * 254 / 960;
            case PdmHeightMM:
                return size_.height() * 254 / 960;
            case PdmNumColors:
                return 0x7fffffff;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return 0;
        }
    }

  private:
    QSize size_;
    mutable TextRecordingEngine engine_;
};

// Every text `widget` and its children paint (with `flags` that leave out DrawChildren: the
// widget alone), each once for each time it is drawn (a text with a halo is drawn several times
// over; only the last, the text itself, is kept per place).
inline std::vector<PaintedText> paintedTexts(QWidget* widget,
                                             QWidget::RenderFlags flags = QWidget::DrawChildren) {
    TextRecordingDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(), flags);
    std::vector<PaintedText> kept;
    for (const PaintedText& text : device.texts()) {
        // A halo is the same run shifted by a pixel or so: the later run takes its place.
        bool merged = false;
        for (PaintedText& earlier : kept) {
            if (earlier.text == text.text &&
                QLineF(earlier.box.boundingRect().center(), text.box.boundingRect().center())
                        .length() < 2.5) {
                earlier = text;
                merged = true;
                break;
            }
        }
        if (!merged) kept.push_back(text);
    }
    return kept;
}

// What of a button's label the user cannot read, empty when all of it shows: every text run the
// button paints must lie inside it and show its ink there (a run that a clip cuts away paints
// nothing), and the runs together must spell the whole label.
inline QString unseenButtonLabel(QAbstractButton* button) {
    const QString label = button->text();
    const std::vector<PaintedText> runs = paintedTexts(button, QWidget::RenderFlags());
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = shot.devicePixelRatio();
    QString spelled;
    for (const PaintedText& run : runs) {
        spelled += run.text;
        const QRectF box = run.box.boundingRect();
        if (!QRectF(button->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(box)) {
            return QStringLiteral("\"%1\" stands outside the button").arg(run.text);
        }
        // The middle third of the run's height, where its own ink lies and not a neighbour's:
        // pixels far from the band's most common colour, its ground.
        const int top = static_cast<int>((box.top() + box.height() / 3) * ratio);
        const int bottom = static_cast<int>((box.bottom() - box.height() / 3) * ratio);
        const int left = std::max(0, static_cast<int>(box.left() * ratio));
        const int right = std::min(shot.width() - 1, static_cast<int>(box.right() * ratio));
        std::map<QRgb, int> counts;
        for (int y = std::max(0, top); y <= std::min(shot.height() - 1, bottom); ++y) {
            for (int x = left; x <= right; ++x) ++counts[shot.pixel(x, y)];
        }
        QRgb ground = 0;
        int most = -1;
        for (const auto& [rgb, n] : counts) {
            if (n > most) most = n, ground = rgb;
        }
        int seen = 0;
        for (const auto& [rgb, n] : counts) {
            if (std::abs(qRed(rgb) - qRed(ground)) + std::abs(qGreen(rgb) - qGreen(ground)) +
                    std::abs(qBlue(rgb) - qBlue(ground)) >
                150)
                seen += n;
        }
        // Punctuation alone may leave too little ink in the band to tell.
        const bool lettered = std::any_of(run.text.begin(), run.text.end(),
                                          [](QChar c) { return c.isLetterOrNumber(); });
        if (!lettered) continue;
        if (seen < 4) return QStringLiteral("\"%1\" is painted out of sight").arg(run.text);
    }
    QString whole = label;
    whole.remove(QLatin1Char(' '));
    spelled.remove(QLatin1Char(' '));
    if (spelled != whole) {
        return QStringLiteral("painted \"%1\" of \"%2\"").arg(spelled, label);
    }
    return {};
}

// Whether two painted boxes overlap by more than a sliver (a pixel of antialiasing).
inline bool boxesOverlap(const PaintedText& a, const PaintedText& b) {
    const QRectF both = a.box.intersected(b.box).boundingRect();
    return both.width() > 1.5 && both.height() > 1.5;
}

}  // namespace quillmark::program_test
