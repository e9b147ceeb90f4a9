/*
 * Turns the bytes or text of a survey point list into named points in feet, placed relative to the
 * first usable point. Control runs one way: decode, cut into data lines, choose a delimiter, look
 * for a header, read rows into raw coordinate pairs, settle the layout, then convert. Columns come
 * from the header when there is one and from statistics over the rows when there is none. The raw
 * pairs keep the file's numbers until the layout is known, because it decides which number is
 * north. Text that does not look like a point list ends in NotSurveyFileError instead of an empty
 * result.
 */
#include "freeform/survey/survey_point_file.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>

#include "shell/common/text_forms.h"

namespace quillmark::freeform::survey {
namespace {

std::string trimmed(std::string_view text) {
    return std::string(blankTrimmedView(text));
}

// Compares ASCII codes, so neither the locale nor a negative char value can affect the answer.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// An empty text gives false. A sign or a decimal point also gives false, so "25" passes and "25.0"
// does not.
bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Lines split at "\r\n", "\n" and "\r", trimmed; blank lines and comment lines left out.
std::vector<std::string> dataLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Handles the line from start up to, but not including, end. Trimming comes before the comment
    // test, so an indented "# note" is dropped as well.
    const auto take = [&](std::size_t end) {
        const std::string_view line = blankTrimmedView(text.substr(start, end - start));
        if (line.empty() || line.front() == '#' || line.front() == ';' || startsWith(line, "//"))
            return;
        lines.emplace_back(line);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            take(i);
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // The last line may have no line break after it. If the text did end with a break, this piece
    // is empty and is dropped.
    take(text.size());
    return lines;
}

// Splits up to 30 lines with each candidate and scores how well the lines agree on a field count.
// With 20 lines, a comma that gives 3 fields on all of them scores 203 and beats a tab that gives
// 6 fields on 18 of them, which scores 186. If no candidate splits the lines, the comma stands.
char chooseDelimiter(const std::vector<std::string>& lines) {
    static constexpr std::array<char, 4> kCandidates{',', '\t', ';', ' '};
    const std::size_t sample = std::min<std::size_t>(lines.size(), 30);
    char best = ',';
    std::size_t bestScore = 0;
    for (char candidate : kCandidates) {
        // Field counts in the order they were first met, with how often each occurs.
        std::vector<std::pair<std::size_t, std::size_t>> counts;
        for (std::size_t i = 0; i < sample; ++i) {
            const std::size_t fields = splitPointLine(lines[i], candidate).size();
            auto it = std::find_if(counts.begin(), counts.end(),
                                   [fields](const auto& c) { return c.first == fields; });
            if (it == counts.end()) {
                counts.emplace_back(fields, 1);
            } else {
                ++it->second;
            }
        }
        std::size_t mode = 0;
        std::size_t modeLines = 0;
        for (const auto& [fields, times] : counts) {
            // The strict comparison leaves a tie with the field count that was met first.
            if (times > modeLines) {
                mode = fields;
                modeLines = times;
            }
        }
        // A usual count below two means the candidate does not divide the lines, so it scores
        // nothing however well they agree.
        const std::size_t score = mode < 2 ? 0 : modeLines * 10 + mode;
        // Equal scores keep the earlier candidate, so the order of kCandidates is also the order
        // of preference.
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

// The roles a header cell can name. A usable header has the pair n and e or the pair lat and lon;
// z, p and d are optional.
enum class HeaderKey { lat, lon, n, e, z, p, d };

bool anyPrefix(std::string_view cell, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [cell](std::string_view p) { return startsWith(cell, p); });
}
bool anyExact(std::string_view cell, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), cell) != words.end();
}

// Reduces the cell to lower-case ASCII letters before matching, so "Point No." is matched as
// "pointno". The order and kind of the tests matter: n and e need whole words, because a prefix
// test on "n" would claim "name" and "no", and one on "e" would claim "elev".
std::optional<HeaderKey> headerKeyOf(const std::string& raw) {
    std::string cell;
    for (char c : raw) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower >= 'a' && lower <= 'z') cell.push_back(lower);
    }
    if (cell.empty()) return std::nullopt;
    if (anyPrefix(cell, {"lat", "latitude"})) return HeaderKey::lat;
    if (anyPrefix(cell, {"lon", "lng", "long", "longitude"})) return HeaderKey::lon;
    if (anyExact(cell, {"n", "north", "northing", "y"})) return HeaderKey::n;
    if (anyExact(cell, {"e", "east", "easting", "x"})) return HeaderKey::e;
    if (anyPrefix(cell, {"z", "elev", "elevation", "h", "height", "ellipsoidalheight", "alt",
                         "altitude", "rl"}))
        return HeaderKey::z;
    if (anyPrefix(cell, {"p", "pt", "pn", "point", "pointno", "pointnumber", "pointname", "id",
                         "name", "no", "station", "stn"}))
        return HeaderKey::p;
    if (anyPrefix(cell, {"d", "code", "desc", "description", "feature", "remark"}))
        return HeaderKey::d;
    return std::nullopt;
}

