#pragma once
// Small text forms shared by dialogs and records of several tools.

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmark {

// A number as an edit field shows it: a whole value without a decimal point ("16", "3960"),
// anything else with at most 8 decimals and no trailing zeros ("0.5", "0.33333333"). Latin
// digits. NaN and the infinities print by name.
std::string compactNumberText(double value);

// The name before its last "." unless that point opens the name (".hidden" stays whole), then
// trimmed: "a.b.csv" gives "a.b", " notes.txt " gives "notes".
QString fileStem(const QString& fileName);

// "title: value".
std::string titledValueText(std::string_view title, std::string_view value);
// "label (detail)".
std::string labelledDetailText(std::string_view label, std::string_view detail);
// "#rrggbb" in lower-case hexadecimal from a 24-bit RGB number (higher bits ignored).
std::string rgbColourText(std::uint32_t rgb);

// The text without the blanks at its ends: spaces, tabs, line breaks, form feeds and vertical
// tabs (bytes; anything else, also a no-break space, stays).
std::string trimmedBlanks(std::string_view text);
// The same as a view into `text`, and the view without the blanks at its start only.
std::string_view blankTrimmedView(std::string_view text);
std::string_view blankTrimmedStart(std::string_view text);
// Whether the byte is one of those blanks.
bool isBlankByte(char c);
// The UTF-8 text without the white space at its ends as Unicode counts it (no-break and other
// wide spaces too), read and written as QString does.
std::string trimmedText(const std::string& text);

// The "charset" parameter of a Content-Type header value, without its quotes: "utf-8" of
// "text/html; charset=\"utf-8\"". Empty when the value names none.
std::string charsetOf(std::string_view contentType);

// Which characters besides & < and > a markup writer turns into character references, and how.
// Each format fixes its own set, so the choice is the caller's.
struct MarkupEscapes {
    bool doubleQuote = false;          // " as "&quot;"
    const char* apostrophe = nullptr;  // ' as this reference ("&#39;", "&apos;"), or kept
    const char* slash = nullptr;       // / as this reference, or kept
};

// & < and > become "&amp;", "&lt;" and "&gt;", and the characters `escapes` names their
// references. One pass over the text, so the ampersand of a reference is never escaped again.
std::string escapeMarkup(std::string_view text, const MarkupEscapes& escapes);

// Text made safe inside HTML or XML content and quoted attribute values: & < > " and ' become
// character references (' as "&#39;").
std::string escapeHtmlText(std::string_view text);

}  // namespace quillmark
