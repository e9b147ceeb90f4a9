#pragma once
// Total-station and RTK point files: the records a read file gives and the reader that finds the
// delimiter, the header, the meaning of the columns and the layout by itself, then places every
// point in feet east and north of the file's first point. Every refusal is one error with one
// two-line message, so every import path can show the same wrong-file answer.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shell/enums/map_enums.h"

namespace quillmark::survey {

// The two lines every path shows for a file that is not a point file.
inline constexpr const char* kNotSurveyFileMessage =
    "এই CSV/TXT/PTS ফাইলটি টোটাল স্টেশন বা RTK ফাইল নয়।\n"
    "পয়েন্ট নং, নর্দিং (N), ইস্টিং (E) / অক্ষাংশ-দ্রাঘিমাংশ সহ ফাইল দিন।";
// What every path shows when a chosen point file cannot be read at all.
inline constexpr const char* kFileOpenFailedMessage = "ফাইল খোলা যায়নি। আবার চেষ্টা করুন।";

// The most points a file may give, as many as the point table takes rows: a file with more is
// refused as it is read, before its points outgrow what any drawing can use.
inline constexpr std::size_t kSurveyPointFileMaxPoints = 200000;

// The longest line a point file may hold. A point row is a few dozen bytes; a line past this is
// no row of points, and refusing it keeps the reader from holding one enormous cell or row.
inline constexpr std::size_t kPointFileMaxLineBytes = 65536;
// The detail told for such a line, after "লাইন <n>: ".
inline constexpr const char* kPointFileLineTooLong =
    "লাইনটি ৬৪ KB-এর বেশি লম্বা; এটি পয়েন্টের সারি নয়।";

// Feet in one unit of the file.
inline constexpr double kFeetPerMetre = 3.280839895;
double feetPerUnit(SurveyUnit unit);
// pnezd and nez give the northing first.
bool isNorthFirst(SurveyLayout layout);

// what() is always the two lines above, which every path compares and shows; `detail` says,
// where the reader can tell, what made the file unreadable and on which line (the numbers in
// Bengali digits, a decimal comma), for the paths that show it under the two lines.
class NotSurveyFileError : public std::runtime_error {
  public:
    NotSurveyFileError() : std::runtime_error(kNotSurveyFileMessage) {}
    explicit NotSurveyFileError(std::string detail)
        : std::runtime_error(kNotSurveyFileMessage), detail_(std::move(detail)) {}
    const std::string& detail() const { return detail_; }

  private:
    std::string detail_;
};

// The refusal as the import dialogs show it: the two lines, then the detail when there is one.
std::string notSurveyFileText(const NotSurveyFileError& refused);

// One point as read: feet east (x) and north (y) of the file's first accepted point, the
// elevation in feet, and the two coordinate values exactly as the file holds them.
struct ParsedPoint {
    std::string name;
    double x = 0;
    double y = 0;
    std::optional<double> z;
    std::string code;
    double sourceA = 0;
    double sourceB = 0;
};

// Zero-based column indexes; -1 where there is none.
struct PointColumns {
    int point = -1;
    int first = -1;
    int second = -1;
    int elevation = -1;
    int code = -1;
    bool operator==(const PointColumns&) const = default;
};

struct ParsedPointFile {
    std::vector<ParsedPoint> points;
    std::optional<PointColumns> columns;
    SurveyLayout layout = SurveyLayout::pnezd;
    SurveyUnit unit = SurveyUnit::meter;
    int skippedRows = 0;
    bool hasHeader = false;
};

// Whether a cell (trimmed) is a plain decimal number with an optional exponent; its value.
std::optional<double> pointFileNumber(std::string_view cell);

// Where the line starting at `from` ends: the place of the first "\n" or "\r" at or after it, the
// text's size when there is none.
std::size_t pointLineEnd(std::string_view text, std::size_t from);

// Splits one trimmed line by `delimiter` (' ' splits at runs of white space; other delimiters
// honour double-quoted sections).
std::vector<std::string> splitPointLine(std::string_view line, char delimiter);

// Reads the text of a point file. `layout` imposes the layout (no detection; a header still
// chooses the columns); `unit` is the unit of projected coordinates (metres when none). Throws
// NotSurveyFileError for anything that is not a point file, and for a file of more than
// kSurveyPointFileMaxPoints points or a line longer than kPointFileMaxLineBytes. The text is
// streamed: besides the points the reader holds only the line it is at, so a large file that is no
// point file costs no more than a small one.
ParsedPointFile parseSurveyPointFile(std::string_view text,
                                     std::optional<SurveyLayout> layout = std::nullopt,
                                     std::optional<SurveyUnit> unit = std::nullopt);

// The most bytes of UTF-8 text a point file saved as UTF-16 is decoded into. Such a file is
// copied whole before it is read, so its size is bounded before the copy grows; a point file at
// the point limit is a small part of it.
inline constexpr std::size_t kPointFileMaxDecodedBytes = 67108864;
// The detail told for a UTF-16 file whose text would pass that.
inline constexpr const char* kPointFileDecodedTooLarge =
    "ইউনিকোড (UTF-16) লেখার ফাইলটি ৬৪ MB-এর বেশি; এত বড় ফাইল পয়েন্টের ফাইল নয়।";

// A point file saved as UTF-16 with its byte-order mark, as spreadsheets save "Unicode text"
// (little- or big-endian), turned into UTF-8 without the mark. `utf16` is false for bytes that do
// not start with either mark (the text is then empty); `tooLarge` when the UTF-8 text would pass
// kPointFileMaxDecodedBytes (decoding stops there). A lone surrogate or a last odd byte becomes
// U+FFFD.
struct Utf16PointText {
    bool utf16 = false;
    bool tooLarge = false;
    std::string text;
};
Utf16PointText utf16PointText(const std::vector<std::uint8_t>& bytes);

// The file's bytes decoded as UTF-8 (Latin-1 when they are not UTF-8; UTF-16 when they start with
// its byte-order mark), one leading byte-order mark dropped, then parsed.
ParsedPointFile readSurveyPointBytes(const std::vector<std::uint8_t>& bytes,
                                     std::optional<SurveyLayout> layout = std::nullopt,
                                     std::optional<SurveyUnit> unit = std::nullopt);

// The file in one line, as the tool chooser and the import dialogs show it: the point count in
// plain digits, "টি পয়েন্ট • ", the layout's label, " • ", then "RTK (GPS)" for a latitude and
// longitude file or else the unit's label.
std::string describeParsedPointFile(const ParsedPointFile& file);

}  // namespace quillmark::survey
