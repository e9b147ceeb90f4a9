#include "survey_points/survey_point_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "shell/common/bengali_text.h"
#include "shell/common/geodesy.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"
#include "storage/core/json_bytes.h"

namespace quillmark::survey {
namespace {

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Decimals of this many digits or fewer are below 2^53, and so are whole doubles exactly.
constexpr std::size_t kExactDecimalDigits = 15;
// 10^0 to 10^15, each a double exactly.
constexpr std::array<double, kExactDecimalDigits + 1> kExactPowersOfTen{
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The blanks blankTrimmedView takes off (space, tab, line feed, vertical tab, form feed, carriage
// return), taken off here in line: every cell of every row is trimmed several times.
inline bool isCellBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
inline std::string_view trimmedCell(std::string_view cell) {
    std::size_t first = 0;
    while (first < cell.size() && isCellBlank(cell[first])) ++first;
    std::size_t end = cell.size();
    while (end > first && isCellBlank(cell[end - 1])) --end;
    return cell.substr(first, end - first);
}

// A cell read as pointFileNumber reads it: whether it has a number's form, and, for the most
// common form (no more than 15 digits, no exponent), the digits gathered as they were checked,
// so that its value costs one division and whether it is whole costs nothing.
struct DecimalCell {
    std::string_view text;  // trimmed
    bool number = false;    // a sign, digits with an optional point, an optional exponent
    bool exact = false;     // a number of that common form
    bool negative = false;
    bool point = false;
    std::uint64_t mantissa = 0;
    std::size_t fracDigits = 0;

    // With no more than 15 digits the digits and the power of ten are both doubles exactly, so
    // one division, rounded once, is the nearest double to the decimal: what from_chars answers.
    double exactValue() const {
        const double magnitude = static_cast<double>(mantissa) / kExactPowersOfTen[fracDigits];
        return negative ? -magnitude : magnitude;
    }
};

inline DecimalCell scanDecimal(std::string_view cell) {
    DecimalCell out;
    const std::string_view text = trimmedCell(cell);
    out.text = text;
    std::size_t i = 0;
    out.negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t intDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
        out.mantissa = out.mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
        ++i, ++intDigits;
    }
    if (i < text.size() && text[i] == '.') {
        out.point = true;
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            out.mantissa = out.mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
            ++i, ++out.fracDigits;
        }
    }
    if (intDigits == 0 && out.fracDigits == 0) return out;
    if (i == text.size()) {
        out.number = true;
        out.exact = intDigits + out.fracDigits <= kExactDecimalDigits;
        return out;
    }
    if (text[i] == 'e' || text[i] == 'E') {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && isDigit(text[i])) ++i, ++expDigits;
        if (expDigits == 0) return out;
    }
    out.number = i == text.size();
    return out;
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The file's text as its bytes stand: UTF-8, or Latin-1 when the bytes are not UTF-8. Every byte
// the reader looks at (digits, signs, points, delimiters, quotes, blanks, line breaks, the letters
// of header names) is ASCII and reads the same either way, so the text is never converted or
// copied whole; only the names and codes that points keep are turned into UTF-8, one by one.
struct PointText {
    std::string_view bytes;
    bool latin1 = false;
};

std::string keptText(std::string_view cell, bool latin1) {
    if (!latin1) return std::string(cell);
    std::string out;
    out.reserve(cell.size());
    for (const char byte : cell) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80) {
            out.push_back(byte);
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool isDataLine(std::string_view line) {
    return !line.empty() && line.front() != '#' && line.front() != ';' && !startsWith(line, "//");
}

// The data lines of a text one after another, as views into it: split at "\r\n", "\n" and "\r",
// trimmed, blank lines and comment lines left out.
class DataLines {
  public:
    explicit DataLines(std::string_view text) : text_(text) {}

    // The number of the line `next` gave last, counting blank and comment lines from 1.
    std::size_t lineNumber() const { return number_; }

    std::optional<std::string_view> next() {
        while (!done_) {
            const std::size_t end = pointLineEnd(text_, start_);
            ++number_;
            const std::string_view raw = text_.substr(start_, end - start_);
            if (raw.size() > kPointFileMaxLineBytes && isDataLine(trimmedCell(raw))) {
                throw NotSurveyFileError("লাইন " + formatBengaliDigits(std::to_string(number_)) +
                                         ": " + kPointFileLineTooLong);
            }
            const std::string_view line = trimmedCell(text_.substr(start_, end - start_));
            if (end >= text_.size()) {
                done_ = true;
            } else {
                start_ =
                    end + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n'
                               ? 2
                               : 1);
            }
            if (isDataLine(line)) return line;
        }
        return std::nullopt;
    }

  private:
    std::string_view text_;
    std::size_t start_ = 0;
    std::size_t number_ = 0;  // of the line last looked at, counting blank and comment lines
    bool done_ = false;
};

// Calls visit(index, cell) for every cell of one line, in order, as splitPointLine splits it, and
// answers how many cells there are. A cell of a line with quotes lives in `scratch` only until the
// next cell, so a visitor that keeps it copies it.
template <class Visit>
std::size_t visitPointCells(std::string_view line, char delimiter, std::string& scratch,
                            Visit&& visit) {
    std::size_t index = 0;
    if (delimiter == ' ') {
        const std::string_view text = trimmedCell(line);
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && isCellBlank(text[i])) ++i;
            const std::size_t start = i;
            while (i < text.size() && !isCellBlank(text[i])) ++i;
            if (i > start) visit(index++, text.substr(start, i - start));
        }
        return index;
    }
    if (line.find('"') != std::string_view::npos) {
        scratch.clear();
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted) {
                if (c == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        scratch.push_back('"');
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    scratch.push_back(c);
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == delimiter) {
                visit(index++, trimmedCell(scratch));
                scratch.clear();
            } else {
                scratch.push_back(c);
            }
        }
        visit(index++, trimmedCell(scratch));
        return index;
    }
    std::size_t start = 0;
    for (;;) {
        const void* found = std::memchr(line.data() + start, delimiter, line.size() - start);
        const std::size_t end =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - line.data())
                  : line.size();
        visit(index++, trimmedCell(line.substr(start, end - start)));
        if (!found) return index;
        start = end + 1;
    }
}