using HeaderMap = std::map<HeaderKey, int>;

// Returns the column of each recognised role, or nothing if the row is not a header. For
// "P,N,E,Z,D" the map holds p 0, n 1, e 2, z 3 and d 4.
std::optional<HeaderMap> headerOf(const std::vector<std::string>& cells) {
    int numbers = 0;
    for (const std::string& cell : cells) {
        if (pointFileNumber(cell)) ++numbers;
    }
    // Two numeric cells could already be a coordinate pair, so such a row is taken as data.
    if (numbers >= 2) return std::nullopt;
    HeaderMap keys;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // emplace does not overwrite, so when two cells name the same role the leftmost column
        // keeps it.
        if (const auto key = headerKeyOf(cells[i])) keys.emplace(*key, static_cast<int>(i));
    }
    const auto has = [&keys](HeaderKey key) { return keys.count(key) != 0; };
    if ((has(HeaderKey::n) && has(HeaderKey::e)) || (has(HeaderKey::lat) && has(HeaderKey::lon)))
        return keys;
    return std::nullopt;
}

// Gives -1 for a role the header lacks. cellAt and numberAt accept that value and answer with an
// empty result, so optional columns need no check at the call.
int columnOf(const HeaderMap& header, HeaderKey key) {
    const auto it = header.find(key);
    return it == header.end() ? -1 : it->second;
}

// Rows can be shorter than the header or the widest row; a missing cell reads as empty text.
std::string cellAt(const std::vector<std::string>& row, int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= row.size()) return {};
    return row[static_cast<std::size_t>(column)];
}

std::optional<double> numberAt(const std::vector<std::string>& row, int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= row.size()) return std::nullopt;
    return pointFileNumber(row[static_cast<std::size_t>(column)]);
}

// The column numbers have meaning only when found is true; otherwise the caller reads no rows from
// them.
struct InferredColumns {
    PointColumns columns;
    bool found = false;  // first and second exist
};

