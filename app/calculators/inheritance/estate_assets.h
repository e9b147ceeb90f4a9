#pragma once
// The amounts of an estate to divide, as the result and the report list them, and the file name
// of the inheritance report.

#include <QDate>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/inheritance/heir_catalogue.h"

namespace quillmark {

struct EstateAssetColumn {
    AssetKind kind = AssetKind::land;
    std::string label;
    double amount = 0;
    int decimals = 0;
    bool operator==(const EstateAssetColumn&) const = default;
};

// The amounts above 0 in the order land, gold, silver, money; land with 6 decimals when
// `sixLandDecimals`, else 3.
std::vector<EstateAssetColumn> estateAssetLines(const EstateInput& input, bool sixLandDecimals);

// "উত্তরাধিকার-মুসলিম" or "উত্তরাধিকার-হিন্দু", then "-" and the deceased's name when one is left
// after the characters a file name cannot hold are removed, then "-" and the date as yyyyMMdd, and
// ".pdf".
std::string inheritanceReportFileName(InheritanceLaw law, std::string_view deceasedName,
                                      const QDate& date = QDate::currentDate());

}  // namespace quillmark