char chooseDelimiter(const std::vector<std::string_view>& lines) {
    static constexpr std::array<char, 4> kCandidates{',', '\t', ';', ' '};
    const std::size_t sample = std::min<std::size_t>(lines.size(), 30);
    std::string scratch;
    char best = ',';
    std::size_t bestScore = 0;
    for (char candidate : kCandidates) {
        // Field counts in the order they were first met, with how often each occurs.
        std::vector<std::pair<std::size_t, std::size_t>> counts;
        for (std::size_t i = 0; i < sample; ++i) {
            const std::size_t fields =
                visitPointCells(lines[i], candidate, scratch, [](std::size_t, std::string_view) {});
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
            if (times > modeLines) {
                mode = fields;
                modeLines = times;
            }
        }
        const std::size_t score = mode < 2 ? 0 : modeLines * 10 + mode;
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

enum class HeaderKey { lat, lon, n, e, z, p, d };

bool anyPrefix(std::string_view cell, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [cell](std::string_view p) { return startsWith(cell, p); });
}
bool anyExact(std::string_view cell, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), cell) != words.end();
}

std::optional<HeaderKey> headerKeyOf(std::string_view raw) {
    // The names are matched on their letters; the longest pattern has 17, so a few more letters
    // than that tell every name apart without copying a long cell.
    constexpr std::size_t kKeptLetters = 40;
    std::string cell;
    bool longer = false;
    for (char c : raw) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower < 'a' || lower > 'z') continue;
        if (cell.size() == kKeptLetters) {
            longer = true;
            break;
        }
        cell.push_back(lower);
    }
    if (cell.empty()) return std::nullopt;
    const auto exact = [&](std::initializer_list<std::string_view> words) {
        return !longer && anyExact(cell, words);
    };
    if (anyPrefix(cell, {"lat", "latitude"})) return HeaderKey::lat;
    if (anyPrefix(cell, {"lon", "lng", "long", "longitude"})) return HeaderKey::lon;
    if (exact({"n", "north", "northing", "y"})) return HeaderKey::n;
    if (exact({"e", "east", "easting", "x"})) return HeaderKey::e;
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

std::optional<HeaderMap> headerOf(std::string_view line, char delimiter, std::string& scratch) {
    int numbers = 0;
    HeaderMap keys;
    visitPointCells(line, delimiter, scratch, [&](std::size_t i, std::string_view cell) {
        if (pointFileNumber(cell)) ++numbers;
        if (const auto key = headerKeyOf(cell)) keys.emplace(*key, static_cast<int>(i));
    });
    if (numbers >= 2) return std::nullopt;
    const auto has = [&keys](HeaderKey key) { return keys.count(key) != 0; };
    if ((has(HeaderKey::n) && has(HeaderKey::e)) || (has(HeaderKey::lat) && has(HeaderKey::lon)))
        return keys;
    return std::nullopt;
}

