/*
 * Converts digits and decimal marks by code unit on a copy of the text, leaving all other
 * characters as they were.
 */
#include "shell/common/bengali_qstring.h"

namespace quillmark {
namespace {

constexpr char16_t kBengaliZero = 0x09E6;
constexpr char16_t kDanda = 0x0964;

}  // namespace

QString formatBengaliDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // Both digit ranges are contiguous, so the offset from zero carries over: '7' becomes
        // 0x09E6 + 7.
        if (u >= u'0' && u <= u'9') c = QChar(static_cast<char16_t>(kBengaliZero + (u - u'0')));
    }
    return out;
}

QString bengaliToAsciiDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= kBengaliZero && u <= kBengaliZero + 9) {
            c = QChar(static_cast<char16_t>(u'0' + (u - kBengaliZero)));
        }
    }
    return out;
}

// Replaces every danda, including one that ends a sentence, so it suits number input rather than
// prose.
QString normaliseDecimalMark(const QString& text) {
    QString out = text;
    out.replace(QChar(kDanda), QChar(u'.'));
    return out;
}

QString bengaliNumber(long long value) {
    return formatBengaliDigits(QString::number(value));
}

}  // namespace quillmark
