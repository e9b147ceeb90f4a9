#pragma once
// The Bengali names of Bangladesh's divisions and districts with the English names the directory
// service filters by, and the letter folding that lets a name typed with the separate nukta sign
// match one typed with the single letter.

#include <QString>
#include <utility>
#include <vector>

namespace quillmark::experts {

using AreaNameTable = std::vector<std::pair<QString, QString>>;

// Bengali name → English name, 8 rows in their fixed order.
const AreaNameTable& divisionNameTable();
// Bengali name → English name, all 64 districts.
const AreaNameTable& districtNameTable();

// য, ড, ঢ followed by the nukta sign become the single letters য়, ড়, ঢ়; the result is trimmed.
QString foldBengaliNukta(const QString& text);
// The English name of the first row whose folded key equals the folded name, else the name
// trimmed.
QString englishAreaName(const AreaNameTable& table, const QString& name);
QString englishDivisionName(const QString& name);
QString englishDistrictName(const QString& name);
// The Bengali name of an English division or district name (any letter case), else the name
// trimmed; a Bengali name comes back as it is, trimmed.
QString bengaliAreaName(const QString& name);

}  // namespace quillmark::experts
