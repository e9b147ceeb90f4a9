#pragma once
// The one form every PDF writer of ours gives the texts of a document information dictionary
// (title, subject, keywords, producer), so that a reader shows them as typed, Bengali included.

#include <string>

namespace quillmark {

// The PDF text string of a UTF-8 text: printable ASCII as a literal between "(" and ")"
// (backslashes and parentheses escaped); anything else, as UTF-16 big-endian with its byte-order
// mark, in hexadecimal between "<" and ">". Bytes that are not UTF-8 count as replacement
// characters.
std::string pdfTextString(const std::string& utf8);

}  // namespace quillmark
