#pragma once
// The memo's rich notes: paragraphs, three heading levels, bullet and numbered lists, alignment
// and runs that are bold, italic, underlined, struck through, coloured or highlighted.
//
// In memory the notes are a RichDocument; in the memo record and its file they are a small HTML
// subset. parseMemoHtml reads any HTML-like text tolerantly (it never rejects input: unknown tags
// are skipped, stray characters become text) and writeMemoHtml writes one canonical form, so a
// parse followed by a write normalises stored notes. Texts are UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "shell/enums/calculator_enums.h"

#include "shell/common/text_forms.h"

namespace quillmark {

// An opaque colour.
struct MemoColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const MemoColour&) const = default;
};

// "#" and the red, green and blue bytes as six lower-case hexadecimal digits.
std::string colorToHex(const MemoColour& colour);

// The text without white space (ASCII and the Unicode spaces) at either end.
std::string memoTrim(std::string_view text);
// Whether the text is empty after trimming.
bool isBlankText(std::string_view text);
// The byte length of the white space (ASCII or a Unicode space, not NEL) starting at `at`, or 0
// when none starts there.
std::size_t memoSpaceLengthAt(std::string_view text, std::size_t at);


// The element name a block is written with: "p", "h2", "h3", "h4", and "li" for both lists.
std::string richBlockTag(RichBlockType type);
// The name shown by the terms editor ("সাধারণ", "শিরোনাম ১", ...).
std::string richBlockLabel(RichBlockType type);
bool isListKind(RichBlockType type);
// "left", "center", "right", "justify".
std::string richAlignCss(RichAlign align);

struct RichSpan {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::optional<MemoColour> color;
    std::optional<MemoColour> background;

    // The four flags and both colours equal (the text is not compared).
    bool sameStyle(const RichSpan& other) const;
    bool operator==(const RichSpan&) const = default;
};

struct RichBlock {
    RichBlockType type = RichBlockType::paragraph;
    RichAlign align = RichAlign::left;
    std::vector<RichSpan> spans;

    // The spans' texts joined.
    std::string text() const;
    bool isBlank() const { return isBlankText(text()); }
    // The style (a span with an empty text) of the first span whose text is not blank, else of
    // the first span, else the plain style.
    RichSpan leadStyle() const;
    bool operator==(const RichBlock&) const = default;
};

struct RichDocument {
    std::vector<RichBlock> blocks;
    bool operator==(const RichDocument&) const = default;
};

RichDocument parseMemoHtml(std::string_view html);
std::string writeMemoHtml(const RichDocument& document);
std::string writeRichSpanHtml(const RichSpan& span);
// A blank text gives an empty text; any other text its canonical form.
std::string normaliseNotesHtml(std::string_view html);

// Character references (decimal, hexadecimal, the named few) decoded, and every run of white
// space holding a line feed turned into one space. A numeric reference that names no character
// is kept as written.
std::string decodeHtmlEntities(std::string_view text);
// A named colour of the small table, "#rgb" or "#rrggbb"; none for anything else.
std::optional<MemoColour> parseMemoCssColor(const std::optional<std::string>& value);
// The trimmed value of one declaration of the first style attribute; none when absent or when
// the value holds any of "(", ")", ";", "{", "}".
std::optional<std::string> cssStyleProperty(std::string_view attributes, std::string_view name);
// The type a block opened by `tag` gets with no list open.
RichBlockType blockTypeForTag(std::string_view tag);

}  // namespace quillmark
