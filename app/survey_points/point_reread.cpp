#include "survey_points/point_reread.h"

#include <array>
#include <charconv>
#include <string>

namespace quillmark::survey {

namespace {

// A name or code as one field: no delimiter or line break may split the row.
std::string cleanField(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c == ',' || c == '\r' || c == '\n') c = ' ';
    }
    const auto first = out.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = out.find_last_not_of(" \t");
    return out.substr(first, last - first + 1);
}

// A name or code the parser would misread is quoted: a name that begins like a comment ("#",
// "//", ";") would drop its line, and a lone double quote would swallow the rest of the row.
std::string textField(const std::string& text) {
    std::string cleaned = cleanField(text);
    const bool quote = cleaned.starts_with('#') || cleaned.starts_with("//") ||
                       cleaned.starts_with(';') || cleaned.find('"') != std::string::npos;
    if (!quote) return cleaned;
    std::string quoted = "\"";
    for (char c : cleaned) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    quoted += '"';
    return quoted;
}

// The shortest decimal text that reads back to the same double.
std::string shortestText(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

SurveyLayout swappedSurveyLayout(SurveyLayout layout) {
    switch (layout) {
        case SurveyLayout::pnezd:
            return SurveyLayout::penzd;
        case SurveyLayout::penzd:
            return SurveyLayout::pnezd;
        case SurveyLayout::nez:
            return SurveyLayout::enz;
        case SurveyLayout::enz:
            return SurveyLayout::nez;
        case SurveyLayout::latLon:
            return SurveyLayout::latLon;
    }
    return layout;
}

ParsedPointFile rereadParsedPointFile(const ParsedPointFile& file, SurveyLayout layout,
                                      bool exchangeValues, SurveyUnit unit) {
    // The parser keeps elevations in feet; this gives the file's own unit back.
    const double divisor =
        file.layout == SurveyLayout::latLon || file.unit == SurveyUnit::meter ? kFeetPerMetre : 1.0;
    // A header names the five columns, so that the parser reads them as written instead of
    // guessing them from the values: a column of names mixing numbers and words, or of numeric
    // codes, would otherwise be taken for coordinates or elevations (or lose the names). The
    // two values still follow the given layout, as in a file whose header names N and E.
    std::string text = "P,N,E,Z,D";
    for (std::size_t i = 0; i < file.points.size(); ++i) {
        const auto& p = file.points[i];
        text += '\n';
        const double first = exchangeValues ? p.sourceB : p.sourceA;
        const double second = exchangeValues ? p.sourceA : p.sourceB;
        text += textField(p.name);
        text += ',';
        text += shortestText(first);
        text += ',';
        text += shortestText(second);
        text += ',';
        if (p.z) text += shortestText(*p.z / divisor);
        text += ',';
        text += textField(p.code);
    }
    ParsedPointFile parsed = parseSurveyPointFile(text, layout, unit);
    ParsedPointFile answer;
    answer.points = std::move(parsed.points);
    answer.layout = parsed.layout;
    answer.unit = parsed.unit;
    answer.skippedRows = file.skippedRows;
    answer.hasHeader = file.hasHeader;
    answer.columns = std::nullopt;
    return answer;
}

}  // namespace quillmark::survey
