#pragma once
// The analysis report as the screen shows it, in its two formats: the detailed report (header,
// location table, summary tiles, dag list, one card per owner, footer and the reporter's box)
// and the share table (one row per dag, one column per owner, totals and a summary). Both are
// read-only views of one analysis; every figure comes from it unchanged.

#include <QStringList>
#include <vector>

#include "calculators/khatian/khatian_analysis.h"
#include "shell/panels/kit_style.h"

namespace quillmark {
class KitText;
}

namespace quillmark::khatian {

// One summary tile of the detailed report.
struct ReportTile {
    QString label;
    QString value;
    // Empty: no sub-line.
    QString subLine;
};
std::vector<ReportTile> khatianSummaryTiles(const KhatianAnalysisResult& result);
// The ten label/value rows of the location table.
std::vector<std::pair<QString, QString>> khatianLocationRows(const KhatianAnalysisResult& result);
// The summary items of the share table ("মোট খতিয়ান জমি: …", "হিসাবকৃত জমি: …", and for a partial
// analysis "অবশিষ্ট (…)").
QStringList khatianTableSummaryItems(const KhatianAnalysisResult& result);

class KhatianReportView : public KitWidget {
    Q_OBJECT
  public:
    explicit KhatianReportView(const KhatianAnalysisResult& result, QWidget* parent = nullptr);
    // Whether the reporter's box is shown.
    bool hasReporterBox() const { return reporterBox_ != nullptr; }
    int ownerCardCount() const { return ownerCards_; }

  private:
    QWidget* reporterBox_ = nullptr;
    int ownerCards_ = 0;
};

class KhatianShareTable : public KitWidget {
    Q_OBJECT
  public:
    explicit KhatianShareTable(const KhatianAnalysisResult& result, QWidget* parent = nullptr);
    // 86 + 112 × owners + 96.
    int tableWidth() const { return tableWidth_; }
    QWidget* table() const { return table_; }

  private:
    int tableWidth_ = 0;
    QWidget* table_ = nullptr;
};

}  // namespace quillmark::khatian
