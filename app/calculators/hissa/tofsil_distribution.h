#pragma once
// The tofsil (schedule) distribution: the land of a joint khatian's owners added up, and every
// owner's share of the whole written either as a whole number of 1000 parts (as mutation
// applications write it) or as a decimal of 1 with three decimals (as khatians write it).
//
// Shares are rounded one by one and never adjusted, so their sum can differ from 1000 or 1.000.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace quillmark {

// One owner's texts as typed.
struct TofsilOwnerInput {
    QString name;
    QString amount;
};

// One owner's line of the result, in row order.
struct TofsilOwnerResult {
    // Position + 1 on the screen; kept when lines are left out of the report.
    int serial = 0;
    QString name;
    // The amount as typed.
    QString amountText;
    // The share in Latin digits; "0" when the owner has no positive amount or the total is 0.
    QString shareText;

    bool operator==(const TofsilOwnerResult&) const = default;
};

struct TofsilResult {
    bool base1000 = true;
    // The sum of every amount that reads as a number (zeros included).
    double total = 0;
    std::vector<TofsilOwnerResult> lines;
};

TofsilResult computeTofsil(const std::vector<TofsilOwnerInput>& owners, bool base1000);

// The total without decimals when it is whole, else with exactly 3; Latin digits.
QString tofsilTotalText(double total);

// Whether the report lists the line: its amount text (Bengali digits made Latin, trimmed) is
// neither empty nor exactly "0".
bool tofsilLineCounted(const TofsilOwnerResult& line);

// "১০০০" or "১.০০০": the whole the shares add up to.
QString tofsilBaseText(bool base1000);

// "তফসিল-বন্টন-" + the day as yyyyMMdd + ".pdf".
QString tofsilReportFileName(const QDate& day);

// The steps of the explanation card for a result.
QStringList tofsilExplanationSteps(const TofsilResult& result);

}  // namespace quillmark
