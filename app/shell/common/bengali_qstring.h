#pragma once
// The digit and decimal-mark conversions on QString, for screens and text fields. Each replaces
// one UTF-16 code unit by one, so offsets into the text stay valid.

#include <QString>

#include "shell/common/bengali_text.h"

namespace quillmark {

QString formatBengaliDigits(const QString& text);
// A whole number in Bengali digits, whatever the digit preference (counts, page numbers).
QString bengaliNumber(long long value);
QString bengaliToAsciiDigits(const QString& text);
QString normaliseDecimalMark(const QString& text);

}  // namespace quillmark