// Works out the roles of the columns from their contents. It counts filled, numeric and
// whole-number cells per column, decides whether column 0 names the point, takes the next numeric
// columns as first, second and elevation, and takes the first other text column as the code.
InferredColumns inferPointColumns(const std::vector<std::vector<std::string>>& rows) {
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    // The counts nest: whole is at most numeric, and numeric is at most filled.
    struct Stats {
        std::size_t filled = 0;
        std::size_t numeric = 0;
        std::size_t whole = 0;
    };
    std::vector<Stats> stats(width);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (blankTrimmedView(row[c]).empty()) continue;
            ++stats[c].filled;
            if (const auto value = pointFileNumber(row[c])) {
                ++stats[c].numeric;
                // The text is checked as well as the value, so "12.0" does not count as whole.
                // That keeps a coordinate column written with decimals from passing as point
                // numbers.
                if (std::floor(*value) == *value && row[c].find('.') == std::string::npos)
                    ++stats[c].whole;
            }
        }
    }
    const double count = static_cast<double>(rows.size());
    // Tolerates a few gaps and stray words. With 10 rows, 8 filled cells that are all numeric
    // pass, 10 filled with 9 numeric pass, and 7 filled fail.
    const auto isNumeric = [&](std::size_t c) {
        const Stats& s = stats[c];
        return s.filled > 0 &&
               static_cast<double>(s.numeric) >= 0.9 * static_cast<double>(s.filled) &&
               static_cast<double>(s.filled) >= 0.8 * count;
    };
    // Less than half numeric. A column with 6 numbers in 10 filled cells is neither text nor
    // numeric by these two tests and gets no role from them.
    const auto mostlyText = [&](std::size_t c) {
        return stats[c].filled > 0 && stats[c].numeric * 2 < stats[c].filled;
    };
    std::vector<int> numeric;
    for (std::size_t c = 0; c < width; ++c) {
        if (isNumeric(c)) numeric.push_back(static_cast<int>(c));
    }
    int point = -1;
    // Column 0 names the point if it is text, or if its numbers are whole and two more numeric
    // columns remain for the coordinates. In a file with just two numeric columns both are needed
    // as coordinates, so column 0 stays one of them.
    if (width > 0) {
        if (mostlyText(0)) {
            point = 0;
        } else if (isNumeric(0) && stats[0].whole == stats[0].numeric && numeric.size() >= 3) {
            point = 0;
        }
    }
    std::vector<int> coordinates;
    for (int c : numeric) {
        if (c != point) coordinates.push_back(c);
    }
    InferredColumns result;
    // Without two coordinate columns found stays false, no rows are read, and the parser refuses
    // the text for having too few points.
    if (coordinates.size() < 2) return result;
    result.found = true;
    result.columns.point = point;
    result.columns.first = coordinates[0];
    result.columns.second = coordinates[1];
    result.columns.elevation = coordinates.size() > 2 ? coordinates[2] : -1;
    for (std::size_t c = 0; c < width; ++c) {
        if (static_cast<int>(c) != point && mostlyText(c)) {
            result.columns.code = static_cast<int>(c);
            break;
        }
    }
    return result;
}

// One accepted row before its layout is known. With a header, a is the north or latitude column
// and b the east or longitude column; without one, they are simply the first and second coordinate
// columns.
struct RawPoint {
    std::string name;
    double a = 0;
    double b = 0;
    std::optional<double> elevation;
    std::string code;
};

bool hasFraction(double value) {
    return std::floor(value) != value;
}

}  // namespace

// Points are stored in feet, so a unit other than metre passes through with factor 1.
double feetPerUnit(SurveyUnit unit) {
    return unit == SurveyUnit::meter ? kFeetPerMetre : 1.0;
}

// False for latLon too, which the parser handles in a branch of its own before asking this.
bool isNorthFirst(SurveyLayout layout) {
    return layout == SurveyLayout::pnezd || layout == SurveyLayout::nez;
}

