#include "shell/common/text_forms.h"

#include <QStringList>
#include <cmath>
#include <cstdio>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark {

std::string compactNumberText(double value) {
    if (std::isfinite(value) && std::round(value) == value) {
        // Whole values print without a point; negative zero is plain zero, as an integer is.
        if (value == 0) return "0";
        return toStringAsFixed(value, 0);
    }
    // A value too small to show at 8 decimals is a plain zero here, as a whole zero is.
    std::string text = trimNumberText(value, 8);
    return text == "-0" ? "0" : text;
}

namespace {

// The space, tab, line feed, vertical tab, form feed and carriage return, tested at once: a point
// file of 200,000 rows trims every cell of every row several times, and a search of the six bytes
// for each of its bytes took a tenth of its reading.
constexpr bool blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The index of the first byte that is no blank; the size when there is none.
std::size_t firstNonBlank(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && blank(text[at])) ++at;
    return at;
}

}  // namespace

bool isBlankByte(char c) {
    return blank(c);
}

std::string_view blankTrimmedView(std::string_view text) {
    const std::size_t first = firstNonBlank(text);
    std::size_t end = text.size();
    while (end > first && blank(text[end - 1])) --end;
    return text.substr(first, end - first);
}

std::string_view blankTrimmedStart(std::string_view text) {
    return text.substr(firstNonBlank(text));
}

std::string trimmedBlanks(std::string_view text) {
    return std::string(blankTrimmedView(text));
}

std::string trimmedText(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

std::string charsetOf(std::string_view contentType) {
    const QString type =
        QString::fromUtf8(contentType.data(), static_cast<qsizetype>(contentType.size()));
    for (const QString& part : type.split(QLatin1Char(';'))) {
        const QString item = part.trimmed();
        if (!item.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) continue;
        QString name = item.mid(8).trimmed();
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) &&
            name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        return name.toStdString();
    }
    return {};
}

QString fileStem(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    return stem.trimmed();
}

std::string titledValueText(std::string_view title, std::string_view value) {
    std::string text(title);
    text += ": ";
    text += value;
    return text;
}

std::string labelledDetailText(std::string_view label, std::string_view detail) {
    std::string text(label);
    text += " (";
    text += detail;
    text += ')';
    return text;
}

std::string rgbColourText(std::uint32_t rgb) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFFu));
    return buffer;
}

std::string escapeMarkup(std::string_view text, const MarkupEscapes& escapes) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"' && escapes.doubleQuote) {
            out += "&quot;";
        } else if (c == '\'' && escapes.apostrophe) {
            out += escapes.apostrophe;
        } else if (c == '/' && escapes.slash) {
            out += escapes.slash;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string escapeHtmlText(std::string_view text) {
    return escapeMarkup(text, {.doubleQuote = true, .apostrophe = "&#39;", .slash = nullptr});
}

}  // namespace quillmark
