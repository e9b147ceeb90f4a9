/*
 * Breaks text greedily into lines by measured width and keeps the widths in one map for the whole
 * process. Text is split into paragraphs first, then into words that are joined while the line
 * still fits. The fitting tests go through the cached measurement, so growing a line word by word
 * can add an entry for each prefix tried.
 */
#include "export/drawing/pd_text_wrap.h"

#include <QFontMetricsF>
#include <QString>
#include <unordered_map>

#include "export/drawing/text_runs.h"

namespace quillmark::drawing_export {

namespace {

constexpr double kTolerance = 0.5;
constexpr std::size_t kWidthCacheLimit = 4000;

std::unordered_map<std::string, double>& widthCache() {
    static std::unordered_map<std::string, double> cache;
    return cache;
}

// Seventeen significant digits tell any two different doubles apart, so two sizes cannot share a
// key through rounding; 0.1 becomes 0.10000000000000001.
std::string sizeKey(double size) {
    // The shortest text that reads back as the same number.
    return QString::number(size, 'g', 17).toStdString();
}

// Empty parts are kept: "a  b" cut at spaces gives "a", "" and "b", so joining with spaces
// restores the doubled space. An empty text gives one empty part.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// The UTF-8 text cut into its code points (each as its own UTF-8 text).
std::vector<std::string> codePoints(const std::string& word) {
    std::vector<std::string> out;
    const QString q = QString::fromStdString(word);
    for (auto it = q.cbegin(); it != q.cend();) {
        auto next = it + 1;
        // QString holds UTF-16, where a character beyond U+FFFF takes two units; cutting between
        // them would leave two invalid halves.
        if (it->isHighSurrogate() && next != q.cend() && next->isLowSurrogate()) ++next;
        out.push_back(QString(it, static_cast<qsizetype>(next - it)).toStdString());
        it = next;
    }
    return out;
}

}  // namespace

double measureTextWidthCached(const std::string& text, bool bold, double size) {
    if (text.empty() || !(size > 0)) return 0;
    std::string key = sizeKey(size);
    key += bold ? "|true|" : "|false|";
    key += text;
    auto& cache = widthCache();
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    const double width = pdTextAdvance(text, bold, false, size);
    if (cache.size() > kWidthCacheLimit) cache.clear();
    cache.emplace(std::move(key), width);
    return width;
}

std::size_t textWidthCacheSize() {
    return widthCache().size();
}

std::vector<std::string> wrapTextLines(const std::string& text, bool bold, double maxWidth,
                                       double size, bool breakLongWords) {
    std::vector<std::string> lines;
    const auto width = [&](const std::string& t) { return measureTextWidthCached(t, bold, size); };
    for (const std::string& paragraph : splitAt(text, '\n')) {
        if (paragraph.empty()) {
            lines.emplace_back();
            continue;
        }
        if (!(maxWidth > 0) || width(paragraph) <= maxWidth + kTolerance) {
            lines.push_back(paragraph);
            continue;
        }
        std::string current;
        for (const std::string& word : splitAt(paragraph, ' ')) {
            const std::string candidate = current.empty() ? word : current + " " + word;
            // With maxWidth 100 a line of 100.4 stays and one of 100.6 breaks. An empty current
            // line is never pushed here.
            if (!current.empty() && width(candidate) > maxWidth + kTolerance) {
                lines.push_back(current);
                current = word;
            } else if (current.empty() && breakLongWords && width(word) > maxWidth) {
                std::string chunk;
                for (const std::string& ch : codePoints(word)) {
                    // A chunk takes at least one character, so a width narrower than a single
                    // glyph still moves forward instead of pushing empty lines.
                    if (!chunk.empty() && width(chunk + ch) > maxWidth) {
                        lines.push_back(chunk);
                        chunk = ch;
                    } else {
                        chunk += ch;
                    }
                }
                // The last piece stays open, so the next word can join it.
                current = chunk;
            } else {
                current = candidate;
            }
        }
        lines.push_back(current);
    }
    return lines;
}

}  // namespace quillmark::drawing_export
