/*
 * Scans the bytes once to choose between two forms, so a single tab, newline or non-ASCII byte
 * sends the whole text to hexadecimal, while an empty text passes the scan and gives "()".
 */
#include "export/drawing/pdf_text_string.h"

#include <QString>
#include <algorithm>

namespace quillmark {

std::string pdfTextString(const std::string& utf8) {
    const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F;
    });
    if (plain) {
        std::string out = "(";
        for (char c : utf8) {
            if (c == '(' || c == ')' || c == '\\') out += '\\';
            out += c;
        }
        return out + ")";
    }
    // A title of question marks or underscores would tell the reader nothing.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    for (const char16_t unit :
         QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String()) {
        // Highest four bits first, which makes the big-endian order: U+0995 becomes 0995. A
        // character above U+FFFF arrives as two surrogate units and takes eight digits.
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
    }
    return out + ">";
}

}  // namespace quillmark
