/*
 * Turns the HTML of the notes into a document of blocks and styled spans, and writes such a
 * document back as HTML with a small fixed set of tags. The reader goes through the text from
 * start to end, keeping the open block, the enclosing lists and the enclosing styles as its state,
 * and leaves blank blocks out of the result. The writer escapes the text and rebuilds tags from
 * block type, alignment and span style. Normalising runs the reader and then the writer, so tags
 * and attributes the reader ignores do not survive it.
 */
#include "memo/memo_rich_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "embedding/gcc_false_positive.h"
#include "shell/common/json_text.h"
#include "shell/common/text_forms.h"

namespace quillmark {

namespace {

// Reads the code point starting at `i` and its byte length; a byte that is not UTF-8 reads as
// itself with length 1.
char32_t codePointAt(std::string_view text, std::size_t i, std::size_t& length) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // Gives the six payload bits of the k-th following byte, or -1 when the text ends first or the
    // byte is not a continuation byte, so a cut-off sequence is never read past the end.
    auto cont = [&](std::size_t k) -> int {
        if (i + k >= text.size()) return -1;
        const auto b = static_cast<unsigned char>(text[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        length = 1;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0) {
        const int c1 = cont(1);
        if (c1 >= 0) {
            length = 2;
            return static_cast<char32_t>(((b0 & 0x1F) << 6) | c1);
        }
    } else if ((b0 & 0xF0) == 0xE0) {
        const int c1 = cont(1), c2 = cont(2);
        if (c1 >= 0 && c2 >= 0) {
            length = 3;
            // The bytes E0 A6 95 give 0, 0x26 and 0x15, so (0x26 << 6) | 0x15 = 0x995, the Bengali
            // letter ক.
            return static_cast<char32_t>(((b0 & 0x0F) << 12) | (c1 << 6) | c2);
        }
    } else if ((b0 & 0xF8) == 0xF0) {
        const int c1 = cont(1), c2 = cont(2), c3 = cont(3);
        if (c1 >= 0 && c2 >= 0 && c3 >= 0) {
            length = 4;
            return static_cast<char32_t>(((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3);
        }
    }
    length = 1;
    return b0;
}

// The widest set of white space used here, which trimming takes as it is. collapseLineBreaks and
// memoSpaceLengthAt leave 0x85 out of it themselves.
bool isSpaceCodePoint(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Works byte by byte and keeps the length, so a position found in the result is also valid in the
// source; cssStyleProperty relies on that.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiAlnum(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9');
}
// The -1 for a character that is no hexadecimal digit also serves callers as the test for one.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One pass from left to right; text that was put in is not searched again. `from` must not be
// empty, because an empty match would never move `pos` forward.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = text.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    text = std::move(out);
}

// Numeric references "&#digits;" (hex: "&#xdigits;") replaced by their character. A number that
// names no character (too large, a surrogate, zero, or too long to read) stays as written.
std::string decodeNumericReferences(std::string_view text, bool hex) {
    std::string out;
    std::size_t i = 0;
    const std::string_view lead = hex ? "&#x" : "&#";
    while (i < text.size()) {
        const std::size_t hit = text.find(lead, i);
        if (hit == std::string_view::npos) break;
        std::size_t j = hit + lead.size();
        std::size_t digits = 0;
        std::uint64_t value = 0;
        bool tooLong = false;
        while (j < text.size() &&
               (hex ? hexValue(text[j]) >= 0 : std::isdigit(static_cast<unsigned char>(text[j])))) {
            // The check comes before the multiplication, so the value stops growing soon after it
            // passes 0x10FFFF and cannot overflow however many digits follow. The digits are still
            // stepped over, so the whole reference can be copied as written.
            if (value > 0x10FFFF) tooLong = true;
            if (!tooLong)
                value = value * (hex ? 16 : 10) + static_cast<unsigned>(hexValue(text[j]));
            ++digits;
            ++j;
        }
        out.append(text.substr(i, hit - i));
        // A reference counts only with at least one digit and a closing semicolon: "&#2453;" gives
        // U+0995.
        if (digits > 0 && j < text.size() && text[j] == ';') {
            const bool valid =
                !tooLong && value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
            if (valid) {
                appendUtf8(out, static_cast<char32_t>(value));
            } else {
                out.append(text.substr(hit, j + 1 - hit));
            }
            i = j + 1;
        } else {
            // Only the lead is copied and the scan goes on right behind it. In the decimal pass
            // "&#x41;" has no decimal digit after "&#", so it comes through unchanged for the
            // hexadecimal pass.
            out.append(lead);
            i = hit + lead.size();
        }
    }
    out.append(text.substr(std::min(i, text.size())));
    return out;
}

// Every run of white space that holds a line feed becomes one space.
std::string collapseLineBreaks(const std::string& text) {
    // Code point boundaries and whether each is white space.
    struct Cp {
        std::size_t start;
        std::size_t length;
        bool space;
        bool lineFeed;
    };
    std::vector<Cp> cps;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const char32_t c = codePointAt(text, i, length);
        // The run is the regular-expression white space of the stored notes' format, which,
        // unlike trimming, leaves out the next-line control character.
        cps.push_back({i, length, isSpaceCodePoint(c) && c != 0x85, c == U'\n'});
        i += length;
    }
    std::string out;
    for (std::size_t k = 0; k < cps.size();) {
        if (!cps[k].space) {
            out.append(text, cps[k].start, cps[k].length);
            ++k;
            continue;
        }
        std::size_t end = k;
        bool hasLineFeed = false;
        while (end < cps.size() && cps[end].space) {
            hasLineFeed = hasLineFeed || cps[end].lineFeed;
            ++end;
        }
        // "a \n  b" becomes "a b", while the two spaces of "a  b" hold no line feed and are copied
        // unchanged.
        if (hasLineFeed) {
            out.push_back(' ');
        } else {
            for (std::size_t m = k; m < end; ++m) out.append(text, cps[m].start, cps[m].length);
        }
        k = end;
    }
    return out;
}

// The names must be in lower case, since parseMemoCssColor lowers its text before comparing.
struct NamedColour {
    const char* name;
    MemoColour colour;
};
constexpr std::array<NamedColour, 9> kNamedColours{{
    {"black", {0x00, 0x00, 0x00}},
    {"white", {0xFF, 0xFF, 0xFF}},
    {"red", {0xFF, 0x00, 0x00}},
    {"green", {0x00, 0x80, 0x00}},
    {"blue", {0x00, 0x00, 0xFF}},
    {"yellow", {0xFF, 0xFF, 0x00}},
    {"orange", {0xFF, 0xA5, 0x00}},
    {"gray", {0x80, 0x80, 0x80}},
    {"grey", {0x80, 0x80, 0x80}},
}};

// The parser's working state.
class HtmlReader {
  public:
    // Meant for one call per reader: the blocks, lists and styles gathered are not cleared at the
    // start.
    RichDocument read(std::string_view html) {
        lastClose_ = html.rfind('>');
        // The plain style at the bottom of the stack is never popped, so styles_.back() is valid
        // at every step.
        styles_.push_back(RichSpan());
        std::size_t i = 0;
        while (i < html.size()) {
            if (html[i] == '<') {
                std::size_t end = 0;
                bool closing = false;
                std::string name;
                std::string_view attributes;
                if (matchTag(html, i, end, closing, name, attributes)) {
                    onTag(closing, name, attributes);
                    i = end;
                } else {
                    // For "a < b" the texts "a " and " b" are added one after the other and join
                    // into one span, "a  b".
                    ++i;  // a "<" that opens no tag is dropped
                }
                continue;
            }
            std::size_t next = html.find('<', i);
            if (next == std::string_view::npos) next = html.size();
            // Entities are decoded only after the text has been split at "<", so "&lt;b&gt;"
            // arrives as the visible text "<b>" and not as a tag.
            addText(decodeHtmlEntities(html.substr(i, next - i)));
            i = next;
        }
        // The last block may have no closing tag, or be bare text, and would otherwise be lost.
        finishBlock();
        RichDocument out;
        for (RichBlock& block : finished_) {
            if (!block.isBlank()) out.blocks.push_back(std::move(block));
        }
        return out;
    }

  private:
    // "<(/?)([a-zA-Z][a-zA-Z0-9]*)([^>]*)>" at `i`.
    bool matchTag(std::string_view html, std::size_t i, std::size_t& end, bool& closing,
                  std::string& name, std::string_view& attributes) {
        // The name and attributes are set only on success, but `closing` is written even when no
        // tag matches. `attributes` is a view into `html`, and the first ">" ends the tag even
        // inside a quoted value.
        std::size_t j = i + 1;
        closing = j < html.size() && html[j] == '/';
        if (closing) ++j;
        if (j >= html.size() || !isAsciiLetter(html[j])) return false;
        const std::size_t nameStart = j;
        while (j < html.size() && isAsciiAlnum(html[j])) ++j;
        // No ">" after the last one in the text: a long run of stray "<" costs no rescans.
        if (j > lastClose_ || lastClose_ == std::string_view::npos) return false;
        const std::size_t close = html.find('>', j);
        if (close == std::string_view::npos) return false;
        name = lower(html.substr(nameStart, j - nameStart));
        attributes = html.substr(j, close - j);
        end = close + 1;
        return true;
    }

    void onTag(bool closing, const std::string& name, std::string_view attributes) {
        if (name == "br") {
            // The line feed goes straight to addText, past the entity decoding that would collapse
            // it to a space, and writeRichSpanHtml turns it back into a break tag. Without an open
            // block the break is dropped.
            if (current_) addText("\n");
            return;
        }
        // Both the opening and the closing tag end the block before them. A list inside a list
        // item therefore does not nest: the outer item ends there, and the inner items follow as
        // blocks of their own with the inner list's kind.
        if (name == "ul" || name == "ol") {
            if (!closing) {
                lists_.push_back(name == "ul" ? RichBlockType::bullet : RichBlockType::numbered);
            } else if (!lists_.empty()) {
                lists_.pop_back();
            }
            finishBlock();
            return;
        }
        if (name == "p" || name == "div" || name == "h2" || name == "h3" || name == "h4" ||
            name == "li") {
            if (closing) {
                finishBlock();
            } else {
                startBlock(name, attributes);
            }
            return;
        }
        if (name == "strong" || name == "b" || name == "em" || name == "i" || name == "u" ||
            name == "s" || name == "span") {
            if (closing) {
                // A closing tag takes off the innermost style without comparing names, and a
                // surplus one changes nothing.
                if (styles_.size() > 1) styles_.pop_back();
                return;
            }
            // Starts from the enclosing style, so nested tags add up: italic inside bold is both.
            RichSpan style = styles_.back();
            if (name == "strong" || name == "b") style.bold = true;
            if (name == "em" || name == "i") style.italic = true;
            if (name == "u") style.underline = true;
            if (name == "s") style.strike = true;
            if (name == "span") {
                // A missing or unreadable colour leaves the one inherited from the enclosing
                // style.
                if (auto c = parseMemoCssColor(cssStyleProperty(attributes, "color")))
                    style.color = c;
                if (auto c = parseMemoCssColor(cssStyleProperty(attributes, "background-color")))
                    style.background = c;
            }
            styles_.push_back(std::move(style));
        }
        // Any other tag is ignored; its inner text still arrives as text.
    }

    void startBlock(const std::string& name, std::string_view attributes) {
        RichBlockType type;
        // Inside a list these tags take the kind of the innermost list, the only place where
        // numbered is told from bullet. A heading keeps its own type here, and an item outside a
        // list falls to blockTypeForTag and becomes a bullet.
        if (!lists_.empty() && (name == "li" || name == "p" || name == "div")) {
            type = lists_.back();
        } else {
            type = blockTypeForTag(name);
        }
        RichAlign align = RichAlign::left;
        if (const auto value = cssStyleProperty(attributes, "text-align")) {
            for (RichAlign a :
                 {RichAlign::left, RichAlign::center, RichAlign::right, RichAlign::justify}) {
                // The value is compared exactly, so a word in capitals or an unknown one leaves
                // the alignment left.
                if (richAlignCss(a) == *value) {
                    align = a;
                    break;
                }
            }
        }
        // Only a block that already has content is closed here. A paragraph directly inside a list
        // item therefore fills the item's still blank block instead of leaving an empty item and
        // starting a second one.
        if (!current_ || !current_->isBlank()) {
            finishBlock();
            // GCC 12 takes the emptied block for one still holding unset spans.
            QM_GCC_FALSE_POSITIVE("-Wmaybe-uninitialized")
            current_ = RichBlock{type, align, {}};
            QM_GCC_FALSE_POSITIVE_END
            return;
        }
        // A still-blank block is reused; an inner paragraph or heading keeps a list item a list
        // item.
        if (!(isListKind(current_->type) && !isListKind(type))) current_->type = type;
        // An inner tag without an alignment keeps the outer one, so a paragraph inside a centred
        // division stays centred.
        if (align != RichAlign::left) current_->align = align;
    }

    void finishBlock() {
        if (current_) finished_.push_back(std::move(*current_));
        // Moving the block out leaves the optional still set, so it must be reset for the next
        // text or tag to see that no block is open. With none open the whole call does nothing,
        // which makes stray closing tags harmless.
        current_.reset();
    }

    void addText(const std::string& text) {
        if (text.empty()) return;
        if (!current_) {
            // White space between two blocks, such as the line break between one paragraph and the
            // next, must not open a block of its own.
            if (isBlankText(text)) return;
            current_ = RichBlock{
                lists_.empty() ? RichBlockType::paragraph : lists_.back(), RichAlign::left, {}};
        }
        RichSpan span = styles_.back();
        // Joins text of the same style that was split by an ignored tag or a dropped "<", so the
        // writer does not repeat the style tags for each piece.
        if (!current_->spans.empty() && current_->spans.back().sameStyle(span)) {
            current_->spans.back().text += text;
            return;
        }
        span.text = text;
        current_->spans.push_back(std::move(span));
    }

    // Position of the last ">" in the whole text, set once by read().
    std::size_t lastClose_ = std::string_view::npos;
    std::vector<RichBlock> finished_;
    // The block now being filled; none between blocks.
    std::optional<RichBlock> current_;
    // Kinds of the enclosing lists, innermost last.
    std::vector<RichBlockType> lists_;
    // Styles of the enclosing inline tags, innermost last, each already holding what it inherits;
    // their text stays empty.
    std::vector<RichSpan> styles_;
};

}  // namespace

std::string colorToHex(const MemoColour& colour) {
    // Room for "#", six digits and the closing zero.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return buffer;
}

std::string memoTrim(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t length = 1;
        if (!isSpaceCodePoint(codePointAt(text, start, length))) break;
        start += length;
    }
    // The text is decoded forwards only, since code points differ in length, and `end` moves
    // behind each character that is not white space. For "  a b " start is 2 and end goes to 3 and
    // then 5, giving "a b"; text of white space alone leaves end at start and gives an empty
    // result.
    std::size_t end = start;
    for (std::size_t i = start; i < text.size();) {
        std::size_t length = 1;
        const bool space = isSpaceCodePoint(codePointAt(text, i, length));
        i += length;
        if (!space) end = i;
    }
    return std::string(text.substr(start, end - start));
}

bool isBlankText(std::string_view text) {
    return memoTrim(text).empty();
}

// The length is in bytes, so a no-break space gives 2. It is 0 at or past the end and where no
// white space starts, and the white space meant is the set that collapseLineBreaks uses.
std::size_t memoSpaceLengthAt(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    std::size_t length = 1;
    const char32_t c = codePointAt(text, at, length);
    return isSpaceCodePoint(c) && c != 0x85 ? length : 0;
}

std::string richBlockTag(RichBlockType type) {
    switch (type) {
        case RichBlockType::paragraph:
            return "p";
        case RichBlockType::h2:
            return "h2";
        case RichBlockType::h3:
            return "h3";
        case RichBlockType::h4:
            return "h4";
        // Both list kinds share the item tag; the list element that writeMemoHtml puts around the
        // items tells them apart.
        case RichBlockType::bullet:
        case RichBlockType::numbered:
            return "li";
    }
    return "p";
}

std::string richBlockLabel(RichBlockType type) {
    switch (type) {
        case RichBlockType::paragraph:
            return "সাধারণ";
        // The labels count from one while the tags start at h2, so each number is one below that
        // of its tag.
        case RichBlockType::h2:
            return "শিরোনাম ১";
        case RichBlockType::h3:
            return "শিরোনাম ২";
        case RichBlockType::h4:
            return "শিরোনাম ৩";
        case RichBlockType::bullet:
            return "বুলেট তালিকা";
        case RichBlockType::numbered:
            return "নম্বর তালিকা";
    }
    return "সাধারণ";
}

bool isListKind(RichBlockType type) {
    return type == RichBlockType::bullet || type == RichBlockType::numbered;
}

// These words are both written to the style and compared with it when reading, so a change here
// also changes which stored alignments are recognised.
std::string richAlignCss(RichAlign align) {
    switch (align) {
        case RichAlign::left:
            return "left";
        case RichAlign::center:
            return "center";
        case RichAlign::right:
            return "right";
        case RichAlign::justify:
            return "justify";
    }
    return "left";
}

bool RichSpan::sameStyle(const RichSpan& other) const {
    return bold == other.bold && italic == other.italic && underline == other.underline &&
           strike == other.strike && color == other.color && background == other.background;
}

std::string RichBlock::text() const {
    std::string out;
    for (const RichSpan& span : spans) out += span.text;
    return out;
}

// The style of the first span with visible text; if all are blank, that of the first span, and for
// a block without spans the plain style. The text is cleared, so only the style is handed on.
RichSpan RichBlock::leadStyle() const {
    const RichSpan* chosen = nullptr;
    for (const RichSpan& span : spans) {
        if (!isBlankText(span.text)) {
            chosen = &span;
            break;
        }
    }
    if (!chosen && !spans.empty()) chosen = &spans.front();
    RichSpan style = chosen ? *chosen : RichSpan();
    style.text.clear();
    return style;
}

RichBlockType blockTypeForTag(std::string_view tag) {
    if (tag == "h2") return RichBlockType::h2;
    if (tag == "h3") return RichBlockType::h3;
    if (tag == "h4") return RichBlockType::h4;
    // The tag alone cannot tell the list kind; startBlock asks the enclosing list first.
    if (tag == "li") return RichBlockType::bullet;
    return RichBlockType::paragraph;
}

std::string decodeHtmlEntities(std::string_view text) {
    std::string out = decodeNumericReferences(text, false);
    out = decodeNumericReferences(out, true);
    replaceAll(out, "&nbsp;", " ");
    replaceAll(out, "&quot;", "\"");
    replaceAll(out, "&#39;", "'");
    replaceAll(out, "&apos;", "'");
    replaceAll(out, "&lt;", "<");
    replaceAll(out, "&gt;", ">");
    // The ampersand comes last, so "&amp;lt;" ends as the text "&lt;" and is not decoded a second
    // time into "<".
    replaceAll(out, "&amp;", "&");
    // Runs after the decoding, so a line feed written as a numeric reference is collapsed too.
    return collapseLineBreaks(out);
}

// Takes an optional so that the result of cssStyleProperty can be passed straight in; no value and
// a blank one both give none.
std::optional<MemoColour> parseMemoCssColor(const std::optional<std::string>& value) {
    const std::string text = lower(memoTrim(value ? *value : std::string()));
    if (text.empty()) return std::nullopt;
    for (const NamedColour& named : kNamedColours) {
        if (text == named.name) return named.colour;
    }
    if (text[0] != '#') return std::nullopt;
    const std::string digits = text.substr(1);
    if (digits.size() != 3 && digits.size() != 6) return std::nullopt;
    for (char c : digits) {
        if (hexValue(c) < 0) return std::nullopt;
    }
    auto byteAt = [&](std::size_t k) -> std::uint8_t {
        // Times 17 doubles the digit: "#fa0" gives 15 * 17 = 255, 10 * 17 = 170 and 0, the same as
        // "#ffaa00".
        if (digits.size() == 3) return static_cast<std::uint8_t>(hexValue(digits[k]) * 17);
        return static_cast<std::uint8_t>(hexValue(digits[2 * k]) * 16 +
                                         hexValue(digits[2 * k + 1]));
    };
    return MemoColour{byteAt(0), byteAt(1), byteAt(2)};
}

std::optional<std::string> cssStyleProperty(std::string_view attributes, std::string_view name) {
    // Used only to find the attribute in either case; the value is cut from the original text and
    // keeps its case.
    const std::string lowered = lower(attributes);
    std::optional<std::string_view> value;
    // Goes on past a "style" that is not followed by an equals sign and a closed quoted value, and
    // stops at the first one that is.
    for (std::size_t at = lowered.find("style"); at != std::string::npos && !value;
         at = lowered.find("style", at + 1)) {
        std::size_t j = at + 5;
        while (j < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[j])))
            ++j;
        if (j >= attributes.size() || attributes[j] != '=') continue;
        ++j;
        while (j < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[j])))
            ++j;
        if (j >= attributes.size() || (attributes[j] != '"' && attributes[j] != '\'')) continue;
        const char quote = attributes[j];
        const std::size_t close = attributes.find(quote, j + 1);
        if (close == std::string_view::npos) continue;
        value = attributes.substr(j + 1, close - j - 1);
    }
    if (!value) return std::nullopt;
    std::size_t start = 0;
    while (start <= value->size()) {
        std::size_t stop = value->find(';', start);
        if (stop == std::string_view::npos) stop = value->size();
        const std::string_view part = value->substr(start, stop - start);
        const std::size_t colon = part.find(':');
        // The whole property name is compared, so "color" does not match "background-color". The
        // first declaration with that name decides, and `name` must be given in lower case.
        if (colon != std::string_view::npos && lower(memoTrim(part.substr(0, colon))) == name) {
            std::string result = memoTrim(part.substr(colon + 1));
            // A value holding brackets, braces or a semicolon, such as rgb(1,2,3), is refused
            // outright, so the property counts as not set.
            if (result.find_first_of("();{}") != std::string::npos) return std::nullopt;
            return result;
        }
        start = stop + 1;
    }
    return std::nullopt;
}

