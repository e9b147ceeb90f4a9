/*
 * Turns JSON text into an ordered_json tree in one forward pass and without recursion: the open
 * containers sit on an explicit stack, so deep nesting costs heap memory, not call stack. The main
 * loop reads one value straight into a slot already made for it in its parent, then closes
 * whatever containers end there and makes the next slot. Frames and the current target are raw
 * pointers into the tree; they hold because a container gains no entry while a child of it is
 * still open. All reading steps share one cursor, and the first failure records its position and
 * returns false through every caller, after which the half-built tree is dropped.
 */
#include "shell/common/json_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shell/common/json_text.h"

namespace quillmark {
namespace {

using Json = nlohmann::ordered_json;

// Objects larger than this find repeated keys through a hash index instead of a scan, so a
// hostile file with very many keys cannot make reading quadratic.
constexpr std::size_t kIndexedObjectSize = 32;

// One open container. It points at the value in its final place in the tree, so closing a
// container is just a pop, with nothing to move into the parent.
struct Frame {
    Json* container;
    bool isObject;
    // Maps a key to its position among the members. Stays null for arrays and small objects.
    // Positions are kept rather than pointers because the member vector may reallocate as it
    // grows.
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> keyIndex;
};

// Exactly the four blanks JSON allows; std::isspace would also let through vertical tab and form
// feed, and depends on the locale.
bool isJsonSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Gives -1 for a character that is not a hex digit, so callers must test the sign before using the
// result.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Good for one read() per object, since the cursor is never rewound. It refers to the text without
// copying it, so the text must outlive the reader.
class Reader {
  public:
    Reader(std::string_view text, int maxDepth)
        : begin_(text.data()),
          p_(text.data()),
          end_(text.data() + text.size()),
          maxDepth_(maxDepth) {}

    // On false, root may hold a partly filled tree and must not be used.
    bool read(Json& root);

    JsonReadError error;

  private:
    // Takes the offset from where the cursor stands now, so each caller must leave p_ at the place
    // to be reported. It returns false so that a caller can fail and return in one statement.
    bool fail(const char* what) {
        error.offset = static_cast<std::size_t>(p_ - begin_);
        error.message = "parse error at byte " + std::to_string(error.offset) + ": " + what;
        return false;
    }
    void skipSpace() {
        while (p_ < end_ && isJsonSpace(*p_)) ++p_;
    }
    bool readValue(Json& target, std::vector<Frame>& stack, bool& opened);
    bool readString(std::string& out);
    bool readEscape(std::string& out);
    bool readHex4(std::uint32_t& value);
    bool readUtf8Sequence(std::string& out);
    bool readNumber(Json& target);
    // Checks the word only, not what follows it: in "truex" the literal is accepted and the main
    // loop then refuses the "x".
    bool readLiteral(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::memcmp(p_, word.data(), word.size()) != 0) {
            return fail("invalid literal");
        }
        p_ += word.size();
        return true;
    }
    // Opens the slot of `key` in the object of `frame`: a new member at the end, or the member
    // already there (its value is then replaced, as a repeated key does).
    Json* memberSlot(Frame& frame, std::string&& key);

    const char* begin_;
    // The next unread byte. end_ must be tested before each access, as the text need not end in a
    // NUL.
    const char* p_;
    const char* end_;
    int maxDepth_;
};

// Moves the cursor only once all four digits are good, so an error points at the first digit of
// the group.
bool Reader::readHex4(std::uint32_t& value) {
    if (end_ - p_ < 4) return fail("incomplete \\u escape");
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(p_[i]);
        if (digit < 0) return fail("invalid \\u escape");
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    p_ += 4;
    return true;
}

bool Reader::readEscape(std::string& out) {
    // p_ is just past the backslash.
    if (p_ >= end_) return fail("unterminated string");
    const char c = *p_++;
    switch (c) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u': {
            std::uint32_t unit = 0;
            if (!readHex4(unit)) return false;
            // A low half can only be consumed together with the high half before it, so meeting
            // one here means it has no partner.
            if (unit >= 0xDC00 && unit <= 0xDFFF) return fail("lone low surrogate");
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
                    return fail("high surrogate without its low surrogate");
                }
                p_ += 2;
                std::uint32_t low = 0;
                if (!readHex4(low)) return false;
                if (low < 0xDC00 || low > 0xDFFF) return fail("invalid low surrogate");
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, static_cast<char32_t>(unit));
            return true;
        }
        default:
            return fail("invalid escape");
    }
}

