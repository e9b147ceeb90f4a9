/*
 * Turns written text into feet in stages: digits become ASCII, angles are refused, unit words are
 * stripped and the numbers left over are combined. lengthUnitFactor() settles link, metre, yard
 * and chain with one factor. Feet and inches have no factor and are told apart by their marks, or
 * by the drawing unit when there is no mark. Leftover letters, too many numbers or a result that
 * is not positive give nullopt.
 */
#include "tools/hand_sketch/document/length_text.h"

#include <QRegularExpression>
#include <QString>
#include <cmath>

#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::sketch {
namespace {

constexpr double kFeetPerMetre = 3.28084;

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QRegularExpression& linkPattern() {
    static const QRegularExpression re(QStringLiteral("লিংক|link"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& metrePattern() {
    static const QRegularExpression re(QStringLiteral("মিটার|meter|metre"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& numberPattern() {
    static const QRegularExpression re(QStringLiteral("[0-9০-৯]+(?:[.,][0-9০-৯]+)?"));
    return re;
}

}  // namespace

// Matches anywhere in the text, so "meters" is found through "meter". Feet and inches give
// nullopt, which sends parseLengthText() to its mark branch. Link and chain agree: 100 links ×
// 0.66 = 66 ft, one chain.
std::optional<double> lengthUnitFactor(std::string_view preparedText) {
    const QString s = qs(preparedText);
    if (s.contains(linkPattern())) return 0.66;
    if (s.contains(metrePattern())) return kFeetPerMetre;
    const QRegularExpression yard(QStringLiteral("গজ|yards?"),
                                  QRegularExpression::CaseInsensitiveOption);
    if (s.contains(yard)) return 3.0;
    const QRegularExpression chain(QStringLiteral("চেইন|chains?"),
                                   QRegularExpression::CaseInsensitiveOption);
    if (s.contains(chain)) return 66.0;
    return std::nullopt;
}

std::optional<double> parseNumberToken(std::string_view token) {
    std::string t = bengaliToAsciiDigits(token);
    const auto comma = t.find(',');
    if (comma != std::string::npos) {
        const QRegularExpression group(QStringLiteral("^\\d{3}$"));
        // Exactly three digits after the comma mean thousands and the comma is dropped; otherwise
        // it becomes a decimal point. "1,234" gives 1234, "12,5" gives 12.5.
        const bool thousands = QString::fromStdString(t.substr(comma + 1)).contains(group);
        std::string out;
        for (char c : t) {
            if (c == ',') {
                if (!thousands) out.push_back('.');
            } else {
                out.push_back(c);
            }
        }
        t = out;
    }
    bool ok = false;
    const double value = QString::fromStdString(t).toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<double> parseLengthText(std::string_view text, std::string_view unit) {
    const std::string prepared = trimmedText(bengaliToAsciiDigits(text));
    if (prepared.empty()) return std::nullopt;
    const QString s = QString::fromStdString(prepared);
    if (s.contains(QChar(0x00B0))) return std::nullopt;  // an angle is not a length

    const auto factor = lengthUnitFactor(prepared);
    // Longer words stand before their own beginnings ("inches", "inch", "in"), because alternation
    // takes the first that fits and the rest of the word would fail the letter test below.
    static const QRegularExpression unitWords(
        QStringLiteral("লিংক|links?|মিটার|meters?|metres?|গজ|yards?|চেইন|chains?|ফুট|feet|foot|"
                       "ইঞ্চি|inches|inch|ft|in"),
        QRegularExpression::CaseInsensitiveOption);
    QString rest = s;
    rest.replace(unitWords, QStringLiteral(" "));
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    if (rest.contains(letter)) return std::nullopt;

    std::vector<double> numbers;
    // A hyphen is not part of a number, so 45′-6″ yields 45 and 6, not -6.
    auto matches = numberPattern().globalMatch(rest);
    while (matches.hasNext()) {
        const auto value = parseNumberToken(matches.next().captured(0).toStdString());
        if (!value) return std::nullopt;
        numbers.push_back(*value);
    }
    if (numbers.empty()) return std::nullopt;

    double value = 0;
    if (factor) {
        // One factor cannot serve two units, so "2 chains 10 links" is refused.
        if (numbers.size() != 1) return std::nullopt;
        value = numbers[0] * *factor;
    } else {
        static const QRegularExpression feetMarkPattern(QStringLiteral("[′']|ফুট|feet|foot|ft"),
                                                        QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression inchMarkPattern(QStringLiteral("[″\"]|ইঞ্চি|inch|inches"),
                                                        QRegularExpression::CaseInsensitiveOption);
        // The marks are sought in s, since rest has already lost the unit words.
        const bool feetMark = s.contains(feetMarkPattern);
        const bool inchMark = s.contains(inchMarkPattern);
        if (feetMark || inchMark || unit == "feet") {
            if (numbers.size() > 2) return std::nullopt;
            if (numbers.size() == 2) {
                // 45′-6″ gives 45 + 6 / 12 = 45.5.
                value = numbers[0] + numbers[1] / 12;
            } else if (!inchMark || feetMark) {
                value = numbers[0];
            } else {
                value = numbers[0] / 12;
            }
        } else {
            if (numbers.size() != 1) return std::nullopt;
            // A bare 10 in "meter" gives 32.8084; a unit other than feet or meter is taken as
            // inches, so 30 gives 2.5.
            value = unit == "meter" ? numbers[0] * kFeetPerMetre : numbers[0] / 12;
        }
    }
    // The negated test also catches NaN; a written zero ends here too.
    if (!(value > 0) || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace quillmark::sketch
