#pragma once
// One khatian (record of rights) as the analysis tool takes it: where it lies, who owns it in
// what share, which dags (plots) it covers with how much land, and who reports on it. Texts hold
// what the user typed (Bengali or Latin digits alike); numbers are read out of them only by the
// analysis. The JSON forms are what the tool's files and exported data files hold; the readers
// are lenient, so a hand-edited or older file still loads.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "calculators/khatian/calculator_records.h"
#include "shell/enums/calculator_enums.h"

namespace quillmark::khatian {

using Json = nlohmann::ordered_json;
using quillmark::KhatianLocation;
using quillmark::ReporterInfo;

// How an owner's share is written.
using ::quillmark::KbShareType;
// Whether the guardian name is the father's or the husband's.
using ::quillmark::KbRelation;
// The paper of the printed report.
using ::quillmark::KbPaper;

inline constexpr KbShareType kShareTypes[] = {KbShareType::decimal, KbShareType::ana,
                                              KbShareType::fraction};
inline constexpr KbRelation kRelations[] = {KbRelation::father, KbRelation::husband};
inline constexpr KbPaper kPapers[] = {KbPaper::a4, KbPaper::a3, KbPaper::letter, KbPaper::legal};

// The key stored in JSON ("decimal", "ana", "fraction"; "father", "husband").
std::string shareTypeKey(KbShareType type);
std::string relationKey(KbRelation relation);
// The labels the owner step offers ("দশমিক (০-১)", "আনা-গণ্ডা", "ভগ্নাংশ"; "পিতা", "স্বামী").
QString shareTypeLabel(KbShareType type);
QString relationLabel(KbRelation relation);
// The label and hint of the guardian name field: "পিতার নাম" or "স্বামীর নাম".
QString relationNameLabel(KbRelation relation);
// "A4", "A3", "Letter", "Legal".
QString paperLabel(KbPaper paper);

struct KhatianOwner {
    std::int64_t id = 0;
    // An owner with a blank name is left out of the analysis.
    std::string name;
    std::string father;
    KbRelation fatherType = KbRelation::father;
    std::string address;
    KbShareType shareType = KbShareType::decimal;
    // A part of the whole ("0.250"), used with the decimal share type.
    std::string shareDecimal;
    std::int64_t shareAna = 0;
    std::int64_t shareGanda = 0;
    std::int64_t shareKora = 0;
    std::int64_t shareKranti = 0;
    std::int64_t shareTil = 0;
    std::string fracNum;
    std::string fracDen;

    Json toJson() const;
    // Never fails: see the lenient readers below.
    static KhatianOwner fromJson(const Json& value);
    bool operator==(const KhatianOwner&) const = default;
};

struct KhatianDag {
    std::int64_t id = 0;
    // A dag with a blank number is left out of the analysis.
    std::string dagNo;
    // The land class: one of khatianLandClasses() or the user's own text.
    std::string seni;
    // The khatian's land in this dag, in shatak.
    std::string amount;
    // The whole dag's land, shown in the reports only.
    std::string dagTotal;

    Json toJson() const;
    static KhatianDag fromJson(const Json& value);
    bool operator==(const KhatianDag&) const = default;
};

struct KhatianDraft {
    KhatianLocation location;
    std::vector<KhatianOwner> owners;
    std::vector<KhatianDag> dags;
    // The report layout last chosen: 1 detailed, 2 table.
    int activeFormat = 1;

    // {"version": "3.0", "date": `writtenAt` as local ISO time, "location", "owners", "dags",
    // "activeFormat"}.
    Json toJson(const QDateTime& writtenAt = QDateTime::currentDateTime()) const;
    // None when `value` is no JSON object. Wrong types inside never fail the reading.
    static std::optional<KhatianDraft> fromJson(const Json& value);
    bool operator==(const KhatianDraft&) const = default;
};

// One named project of "projects.json".
struct SavedKhatianProject {
    std::string name;
    QDateTime savedAt;
    KhatianDraft data;
};

// ---------------------------------------------------------------------------------------------
// Lenient readers of one JSON value.

// "" for null, a whole real as an integer text (50.0 -> "50"), another real in its shortest form
// (33.5 -> "33.5"), an integer in decimal, a text unchanged, anything else in its text form.
std::string jsonNumberText(const Json& value);
// An integer unchanged; a real truncated toward zero; a text (Bengali digits allowed, trimmed) read
// as an integer ("0x" reads hexadecimal) or else as a real and truncated; 0 for everything else.
std::int64_t jsonInt(const Json& value);

// ---------------------------------------------------------------------------------------------
// Fixed lists.

// The 18 land classes offered for a dag, in their order.
const QStringList& khatianLandClasses();
// A `seni` that is not empty and not one of khatianLandClasses().
bool isCustomLandClass(const QString& seni);
// The 7 khatian types offered by the location step, in their order.
const QStringList& khatianTypes();
// The key kept in `khatianType` when the user writes the type himself, and the pick-list entry
// that stands for it.
inline constexpr const char* kOtherKhatianTypeKey = "__other__";
QString otherChoiceLabel();
// "বাস্তু" is shown as "বাস্তু (বাড়িঘর)"; every other class unchanged.
QString landClassLabel(const QString& seni);

// The built-in district table (64 districts, 534 upazilas).
// District names sorted by plain code-unit comparison.
QStringList sortedDistricts();
// The upazilas of a district in table order; empty for a name not in the table.
QStringList districtUpazilas(const QString& district);
// The district names in table order.
QStringList tableDistricts();

// UTF-8 <-> QString for the records' texts.
inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string ss(const QString& text) {
    return text.toStdString();
}

}  // namespace quillmark::khatian
