// Token streams: code and value lines with every line ending, blanks and comments, damaged code
// lines, the binary form's code widths and value types, and the text decoder's fallbacks.

#include "cad/dxf_tokens.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dxf_test_support.h"

namespace quillmark::cad {
namespace {

using test::bytesOf;

// Holds one delivered token as plain data, so that a whole run of a stream can be compared with a
// list in one EXPECT_EQ through the defaulted operator==. The value is kept as text, which lets
// the ASCII and the binary form share the same expectations; tests that care about the value's
// type ask the stream itself.
struct Token {
    int code;
    std::string value;
    bool operator==(const Token&) const = default;
};

// Drains the stream from where it stands, so a token pushed back before the call comes first.
// Afterwards the stream is at its end, which is why the tests ask damaged() after this call:
// damage shows up while reading, not at construction.
std::vector<Token> tokensOf(DxfTokenStream& stream) {
    std::vector<Token> out;
    while (stream.advance()) out.push_back({stream.code(), stream.valueText()});
    return out;
}

struct TextCase {
    const char* name;
    std::string text;
    std::vector<Token> tokens;
    // What damaged() must say once the stream is drained. Tokens read before the damage are still
    // expected: "0\nA\nX1\nB\n" gives {0, "A"} and then damaged.
    bool damaged;
};

// One instance per TextCase. The case's name becomes the last part of the test's name, so it must
// be unique and made of letters, digits and underscores.
class TextStream : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextStream, DeliversTheTokens) {
    const TextCase& c = GetParam();
    const auto bytes = bytesOf(c.text);
    DxfTextDecoder decoder;
    // Bytes and decoder are named locals declared before the stream, so both outlive it.
    DxfTextTokenStream stream(bytes, decoder);
    EXPECT_EQ(tokensOf(stream), c.tokens);
    EXPECT_EQ(stream.damaged(), c.damaged);
    // The stream stays at its end.
    EXPECT_FALSE(stream.advance());
}

// The cases mark where a clean end turns into damage. "0\nEOF" lacks a final line end but has its
// value line, so it is whole; "0\nA\n5" has a code and no value line, so it is damaged. Blank
// lines with nothing but blanks after them end the stream cleanly, while an unreadable "X1" in the
// same place does not. Blanks around a code are accepted ("  -5" is -5), so " 1e20 " is refused
// for its form, not its padding.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextStream,
    ::testing::Values(
        TextCase{"lf", "0\nSECTION\n2\nHEADER\n", {{0, "SECTION"}, {2, "HEADER"}}, false},
        TextCase{"crlf", "0\r\nSECTION\r\n2\r\nHEADER\r\n", {{0, "SECTION"}, {2, "HEADER"}}, false},
        TextCase{"cr_only", "0\rSECTION\r2\rHEADER\r", {{0, "SECTION"}, {2, "HEADER"}}, false},
        TextCase{"no_final_terminator", "0\nEOF", {{0, "EOF"}}, false},
        TextCase{"padded_negative_code", "  -5\nx\n", {{-5, "x"}}, false},
        TextCase{"blank_value_kept", "1\n   \n", {{1, "   "}}, false},
        TextCase{"comments_skipped", "999\nnote\n0\nEOF\n999\nlast\n", {{0, "EOF"}}, false},
        TextCase{"trailing_blank_lines", "0\nEOF\n\n  \n\t\n", {{0, "EOF"}}, false},
        // A code line that is no code ends the stream as damaged: what follows is out of step.
        TextCase{"seven_digit_code", "0\nA\n1234567\nB\n0\nC\n", {{0, "A"}}, true},
        TextCase{"letters_in_code", "0\nA\nX1\nB\n", {{0, "A"}}, true},
        TextCase{"hexadecimal_code", "0\nA\n0x0A\nv\n0\nB\n", {{0, "A"}}, true},
        TextCase{"exponent_code", " 1e20 \r\nv\n0\nB\n", {}, true},
        TextCase{"int_min_code", "-2147483648\nv\n0\nB\n", {}, true},
        TextCase{"malformed_code_before_blanks_only", "0\nA\n\t\n \n", {{0, "A"}}, false},
        TextCase{"unreadable_code_without_value", "0\nA\nX1", {{0, "A"}}, true},
        TextCase{"unreadable_last_line", "0\nA\nX1\n", {{0, "A"}}, true},
        TextCase{"code_without_value", "0\nA\n5", {{0, "A"}}, true},
        TextCase{"utf8_bom",
                 "\xEF\xBB\xBF"
                 "0\nSECTION\n",
                 {{0, "SECTION"}},
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// Both tokens have code 0, so their values tell which one was delivered. After the second
// advance() gives "A" again, the third must give "B": a token pushed back is repeated once and
// nothing is lost.
TEST(TextStream, PushBackDeliversTheTokenOnceMore) {
    const auto bytes = bytesOf("0\nA\n0\nB\n");
    DxfTextDecoder decoder;
    DxfTextTokenStream stream(bytes, decoder);
    ASSERT_TRUE(stream.advance());
    stream.pushBack();
    ASSERT_TRUE(stream.advance());
    EXPECT_EQ(stream.valueText(), "A");
    ASSERT_TRUE(stream.advance());
    EXPECT_EQ(stream.valueText(), "B");
}

// The tokens ahead, looked at without reading them: as far as they are plain (a comment, a value
// that is not ASCII or a line that is no code stops the look, and is not given), each with its
// value's text as the reading gives it and where it starts; the stream reads on as if not looked.
struct PeekCase {
    // Used as the test's name suffix, as in TextCase.
    const char* name;
    std::string text;
    std::size_t advanced;  // tokens read (the last pushed back) before the look
    // How many places the look may fill. It bounds the count, so with room 2 the look stops after
    // two tokens even when more plain ones follow.
    std::size_t room;
    // The expected result of the look. Its size is also the expected count, and the resume loop
    // indexes it by the same position.
    std::vector<Token> peeked;
    // The codes asked for, place by place (none: any).
    std::vector<int> codes = {};
};

class TextStreamPeek : public ::testing::TestWithParam<PeekCase> {};

// Runs three kinds of stream over the same bytes: one that looks ahead and then reads on, a fresh
// one that never looks, and one per token looked at that resumes there. The look is right if the
// first two deliver the same tokens and each resumed one starts at the token it was sent to.
TEST_P(TextStreamPeek, GivesThePlainTokensAheadAndReadsOn) {
    const PeekCase& c = GetParam();
    const auto bytes = bytesOf(c.text);
    DxfTextDecoder decoder;
    DxfTextTokenStream stream(bytes, decoder);
    std::vector<Token> read;
    for (std::size_t i = 0; i < c.advanced; ++i) {
        ASSERT_TRUE(stream.advance());
        read.push_back({stream.code(), stream.valueText()});
    }
    // The last token read is pushed back, so the stream will deliver it again. It is dropped from
    // `read` too, or it would stand there twice once the rest is added. With two tokens read,
    // `read` keeps A and the rest begins with B, while the look begins past B, at C.
    if (c.advanced > 0) {
        stream.pushBack();
        read.pop_back();
    }
    // The look writes into places the caller owns, so the vector is sized before the call. A size
    // of 0 is allowed and must give a count of 0.
    std::vector<DxfPlainToken> room(c.room);
    const std::size_t count = stream.peekPlainTokens(room, c.codes);
    std::vector<Token> peeked;
    for (std::size_t i = 0; i < count; ++i) {
        // Places from `count` on are not filled by the look, so the loop stops there instead of
        // comparing the whole of `room`.
        peeked.push_back({room[i].code, std::string(room[i].text)});
    }
    EXPECT_EQ(peeked, c.peeked);
    // Checked before the rest is drained, so the count covers just the tokens read so far and the
    // look itself.
    EXPECT_EQ(decoder.warnings, 0);
    // Nothing was read: the stream gives every token after the look as it would have.
    const std::vector<Token> rest = tokensOf(stream);
    // What was read before the look, joined with what came after it, makes up the full stream from
    // the first token to the last.
    read.insert(read.end(), rest.begin(), rest.end());
    DxfTextDecoder again;
    DxfTextTokenStream fresh(bytes, again);
    EXPECT_EQ(read, tokensOf(fresh));
    // Both streams have been drained by now, so their damage can be compared. A look that stops at
    // "X1" must leave that damage to be found by the reading.
    EXPECT_EQ(stream.damaged(), fresh.damaged());
    // Resumed at a token looked at, the stream reads from it on.
    for (std::size_t i = 0; i < count; ++i) {
        // Each start is tried on a new stream, because resuming moves the stream and would spoil
        // the next try.
        DxfTextDecoder other;
        DxfTextTokenStream resumed(bytes, other);
        // Repeats the steps of the first stream, so that the look starts from the same state, with
        // the last token pushed back when there was one.
        for (std::size_t j = 0; j < c.advanced; ++j) ASSERT_TRUE(resumed.advance());
        if (c.advanced > 0) resumed.pushBack();
        std::vector<DxfPlainToken> looked(c.room);
        // The look is taken again on this stream, so the start handed to resumeAt() comes from its
        // own look. The count is asserted because looked[i] is used next.
        ASSERT_EQ(resumed.peekPlainTokens(looked, c.codes), count);
        resumed.resumeAt(looked[i].start);
        ASSERT_TRUE(resumed.advance());
        // The pushed-back token must not come first here: after resumeAt() the next token is the
        // one looked at, even if an earlier one was waiting.
        EXPECT_EQ((Token{resumed.code(), resumed.valueText()}), c.peeked[i]) << i;
        EXPECT_FALSE(resumed.pushedBack());
    }
}

// The requested codes are matched by place, not as a set. With {8, 10, 20, 0} the third token must
// have code 20, so a 30 there ends the look after two. Places beyond the list take any code: with
// {8} and room 3, the tokens 10 and 20 are still given. Blanks differ by line: " 8 " is read as
// code 8, but the value "  L " keeps its blanks. A value that ends with the file is given, a code
// that ends with it is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextStreamPeek,
    ::testing::Values(
        PeekCase{"from_the_start",
                 "0\nVERTEX\n8\nL\n10\n1.5\n",
                 0,
                 4,
                 {{0, "VERTEX"}, {8, "L"}, {10, "1.5"}}},
        PeekCase{"past_a_pushed_back_token",
                 "0\nVERTEX\n8\nL\n10\n1.5\n20\n2\n0\nSEQEND\n",
                 1,
                 4,
                 {{8, "L"}, {10, "1.5"}, {20, "2"}, {0, "SEQEND"}}},
        PeekCase{
            "as_many_as_there_is_room_for", "0\nA\n1\nB\n2\nC\n3\nD\n", 2, 2, {{2, "C"}, {3, "D"}}},
        PeekCase{"crlf_and_blanks_kept",
                 "0\r\nA\r\n 8 \r\n  L \r\n10\r\n\r\n",
                 1,
                 4,
                 {{8, "  L "}, {10, ""}}},
        PeekCase{"cr_only", "0\rA\r8\rL\r", 1, 4, {{8, "L"}}},
        PeekCase{"negative_code", "0\nA\n-5\nx\n", 1, 4, {{-5, "x"}}},
        PeekCase{"stops_at_a_comment", "0\nA\n8\nL\n999\nnote\n10\n1\n", 1, 4, {{8, "L"}}},
        PeekCase{
            "stops_at_a_value_not_ascii", "0\nA\n8\nL\n1\n\xC3\xA9\n10\n1\n", 1, 4, {{8, "L"}}},
        PeekCase{"stops_at_a_line_that_is_no_code", "0\nA\n8\nL\nX1\nv\n0\nB\n", 1, 4, {{8, "L"}}},
        PeekCase{"stops_at_a_code_without_value", "0\nA\n8\nL\n10", 1, 4, {{8, "L"}}},
        PeekCase{"last_value_without_terminator", "0\nA\n8\nL", 1, 4, {{8, "L"}}},
        PeekCase{"at_the_end", "0\nA\n", 1, 4, {}}, PeekCase{"no_room", "0\nA\n8\nL\n", 1, 0, {}},
        PeekCase{"the_codes_asked_for",
                 "0\nA\n8\nL\n10\n1\n20\n2\n0\nB\n",
                 1,
                 4,
                 {{8, "L"}, {10, "1"}, {20, "2"}, {0, "B"}},
                 {8, 10, 20, 0}},
        PeekCase{"stops_at_a_code_not_asked_for",
                 "0\nA\n8\nL\n10\n1\n30\n0\n0\nB\n",
                 1,
                 4,
                 {{8, "L"}, {10, "1"}},
                 {8, 10, 20, 0}},
        PeekCase{"stops_at_once_at_a_first_code_not_asked_for",
                 "0\nA\n5\n1F\n8\nL\n",
                 1,
                 4,
                 {},
                 {8, 10}},
        PeekCase{"codes_asked_for_fewer_places",
                 "0\nA\n8\nL\n10\n1\n20\n2\n",
                 1,
                 3,
                 {{8, "L"}, {10, "1"}, {20, "2"}},
                 {8}}),
    [](const auto& info) { return std::string(info.param.name); });

// The mark must be taken off before the first code line, or "1" would not be readable as a code.
TEST(TextStream, ByteOrderMarkMakesUtf8Expected) {
    const auto bytes = bytesOf(
        "\xEF\xBB\xBF"
        "1\n\xE9\n");
    DxfTextDecoder decoder;
    DxfTextTokenStream stream(bytes, decoder);
    // Already set before the first advance(), so the mark is dealt with when the stream is made
    // and the first value is decoded under it.
    EXPECT_EQ(decoder.expected, 1);
    ASSERT_TRUE(stream.advance());
    EXPECT_EQ(stream.valueText(), "é");  // not UTF-8: Windows-1252, with a warning
    EXPECT_EQ(decoder.warnings, 1);
}

struct DecodeCase {
    const char* name;
    // The decoder's expectation: 0 while the encoding is not known, 1 when UTF-8 is expected, 2
    // when the code page applies at once. It decides both the text and whether a fallback counts
    // as a warning.
    int expected;
    // False makes a non-ASCII text under expectation 2 fall back to Windows-1252 with a warning;
    // the cases under 0 and 1 leave it true.
    bool codePageKnown;
    std::string bytes;
    std::string text;
    int warnings;
};

class Decoder : public ::testing::TestWithParam<DecodeCase> {};

// Sets the decoder's state by hand and decodes one text, so the choice of encoding is tested apart
// from the token streams that would otherwise set it.
TEST_P(Decoder, DecodesByTheExpectedEncoding) {
    const DecodeCase& c = GetParam();
    DxfTextDecoder decoder;
    decoder.expected = c.expected;
    decoder.codePageKnown = c.codePageKnown;
    // The case holds its bytes as char, while the decoder takes a range of std::uint8_t; the cast
    // changes the type of the pointer and not the bytes.
    const auto* begin = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(decoder.decode(begin, begin + c.bytes.size()), c.text);
    EXPECT_EQ(decoder.warnings, c.warnings);
}

// The same bytes C3 A9 are one letter as UTF-8 and two, "Ã©", by the code page. C0 AF would spell
// "/" (2F) in two bytes where one is enough; UTF-8 forbids that, so each byte is read by
// Windows-1252 instead. Byte 81 has no character in that table and comes through as U+0081, which
// is C2 81 in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decoder,
    ::testing::Values(DecodeCase{"utf8_when_unknown", 0, true, "\xC3\xA9", "é", 0},
                      DecodeCase{"code_page_at_once", 2, true, "\xC3\xA9", "Ã©", 0},
                      DecodeCase{"bad_utf8_unknown_no_warning", 0, true, "\xE9", "é", 0},
                      DecodeCase{"bad_utf8_expected_warns", 1, true, "\xE9", "é", 1},
                      DecodeCase{"overlong_is_not_utf8", 1, true, "\xC0\xAF", "À¯", 1},
                      DecodeCase{"windows_1252_table", 2, true, "\x80\x81\x9F", "€\xC2\x81Ÿ", 0},
                      DecodeCase{"unknown_code_page_warns", 2, false, "\xE9", "é", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The warning about the code page belongs to the decoder, not to a text: two texts with the same
// trouble leave the count at 1, so a drawing full of such texts does not raise it further.
TEST(Decoder, UnknownCodePageWarnsOnce) {
    DxfTextDecoder decoder;
    decoder.expected = 2;
    decoder.codePageKnown = false;
    const std::uint8_t byte = 0xE9;
    decoder.decode(&byte, &byte + 1);
    decoder.decode(&byte, &byte + 1);
    EXPECT_EQ(decoder.warnings, 1);
}

// ---- binary ----

class BinaryWriter {
  public:
    // The width chosen here must match the last argument given to DxfBinaryTokenStream, since the
    // tests tell the stream which form it reads.
    explicit BinaryWriter(bool wide) : wide_(wide) {
        // The literal has 21 characters, and its terminating NUL belongs to the file's mark as
        // well, which makes 22 bytes to copy.
        const char sentinel[] = "AutoCAD Binary DXF\r\n\x1A";
        bytes.assign(sentinel, sentinel + 22);  // the 22nd byte is the NUL
    }
    // Writes a group code in the chosen form; the value must follow directly, as nothing in the
    // bytes separates the two. Wide codes take two bytes each. In the narrow form 0 to 254 take
    // one byte, and others are escaped.
    void code(int c) {
        if (wide_) {
            put16(c);
        } else if (c >= 255 || c < 0) {
            // Byte 255 announces a two-byte code, so 255 itself cannot be written as one byte.
            // Code 290 becomes FF 22 01, and a negative code such as -5 becomes FF FB FF.
            bytes.push_back(255);
            put16(c);
        } else {
            bytes.push_back(static_cast<std::uint8_t>(c));
        }
    }
    // The closing zero is the end of the value for the reader, so the text given must not hold a
    // zero itself.
    void text(int c, const std::string& value) {
        code(c);
        bytes.insert(bytes.end(), value.begin(), value.end());
        bytes.push_back(0);
    }
    // Copies the eight bytes of the double as they lie in memory. On a little-endian machine 2.5
    // is 00 00 00 00 00 00 04 40.
    void real(int c, double value) {
        code(c);
        std::uint8_t raw[8];
        std::memcpy(raw, &value, 8);
        bytes.insert(bytes.end(), raw, raw + 8);
    }
    void int16(int c, int value) {
        code(c);
        put16(value);
    }
    // Adds bytes with no code before them. A value written this way needs a call of code() first,
    // and its length must suit that code unless the test wants damage.
    void raw(std::initializer_list<std::uint8_t> more) { bytes.insert(bytes.end(), more); }
    // Public, so that tests can append broken tails and hand the finished buffer to a stream.
    std::vector<std::uint8_t> bytes;

  private:
    // Low byte first, keeping the lower 16 bits: -3 becomes FD FF, 310 becomes 36 01.
    void put16(int v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    bool wide_;
};

// Puts values of different widths one after another with nothing between them. A width read
// wrongly would shift every later code, so the tokens after a value check its length as well as
// its content.
TEST(BinaryStream, ReadsEveryValueTypeWithOneByteCodes) {
    BinaryWriter w(false);
    w.text(0, "SECTION");
    w.real(10, 2.5);
    w.int16(70, -3);
    w.text(999, "comment");
    w.code(90);
    w.raw({0x01, 0x00, 0x01, 0x00});  // 65537
    w.code(290);                      // boolean: one byte, escaped code
    w.raw({1});
    // A binary chunk carries its own length: the 3 counts the three bytes after it and is not part
    // of the value.
    w.code(310);
    w.raw({3, 0x0A, 0x1B, 0xFF});
    w.code(160);
    w.raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    DxfTextDecoder decoder;
    DxfBinaryTokenStream stream(w.bytes, decoder, false);
    ASSERT_TRUE(stream.advance());
    EXPECT_EQ(stream.value(), DxfValue(std::string("SECTION")));
    ASSERT_TRUE(stream.advance());
    EXPECT_EQ(stream.code(), 10);
    EXPECT_EQ(stream.value(), DxfValue(2.5));
    ASSERT_TRUE(stream.advance());
    // Integers of two, four and eight bytes and the one-byte boolean are all compared as
    // std::int64_t, with the sign extended: FD FF is -3, not 65533.
    EXPECT_EQ(stream.value(), DxfValue(std::int64_t{-3}));
    ASSERT_TRUE(stream.advance());  // the comment is skipped
    EXPECT_EQ(stream.code(), 90);
    EXPECT_EQ(stream.value(), DxfValue(std::int64_t{65537}));
    ASSERT_TRUE(stream.advance());
    EXPECT_EQ(stream.code(), 290);
    EXPECT_EQ(stream.value(), DxfValue(std::int64_t{1}));
    ASSERT_TRUE(stream.advance());
    // The chunk's text form is two uppercase hexadecimal digits per byte, without its length byte.
    EXPECT_EQ(stream.valueText(), "0A1BFF");
    ASSERT_TRUE(stream.advance());
    EXPECT_EQ(stream.value(), DxfValue(std::int64_t{-1}));
    // The bytes end exactly behind the last value, so this is a clean end and damaged() stays
    // false.
    EXPECT_FALSE(stream.advance());
    EXPECT_FALSE(stream.damaged());
}

// Code 1001 is written as E9 03 with no 255 before it. Read with one-byte codes, the same bytes
// would fall out of step at the first token.
TEST(BinaryStream, WideCodesTakeTwoBytes) {
    BinaryWriter w(true);
    w.text(0, "SECTION");
    w.text(1001, "ACAD");
    DxfTextDecoder decoder;
    DxfBinaryTokenStream stream(w.bytes, decoder, true);
    EXPECT_EQ(tokensOf(stream), (std::vector<Token>{{0, "SECTION"}, {1001, "ACAD"}}));
    EXPECT_FALSE(stream.damaged());
}

TEST(BinaryStream, HasNoPlainTokensToPeek) {
    BinaryWriter w(false);
    w.text(0, "VERTEX");
    w.text(8, "L");
    DxfTextDecoder decoder;
    DxfBinaryTokenStream stream(w.bytes, decoder, false);
    ASSERT_TRUE(stream.advance());
    stream.pushBack();
    std::vector<DxfPlainToken> room(4);
    // A count of 0 is a valid answer and no sign of the end: the tokens are still there and come
    // through advance(), beginning with the one pushed back.
    EXPECT_EQ(stream.peekPlainTokens(room, {}), 0u);
    EXPECT_EQ(tokensOf(stream), (std::vector<Token>{{0, "VERTEX"}, {8, "L"}}));
}

// A comment after the last token is no token: at the end both forms still hold that last one.
TEST(TokenStreams, TrailingCommentLeavesTheLastTokenCurrent) {
    BinaryWriter w(false);
    w.text(0, "EOF");
    w.text(999, "written by hand");
    DxfTextDecoder binaryDecoder;
    DxfBinaryTokenStream binary(w.bytes, binaryDecoder, false);
    const auto text = bytesOf("0\nEOF\n999\nwritten by hand\n");
    DxfTextDecoder textDecoder;
    DxfTextTokenStream ascii(text, textDecoder);
    // Both pointers are cast to the base type because the braced list needs one common element
    // type; the loop then puts the two forms through identical steps.
    for (DxfTokenStream* stream : {static_cast<DxfTokenStream*>(&binary),
                                   static_cast<DxfTokenStream*>(&ascii)}) {
        ASSERT_TRUE(stream->advance());
        EXPECT_FALSE(stream->advance());
        EXPECT_FALSE(stream->damaged());
        EXPECT_EQ(stream->code(), 0);
        EXPECT_EQ(stream->valueText(), "EOF");
        // Pushed back, the last token comes once more.
        stream->pushBack();
        ASSERT_TRUE(stream->advance());
        EXPECT_EQ(stream->valueText(), "EOF");
    }
}

// A binary comment's value is read and decoded like any text value before it is passed over, so
// its bytes count toward the reading's decoding warnings as a text field's would; the ASCII form
// drops a comment line before it decodes anything.
TEST(BinaryStream, CommentValueIsDecodedBeforeItIsSkipped) {
    struct Case {
        const char* name;
        int expected;
        bool codePageKnown;
        std::string comment;
        int warnings;
    };
    // E9 alone is not valid UTF-8, so the same comment warns or not according to the decoder's
    // state. Plain ASCII gives no warning even when the code page is unknown.
    const Case cases[] = {
        {"bad_utf8_when_utf8_expected", 1, true, "caf\xE9", 1},
        {"unknown_code_page", 2, false, "caf\xE9", 1},
        {"utf8_when_utf8_expected", 1, true, "caf\xC3\xA9", 0},
        {"bad_utf8_when_not_yet_known", 0, true, "caf\xE9", 0},
        {"ascii_comment", 2, false, "plain", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryWriter w(false);
        w.text(0, "SECTION");
        w.text(999, c.comment);
        w.text(2, "HEADER");
        DxfTextDecoder decoder;
        decoder.expected = c.expected;
        decoder.codePageKnown = c.codePageKnown;
        DxfBinaryTokenStream stream(w.bytes, decoder, false);
        // The comment is left out, and the token behind it is still read in step.
        EXPECT_EQ(tokensOf(stream), (std::vector<Token>{{0, "SECTION"}, {2, "HEADER"}}));
        EXPECT_FALSE(stream.damaged());
        EXPECT_EQ(decoder.warnings, c.warnings);
    }
    // The text form never decodes a comment line.
    const auto text = bytesOf("0\nSECTION\n999\ncaf\xE9\n2\nHEADER\n");
    DxfTextDecoder textDecoder;
    // With UTF-8 expected, the comment's E9 would raise a warning if it were decoded, so the count
    // of 0 below shows that it was not.
    textDecoder.expected = 1;
    DxfTextTokenStream ascii(text, textDecoder);
    EXPECT_EQ(tokensOf(ascii), (std::vector<Token>{{0, "SECTION"}, {2, "HEADER"}}));
    EXPECT_EQ(textDecoder.warnings, 0);
}

// A comment that runs to the end of a binary file without its closing zero is damage.
TEST(BinaryStream, UnclosedCommentIsDamage) {
    BinaryWriter w(false);
    w.text(0, "SECTION");
    w.code(999);
    w.raw({'n', 'o'});
    DxfTextDecoder decoder;
    DxfBinaryTokenStream stream(w.bytes, decoder, false);
    EXPECT_EQ(tokensOf(stream), (std::vector<Token>{{0, "SECTION"}}));
    EXPECT_TRUE(stream.damaged());
}

TEST(BinaryStream, DamagedInputEndsTheStream) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> tail;
    };
    // Each tail breaks differently. Code 85 has no value type, so the length of its value cannot
    // be told. The text lacks its zero, and the real has 3 of its 8 bytes. In the last one FF 36
    // 01 is code 310, whose length byte promises 4 bytes where 2 follow.
    const std::vector<Case> cases = {
        {"unknown_code_range", {85, 1, 2, 3, 4}},
        {"string_without_zero", {1, 'a', 'b'}},
        {"real_cut_short", {10, 1, 2, 3}},
        {"binary_chunk_cut_short", {255, 0x36, 0x01, 4, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryWriter w(false);
        w.text(0, "SECTION");
        // Added behind a complete token, so the stream has to deliver that token first and fail on
        // the tail alone.
        w.bytes.insert(w.bytes.end(), c.tail.begin(), c.tail.end());
        DxfTextDecoder decoder;
        DxfBinaryTokenStream stream(w.bytes, decoder, false);
        EXPECT_EQ(tokensOf(stream), (std::vector<Token>{{0, "SECTION"}}));
        EXPECT_TRUE(stream.damaged());
    }
}

// Samples the ranges near their edges and in the gaps: 59 is still real while 62 is int16, and
// 1071 is int32 while 1072 has no type. Codes in the gaps must give unknown instead of the type of
// a neighbouring range.
TEST(GroupValueType, FollowsTheCodeRanges) {
    const std::vector<std::pair<int, DxfValueType>> cases = {
        {-5, DxfValueType::int16},    {0, DxfValueType::string},    {9, DxfValueType::string},
        {10, DxfValueType::real},     {59, DxfValueType::real},     {62, DxfValueType::int16},
        {80, DxfValueType::unknown},  {90, DxfValueType::int32},    {105, DxfValueType::string},
        {140, DxfValueType::real},    {150, DxfValueType::unknown}, {160, DxfValueType::int64},
        {175, DxfValueType::int16},   {210, DxfValueType::real},    {290, DxfValueType::boolean},
        {310, DxfValueType::binary},  {330, DxfValueType::string},  {370, DxfValueType::int16},
        {420, DxfValueType::int32},   {440, DxfValueType::int32},   {470, DxfValueType::string},
        {482, DxfValueType::unknown}, {999, DxfValueType::string},  {1004, DxfValueType::binary},
        {1010, DxfValueType::real},   {1070, DxfValueType::int16},  {1071, DxfValueType::int32},
        {1072, DxfValueType::unknown}};
    for (const auto& [code, type] : cases) EXPECT_EQ(dxfGroupValueType(code), type) << code;
}

}  // namespace
}  // namespace quillmark::cad