int columnOf(const HeaderMap& header, HeaderKey key) {
    const auto it = header.find(key);
    return it == header.end() ? -1 : it->second;
}

struct InferredColumns {
    PointColumns columns;
    bool found = false;  // first and second exist
};

// Whether a cell spells a number that is not finite: nan, inf or infinity in any case and with
// an optional sign (also the 1.#INF and 1.#QNAN forms some exporters write), or a plain decimal
// too large for a double (1e999). Such a cell is no coordinate, yet it is no text either: a row
// holding one would tell the column statistics that a coordinate column is text.
bool isNonFiniteCell(std::string_view cell) {
    const std::string_view text = trimmedCell(cell);
    // Many cells of a file's rows pass here: only one that may read as such a number is looked
    // at more closely.
    if (!mayReadAsNonFinite(text) || pointFileNumber(text)) return false;
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    std::string_view word = lower;
    if (word.front() == '+' || word.front() == '-') word.remove_prefix(1);
    if (word == "nan" || word == "inf" || word == "infinity" || word == "1.#inf" ||
        word == "1.#qnan" || word == "1.#ind" || word == "1.#snan") {
        return true;
    }
    if (word.empty() || !(isDigit(word.front()) || word.front() == '.')) return false;
    // A plain decimal that a double cannot hold: strtod answers an infinity for it.
    char* end = nullptr;
    const double value = std::strtod(lower.c_str(), &end);
    return end == lower.c_str() + lower.size() && std::isinf(value) &&
           lower.find_first_of("xp") == std::string::npos;
}

// Columns beyond these are left out of the column statistics: no point file has that many, and a
// line of millions of cells must not make a table of millions of counters.
constexpr std::size_t kMaxStatColumns = 1024;

struct ColumnStats {
    std::size_t filled = 0;
    std::size_t numeric = 0;
    std::size_t whole = 0;
};

// The statistics of the columns over all rows, in one pass that keeps nothing else.
struct RowStats {
    std::vector<ColumnStats> columns;
    std::size_t rows = 0;

    // A row holding a number that is not finite takes no part: such a cell is a value missing,
    // not text, and counted here it would turn a coordinate column into a text column (the row
    // itself gives no point, or a point without an elevation, when the points are read).
    //
    // The row's cells are split and read once: what each counts is held until the row is known
    // to take part.
    void add(std::string_view line, char delimiter, std::string& scratch) {
        bool nonFinite = false;
        kindCount_ = 0;
        visitPointCells(line, delimiter, scratch, [&](std::size_t c, std::string_view cell) {
            if (nonFinite) return;
            // A number of the common form is finite: only the other cells are looked at for one
            // that is not.
            const DecimalCell scanned = scanDecimal(cell);
            if (!scanned.exact && isNonFiniteCell(cell)) {
                nonFinite = true;
                return;
            }
            if (c >= kMaxStatColumns) return;
            CellKind kind = CellKind::blank;
            if (scanned.exact) {
                // Digits without a point are a whole number; the value is not needed for that.
                kind = scanned.point ? CellKind::number : CellKind::whole;
            } else if (!scanned.text.empty()) {
                kind = CellKind::text;
                if (const auto value = pointFileNumber(cell)) {
                    kind = std::floor(*value) == *value && cell.find('.') == std::string_view::npos
                               ? CellKind::whole
                               : CellKind::number;
                }
            }
            kinds_[kindCount_++] = kind;
        });
        if (nonFinite) return;
        ++rows;
        for (std::size_t c = 0; c < kindCount_; ++c) {
            if (kinds_[c] == CellKind::blank) continue;
            if (columns.size() <= c) columns.resize(c + 1);
            ColumnStats& s = columns[c];
            ++s.filled;
            if (kinds_[c] != CellKind::text) ++s.numeric;
            if (kinds_[c] == CellKind::whole) ++s.whole;
        }
    }

  private:
    enum class CellKind : std::uint8_t { blank, text, number, whole };
    // Of the row being added, one a column below kMaxStatColumns.
    std::array<CellKind, kMaxStatColumns> kinds_{};
    std::size_t kindCount_ = 0;
};

