/*
 * Turns the bytes of a DXF file, in its text or its binary form, into a sequence of group codes
 * with their values. advance() has the stream's nextToken() find the next pair, which sets code_
 * and holds the value in raw form; value(), takeValue() and valueText() then hand it out. Text
 * with bytes above ASCII passes through the decoder given to the stream, which keeps the encoding
 * state and counts warnings. Damage ends a stream early through fail(), which leaves a mark that
 * tells it from a normal end.
 */
#include "cad/dxf_tokens.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "shell/common/json_text.h"

namespace quillmark::cad {

// The tests run upward and each relies on those before it: 1005 gets past 1003 and 1004 and is a
// string by the test for 1009. A new range has to go in at its place in that order. The binary
// reader takes the byte length of a value from this answer, so a wrong type would put every later
// token out of step.
DxfValueType dxfGroupValueType(int code) {
    using T = DxfValueType;
    if (code < 0) return T::int16;
    if (code <= 9) return T::string;
    if (code <= 59) return T::real;
    if (code <= 79) return T::int16;
    if (code <= 89) return T::unknown;
    if (code <= 99) return T::int32;
    if (code <= 109) return T::string;
    if (code <= 149) return T::real;
    if (code <= 159) return T::unknown;
    if (code <= 169) return T::int64;
    if (code <= 179) return T::int16;
    if (code <= 209) return T::unknown;
    if (code <= 239) return T::real;
    if (code <= 269) return T::unknown;
    if (code <= 289) return T::int16;
    if (code <= 299) return T::boolean;
    if (code <= 309) return T::string;
    if (code <= 319) return T::binary;
    if (code <= 369) return T::string;
    if (code <= 389) return T::int16;
    if (code <= 399) return T::string;
    if (code <= 409) return T::int16;
    if (code <= 419) return T::string;
    if (code <= 429) return T::int32;
    if (code <= 439) return T::string;
    if (code <= 459) return T::int32;
    if (code <= 469) return T::real;
    if (code <= 481) return T::string;
    if (code <= 998) return T::unknown;
    if (code <= 1003) return T::string;
    if (code == 1004) return T::binary;
    if (code <= 1009) return T::string;
    if (code <= 1059) return T::real;
    if (code <= 1070) return T::int16;
    if (code == 1071) return T::int32;
    return T::unknown;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    // Surrogates and values past the last code point have no valid UTF-8 form, so the replacement
    // character U+FFFD is written in their place.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    quillmark::appendUtf8(out, static_cast<char32_t>(cp));
}

// Accepts only well-formed UTF-8; a sequence cut off by the end, an overlong form or an encoded
// surrogate makes the whole text fail. Empty input passes.
bool isStrictUtf8(const std::uint8_t* p, const std::uint8_t* end) {
    while (p < end) {
        const std::uint8_t b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        std::uint32_t cp = 0;
        // The smallest code point that needs this many bytes. C0 80 decodes to 0, which is below
        // 0x80, and is refused as overlong.
        std::uint32_t least = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        // The lead byte and its followers must all lie before end: with one byte left and extra =
        // 1, 1 <= 1 refuses the text before p[1] is read.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += extra + 1;
    }
    return true;
}

std::string windows1252ToUtf8(const std::uint8_t* p, const std::uint8_t* end) {
    // 0x80 to 0x9F; the undefined five keep their own code points.
    static constexpr std::array<std::uint16_t, 32> high = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    // Two bytes for each input byte is only an estimate; 0x80 becomes U+20AC, which takes three,
    // and the string then grows by itself.
    out.reserve(static_cast<std::size_t>(end - p) * 2);
    for (; p < end; ++p) {
        const std::uint8_t b = *p;
        // Outside 0x80 to 0x9F the byte is its own code point, so 0xE9 is U+00E9.
        appendUtf8(out, b >= 0x80 && b <= 0x9F ? high[b - 0x80] : b);
    }
    return out;
}

std::string DxfTextDecoder::decode(const std::uint8_t* begin, const std::uint8_t* end) {
    // With expected at 2, UTF-8 is not tried at all. Otherwise it is tried first and Windows-1252
    // is the fallback, which counts as a warning only when expected is 1, as after a byte order
    // mark.
    if (expected != 2) {
        if (isStrictUtf8(begin, end)) {
            return std::string(reinterpret_cast<const char*>(begin),
                               static_cast<std::size_t>(end - begin));
        }
        if (expected == 1) ++warnings;
        return windows1252ToUtf8(begin, end);
    }
    // Setting the flag makes this warning appear once for a decoder and not for each text. The
    // text is read as Windows-1252 either way.
    if (!codePageKnown) {
        ++warnings;
        codePageKnown = true;
    }
    return windows1252ToUtf8(begin, end);
}

std::string dxfValueText(const DxfValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::get<double>(value));
    return std::string(buffer.data(), result.ptr);
}