RichDocument parseMemoHtml(std::string_view html) {
    return HtmlReader().read(html);
}

std::string writeRichSpanHtml(const RichSpan& span) {
    if (span.text.empty()) return {};
    // Escaping comes before any tag is added; done later it would turn the tags themselves into
    // text.
    std::string body = escapeHtmlText(span.text);
    replaceAll(body, "\n", "<br>");
    // The wrapping order is fixed, with bold innermost and the colours outermost, so equal styles
    // are written alike whatever order the tags had when read.
    if (span.bold) body = "<strong>" + body + "</strong>";
    if (span.italic) body = "<em>" + body + "</em>";
    if (span.underline) body = "<u>" + body + "</u>";
    if (span.strike) body = "<s>" + body + "</s>";
    if (span.color || span.background) {
        std::string declarations;
        if (span.color) declarations = "color:" + colorToHex(*span.color);
        if (span.background) {
            if (!declarations.empty()) declarations += ";";
            declarations += "background-color:" + colorToHex(*span.background);
        }
        body = "<span style=\"" + declarations + "\">" + body + "</span>";
    }
    return body;
}

std::string writeMemoHtml(const RichDocument& document) {
    std::string out;
    // The kind of the list whose tag has been written but not yet closed; none outside a list.
    std::optional<RichBlockType> openList;
    auto closeList = [&] {
        if (!openList) return;
        // GCC 12 misses that the list kind is read only once the check above found it set.
        QM_GCC_FALSE_POSITIVE("-Wmaybe-uninitialized")
        out += *openList == RichBlockType::bullet ? "</ul>" : "</ol>";
        QM_GCC_FALSE_POSITIVE_END
        openList.reset();
    };
    for (const RichBlock& block : document.blocks) {
        // Skipped before the list handling, so a blank block between two bullets does not split
        // their list.
        if (block.isBlank()) continue;
        if (!isListKind(block.type)) {
            closeList();
        } else if (openList != block.type) {
            closeList();
            out += block.type == RichBlockType::bullet ? "<ul>" : "<ol>";
            openList = block.type;
        }
        const std::string tag = richBlockTag(block.type);
        out += "<" + tag;
        // Left is not written, because startBlock reads a missing alignment as left.
        if (block.align != RichAlign::left) {
            out += " style=\"text-align:" + richAlignCss(block.align) + "\"";
        }
        out += ">";
        for (const RichSpan& span : block.spans) out += writeRichSpanHtml(span);
        out += "</" + tag + ">";
    }
    // Closes a list that runs to the end of the document, as no later block does it.
    closeList();
    return out;
}

std::string normaliseNotesHtml(std::string_view html) {
    if (isBlankText(html)) return {};
    return writeMemoHtml(parseMemoHtml(html));
}

}  // namespace quillmark
