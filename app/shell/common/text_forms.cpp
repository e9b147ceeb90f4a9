#include "shell/common/text_forms.h"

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

}  // namespace quillmark
