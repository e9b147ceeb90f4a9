#pragma once
// DXF files as a stream of tokens (a group code and a value), ASCII or binary. Both forms skip
// comments, never throw on damaged input (they stop and mark themselves damaged instead) and turn
// non-ASCII text bytes into UTF-8 text through the reading's text decoder.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace quillmark::cad {

enum class DxfValueType { string, real, int16, int32, int64, boolean, binary, unknown };

// The value type of a group code, after the published group code ranges; unassigned ranges are
// unknown and negative codes are 16-bit integers.
DxfValueType dxfGroupValueType(int code);

// Turns text bytes into UTF-8 by what is known of the file's encoding. One per reading.
struct DxfTextDecoder {
    // 0 not yet known, 1 UTF-8, 2 the Windows-1252 code page.
    int expected = 0;
    // False when the file names a code page that Windows-1252 does not serve.
    bool codePageKnown = true;
    int warnings = 0;

    // The text of [begin, end). Strict UTF-8 first unless the code page is expected; bytes that
    // are not UTF-8 fall back to Windows-1252 (a warning when UTF-8 was expected). Never fails.
    std::string decode(const std::uint8_t* begin, const std::uint8_t* end);
};

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool isStrictUtf8(const std::uint8_t* begin, const std::uint8_t* end);
// Windows-1252 bytes as UTF-8; the five bytes the table leaves undefined keep their own values.
std::string windows1252ToUtf8(const std::uint8_t* begin, const std::uint8_t* end);
// Appends the UTF-8 form of a code point (U+FFFD for surrogates and values past U+10FFFF).
void appendUtf8(std::string& out, std::uint32_t codePoint);

// Text in the text form; text, real or integer in the binary form.
using DxfValue = std::variant<std::string, double, std::int64_t>;

// The decimal text of a value; texts as they are.
std::string dxfValueText(const DxfValue& value);

// A token looked at ahead of the reading: its code and its value's text, which lies in the file's
// bytes as it is (every byte of both lines is ASCII), and where its code line starts.
struct DxfPlainToken {
    int code = 0;
    std::string_view text;
    std::size_t start = 0;
};

class DxfTokenStream {
  public:
    DxfTokenStream(std::span<const std::uint8_t> bytes, DxfTextDecoder& decoder)
        : bytes_(bytes), decoder_(decoder) {}
    virtual ~DxfTokenStream() = default;
    DxfTokenStream(const DxfTokenStream&) = delete;
    DxfTokenStream& operator=(const DxfTokenStream&) = delete;

    // The next token (or the pushed-back one again); false at the end, code and value then
    // keep the last token.
    bool advance();
    // The next `advance` delivers the current token once more.
    void pushBack() { pushedBack_ = true; }
    bool pushedBack() const { return pushedBack_; }
    // The tokens that follow, from the stream's position (past a pushed-back token), looked at
    // without reading them: as many as `out` holds, up to the first that is not a plain text token
    // (a comment, a line that is no code, a byte that is not ASCII, the end) or, when `codes` are
    // given, that is not of the code given for its place; that one is not counted. A reader may
    // take a common record whole from them, and leave any other to `advance` having looked no
    // further than where it differs; the binary form has none.
    virtual std::size_t peekPlainTokens(std::span<DxfPlainToken> out,
                                        std::span<const int> codes) const {
        return 0;
    }
    // Reads on from a token `peekPlainTokens` gave: the tokens before it are passed over, a
    // pushed-back token with them.
    void resumeAt(std::size_t start) {
        position_ = start;
        pushedBack_ = false;
    }

    int code() const { return code_; }
    // The value, made when it is first asked for: tokens are held as a view of their text (in the
    // file's bytes when they need no decoding) or as the number a binary file gives.
    const DxfValue& value() const;
    // The value, moved out; `value` makes it again from the token.
    DxfValue takeValue();
    std::string valueText() const;
    // The text of a text token without a copy; valid until the next token.
    bool isText() const { return held_ == Held::text; }
    std::string_view text() const { return text_; }
    bool damaged() const { return damaged_; }

  protected:
    // Reads the next token into code_ and the held value; false at the end or on damage.
    virtual bool nextToken() = 0;
    // Holds the text of a value's bytes: ASCII byte for byte, anything else through the decoder.
    void setText(std::size_t begin, std::size_t end);
    // Holds a decoded text (the hexadecimal of a binary chunk).
    void setDecodedText(std::string text);
    void setReal(double value);
    void setWhole(std::int64_t value);
    // Marks the stream damaged and moves to the end.
    bool fail();

    std::span<const std::uint8_t> bytes_;
    DxfTextDecoder& decoder_;
    std::size_t position_ = 0;
    int code_ = 0;
    bool damaged_ = false;

  private:
    enum class Held { text, real, whole };
    Held held_ = Held::text;
    std::string_view text_;
    std::string decoded_;
    double real_ = 0;
    std::int64_t whole_ = 0;
    mutable DxfValue value_ = std::string();
    mutable bool valueMade_ = true;
    bool pushedBack_ = false;
};

// ASCII DXF: a code line followed by a value line. A code line that holds something other than a
// code ends the stream as damaged, unless only blanks and control characters follow it.
class DxfTextTokenStream final : public DxfTokenStream {
  public:
    // Starts after a UTF-8 byte order mark (which makes UTF-8 the expected encoding) and picks
    // the line terminator from the first 4096 bytes: LF when there is one, else CR, else LF.
    DxfTextTokenStream(std::span<const std::uint8_t> bytes, DxfTextDecoder& decoder);
    std::uint8_t terminator() const { return terminator_; }
    std::size_t peekPlainTokens(std::span<DxfPlainToken> out,
                                std::span<const int> codes) const override;

  protected:
    bool nextToken() override;

  private:
    // One token's lines from `at` (below the size): a code line (blanks, an optional minus, one to
    // six digits, blanks, the terminator), then its value line.
    enum class Scan { token, notCode, noValue };
    struct Scanned {
        int code = 0;
        std::size_t valueStart = 0;
        std::size_t contentEnd = 0;  // the value's end, without a CR before an LF
        std::size_t next = 0;        // where the next token starts
    };
    Scan scanToken(std::size_t at, Scanned& token) const;

    std::uint8_t terminator_ = '\n';
};

// The 22 bytes that open a binary DXF: "AutoCAD Binary DXF", CR, LF, 0x1A, 0x00.
inline constexpr std::size_t kDxfBinarySentinelSize = 22;
bool hasDxfBinarySentinel(std::span<const std::uint8_t> bytes);

// Binary DXF: little-endian group codes (one byte, 255 escaping to two, or always two bytes)
// followed by values sized by their code's type.
class DxfBinaryTokenStream final : public DxfTokenStream {
  public:
    DxfBinaryTokenStream(std::span<const std::uint8_t> bytes, DxfTextDecoder& decoder,
                         bool wideCodes);

  protected:
    bool nextToken() override;

  private:
    enum class Read { token, comment, damaged };
    Read readToken();
    bool wideCodes_ = false;
};

}  // namespace quillmark::cad
