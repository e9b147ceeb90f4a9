/*
 * Lays each text out once per style at the reference size, keeps outline and advance in a
 * process-wide map, and scales from there. Measuring goes through the same map as drawing, so a
 * width and the outline it belongs to come from one layout.
 */
#include "export/drawing/text_runs.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>
#include <unordered_map>

namespace quillmark::drawing_export {

namespace {

constexpr std::size_t kRunCacheLimit = 900;

QFont referenceFont(bool bold, bool italic) {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(static_cast<int>(kTextRunReferenceSize));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

std::unordered_map<std::string, TextRun>& runCache() {
    static std::unordered_map<std::string, TextRun> cache;
    return cache;
}

}  // namespace

const TextRun& textRun(const std::string& text, bool bold, bool italic) {
    // The two style letters have fixed places at the front, so no text can be mistaken for another
    // style: bold upright "A" is "buA".
    std::string key;
    key.reserve(text.size() + 2);
    key += bold ? 'b' : 'r';
    key += italic ? 'i' : 'u';
    key += text;
    auto& cache = runCache();
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    const QFont font = referenceFont(bold, italic);
    const QString q = QString::fromStdString(text);
    TextRun run;
    run.outline.addText(QPointF(0, 0), font, q);
    run.advance = QFontMetricsF(font).horizontalAdvance(q);
    // Emptying the map ends the life of every run handed out before, so a returned reference must
    // not be kept across a call for another text.
    if (cache.size() > kRunCacheLimit) cache.clear();
    return cache.emplace(std::move(key), std::move(run)).first->second;
}

double pdTextAdvance(const std::string& text, bool bold, bool italic, double size) {
    // Written as a negation so that a NaN size gives 0 too.
    if (text.empty() || !(size > 0)) return 0;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Fonts need the GUI application; without one (command-line work) an average advance
        // per character keeps layouts usable instead of failing.
        const double perCharacter = bold ? 0.6 : 0.55;
        return static_cast<double>(QString::fromStdString(text).size()) * perCharacter * size;
    }
    // An advance of 250 at the reference size becomes 30 at size 12.
    return textRun(text, bold, italic).advance * size / kTextRunReferenceSize;
}

std::size_t textRunCacheSize() {
    return runCache().size();
}

}  // namespace quillmark::drawing_export
