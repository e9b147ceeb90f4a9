#include "survey_points/point_table.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "shell/common/text_forms.h"
#include "storage/core/json_bytes.h"
#include "survey_points/survey_point_file.h"

namespace quillmark::survey {
namespace {

// Whether the text holds nothing but white space as Unicode counts it: spreadsheets export the
// no-break and wide spaces as often as plain ones. Text with a byte that is no blank and no part
// of a multi-byte character is told at once; only the rest is decoded.
bool blankText(std::string_view text) {
    const std::string_view inner = blankTrimmedView(text);
    if (inner.empty()) return true;
    if (std::any_of(inner.begin(), inner.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80 && !isBlankByte(c);
        })) {
        return false;
    }
    const QString decoded = QString::fromUtf8(inner.data(), static_cast<qsizetype>(inner.size()));
    return std::all_of(decoded.begin(), decoded.end(),
                       [](QChar c) { return c.isSpace() || c == QChar(0xFEFF); });
}

bool keepsRow(const std::vector<std::string>& fields) {
    if (fields.empty()) return false;
    const bool filled = std::any_of(fields.begin(), fields.end(),
                                    [](const std::string& f) { return !blankText(f); });
    if (!filled) return false;
    const std::string_view first = blankTrimmedStart(fields.front());
    return first.empty() || first.front() != '#';
}

// Calls take(line) for every kept line (not blank, not beginning with "#" after leading white
// space) of the text split at "\r\n", "\n" and "\r", until take answers false.
template <class Take>
void forEachKeptLine(std::string_view text, Take&& take) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        const std::string_view line = text.substr(start, end - start);
        if (!blankText(line) && blankTrimmedStart(line).front() != '#' && !take(line)) {
            return;
        }
        if (end >= text.size()) return;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

// The most rows a table is read with: as many as can still come to kPointTableMaxRows once a
// count line and a header row are left out, and one more, which says the file has too many.
constexpr std::size_t kRowsKept = kPointTableMaxRows + 3;

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string normalizeHeaderName(std::string_view cell) {
    // Headings from spreadsheets carry no-break and wide spaces as often as plain ones, so white
    // space is taken as Unicode counts it, and letters are lower-cased beyond ASCII too.
    const QString text = QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('_') || c == QLatin1Char('-')) continue;
        out.append(c);
    }
    return out.toLower().toStdString();
}

std::vector<std::vector<std::string>> splitDelimitedText(std::string_view text, char delimiter,
                                                         std::size_t maxRows,
                                                         std::size_t maxRowBytes) {
    std::vector<std::vector<std::string>> rows;
    // Room for a row a line break, no more than are kept nor than a table holds: a list grown row
    // by row holds its old and its new room at once, and up to twice the room its rows need after.
    std::size_t breaks = 0;
    for (const char* at = text.data(); const void* found = std::memchr(
             at, '\n', static_cast<std::size_t>(text.data() + text.size() - at));
         ++breaks) {
        at = static_cast<const char*>(found) + 1;
    }
    rows.reserve(std::min({breaks + 1, maxRows, kRowsKept}));
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    std::size_t rowStart = 0;
    // A row whose first cell begins with "#" is a comment and is never kept: its text is only
    // read for its quotes, so its cells are not collected and its length is not limited. The
    // blanks passed over stop at the delimiter: with tabs between the cells, an empty first cell
    // is followed by a tab, and a "#" after it begins a later cell of a kept row.
    bool comment = false;
    const auto startsComment = [&](std::size_t from) {
        while (from < text.size() && text[from] != '\n' && text[from] != '\r' &&
               text[from] != delimiter && isBlankByte(text[from])) {
            ++from;
        }
        return from < text.size() && text[from] == '#';
    };
    const auto endRow = [&] {
        row.push_back(std::move(field));
        field.clear();
        const std::size_t cells = row.size();
        if (!comment && rows.size() < maxRows && keepsRow(row)) rows.push_back(std::move(row));
        row.clear();
        // The next row likely has as many cells: kept at that size, a table of 200,000 rows of
        // five cells holds a third less than rows grown a cell at a time. (A row of very many
        // cells gives the next no more than a point row's room.)
        row.reserve(std::min<std::size_t>(cells, 64));
    };
    comment = startsComment(0);
    // The bytes that, outside quotes, neither end a field or a row nor begin a quote.
    std::array<bool, 256> plainBytes;
    plainBytes.fill(true);
    for (const char c : {'"', delimiter, '\n', '\r'}) {
        plainBytes[static_cast<unsigned char>(c)] = false;
    }
    const auto plain = [&plainBytes](char c) { return plainBytes[static_cast<unsigned char>(c)]; };
    // A delimiter that is also a quote or a line break is read as those are.
    const bool fieldsAtOnce = delimiter != '"' && delimiter != '\n' && delimiter != '\r';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!quoted && plain(c)) {
            // A run of plain bytes outside quotes is taken at once, not a byte at a time: every
            // byte of it is checked against the row's length as one would be, the last one
            // furthest.
            std::size_t end = i + 1;
            while (end < text.size() && plain(text[end])) ++end;
            if (!comment) {
                if (end - 1 - rowStart >= maxRowBytes) {
                    throw PointTableFormatError(kPointTableRowTooLong);
                }
                // A field that is the run alone, ended by the delimiter, is made in the row at
                // once; the delimiter is checked against the row's length as any byte is.
                if (fieldsAtOnce && field.empty() && end < text.size() && text[end] == delimiter) {
                    if (end - rowStart >= maxRowBytes) {
                        throw PointTableFormatError(kPointTableRowTooLong);
                    }
                    row.emplace_back(text.data() + i, end - i);
                    i = end;
                    continue;
                }
                field.append(text.data() + i, end - i);
            }
            i = end - 1;
            continue;
        }
        if (!comment && c != '\n' && c != '\r' && i - rowStart >= maxRowBytes) {
            throw PointTableFormatError(kPointTableRowTooLong);
        }
        if (c == '"') {
            if (!quoted) {
                quoted = true;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                if (!comment) field.push_back('"');
                ++i;
            } else {
                quoted = false;
            }
        } else if (quoted) {
            if (!comment) field.push_back(c);
        } else if (c == delimiter) {
            if (!comment) row.push_back(std::move(field));
            field.clear();
        } else if (c == '\n' || c == '\r') {
            endRow();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            rowStart = i + 1;
            comment = startsComment(rowStart);
        } else if (!comment) {
            field.push_back(c);
        }
    }
    if (quoted) throw PointTableFormatError(kPointTableOpenQuote);
    endRow();
    return rows;
}