bool DxfTokenStream::advance() {
    // A token that was pushed back is still the current one; clearing the flag is enough to
    // deliver it again, and no bytes are read.
    if (pushedBack_) {
        pushedBack_ = false;
        return true;
    }
    return nextToken();
}

const DxfValue& DxfTokenStream::value() const {
    // The value is built on first request and kept until the next token, so a token whose value
    // nobody asks for costs no string.
    if (!valueMade_) {
        switch (held_) {
            case Held::text:
                value_ = std::string(text_);
                break;
            case Held::real:
                value_ = real_;
                break;
            case Held::whole:
                value_ = whole_;
                break;
        }
        valueMade_ = true;
    }
    return value_;
}

DxfValue DxfTokenStream::takeValue() {
    if (valueMade_) {
        // Clearing the flag before the move means that a later value() builds the value anew from
        // the held token and does not return the moved-from one.
        valueMade_ = false;
        return std::move(value_);
    }
    // Made straight from the token, without passing through the held value first.
    switch (held_) {
        case Held::real:
            return real_;
        case Held::whole:
            return whole_;
        case Held::text:
            break;
    }
    // Index 0 is the string alternative of DxfValue; the string is built in place from the view.
    return DxfValue(std::in_place_index<0>, text_);
}

std::string DxfTokenStream::valueText() const {
    if (held_ == Held::text) return std::string(text_);
    return dxfValueText(value());
}

// Holds a text value by its byte range. Plain ASCII is not copied: text_ views the file's bytes
// directly. From the first byte of 0x80 or more the whole range is decoded into decoded_ and text_
// views that, so such a view lasts only until decoded_ is next written.
void DxfTokenStream::setText(std::size_t begin, std::size_t end) {
    const std::uint8_t* first = bytes_.data() + begin;
    const std::uint8_t* last = bytes_.data() + end;
    held_ = Held::text;
    // Without this reset value() would go on returning the value of the token before. The other
    // setters clear it for the same reason.
    valueMade_ = false;
    for (const std::uint8_t* p = first; p < last; ++p) {
        if (*p >= 0x80) {
            decoded_ = decoder_.decode(first, last);
            text_ = decoded_;
            return;
        }
    }
    text_ = std::string_view(reinterpret_cast<const char*>(first), end - begin);
}

void DxfTokenStream::setDecodedText(std::string text) {
    // decoded_ must be filled first, as text_ is a view into it.
    decoded_ = std::move(text);
    text_ = decoded_;
    held_ = Held::text;
    valueMade_ = false;
}

void DxfTokenStream::setReal(double value) {
    real_ = value;
    held_ = Held::real;
    valueMade_ = false;
}

void DxfTokenStream::setWhole(std::int64_t value) {
    whole_ = value;
    held_ = Held::whole;
    valueMade_ = false;
}