// Needs p_ on an existing byte of 0x80 or more, which readString has tested. Bytes are copied
// unchanged and only after the whole sequence has passed.
bool Reader::readUtf8Sequence(std::string& out) {
    // The well-formed sequences of RFC 3629: no overlong forms, no encoded surrogates, nothing
    // above U+10FFFF.
    const auto byte = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    const unsigned char lead = byte(0);
    int length = 0;
    // The range allowed for the second byte is narrowed for four lead bytes. E0 9F BF would spell
    // U+07FF, which fits in two bytes; ED A0 80 would be the surrogate U+D800; F0 8F BF BF would
    // be U+FFFF; F4 90 80 80 would be U+110000.
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return fail("ill-formed UTF-8 byte");
    }
    // Must come before the continuation bytes are looked at, or a sequence cut off by the end of
    // the text would be read past it.
    if (end_ - p_ < length) return fail("ill-formed UTF-8 byte");
    if (byte(1) < secondLow || byte(1) > secondHigh) return fail("ill-formed UTF-8 byte");
    for (int i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return fail("ill-formed UTF-8 byte");
    }
    out.append(p_, static_cast<std::size_t>(length));
    p_ += length;
    return true;
}

// Appends to out without clearing it, so callers pass an empty string.
bool Reader::readString(std::string& out) {
    // p_ is just past the opening quote.
    for (;;) {
        const char* run = p_;
        while (p_ < end_) {
            // Unsigned on purpose: where char is signed, a byte of 0x80 or more would be negative
            // and pass for a control character.
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++p_;
        }
        // Plain ASCII is copied as one run; the byte that stopped the run then decides what
        // happens next.
        out.append(run, static_cast<std::size_t>(p_ - run));
        if (p_ >= end_) return fail("unterminated string");
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return true;
        }
        if (c == '\\') {
            ++p_;
            if (!readEscape(out)) return false;
        } else if (c < 0x20) {
            return fail("control character in string");
        } else if (!readUtf8Sequence(out)) {
            return false;
        }
    }
}