// Checks the number's form by hand and then converts it, so words that from_chars would accept,
// such as "inf" and "nan", are refused. "5.", ".5", "+12" and "1e3" are numbers; "12a", "." and
// "1,234" are not.
std::optional<double> pointFileNumber(std::string_view cell) {
    const std::string_view text = blankTrimmedView(cell);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t intDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++intDigits;
    std::size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++fracDigits;
    }
    if (intDigits == 0 && fracDigits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && isDigit(text[i])) ++i, ++expDigits;
        // An exponent mark needs digits after it, so "12e" is not read as 12.
        if (expDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    // from_chars takes no leading '+'.
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A value too large for a double, such as "1e999", reports an error here and counts as no
    // number.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// With a blank as delimiter, a run of blanks is one separator and no empty fields arise. Other
// delimiters keep empty fields, so "7,,12" has three and the later columns stay in place.
std::vector<std::string> splitPointLine(std::string_view line, char delimiter) {
    std::vector<std::string> fields;
    if (delimiter == ' ') {
        const std::string_view text = blankTrimmedView(line);
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && isBlankByte(text[i])) ++i;
            const std::size_t start = i;
            while (i < text.size() && !isBlankByte(text[i])) ++i;
            if (i > start) fields.emplace_back(text.substr(start, i - start));
        }
        return fields;
    }
    // Delimiters inside quotes belong to the field, so "12,\"Oak, old\",5" has three fields. The
    // simpler loop below serves lines without a quote.
    if (line.find('"') != std::string_view::npos) {
        std::string field;
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted) {
                if (c == '"') {
                    // Two quotes in a row inside a quoted field stand for one quote character and
                    // do not close it.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field.push_back('"');
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    field.push_back(c);
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == delimiter) {
                fields.push_back(trimmed(field));
                field.clear();
            } else {
                field.push_back(c);
            }
        }
        fields.push_back(trimmed(field));
        return fields;
    }
    std::size_t start = 0;
    // The loop goes one step past the last character so that the final field is stored too, even
    // when it is empty after a trailing delimiter.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == delimiter) {
            fields.push_back(trimmed(line.substr(start, i - start)));
            start = i + 1;
        }
    }
    return fields;
}

