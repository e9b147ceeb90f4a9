#pragma once
// The print desk's screens turn their UTF-8 texts (the model's strings and views of them) into
// Qt's strings the same way everywhere.

#include <QString>
#include <string>
#include <string_view>

namespace quillmark::printdesk {

inline QString q(const std::string& text) {
    return QString::fromStdString(text);
}

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

}  // namespace quillmark::printdesk