InferredColumns inferPointColumns(const RowStats& all) {
    const std::vector<ColumnStats>& stats = all.columns;
    const std::size_t width = stats.size();
    const double count = static_cast<double>(all.rows);
    const auto isNumeric = [&](std::size_t c) {
        const ColumnStats& s = stats[c];
        return s.filled > 0 &&
               static_cast<double>(s.numeric) >= 0.9 * static_cast<double>(s.filled) &&
               static_cast<double>(s.filled) >= 0.8 * count;
    };
    const auto mostlyText = [&](std::size_t c) {
        return stats[c].filled > 0 && stats[c].numeric * 2 < stats[c].filled;
    };
    std::vector<int> numeric;
    for (std::size_t c = 0; c < width; ++c) {
        if (isNumeric(c)) numeric.push_back(static_cast<int>(c));
    }
    int point = -1;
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

// Reads the cells of the five columns a point is made of from one row; a column a short row does
// not reach gives an empty cell.
class PointCells {
  public:
    explicit PointCells(const PointColumns& columns)
        : roles_{columns.point, columns.first, columns.second, columns.elevation, columns.code} {}

    // The cells stay views into the line, which outlives them; only a line with quotes, whose
    // cells live in `scratch` one at a time, has them copied.
    void read(std::string_view line, char delimiter, std::string& scratch) {
        const bool copied = delimiter != ' ' && line.find('"') != std::string_view::npos;
        cells_.fill(std::string_view());
        visitPointCells(line, delimiter, scratch, [&](std::size_t c, std::string_view cell) {
            for (std::size_t role = 0; role < roles_.size(); ++role) {
                if (roles_[role] < 0 || static_cast<std::size_t>(roles_[role]) != c) continue;
                if (copied) {
                    kept_[role].assign(cell);
                    cells_[role] = kept_[role];
                } else {
                    cells_[role] = cell;
                }
            }
        });
    }
    std::string_view name() const { return cells_[0]; }
    std::optional<double> first() const { return pointFileNumber(cells_[1]); }
    std::optional<double> second() const { return pointFileNumber(cells_[2]); }
    std::optional<double> elevation() const {
        return roles_[3] < 0 ? std::nullopt : pointFileNumber(cells_[3]);
    }
    std::string_view code() const { return cells_[4]; }

  private:
    std::array<int, 5> roles_;
    std::array<std::string_view, 5> cells_;
    std::array<std::string, 5> kept_;
};

bool hasFraction(double value) {
    return std::floor(value) != value;
}

}  // namespace

double feetPerUnit(SurveyUnit unit) {
    return unit == SurveyUnit::meter ? kFeetPerMetre : 1.0;
}

bool isNorthFirst(SurveyLayout layout) {
    return layout == SurveyLayout::pnezd || layout == SurveyLayout::nez;
}

std::optional<double> pointFileNumber(std::string_view cell) {
    const DecimalCell scanned = scanDecimal(cell);
    if (!scanned.number) return std::nullopt;
    if (scanned.exact) return scanned.exactValue();
    // from_chars takes no leading '+'.
    std::string_view digits = scanned.text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::size_t pointLineEnd(std::string_view text, std::size_t from) {
    // Eight bytes at a time: a word's bytes that are zero once the break is taken out of each are
    // flagged in their top bits. A flag may also stand over a byte above a true one, never below
    // it, so the lowest flag of either break is the first break.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kTops = 0x8080808080808080ull;
    const auto zeroBytes = [](std::uint64_t word) { return (word - kOnes) & ~word & kTops; };
    std::size_t at = from;
    if constexpr (std::endian::native == std::endian::little) {
        while (at + 8 <= text.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, 8);
            const std::uint64_t flags =
                zeroBytes(word ^ (kOnes * '\n')) | zeroBytes(word ^ (kOnes * '\r'));
            if (flags != 0) return at + static_cast<std::size_t>(std::countr_zero(flags) / 8);
            at += 8;
        }
    }
    while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
    return at;
}

std::vector<std::string> splitPointLine(std::string_view line, char delimiter) {
    std::vector<std::string> fields;
    std::string scratch;
    visitPointCells(line, delimiter, scratch,
                    [&](std::size_t, std::string_view cell) { fields.emplace_back(cell); });
    return fields;
}

