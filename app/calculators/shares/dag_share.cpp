/*
 * Turns two typed amounts into a share or an error message, and words that outcome for the screen.
 * computeDagShare() leaves the share at 0 whenever it sets an error. steps() tests the error first
 * and so dereferences the two amounts only when both hold a value.
 */
#include "calculators/shares/dag_share.h"

#include "calculators/shares/ana_ganda_share.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"

namespace quillmark::calc {

namespace {

QString trimmedBengali(double value, int decimals) {
    return QString::fromStdString(formatBengaliDigits(trimNumberText(value, decimals)));
}

}  // namespace

DagShareOutcome computeDagShare(const QString& totalText, const QString& yoursText) {
    DagShareOutcome outcome;
    outcome.total = calculatorNumber(totalText);
    outcome.yours = calculatorNumber(yoursText);
    // The negated comparison turns away NaN as well as zero and negatives, so the division below
    // has a divisor above 0.
    if (!outcome.total || !(*outcome.total > 0)) {
        outcome.error = QStringLiteral("দাগের মোট জমির পরিমাণ লিখুন।");
    } else if (!outcome.yours) {
        outcome.error = QStringLiteral("আপনার জমির পরিমাণ লিখুন।");
    } else if (*outcome.yours > *outcome.total) {
        outcome.error =
            QStringLiteral("আপনার জমি দাগের মোট জমির চেয়ে বেশি হতে পারে না। মাপ দুটি আবার দেখুন।");
    } else {
        outcome.share = *outcome.yours / *outcome.total;
    }
    return outcome;
}

QString DagShareOutcome::copyText() const {
    // QString::number() ignores the user's locale, which keeps the digits ASCII. After an error
    // this gives "0.0000".
    return QString::number(share, 'f', 4);
}

QString DagShareOutcome::note() const {
    if (error) return QStringLiteral("উপরের মাপ দুটি ঠিক করলে ফলাফল আসবে");
    return QStringLiteral("শতকরা ") + QString::fromStdString(formatGroupedBengali(2, share * 100)) +
           QStringLiteral("%");
}

QStringList DagShareOutcome::steps() const {
    if (error) return {QStringLiteral("মাপ দুটি ঠিক করলে এখানে হিসাব দেখা যাবে।")};
    const QString totalShown = trimmedBengali(*total, 4);
    const QString yoursShown = trimmedBengali(*yours, 4);
    return {
        QStringLiteral("দাগের মোট জমি ") + totalShown + QStringLiteral(" শতাংশ।"),
        QStringLiteral("এর মধ্যে আপনার জমি ") + yoursShown + QStringLiteral(" শতাংশ।"),
        QStringLiteral("আপনার জমি ÷ মোট জমি = ") + yoursShown + QStringLiteral(" ÷ ") + totalShown,
        QStringLiteral("অংশ = ") + formatBengaliDigits(copyText())};
}

}  // namespace quillmark::calc
