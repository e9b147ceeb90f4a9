#pragma once
// GoogleTest prints QString values as their text in failure messages, not as bytes. One
// definition for every test header that wants it: two of them in one unit would collide.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
