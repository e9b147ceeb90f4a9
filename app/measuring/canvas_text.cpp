/*
 * Makes the canvas font and measures text widths in it at the reference size. The overloads all
 * end in the one taking a QFont, which keeps a process-wide cache under a mutex; measureTextWidth
 * goes past that cache.
 */
#include "measuring/canvas_text.h"

#include <QFontMetricsF>
#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace quillmark::measuring {

QFont canvasFont(int weight) {
    QFont font(QString::fromLatin1(kCanvasFontFamily));
    font.setPixelSize(static_cast<int>(kCanvasTextReferencePixels));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    return font;
}

double textWidthPerSize(const QFont& font, const QString& text) {
    static std::mutex guard;
    static std::unordered_map<std::string, double> cache;
    // The key names the fallback families too: QFont::key names only the first.
    const std::string key = (font.families().join(u',') + u'|' + font.key() + u'|' + text)
                                .toStdString();
    {
        std::lock_guard lock(guard);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
    }
    // Measured without the lock, so two threads may both measure a new text; they store the same
    // value.
    const double value = QFontMetricsF(font).horizontalAdvance(text) / kCanvasTextReferencePixels;
    std::lock_guard lock(guard);
    // Emptied whole before the insert, so the map never holds more than 4001 entries.
    if (cache.size() > 4000) cache.clear();
    cache[key] = value;
    return value;
}

double textWidthPerSize(const QString& text, int weight) {
    return textWidthPerSize(canvasFont(weight), text);
}

double textWidthPerSize(const std::string& text, int weight) {
    return textWidthPerSize(QString::fromStdString(text), weight);
}

double measureTextWidth(const std::string& text, double size) {
    // An advance of 250 at the reference 100 gives 2.5, and 30 at size 12.
    return QFontMetricsF(canvasFont(400)).horizontalAdvance(QString::fromStdString(text)) /
           kCanvasTextReferencePixels * size;
}

}  // namespace quillmark::measuring
