#pragma once
// A point file as a plain table of text cells for the column-mapping dialog: the delimiter and a
// header row are found, nothing else is interpreted; cells stay as written and rows may be
// ragged.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::survey {

inline constexpr std::size_t kPointTableMaxBytes = 33554432;
inline constexpr std::size_t kPointTableMaxRows = 200000;
inline constexpr const char* kPointTableTooLarge = "পয়েন্ট ফাইল ৩২ MB-এর বেশি";
inline constexpr const char* kPointTableEmpty = "পয়েন্ট ফাইল খালি";
inline constexpr const char* kPointTableRowCount = "পয়েন্টের সংখ্যা সমর্থিত সীমার বাইরে";
inline constexpr const char* kPointTableOpenQuote = "CSV-এর উদ্ধৃতি বন্ধ হয়নি";
// A row longer than the point reader's longest line (kPointFileMaxLineBytes) is refused before
// its cells are kept: one such row of single-byte cells would otherwise cost many times its size.
inline constexpr const char* kPointTableRowTooLong = "পয়েন্ট ফাইলের একটি সারি ৬৪ KB-এর বেশি লম্বা";

class PointTableFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ParsedPointTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    bool hasHeader = false;
};

// Trimmed, lower-cased, with white space, "_" and "-" removed.
std::string normalizeHeaderName(std::string_view cell);
// Rows of fields split at `delimiter` and line breaks, honouring double quotes; fields are kept
// as written. Blank rows and rows whose first field starts with "#" are left out, and no more than
// `maxRows` rows are kept (the rest of the text is still read for its quotes). Throws
// PointTableFormatError when a quote is left open, and when one row (quoted line breaks
// included) runs past `maxRowBytes` bytes.
std::vector<std::vector<std::string>> splitDelimitedText(std::string_view text, char delimiter,
                                                         std::size_t maxRows = SIZE_MAX,
                                                         std::size_t maxRowBytes = SIZE_MAX);
// Throws PointTableFormatError with the reader's message.
ParsedPointTable parsePointTable(const std::vector<std::uint8_t>& bytes);

}  // namespace quillmark::survey