// A layout given by the caller takes the place of the guessed one, and a missing unit means metre.
// Throws NotSurveyFileError when the text has too few rows, too many unreadable rows, or no two
// differing positions.
ParsedPointFile parseSurveyPointFile(std::string_view text, std::optional<SurveyLayout> layout,
                                     std::optional<SurveyUnit> unit) {
    std::vector<std::string> lines = dataLines(text);
    if (lines.size() < 2) throw NotSurveyFileError();
    const char delimiter = chooseDelimiter(lines);

    std::optional<HeaderMap> header;
    std::size_t firstRow = 0;
    // Up to two title lines may stand above the header. Lines before the header are not read as
    // points.
    for (std::size_t i = 0; i < std::min<std::size_t>(lines.size(), 3); ++i) {
        header = headerOf(splitPointLine(lines[i], delimiter));
        if (header) {
            firstRow = i + 1;
            break;
        }
    }
    // A first line made up of digits alone, such as "25", is taken as a leading count and left out
    // of the points.
    if (!header && lines.size() >= 2 && allDigits(lines[0])) firstRow = 1;

    std::vector<std::vector<std::string>> rows;
    rows.reserve(lines.size() - firstRow);
    for (std::size_t i = firstRow; i < lines.size(); ++i)
        rows.push_back(splitPointLine(lines[i], delimiter));

    std::optional<SurveyLayout> chosen = layout;
    InferredColumns inferred;
    std::vector<RawPoint> raw;
    int skipped = 0;
    // A header that names both pairs is read by its latitude and longitude columns.
    const bool latHeader = header && header->count(HeaderKey::lat) != 0;
    if (header) {
        const int aCol = columnOf(*header, latHeader ? HeaderKey::lat : HeaderKey::n);
        const int bCol = columnOf(*header, latHeader ? HeaderKey::lon : HeaderKey::e);
        for (const auto& row : rows) {
            const auto a = numberAt(row, aCol);
            const auto b = numberAt(row, bCol);
            // Both coordinates are required. A missing elevation, name or code does not drop the
            // row.
            if (!a || !b) {
                ++skipped;
                continue;
            }
            raw.push_back({cellAt(row, columnOf(*header, HeaderKey::p)), *a, *b,
                           numberAt(row, columnOf(*header, HeaderKey::z)),
                           cellAt(row, columnOf(*header, HeaderKey::d))});
        }
        // The columns were picked by role, so a is north even if the file lists east first; that
        // is why pnezd fits here.
        if (!chosen) chosen = latHeader ? SurveyLayout::latLon : SurveyLayout::pnezd;
    } else {
        inferred = inferPointColumns(rows);
        if (inferred.found) {
            const PointColumns& c = inferred.columns;
            for (const auto& row : rows) {
                const auto a = numberAt(row, c.first);
                const auto b = numberAt(row, c.second);
                if (!a || !b) {
                    ++skipped;
                    continue;
                }
                raw.push_back({cellAt(row, c.point), *a, *b, numberAt(row, c.elevation),
                               cellAt(row, c.code)});
            }
        }
    }

    if (raw.size() < 2) throw NotSurveyFileError();
    // At least 60 percent of the rows must have given a point. Six good rows with four skipped
    // pass; five good with four skipped fail, as 5 is below 5.4.
    if (static_cast<double>(raw.size()) <
        0.6 * static_cast<double>(raw.size() + static_cast<std::size_t>(skipped)))
        throw NotSurveyFileError();
    // Rows that repeat one position describe no shape, so at least one point must differ from the
    // first.
    const bool spread = std::any_of(raw.begin() + 1, raw.end(), [&raw](const RawPoint& p) {
        return p.a != raw.front().a || p.b != raw.front().b;
    });
    if (!spread) throw NotSurveyFileError();

    // The layout is guessed from the values when neither a header nor the caller has settled it.
    if (!header && !chosen) {
        // Taken as latitude and longitude when every pair fits within 90 and 180 and has a
        // fraction in at least one value. Small whole numbers such as 10 and 20 therefore stay
        // plane coordinates.
        const bool latLon = std::all_of(raw.begin(), raw.end(), [](const RawPoint& p) {
            return std::abs(p.a) <= 90 && std::abs(p.b) <= 180 && std::abs(p.a) < 400 &&
                   std::abs(p.b) < 400 && (hasFraction(p.a) || hasFraction(p.b));
        });
        if (latLon) {
            chosen = SurveyLayout::latLon;
        } else {
            const bool big = std::all_of(raw.begin(), raw.end(), [](const RawPoint& p) {
                return std::abs(p.a) > 100000 || std::abs(p.b) > 100000;
            });
            const int point = inferred.columns.point;
            bool swapped = false;
            if (big) {
                // With large coordinates the second value being well above the first suggests that
                // east comes first. For 238500 and 2630100 the test is 2630100 > 357750, a vote
                // for swapping; more than 80 percent of the points must vote so.
                const auto east = std::count_if(raw.begin(), raw.end(),
                                                [](const RawPoint& p) { return p.b > 1.5 * p.a; });
                swapped = static_cast<double>(east) > 0.8 * static_cast<double>(raw.size());
            } else {
                // With smaller values the column positions decide. Point in column 0 and first
                // coordinate in column 2 leaves a column between them, which selects the
                // east-first layout.
                swapped = point >= 0 && inferred.columns.first - point > 1;
            }
            if (point < 0) {
                chosen = swapped ? SurveyLayout::enz : SurveyLayout::nez;
            } else {
                chosen = swapped ? SurveyLayout::penzd : SurveyLayout::pnezd;
            }
        }
    }

    ParsedPointFile file;
    file.layout = chosen.value_or(SurveyLayout::pnezd);
    file.unit = unit.value_or(SurveyUnit::meter);
    file.skippedRows = skipped;
    file.hasHeader = header.has_value();
    if (header) {
        PointColumns c;
        c.point = columnOf(*header, HeaderKey::p);
        c.first = columnOf(*header, latHeader ? HeaderKey::lat : HeaderKey::n);
        c.second = columnOf(*header, latHeader ? HeaderKey::lon : HeaderKey::e);
        c.elevation = columnOf(*header, HeaderKey::z);
        c.code = columnOf(*header, HeaderKey::d);
        file.columns = c;
    } else if (inferred.found) {
        file.columns = inferred.columns;
    }

    file.points.reserve(raw.size());
    // Projects onto a flat plane around the first point: degrees become radians, then metres on a
    // sphere of radius 6378137, then feet. A step of 0.001 degrees north is about 111.3 m; the
    // same step east is shortened by the cosine of the first latitude, to about half that at 60
    // degrees.
    if (file.layout == SurveyLayout::latLon) {
        const double lat0 = raw.front().a;
        const double lon0 = raw.front().b;
        const double toRad = std::numbers::pi / 180;
        const double c = std::cos(lat0 * toRad);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const RawPoint& p = raw[i];
            ParsedPoint out;
            out.x = (p.b - lon0) * toRad * 6378137 * c * kFeetPerMetre;
            out.y = (p.a - lat0) * toRad * 6378137 * kFeetPerMetre;
            // Elevations beside latitude and longitude are read as metres whatever unit was given,
            // and they are not made relative to the first point.
            if (p.elevation) out.z = *p.elevation * kFeetPerMetre;
            // An unnamed point is numbered by its place among the accepted rows. If the second row
            // was skipped, the third gets "2".
            out.name = p.name.empty() ? std::to_string(i + 1) : p.name;
            out.code = p.code;
            out.sourceA = p.a;
            out.sourceB = p.b;
            file.points.push_back(std::move(out));
        }
    } else {
        const double k = feetPerUnit(file.unit);
        const bool northFirst = isNorthFirst(file.layout);
        // The first point becomes the origin. From N 1000, E 500 to N 1010, E 520 in metres gives
        // x = 20 and y = 10, each times the feet per metre.
        const double north0 = northFirst ? raw.front().a : raw.front().b;
        const double east0 = northFirst ? raw.front().b : raw.front().a;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const RawPoint& p = raw[i];
            const double north = northFirst ? p.a : p.b;
            const double east = northFirst ? p.b : p.a;
            ParsedPoint out;
            out.x = (east - east0) * k;
            out.y = (north - north0) * k;
            if (p.elevation) out.z = *p.elevation * k;
            out.name = p.name.empty() ? std::to_string(i + 1) : p.name;
            out.code = p.code;
            // The source values stay in file order, unscaled and unshifted, so the original
            // coordinates can still be shown.
            out.sourceA = p.a;
            out.sourceB = p.b;
            file.points.push_back(std::move(out));
        }
    }
    return file;
}