namespace {

// What made a refused text unreadable, where one of two common slips shows on a line: numbers in
// Bengali digits, which no coordinate column takes, or a decimal comma in a file whose cells are
// parted by semicolons, tabs or blanks. The first such line decides; empty when none shows. Lines
// are counted as the file's own (blank ones included, CR LF, LF or CR ending each).
std::string refusalDetail(std::string_view text) {
    const auto bengaliDigitAt = [](std::string_view line) {
        for (std::size_t i = 0; i + 2 < line.size(); ++i) {
            if (line[i] == '\xE0' && line[i + 1] == '\xA7' &&
                static_cast<unsigned char>(line[i + 2]) >= 0xA6 &&
                static_cast<unsigned char>(line[i + 2]) <= 0xAF) {
                return true;
            }
        }
        return false;
    };
    const auto decimalCommaIn = [](std::string_view line) -> std::string {
        if (line.find_first_of(";\t ") == std::string_view::npos) return {};
        std::size_t from = 0;
        while (from <= line.size()) {
            const std::size_t to = std::min(line.find_first_of(";\t ", from), line.size());
            const std::string_view cell = line.substr(from, to - from);
            std::size_t i = cell.starts_with('-') || cell.starts_with('+') ? 1 : 0;
            const std::size_t digits = i;
            while (i < cell.size() && cell[i] >= '0' && cell[i] <= '9') ++i;
            if (i > digits && i < cell.size() && cell[i] == ',') {
                const std::size_t after = ++i;
                while (i < cell.size() && cell[i] >= '0' && cell[i] <= '9') ++i;
                if (i > after && i == cell.size()) return std::string(cell);
            }
            from = to + 1;
        }
        return {};
    };
    std::size_t start = 0;
    for (std::size_t number = 1; start < text.size(); ++number) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        const std::string_view line = text.substr(start, end - start);
        const std::string where = "লাইন " + formatBengaliDigits(std::to_string(number)) + ": ";
        if (bengaliDigitAt(line)) {
            return where + "সংখ্যাগুলো বাংলা অঙ্কে লেখা; ইংরেজি অঙ্কে (0-9) লিখে ফাইলটি আবার দিন।";
        }
        if (const std::string cell = decimalCommaIn(line); !cell.empty()) {
            return where + "দশমিকের জায়গায় কমা আছে (" + cell +
                   "); দশমিক বিন্দু (.) দিয়ে লিখে ফাইলটি আবার দিন।";
        }
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    return {};
}

std::string tooManyPointsDetail() {
    return "ফাইলে " + formatBengaliDigits(std::to_string(kSurveyPointFileMaxPoints)) +
           "টির বেশি পয়েন্ট আছে; একটি ফাইল থেকে সর্বোচ্চ " +
           formatBengaliDigits(std::to_string(kSurveyPointFileMaxPoints)) +
           "টি পয়েন্ট নেওয়া যায়। ফাইলটি ভাগ করে দিন।";
}

// The reader streams: the delimiter and the header come from the first lines, the column
// statistics (without a header) from one pass over the rows, the points from another. It keeps
// the points and a few counters, never the lines or their cells, so a file that is no point
// file is refused without holding more than one line's cells.
ParsedPointFile parsePointText(PointText source, std::optional<SurveyLayout> layout,
                               std::optional<SurveyUnit> unit) {
    const std::string_view text = source.bytes;
    std::vector<std::string_view> sample;
    {
        DataLines lines(text);
        while (sample.size() < 30) {
            const auto line = lines.next();
            if (!line) break;
            sample.push_back(*line);
        }
    }
    if (sample.size() < 2) throw NotSurveyFileError(refusalDetail(text));
    const char delimiter = chooseDelimiter(sample);
    std::string scratch;

    std::optional<HeaderMap> header;
    std::size_t firstRow = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(sample.size(), 3); ++i) {
        header = headerOf(sample[i], delimiter, scratch);
        if (header) {
            firstRow = i + 1;
            break;
        }
    }
    if (!header && allDigits(sample[0])) firstRow = 1;

    // The data lines from the first row on, as often as they are needed.
    const auto forEachRow = [&](auto&& take) {
        DataLines lines(text);
        for (std::size_t i = 0; i < firstRow; ++i) lines.next();
        while (const auto line = lines.next()) take(*line, lines.lineNumber());
    };