// The caller has seen a minus sign or a digit at p_. The grammar is walked by hand first, because
// from_chars is laxer than JSON (it takes "1." for instance); the conversion then runs on exactly
// the checked span.
bool Reader::readNumber(Json& target) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ >= end_) return fail("invalid number");
    // A leading zero ends the integer part, so "01" reads as 0 and the main loop then refuses the
    // "1".
    if (*p_ == '0') {
        ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    } else {
        return fail("invalid number");
    }
    bool integral = true;
    if (p_ < end_ && *p_ == '.') {
        integral = false;
        ++p_;
        if (p_ >= end_ || *p_ < '0' || *p_ > '9') return fail("invalid number");
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        integral = false;
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (p_ >= end_ || *p_ < '0' || *p_ > '9') return fail("invalid number");
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    // Negative integers are stored as signed and the others as unsigned, which covers
    // -9223372036854775808 to 18446744073709551615. One step beyond either end, from_chars reports
    // a range error and the number falls through to the double below.
    if (integral) {
        if (negative) {
            std::int64_t value = 0;
            const auto [end, ec] = std::from_chars(start, p_, value);
            if (ec == std::errc() && end == p_) {
                target = value;
                return true;
            }
        } else {
            std::uint64_t value = 0;
            const auto [end, ec] = std::from_chars(start, p_, value);
            if (ec == std::errc() && end == p_) {
                target = value;
                return true;
            }
        }
        // Too large for 64 bits: a double, as the reference parser does.
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(start, p_, value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars refuses underflow too; strtod gives the nearest value (zero or a
        // subnormal), which the reference parser keeps, and infinity for overflow.
        const std::string token(start, p_);
        // strtod needs a terminating NUL, which the text does not promise after the number, hence
        // the copy.
        value = std::strtod(token.c_str(), nullptr);
    } else if (ec != std::errc() || end != p_) {
        return fail("invalid number");
    }
    // JSON has no infinity: "1e999" is refused here, while "1e-999" has become 0 and is kept.
    if (!std::isfinite(value)) return fail("number overflow");
    target = value;
    return true;
}

// The returned pointer is good until the next member is added to the same object. In
// {"a":1,"b":2,"a":3} the second "a" gets the first slot, giving a = 3, b = 2.
Json* Reader::memberSlot(Frame& frame, std::string&& key) {
    auto& object = frame.container->get_ref<Json::object_t&>();
    if (frame.keyIndex) {
        const auto found = frame.keyIndex->find(key);
        if (found != frame.keyIndex->end()) {
            return &(object.begin() + static_cast<std::ptrdiff_t>(found->second))->second;
        }
    } else {
        for (auto& member : object) {
            if (member.first == key) return &member.second;
        }
        // With 31 members present and a new key arriving, the index is built from those 31 and the
        // new key joins it below. An object without an index therefore never has more than 31
        // members to scan.
        if (object.size() + 1 >= kIndexedObjectSize) {
            frame.keyIndex = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            frame.keyIndex->reserve(object.size() * 2 + 2);
            for (std::size_t i = 0; i < object.size(); ++i) {
                frame.keyIndex->emplace((object.begin() + static_cast<std::ptrdiff_t>(i))->first,
                                        i);
            }
        }
    }
    // Must run before the append: the key is moved away there, and the size at this point is the
    // position the new member will get.
    if (frame.keyIndex) frame.keyIndex->emplace(key, object.size());
    // Calls the underlying vector directly, since ordered_map's own emplace would scan all members
    // for the key again.
    object.Container::emplace_back(std::move(key), nullptr);
    return &object.back().second;
}

// Reads the scalar at p_ into target, or opens the container there (pushing its frame and
// setting `opened`). An empty container is read whole.
bool Reader::readValue(Json& target, std::vector<Frame>& stack, bool& opened) {
    opened = false;
    skipSpace();
    if (p_ >= end_) return fail("unexpected end of input");
    switch (*p_) {
        case '{':
        case '[': {
            const bool isObject = *p_ == '{';
            ++p_;
            // The stack holds the containers around this one. With a limit of 2, "[[[" fails at
            // the third bracket, where the stack size is 2; an empty container counts as well. A
            // limit of zero or less switches the check off.
            if (maxDepth_ > 0 && static_cast<int>(stack.size()) + 1 > maxDepth_) {
                error.tooDeep = true;
                return fail("nesting too deep");
            }
            target = isObject ? Json::object() : Json::array();
            skipSpace();
            // Empty containers are settled here, so the main loop can make a first element slot or
            // expect a first key without leaving a stray null behind.
            if (p_ < end_ && *p_ == (isObject ? '}' : ']')) {
                ++p_;
                return true;
            }
            stack.push_back(Frame{&target, isObject, nullptr});
            opened = true;
            return true;
        }
        case '"': {
            ++p_;
            std::string text;
            if (!readString(text)) return false;
            target = std::move(text);
            return true;
        }
        case 't':
            if (!readLiteral("true")) return false;
            target = true;
            return true;
        case 'f':
            if (!readLiteral("false")) return false;
            target = false;
            return true;
        case 'n':
            if (!readLiteral("null")) return false;
            target = nullptr;
            return true;
        default:
            if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return readNumber(target);
            return fail("unexpected character");
    }
}

bool Reader::read(Json& root) {
    // No JSON value begins with byte 0xEF, so that byte commits to a full byte-order mark.
    if (end_ - p_ >= 1 && static_cast<unsigned char>(*p_) == 0xEF) {
        if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB ||
            static_cast<unsigned char>(p_[2]) != 0xBF) {
            return fail("invalid byte-order mark");
        }
        p_ += 3;
    }
    std::vector<Frame> stack;
    Json* target = &root;
    bool expectMember = false;  // the next thing is an object member (key, colon, value)
    for (;;) {
        if (expectMember) {
            skipSpace();
            if (p_ >= end_ || *p_ != '"') return fail("expected a member name");
            ++p_;
            std::string key;
            if (!readString(key)) return false;
            skipSpace();
            if (p_ >= end_ || *p_ != ':') return fail("expected ':'");
            ++p_;
            target = memberSlot(stack.back(), std::move(key));
            expectMember = false;
        }
        bool opened = false;
        if (!readValue(*target, stack, opened)) return false;
        if (opened) {
            // A container has just opened and is known not to be empty: go round again for its
            // first key or its first element.
            Frame& frame = stack.back();
            if (frame.isObject) {
                expectMember = true;
            } else {
                target = &frame.container->get_ref<Json::array_t&>().emplace_back();
            }
            continue;
        }
        // A value is complete: close every container that ends here, then go on with the next
        // element of the innermost one still open.
        for (;;) {
            skipSpace();
            if (stack.empty()) {
                // A NUL byte ends the text, as it does for the reference parser: a file padded
                // with zeros after its value still reads.
                if (p_ != end_ && *p_ != '\0') return fail("unexpected text after the value");
                return true;
            }
            Frame& frame = stack.back();
            if (p_ >= end_) return fail("unexpected end of input");
            const char c = *p_++;
            if (c == ',') {
                if (frame.isObject) {
                    expectMember = true;
                } else {
                    // The new slot may reallocate the array and move its earlier elements. That is
                    // harmless, as those are complete and nothing points at them any more. After a
                    // trailing comma, as in "[1,]", readValue meets the bracket and fails.
                    target = &frame.container->get_ref<Json::array_t&>().emplace_back();
                }
                break;
            }
            if (c != (frame.isObject ? '}' : ']')) {
                // Steps back so that the reported offset is that of the unexpected character.
                --p_;
                return fail(frame.isObject ? "expected ',' or '}'" : "expected ',' or ']'");
            }
            // The closed container is itself a finished value of its parent, so the inner loop
            // goes on: in "[[1]]" both brackets are taken here before the empty stack ends the
            // read.
            stack.pop_back();
        }
    }
}

}  // namespace

// Gives no value on failure. The error is optional and is written only on failure, so after a
// success it still holds whatever the caller had in it.
std::optional<nlohmann::ordered_json> readJsonText(std::string_view text, JsonReadError* error,
                                                   int maxDepth) {
    Reader reader(text, maxDepth);
    Json root;
    if (!reader.read(root)) {
        if (error) *error = std::move(reader.error);
        return std::nullopt;
    }
    return root;
}

}  // namespace quillmark
