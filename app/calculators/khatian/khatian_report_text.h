#pragma once
// The shared vocabulary of every khatian report (on screen, printed and copied as text): how
// land figures, shares, dates, counts and the khatian's type are written, and the plain-text
// report itself. Nothing here computes land; figures are taken unchanged from the analysis.
// Shown digits are Bengali.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <string>

#include "calculators/khatian/khatian_analysis.h"

namespace quillmark::khatian {

// Square feet in one shatak.
inline constexpr double kSquareFeetPerShatak = 435.6;

// Exactly three decimals with "." and Latin digits; "0.000" for NaN and the infinities.
QString fixed3Text(double value);
// fixed3Text in Bengali digits (never grouped; a negative value keeps its "-").
QString landText(double value);
// landText of the value followed by "%".
QString percentText(double value);
// The text trimmed, or "—" when that is empty.
QString dashIfBlank(const QString& text);
inline QString dashIfBlank(const std::string& text) {
    return dashIfBlank(QString::fromStdString(text));
}
// Bengali digits of a count or a typed text.
QString bn(std::int64_t value);
QString bn(const QString& text);
// The whole dag's land: landText + " শতক" when the text reads as a number other than 0, else "—".
QString dagTotalText(const KhatianDag& dag);
// The share as the owner wrote it ("০.২৫০ অংশ", "২ আনা ১০ গণ্ডা", "১/৩ অংশ").
QString ownerShareText(const KhatianOwner& owner);
// The non-zero counts with their unit words, joined by blanks; "০" when all are 0.
QString anaGandaShareText(std::int64_t ana, std::int64_t ganda, std::int64_t kora, std::int64_t kranti,
                          std::int64_t til);
// The khatian's type; the custom text (or "অন্যান্য") for the "__other__" key.
QString khatianTypeText(const KhatianLocation& location);
// The owner count as typed, trimmed (or "—"), in Bengali digits, then " জন".
QString khatianOwnerCountText(const KhatianAnalysisResult& result);
// Whose shares were analysed, in one line.
QString analysisKindText(const KhatianAnalysisResult& result);
// "বিশ্লেষণকৃত জমি" for a partial analysis, else "বিতরণযোগ্য জমি".
QString analysedLandLabel(const KhatianAnalysisResult& result);
bool isReporterBlank(const ReporterInfo& reporter);
// "১৫ ডিসেম্বর, ২০২৬" and "মঙ্গলবার, ১৫ ডিসেম্বর, ২০২৬".
QString shortReportDate(const QDateTime& time);
QString longReportDate(const QDateTime& time);
// "পিতা" or "স্বামী".
QString relationShortLabel(KbRelation relation);

// The owner step's lines: the written share as a percentage ("২৫.০০০% অংশ", "—" when it does not
// read), the traditional symbol form of an ana-ganda share, and the owner-count status (empty
// when no status is shown).
QString ownerSharePercentText(const KhatianOwner& owner);
QString anaSymbolText(std::int64_t ana, std::int64_t ganda, std::int64_t kora, std::int64_t kranti,
                      std::int64_t til);
QString ownerCountStatusText(std::int64_t total, std::int64_t analysed);

// The service's web address that the reports print (empty while none is configured).
QString khatianWebAddress();

// The whole report as plain text, every line ended by "\n": format 2 is the share table, any
// other format the detailed report.
QString khatianReportText(const KhatianAnalysisResult& result, int format,
                          const QString& webAddress = khatianWebAddress());

}  // namespace quillmark::khatian
