#pragma once
// The Tetrawise screen tests write the texts they expect as UTF-8 literals (Bengali labels and
// numbers) and compare them with what the screens show.

#include <QString>
#include <string>

namespace quillmark::testing {

inline QString u(const char* text) {
    return QString::fromUtf8(text);
}
inline QString u(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace quillmark::testing
