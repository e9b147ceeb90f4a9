/*
 * Lists the amounts of an estate that are worth showing and builds the report's file name; neither
 * function keeps any results between calls.
 */
#include "calculators/inheritance/estate_assets.h"

#include <QRegularExpression>
#include <QString>

namespace quillmark {

std::vector<EstateAssetColumn> estateAssetLines(const EstateInput& input, bool sixLandDecimals) {
    std::vector<EstateAssetColumn> lines;
    // The comparison also leaves out negative and NaN amounts, so an empty estate gives an empty
    // list.
    if (input.land > 0) {
        lines.push_back({AssetKind::land, "জমি (" + std::string(dataOf(input.landUnit).label) + ")",
                         input.land, sixLandDecimals ? 6 : 3});
    }
    if (input.gold > 0) lines.push_back({AssetKind::gold, "স্বর্ণ (ভরি)", input.gold, 3});
    if (input.silver > 0) lines.push_back({AssetKind::silver, "রৌপ্য (ভরি)", input.silver, 3});
    if (input.money > 0) lines.push_back({AssetKind::money, "টাকা", input.money, 0});
    return lines;
}

std::string inheritanceReportFileName(InheritanceLaw law, std::string_view deceasedName,
                                      const QDate& date) {
    static const QRegularExpression forbidden(QStringLiteral(R"([\\/:*?"<>|]+)"));
    std::string name = law == InheritanceLaw::muslim ? "উত্তরাধিকার-মুসলিম" : "উত্তরাধিকার-হিন্দু";
    // The second trim removes spaces that only reach the edge once forbidden characters are gone:
    // "/ Karim" becomes "Karim". A name made only of such characters is omitted together with its
    // hyphen.
    const QString cleaned =
        QString::fromUtf8(deceasedName.data(), static_cast<qsizetype>(deceasedName.size()))
            .trimmed()
            .remove(forbidden)
            .trimmed();
    if (!cleaned.isEmpty()) name += "-" + cleaned.toStdString();
    name += "-" + date.toString(QStringLiteral("yyyyMMdd")).toStdString() + ".pdf";
    return name;
}

}  // namespace quillmark