// Decodes as UTF-8 and falls back to Latin-1, then hands the parser clean UTF-8 text. Digits and
// delimiters are ASCII, so they read the same under both encodings.
ParsedPointFile readSurveyPointBytes(const std::vector<std::uint8_t>& bytes,
                                     std::optional<SurveyLayout> layout,
                                     std::optional<SurveyUnit> unit) {
    const QByteArrayView view(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<qsizetype>(bytes.size()));
    // Stateless makes a sequence cut off at the end count as an error, and ConvertInitialBom
    // leaves a byte order mark in the text, where it is removed below.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    // The conversion happens on assignment to the QString, so hasError has to be asked after this
    // line.
    QString text = decoder.decode(view);
    if (decoder.hasError()) text = QString::fromLatin1(view);
    // A mark left in front would stick to the first cell and stop a leading number from being
    // recognised.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    const QByteArray utf8 = text.toUtf8();
    return parseSurveyPointFile(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), layout, unit);
}

// Joins the point count, the layout's label and the unit's label. For latLon a fixed text replaces
// the unit, since the unit plays no part in that conversion.
std::string describeParsedPointFile(const ParsedPointFile& file) {
    std::string text = std::to_string(file.points.size()) + "টি পয়েন্ট • ";
    text += std::string(dataOf(file.layout).label) + " • ";
    text += file.layout == SurveyLayout::latLon ? std::string("RTK (GPS)")
                                                : std::string(dataOf(file.unit).label);
    return text;
}

}  // namespace quillmark::freeform::survey