bool DxfTokenStream::fail() {
    damaged_ = true;
    // With the position at the end, another call of nextToken() finds nothing more, and damaged_
    // stays as the only sign that the end came early. The false lets a caller return fail()
    // directly.
    position_ = bytes_.size();
    return false;
}

// ---- text form ----

DxfTextTokenStream::DxfTextTokenStream(std::span<const std::uint8_t> bytes, DxfTextDecoder& decoder)
    : DxfTokenStream(bytes, decoder) {
    // A UTF-8 byte order mark is skipped, since it would keep the first code line from being read
    // as a number. It also makes the decoder expect UTF-8, so text that is not valid UTF-8 then
    // warns.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        position_ = 3;
        decoder_.expected = 1;
    }
    const std::size_t limit = std::min<std::size_t>(bytes.size(), 4096);
    bool sawCr = false;
    bool sawLf = false;
    for (std::size_t i = position_; i < limit; ++i) {
        if (bytes[i] == '\n') {
            sawLf = true;
            break;
        }
        if (bytes[i] == '\r') sawCr = true;
    }
    // Only a start of the file with CR and no LF gives CR as the terminator. CR LF files count as
    // LF, with the CR dropped line by line in scanToken, and a start with neither falls back to
    // LF.
    terminator_ = sawLf || !sawCr ? '\n' : '\r';
}

// Inlined in both its callers: a call of its own for each token took a few hundredths of the
// reading of a file of millions of short records.
[[gnu::always_inline]] inline DxfTextTokenStream::Scan DxfTextTokenStream::scanToken(
    std::size_t at, Scanned& token) const {
    // Reads one pair of lines from `at` without moving position_, which is what lets
    // peekPlainTokens share it with nextToken. The token is filled in only when Scan::token is
    // returned.
    const std::size_t size = bytes_.size();
    std::size_t p = at;
    auto blank = [&](std::size_t i) { return bytes_[i] == ' ' || bytes_[i] == '\t'; };
    while (p < size && blank(p)) ++p;
    bool negative = false;
    if (p < size && bytes_[p] == '-') {
        negative = true;
        ++p;
    }
    int digits = 0;
    int code = 0;
    while (p < size && bytes_[p] >= '0' && bytes_[p] <= '9') {
        // A seventh digit is refused. This also keeps code from overflowing, as it never passes
        // 999999.
        if (digits == 6) return Scan::notCode;
        code = code * 10 + (bytes_[p] - '0');
        ++digits;
        ++p;
    }
    while (p < size && blank(p)) ++p;
    if (terminator_ == '\n' && p < size && bytes_[p] == '\r') ++p;
    // After the digits, blanks and an optional CR, only the line's terminator may follow; "0x1F"
    // stops at the x and is no code.
    if (digits == 0 || (p < size && bytes_[p] != terminator_)) return Scan::notCode;
    // The bytes ended on the code line itself. If its terminator is the last byte, there is a
    // value after all, an empty one.
    if (p >= size) return Scan::noValue;
    const std::size_t valueStart = p + 1;
    std::size_t valueEnd = valueStart;
    while (valueEnd < size && bytes_[valueEnd] != terminator_) ++valueEnd;
    // The last value line may lack its terminator; the next position is then the end of the bytes.
    token.next = valueEnd < size ? valueEnd + 1 : size;
    std::size_t contentEnd = valueEnd;
    // Only the one CR that belongs to the line end is cut off; blanks in the value stay.
    if (terminator_ == '\n' && contentEnd > valueStart && bytes_[contentEnd - 1] == '\r') {
        --contentEnd;
    }
    token.code = negative ? -code : code;
    token.valueStart = valueStart;
    token.contentEnd = contentEnd;
    return Scan::token;
}