    std::optional<SurveyLayout> chosen = layout;
    const bool latHeader = header && header->count(HeaderKey::lat) != 0;
    InferredColumns inferred;
    std::optional<PointColumns> read;
    if (header) {
        PointColumns c;
        c.point = columnOf(*header, HeaderKey::p);
        c.first = columnOf(*header, latHeader ? HeaderKey::lat : HeaderKey::n);
        c.second = columnOf(*header, latHeader ? HeaderKey::lon : HeaderKey::e);
        c.elevation = columnOf(*header, HeaderKey::z);
        c.code = columnOf(*header, HeaderKey::d);
        read = c;
        if (!chosen) chosen = latHeader ? SurveyLayout::latLon : SurveyLayout::pnezd;
    } else {
        RowStats stats;
        forEachRow(
            [&](std::string_view line, std::size_t) { stats.add(line, delimiter, scratch); });
        inferred = inferPointColumns(stats);
        if (inferred.found) read = inferred.columns;
    }

    // Points as read: the two values, the raw elevation, name and code; placed in feet below.
    std::vector<ParsedPoint> points;
    int skipped = 0;
    if (read) {
        // Room for a point a line break (no more than the reader takes): a list grown point by
        // point holds up to twice the room its points need.
        std::size_t breaks = 0;
        for (const char* at = text.data(); const void* found = std::memchr(
                 at, '\n', static_cast<std::size_t>(text.data() + text.size() - at));
             ++breaks) {
            at = static_cast<const char*>(found) + 1;
        }
        points.reserve(std::min<std::size_t>(breaks + 1, kSurveyPointFileMaxPoints));
        PointCells cells(*read);
        forEachRow([&](std::string_view line, std::size_t) {
            cells.read(line, delimiter, scratch);
            const auto a = cells.first();
            const auto b = cells.second();
            if (!a || !b) {
                ++skipped;
                return;
            }
            if (points.size() == kSurveyPointFileMaxPoints) {
                throw NotSurveyFileError(tooManyPointsDetail());
            }
            // Made in its place in the list, not moved there.
            ParsedPoint& point = points.emplace_back();
            point.name = keptText(cells.name(), source.latin1);
            point.sourceA = *a;
            point.sourceB = *b;
            point.z = cells.elevation();
            point.code = keptText(cells.code(), source.latin1);
        });
    }

    if (points.size() < 2) throw NotSurveyFileError(refusalDetail(text));
    if (static_cast<double>(points.size()) <
        0.6 * static_cast<double>(points.size() + static_cast<std::size_t>(skipped)))
        throw NotSurveyFileError(refusalDetail(text));
    const bool spread =
        std::any_of(points.begin() + 1, points.end(), [&points](const ParsedPoint& p) {
            return p.sourceA != points.front().sourceA || p.sourceB != points.front().sourceB;
        });
    if (!spread) throw NotSurveyFileError(refusalDetail(text));

