#pragma once
// The share of one's land in a dag: the land one holds inside the dag divided by the dag's total
// land, both in the same unit, shown with four decimals.

#include <QString>
#include <QStringList>
#include <optional>

namespace quillmark::calc {

struct DagShareOutcome {
    // The first rule the two amounts break, or none.
    std::optional<QString> error;
    // yours ÷ total without an error, else 0.
    double share = 0.0;
    // The amounts as read (none when a field holds no number).
    std::optional<double> total;
    std::optional<double> yours;

    // The share with exactly four decimals in ASCII digits, ready to paste into a form.
    QString copyText() const;
    // "শতকরা ২৫.০০%" without an error, else the prompt to mend the amounts.
    QString note() const;
    // The calculation steps shown under the result.
    QStringList steps() const;
};

// Checks, in order: a total with no value or not above 0, yours with no value, yours above the
// total; the first that fails gives its text.
DagShareOutcome computeDagShare(const QString& totalText, const QString& yoursText);

}  // namespace quillmark::calc
