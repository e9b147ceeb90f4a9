#pragma once
// The arithmetic of the inline calculator: a typed expression such as "54+52+69*5/8" read by a
// small recursive-descent parser in double precision, and the result text shown under the field.
//
// Grammar, lowest precedence first (white space — space, tab, line feed, carriage return — may
// stand before every token):
//   sum     := term { ("+" | "-") term }            left-associative
//   term    := power { ("*" | "/" | "%") power }    left-associative; "%" is the truncating
//                                                   remainder with the sign of the left operand
//   power   := signed [ "**" power ]                right-associative
//   signed  := "+" signed | "-" signed | primary    signs bind tighter than "**": -2**2 is 4
//   primary := "(" sum ")" | number                 digits with at most one "."; no exponent
// Bengali digits, "×", "÷" and the minus sign U+2212 are read as their ASCII counterparts; any
// Latin letter makes the text unreadable (no constants, functions or exponent notation).

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmark {

// A malformed expression; the message is one of "unexpected **", "missing )" and
// "number expected". Internal to the evaluation: never shown.
class ExpressionFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One pass over a normalised (ASCII-operator) expression text.
class ExpressionParser {
  public:
    explicit ExpressionParser(std::string source) : source_(std::move(source)) {}

    const std::string& source() const { return source_; }
    std::size_t position() const { return position_; }
    bool atEnd() const { return position_ >= source_.size(); }

    // Moves past space, tab, line feed and carriage return.
    void skipSpaces();
    // Whether the text at the position, after white space, starts with `token`.
    bool peek(std::string_view token);
    // As peek, and moves past the token when it is there.
    bool accept(std::string_view token);

    // The grammar levels; each returns its value and advances, or throws ExpressionFormatError.
    double parseSum();
    double parseTerm();
    double parsePower();
    double parseSigned();
    double parsePrimary();

  private:
    double parseNumber();
    // Guards against running out of stack on absurdly deep nesting.
    struct DepthGuard;
    std::string source_;
    std::size_t position_ = 0;
    int depth_ = 0;
};

// The value of a complete, valid expression (UTF-8), or none. NaN and infinities are values
// here; the caller decides what to show for them.
std::optional<double> parseExpressionValue(std::string_view text);

// The result text: "0" for blank text, "Error" for unreadable text or a value that is not
// finite, else the value with at most six decimals, trailing zeros dropped, ASCII digits.
std::string evaluateExpression(std::string_view text);

}  // namespace quillmark