    if (!header && !chosen) {
        const bool latLon = std::all_of(points.begin(), points.end(), [](const ParsedPoint& p) {
            return std::abs(p.sourceA) <= 90 && std::abs(p.sourceB) <= 180 &&
                   std::abs(p.sourceA) < 400 && std::abs(p.sourceB) < 400 &&
                   (hasFraction(p.sourceA) || hasFraction(p.sourceB));
        });
        if (latLon) {
            chosen = SurveyLayout::latLon;
        } else {
            const bool big = std::all_of(points.begin(), points.end(), [](const ParsedPoint& p) {
                return std::abs(p.sourceA) > 100000 || std::abs(p.sourceB) > 100000;
            });
            const int point = inferred.columns.point;
            bool swapped = false;
            if (big) {
                const auto east =
                    std::count_if(points.begin(), points.end(),
                                  [](const ParsedPoint& p) { return p.sourceB > 1.5 * p.sourceA; });
                swapped = static_cast<double>(east) > 0.8 * static_cast<double>(points.size());
            } else {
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
    file.columns = read;

    if (file.layout == SurveyLayout::latLon) {
        // Ground feet on the WGS84 ellipsoid about the first point; one sphere radius for both
        // directions would stretch every plot by half a percent north to south.
        const geodesy::LocalGrid grid(points.front().sourceA, points.front().sourceB);
        for (std::size_t i = 0; i < points.size(); ++i) {
            ParsedPoint& p = points[i];
            const geodesy::LocalGrid::Offset offset = grid.toMetres(p.sourceA, p.sourceB);
            p.x = offset.east * kFeetPerMetre;
            p.y = offset.north * kFeetPerMetre;
            if (p.z) p.z = *p.z * kFeetPerMetre;
            if (p.name.empty()) p.name = std::to_string(i + 1);
        }
    } else {
        const double k = feetPerUnit(file.unit);
        const bool northFirst = isNorthFirst(file.layout);
        const ParsedPoint& origin = points.front();
        const double north0 = northFirst ? origin.sourceA : origin.sourceB;
        const double east0 = northFirst ? origin.sourceB : origin.sourceA;
        for (std::size_t i = 0; i < points.size(); ++i) {
            ParsedPoint& p = points[i];
            const double north = northFirst ? p.sourceA : p.sourceB;
            const double east = northFirst ? p.sourceB : p.sourceA;
            p.x = (east - east0) * k;
            p.y = (north - north0) * k;
            if (p.z) p.z = *p.z * k;
            if (p.name.empty()) p.name = std::to_string(i + 1);
        }
    }
    file.points = std::move(points);
    return file;
}

}  // namespace

ParsedPointFile parseSurveyPointFile(std::string_view text, std::optional<SurveyLayout> layout,
                                     std::optional<SurveyUnit> unit) {
    return parsePointText(PointText{text, false}, layout, unit);
}

Utf16PointText utf16PointText(const std::vector<std::uint8_t>& bytes) {
    Utf16PointText out;
    if (bytes.size() < 2) return out;
    const bool little = bytes[0] == 0xFF && bytes[1] == 0xFE;
    if (!little && !(bytes[0] == 0xFE && bytes[1] == 0xFF)) return out;
    out.utf16 = true;
    // Two bytes give at most three of UTF-8; the copy never grows past the bound.
    out.text.reserve(std::min(kPointFileMaxDecodedBytes, (bytes.size() / 2) * 3 + 3));
    const auto unitAt = [&](std::size_t i) -> std::uint32_t {
        return little ? (bytes[i] | (bytes[i + 1] << 8)) : ((bytes[i] << 8) | bytes[i + 1]);
    };
    std::size_t i = 2;
    while (i < bytes.size()) {
        std::uint32_t codePoint = 0xFFFD;
        if (i + 1 >= bytes.size()) {
            ++i;
        } else {
            const std::uint32_t unit = unitAt(i);
            i += 2;
            if (unit < 0xD800 || unit > 0xDFFF) {
                codePoint = unit;
            } else if (unit < 0xDC00 && i + 1 < bytes.size()) {
                const std::uint32_t low = unitAt(i);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
        }
        if (out.text.size() + 4 > kPointFileMaxDecodedBytes) {
            out.tooLarge = true;
            out.text.clear();
            out.text.shrink_to_fit();
            return out;
        }
        if (codePoint < 0x80) {
            out.text.push_back(static_cast<char>(codePoint));
        } else if (codePoint < 0x800) {
            out.text.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
            out.text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else if (codePoint < 0x10000) {
            out.text.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
            out.text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
            out.text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else {
            out.text.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
            out.text.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
            out.text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
            out.text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        }
    }
    return out;
}

ParsedPointFile readSurveyPointBytes(const std::vector<std::uint8_t>& bytes,
                                     std::optional<SurveyLayout> layout,
                                     std::optional<SurveyUnit> unit) {
    if (Utf16PointText decoded = utf16PointText(bytes); decoded.utf16) {
        if (decoded.tooLarge) throw NotSurveyFileError(kPointFileDecodedTooLarge);
        return parsePointText(PointText{decoded.text, false}, layout, unit);
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Checked in place: the bytes are read as they stand, UTF-8 or Latin-1, never copied.
    if (!storage::isStrictUtf8(bytes)) return parsePointText(PointText{text, true}, layout, unit);
    if (startsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    return parsePointText(PointText{text, false}, layout, unit);
}

std::string notSurveyFileText(const NotSurveyFileError& refused) {
    std::string text = refused.what();
    if (!refused.detail().empty()) text += "\n" + refused.detail();
    return text;
}

std::string describeParsedPointFile(const ParsedPointFile& file) {
    std::string text = std::to_string(file.points.size()) + "টি পয়েন্ট • ";
    text += std::string(dataOf(file.layout).label) + " • ";
    text += file.layout == SurveyLayout::latLon ? std::string("RTK (GPS)")
                                                : std::string(dataOf(file.unit).label);
    return text;
}

}  // namespace quillmark::survey
