#pragma once
// Texts painted as glyph outlines (a halo, a scaled label) still read as texts where something
// reads what a widget paints: a paint device that keeps the text runs it is given, instead of
// painting them, says so by its device type, and the outline painters hand it each text run
// besides the outline. Every other device is given the outline alone.
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointF>
#include <QString>

namespace quillmark::framework {

// The device type of a paint device that reads text runs (above every type Qt gives its own).
inline constexpr int kTextReadingDeviceType = 0x5158;

// Whether `painter` paints on a device that reads text runs.
inline bool paintsOnTextReader(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    return device && device->devType() == kTextReadingDeviceType;
}

// Hands a text painted as outlines, with its font and its baseline's start in the painter's
// present coordinates, to a device that reads text runs; nothing on any other device.
inline void handOutlinedText(QPainter& painter, QPointF baseline, const QFont& font,
                             const QString& text) {
    if (!paintsOnTextReader(painter)) return;
    painter.save();
    painter.setFont(font);
    painter.drawText(baseline, text);
    painter.restore();
}

}  // namespace quillmark::framework
