#pragma once
// The names under which Print Desk saves and shares its files: the pad title, trimmed, with the
// characters that file names may not hold and line breaks replaced by "-".

#include <string>
#include <string_view>

#include "export/print_page/model/pd_document.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

inline constexpr const char* kPdfMime = "application/pdf";
inline constexpr const char* kJpegMime = "image/jpeg";
inline constexpr const char* kSvgMime = "image/svg+xml";

// The base name of a title: trimmed of white space, each of \ / : * ? " < > | and line feed and
// carriage return replaced by "-"; `defaultBase` when nothing is left.
std::string exportBaseName(std::string_view title, std::string_view defaultBase = "print-desk");

// base + "." + extension for the document's pad title.
std::string exportFileName(const PdDocument& document, std::string_view extension,
                           std::string_view defaultBase = "print-desk");

}  // namespace quillmark::printdesk