bool DxfTextTokenStream::nextToken() {
    const std::size_t size = bytes_.size();
    for (;;) {
        if (position_ >= size) return false;
        const std::size_t start = position_;
        Scanned token;
        const Scan scanned = scanToken(start, token);
        if (scanned == Scan::notCode) {
            bool onlyBlank = true;
            for (std::size_t i = start; i < size; ++i) {
                // Everything below 0x21 counts as blank here, so trailing empty lines or a closing
                // 0x1A control character end the stream normally and not as damaged.
                if (bytes_[i] >= 0x21) {
                    onlyBlank = false;
                    break;
                }
            }
            if (onlyBlank) {
                position_ = size;
                return false;
            }
            // A code line that is no code (0x1F, 1e20, seven digits): the file is out of step
            // from here, so its value lines could as well be codes; the stream ends as damaged
            // and what was read before stays.
            return fail();
        }
        if (scanned == Scan::noValue) return fail();  // a code line without its value
        // The position moves on before the comment test, or `continue` would read the same comment
        // again. A comment (999) leaves code_ and the held value as they were.
        position_ = token.next;
        if (token.code == 999) continue;
        code_ = token.code;
        setText(token.valueStart, token.contentEnd);
        return true;
    }
}

std::size_t DxfTextTokenStream::peekPlainTokens(std::span<DxfPlainToken> out,
                                                std::span<const int> codes) const {
    const std::size_t size = bytes_.size();
    // Looks ahead from position_ and changes nothing in the stream. A pushed-back token lies
    // before position_ and so is not among the results.
    std::size_t at = position_;
    std::size_t count = 0;
    for (; count < out.size() && at < size; ++count) {
        Scanned token;
        // A comment is passed over by the reading, and a value of other bytes decoded: neither
        // is a plain token.
        if (scanToken(at, token) != Scan::token || token.code == 999) break;
        // Only the positions that codes covers are checked. With two codes and room for four
        // tokens, the third and fourth may have any code; at the first mismatch the count so far
        // is returned.
        if (count < codes.size() && token.code != codes[count]) break;
        bool ascii = true;
        for (std::size_t i = token.valueStart; i < token.contentEnd; ++i) {
            ascii = ascii && bytes_[i] < 0x80;
        }
        if (!ascii) break;
        out[count].code = token.code;
        // The text views the file's bytes, not a copy, so it is valid only as long as they are.
        out[count].text =
            std::string_view(reinterpret_cast<const char*>(bytes_.data()) + token.valueStart,
                             token.contentEnd - token.valueStart);
        out[count].start = at;
        at = token.next;
    }
    return count;
}

// ---- binary form ----

bool hasDxfBinarySentinel(std::span<const std::uint8_t> bytes) {
    static constexpr char sentinel[] = "AutoCAD Binary DXF\r\n\x1A";  // the final 0 is the NUL
    // The length is tested first so that memcmp does not read past the end of a very short file.
    if (bytes.size() < kDxfBinarySentinelSize) return false;
    return std::memcmp(bytes.data(), sentinel, kDxfBinarySentinelSize) == 0;
}

DxfBinaryTokenStream::DxfBinaryTokenStream(std::span<const std::uint8_t> bytes,
                                           DxfTextDecoder& decoder, bool wideCodes)
    : DxfTokenStream(bytes, decoder), wideCodes_(wideCodes) {
    // Reading starts behind the sentinel without looking at it, so the caller has to have tested
    // the bytes with hasDxfBinarySentinel.
    position_ = kDxfBinarySentinelSize;
}

bool DxfBinaryTokenStream::nextToken() {
    for (;;) {
        if (position_ >= bytes_.size()) return false;
        switch (readToken()) {
            case Read::damaged:
                return fail();
            case Read::token:
                return true;
            case Read::comment:
                break;
        }
    }
}

