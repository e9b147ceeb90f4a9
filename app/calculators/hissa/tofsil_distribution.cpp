/*
 * Turns typed land amounts into shares of their sum and supplies the texts that go with them.
 * computeTofsil() reads and sums the amounts in a first pass and divides in a second, and the text
 * functions work from its result without recomputing it. No state is held between calls.
 */
#include "calculators/hissa/tofsil_distribution.h"

#include <cmath>
#include <optional>

#include "calculators/hissa/hissa_calculation.h"
#include "export/report/calculator_report_pdf.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark {

TofsilResult computeTofsil(const std::vector<TofsilOwnerInput>& owners, bool base1000) {
    TofsilResult result;
    result.base1000 = base1000;
    std::vector<std::optional<double>> amounts;
    amounts.reserve(owners.size());
    // The total must be complete before the first share is divided, hence the separate pass. An
    // amount that does not read keeps an empty slot, so amounts and owners stay aligned by index.
    for (const TofsilOwnerInput& owner : owners) {
        amounts.push_back(readTypedAmount(owner.amount));
        if (amounts.back()) result.total += *amounts.back();
    }
    const double base = base1000 ? 1000.0 : 1.0;
    for (std::size_t i = 0; i < owners.size(); ++i) {
        TofsilOwnerResult line;
        line.serial = static_cast<int>(i) + 1;
        line.name = owners[i].name;
        line.amountText = owners[i].amount;
        line.shareText = QStringLiteral("0");
        const std::optional<double>& amount = amounts[i];
        if (result.total != 0 && amount && *amount > 0) {
            // An owner with 10 of a total of 50 gets 0.2 × 1000 = 200, or 0.200 with base 1. Three
            // owners with 1 each get 333 each, 999 together.
            const double e = *amount / result.total * base;
            // Halves go up: 62.5 becomes 63.
            line.shareText = base1000
                                 ? QString::fromStdString(toStringAsFixed(std::floor(e + 0.5), 0))
                                 : QString::fromStdString(toStringAsFixed(e, 3));
        }
        result.lines.push_back(std::move(line));
    }
    return result;
}

QString tofsilTotalText(double total) {
    if (!std::isfinite(total)) return QStringLiteral("0");
    // 50 gives "50", 12.5 gives "12.500".
    if (total == std::trunc(total)) return QString::fromStdString(toStringAsFixed(total, 0));
    return QString::fromStdString(toStringAsFixed(total, 3));
}

// The test is on the text, not on a number: "০" and blanks are left out, while "0.0" or a word
// that does not read as an amount is still counted.
bool tofsilLineCounted(const TofsilOwnerResult& line) {
    const QString ascii =
        QString::fromStdString(bengaliToAsciiDigits(line.amountText.toStdString())).trimmed();
    return !ascii.isEmpty() && ascii != QStringLiteral("0");
}

QString tofsilBaseText(bool base1000) {
    return base1000 ? QStringLiteral("১০০০") : QStringLiteral("১.০০০");
}

QString tofsilReportFileName(const QDate& day) {
    return QStringLiteral("তফসিল-বন্টন-") + QString::fromStdString(reportFileStamp(day)) +
           QStringLiteral(".pdf");
}

QStringList tofsilExplanationSteps(const TofsilResult& result) {
    const QString base = tofsilBaseText(result.base1000);
    QString first = QStringLiteral("সব মালিকের জমি যোগ করে মোট বের করা হয়");
    // Without a positive total the sentence ends before the figure.
    if (result.total > 0)
        first += QStringLiteral(" — এখানে ") + formatBengaliDigits(tofsilTotalText(result.total));
    first += QStringLiteral("।");
    return {
        first,
        QStringLiteral("নির্ণেয় অংশ = (মালিকের জমি ÷ মোট জমি) × ") + base + QStringLiteral("।"),
        result.base1000
            ? QStringLiteral(
                  "ফলটি পূর্ণসংখ্যায় রাউন্ড হয় (যেমন ৩৩৩.৩ → ৩৩৩), কারণ আবেদনে মোট অংশ ১০০০ ধরা হয়।")
            : QStringLiteral(
                  "ফলটি তিন দশমিক পর্যন্ত লেখা হয় (যেমন ০.৩৩৩), কারণ খতিয়ানে মোট অংশ ১ ধরা হয়।"),
        QStringLiteral("সব অংশ যোগ করলে ") + base + QStringLiteral(" হওয়ার কথা।"),
        QStringLiteral("উদাহরণ: মোট জমি ৫০ শতাংশ, রহিমের জমি ১০ শতাংশ হলে তার অংশ = "
                       "(১০ ÷ ৫০) × ১.০০০ = ০.২০০।"),
    };
}

}  // namespace quillmark
