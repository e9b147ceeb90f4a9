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
    return trimNumberText(value, 8);
}

namespace {
constexpr std::string_view kBlanks = " \t\r\n\f\v";
}  // namespace

bool isBlankByte(char c) {
    return kBlanks.find(c) != std::string_view::npos;
}

std::string_view blankTrimmedView(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return text.substr(text.size());
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::string_view blankTrimmedStart(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? text.substr(text.size()) : text.substr(first);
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