DxfBinaryTokenStream::Read DxfBinaryTokenStream::readToken() {
    const std::size_t size = bytes_.size();
    auto left = [&] { return size - position_; };
    // Puts a little-endian number together byte by byte, whatever the machine's own order: 2C 01
    // is 0x2C + 0x100 = 300. It does not check the length, so each call needs a test of left()
    // before it.
    auto little = [&](std::size_t count) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < count; ++i) {
            v |= static_cast<std::uint64_t>(bytes_[position_ + i]) << (8 * i);
        }
        position_ += count;
        return v;
    };
    int code = 0;
    if (wideCodes_) {
        if (left() < 2) return Read::damaged;
        code = static_cast<std::int16_t>(little(2));
    } else {
        if (left() < 1) return Read::damaged;
        code = static_cast<int>(little(1));
        // In the narrow form a code is one byte, and 255 announces that the real code follows in
        // two: FF E9 03 is 1001.
        if (code == 255) {
            if (left() < 2) return Read::damaged;
            code = static_cast<std::int16_t>(little(2));
        }
    }
    if (code == 999) {
        // A comment is passed over without becoming the current token: at the end of the file
        // the stream still holds the last real one.
        std::size_t end = position_;
        while (end < size && bytes_[end] != 0) ++end;
        if (end >= size) return Read::damaged;
        // Its bytes are a text value like any other, so they count toward the decoding warnings
        // (a comment in a file with an unknown code page warns as a text field would); the
        // decoded text itself is not kept.
        const std::uint8_t* first = bytes_.data() + position_;
        const std::uint8_t* last = bytes_.data() + end;
        if (std::any_of(first, last, [](std::uint8_t b) { return b >= 0x80; })) {
            decoder_.decode(first, last);
        }
        position_ = end + 1;
        return Read::comment;
    }
    // A binary file stores no type or length for most values; the code alone tells how many bytes
    // to take.
    switch (dxfGroupValueType(code)) {
        case DxfValueType::string: {
            std::size_t end = position_;
            while (end < size && bytes_[end] != 0) ++end;
            if (end >= size) return Read::damaged;
            setText(position_, end);
            position_ = end + 1;
            break;
        }
        case DxfValueType::real: {
            if (left() < 8) return Read::damaged;
            const std::uint64_t raw = little(8);
            double real = 0;
            // The eight bytes are the bit pattern of the double, so they are copied and not
            // converted as a number.
            std::memcpy(&real, &raw, sizeof real);
            setReal(real);
            break;
        }
        case DxfValueType::int16:
            if (left() < 2) return Read::damaged;
            // The cast to 16 bits comes before the widening so that the sign is kept: FE FF is
            // 65534 unsigned but becomes -2.
            setWhole(static_cast<std::int64_t>(static_cast<std::int16_t>(little(2))));
            break;
        case DxfValueType::int32:
            if (left() < 4) return Read::damaged;
            setWhole(static_cast<std::int64_t>(static_cast<std::int32_t>(little(4))));
            break;
        case DxfValueType::int64:
            if (left() < 8) return Read::damaged;
            setWhole(static_cast<std::int64_t>(little(8)));
            break;
        case DxfValueType::boolean:
            if (left() < 1) return Read::damaged;
            setWhole(static_cast<std::int64_t>(little(1)));
            break;
        case DxfValueType::binary: {
            if (left() < 1) return Read::damaged;
            // The length is a single byte, so one chunk holds at most 255 bytes. They become
            // upper-case hex text, two digits each: the byte 0x3F gives "3F". This text exists
            // nowhere in the file, so it is stored in decoded_.
            const std::size_t count = little(1);
            if (left() < count) return Read::damaged;
            static constexpr char hex[] = "0123456789ABCDEF";
            std::string text;
            text.reserve(count * 2);
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint8_t b = bytes_[position_ + i];
                text.push_back(hex[b >> 4]);
                text.push_back(hex[b & 0x0F]);
            }
            position_ += count;
            setDecodedText(std::move(text));
            break;
        }
        case DxfValueType::unknown:
            // Without a type the length is unknown, and the start of the next token cannot be
            // found.
            return Read::damaged;
    }
    // Set only after the value was read whole, so a damaged token leaves the code of the last good
    // one in place.
    code_ = code;
    return Read::token;
}

}  // namespace quillmark::cad