ParsedPointTable parsePointTable(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > kPointTableMaxBytes) throw PointTableFormatError(kPointTableTooLarge);
    // Text that is UTF-8 already is read where it lies; only malformed text is decoded into a
    // copy with its malformed sequences replaced.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    QByteArray repaired;
    // A spreadsheet's "Unicode text" (UTF-16 with its mark) is read as its UTF-8 form; the byte
    // limit above bounds that form well below the decoder's own bound.
    const Utf16PointText wide = utf16PointText(bytes);
    if (wide.utf16) {
        if (wide.tooLarge) throw PointTableFormatError(kPointTableTooLarge);
        text = wide.text;
    } else if (!storage::isStrictUtf8(bytes)) {
        QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        if (const qsizetype mark = decoded.indexOf(QChar(0xFEFF)); mark >= 0) {
            decoded.remove(mark, 1);
        }
        repaired = decoded.toUtf8();
        text = std::string_view(repaired.constData(), static_cast<std::size_t>(repaired.size()));
    } else if (const std::size_t mark = text.find("\xEF\xBB\xBF"); mark == 0) {
        text.remove_prefix(3);
    } else if (mark != std::string_view::npos) {
        // The first mark goes wherever it stands (a file pasted together after its start); the
        // text is copied only then.
        repaired = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
        repaired.remove(static_cast<qsizetype>(mark), 3);
        text = std::string_view(repaired.constData(), static_cast<std::size_t>(repaired.size()));
    }

    // Only the first two kept lines are looked at here; the rows are read as the text streams by,
    // and no more of them than can still come to 200,000 once a count line and a header row are
    // left out: one more says the file has too many.
    std::vector<std::string_view> firstLines;
    forEachKeptLine(text, [&](std::string_view line) {
        firstLines.push_back(line);
        return firstLines.size() < 2;
    });
    if (firstLines.empty()) throw PointTableFormatError(kPointTableEmpty);
    const bool countLine =
        firstLines.size() >= 2 && allDigits(blankTrimmedView(firstLines.front()));

    const std::string_view probe = firstLines[countLine ? 1 : 0];
    char delimiter = ' ';
    if (probe.find('\t') != std::string_view::npos) {
        delimiter = '\t';
    } else if (probe.find(',') != std::string_view::npos) {
        delimiter = ',';
    } else if (probe.find(';') != std::string_view::npos) {
        delimiter = ';';
    }

    std::vector<std::vector<std::string>> rows;
    if (delimiter == ' ') {
        forEachKeptLine(text, [&](std::string_view line) {
            if (line.size() > kPointFileMaxLineBytes) {
                throw PointTableFormatError(kPointTableRowTooLong);
            }
            rows.push_back(splitPointLine(blankTrimmedView(line), ' '));
            return rows.size() < kRowsKept;
        });
    } else {
        rows = splitDelimitedText(text, delimiter, kRowsKept, kPointFileMaxLineBytes);
    }
    if (countLine && rows.size() > 1 && rows.front().size() == 1) rows.erase(rows.begin());

    ParsedPointTable table;
    if (!rows.empty()) {
        static const char* const kNames[] = {"easting", "northing",    "east",
                                             "north",   "pointnumber", "pointid"};
        const auto& first = rows.front();
        const bool named = std::any_of(first.begin(), first.end(), [](const std::string& cell) {
            const std::string name = normalizeHeaderName(cell);
            return std::any_of(std::begin(kNames), std::end(kNames),
                               [&name](const char* n) { return name == n; });
        });
        const bool noNumber = std::none_of(first.begin(), first.end(), [](const std::string& cell) {
            return pointFileNumber(cell).has_value();
        });
        table.hasHeader = named || noNumber;
    }
    std::size_t width = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(rows.size(), 200); ++i)
        width = std::max(width, rows[i].size());
    if (table.hasHeader) {
        table.columns = rows.front();
        table.rows.assign(std::make_move_iterator(rows.begin() + 1),
                          std::make_move_iterator(rows.end()));
    } else {
        for (std::size_t c = 0; c < width; ++c)
            table.columns.push_back("Column " + std::to_string(c + 1));
        table.rows = std::move(rows);
    }
    if (table.rows.empty() || table.rows.size() > kPointTableMaxRows)
        throw PointTableFormatError(kPointTableRowCount);
    return table;
}

}  // namespace quillmark::survey
