#pragma once
// The sheet tools' screens turn their UTF-8 texts (literals and the model's strings) into Qt's
// strings the same way everywhere.

#include <QString>
#include <string>

namespace quillmark::sheets {

inline QString u(const char* text) {
    return QString::fromUtf8(text);
}

inline QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace quillmark::sheets
