#pragma once
// The screens' UTF-8 texts (literals and the model's strings) as Qt's strings, made the same way
// everywhere. A tool's namespace brings in the names its code uses (`using utf8text::q;`), so
// that code goes on writing q("...") and u("...").

#include <QString>
#include <string>
#include <string_view>

namespace quillmark::utf8text {

inline QString q(const char* text) {
    return QString::fromUtf8(text);
}

inline QString q(const std::string& text) {
    return QString::fromStdString(text);
}

inline QString u(const char* text) {
    return QString::fromUtf8(text);
}

inline QString u(const std::string& text) {
    return QString::fromStdString(text);
}

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace quillmark::utf8text
