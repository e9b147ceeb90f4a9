#pragma once

// Enumerations of the inheritance, share and land calculators, the khatian analysis and the
// surveyor memo.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
/// Law of the inheritance calculation.
enum class InheritanceLaw { muslim, hindu };
QM_ENUM_NAMES(InheritanceLaw, "InheritanceLaw", "muslim", "hindu")

/// Heir died before or after the deceased.
enum class DeathTiming { pre, post };
QM_ENUM_NAMES(DeathTiming, "DeathTiming", "pre", "post")

/// Kind of an estate asset; by position its icon; gold and silver are weighed in "ভরি", money
/// counted in "টাকা".
enum class AssetKind { land, gold, silver, money };
QM_ENUM_NAMES(AssetKind, "AssetKind", "land", "gold", "silver", "money")

/// Unit of an estate's land; carries a label.
enum class LandUnit { decimal, acre };
QM_ENUM_NAMES(LandUnit, "LandUnit", "decimal", "acre")

/// Fixed data of each LandUnit value.
struct LandUnitData {
    std::string_view label;
};
const LandUnitData& dataOf(LandUnit value);

/// How much of the working the inheritance report shows.
enum class ReportStepMode { none, summary, detailed };
QM_ENUM_NAMES(ReportStepMode, "ReportStepMode", "none", "summary", "detailed")

/// Traditional share units; carries a label, the unit's size in til and the largest count of one
/// share entry.
enum class AnaUnit { ana, ganda, kora, kranti, til };
QM_ENUM_NAMES(AnaUnit, "AnaUnit", "ana", "ganda", "kora", "kranti", "til")

/// Fixed data of each AnaUnit value.
struct AnaUnitData {
    std::string_view label;
    std::int64_t sizeInTil;  ///< the unit's size in til
    std::int64_t maxCount;   ///< largest count of the unit that one share entry takes
};
const AnaUnitData& dataOf(AnaUnit value);

/// Units of the land unit converter; carries a key, a label and a long label.
enum class LucUnit { sqft, shotok, katha, bigha, acre, sqm, sqyd, hectare };
QM_ENUM_NAMES(LucUnit, "LucUnit", "sqft", "shotok", "katha", "bigha", "acre", "sqm", "sqyd",
              "hectare")

/// Fixed data of each LucUnit value.
struct LucUnitData {
    std::string_view key;
    std::string_view label;
    std::string_view longLabel;
};
const LucUnitData& dataOf(LucUnit value);

/// How an owner's share is written in the khatian analysis; carries a key and a label.
enum class KbShareType { decimal, ana, fraction };
QM_ENUM_NAMES(KbShareType, "KbShareType", "decimal", "ana", "fraction")

/// Fixed data of each KbShareType value.
struct KbShareTypeData {
    std::string_view key;
    std::string_view label;
};
const KbShareTypeData& dataOf(KbShareType value);

/// Relation named beside an owner; carries a key, a label and a field label.
enum class KbRelation { father, husband };
QM_ENUM_NAMES(KbRelation, "KbRelation", "father", "husband")

/// Fixed data of each KbRelation value.
struct KbRelationData {
    std::string_view key;
    std::string_view label;
    std::string_view fieldLabel;
};
const KbRelationData& dataOf(KbRelation value);

/// Paper of the khatian report; carries a label and a page size in points.
enum class KbPaper { a4, a3, letter, legal };
QM_ENUM_NAMES(KbPaper, "KbPaper", "a4", "a3", "letter", "legal")

/// Fixed data of each KbPaper value.
struct KbPaperData {
    std::string_view label;
    double pageWidthPt;   ///< page width in points of 1/72 inch
    double pageHeightPt;  ///< page height in points of 1/72 inch
};
const KbPaperData& dataOf(KbPaper value);

/// What is done with a memo.
enum class MemoOutput { print, savePdf, sharePdf, savePng, sharePng };
QM_ENUM_NAMES(MemoOutput, "MemoOutput", "print", "savePdf", "sharePdf", "savePng", "sharePng")

/// Status of the surveying work of a memo; carries a label.
enum class WorkStatus { proposed, scheduled, running, done, held, cancelled };
QM_ENUM_NAMES(WorkStatus, "WorkStatus", "proposed", "scheduled", "running", "done", "held",
              "cancelled")

/// Fixed data of each WorkStatus value.
struct WorkStatusData {
    std::string_view label;
};
const WorkStatusData& dataOf(WorkStatus value);

/// Payment status of a memo; by position its badge colours; carries a label.
enum class PaymentStatus { paid, partial, due };
QM_ENUM_NAMES(PaymentStatus, "PaymentStatus", "paid", "partial", "due")

/// Fixed data of each PaymentStatus value.
struct PaymentStatusData {
    std::string_view label;
};
const PaymentStatusData& dataOf(PaymentStatus value);

/// Page design of a memo; carries a key, a label and a colour.
enum class MemoDesign { classic, emerald, royal, burgundy, mono };
QM_ENUM_NAMES(MemoDesign, "MemoDesign", "classic", "emerald", "royal", "burgundy", "mono")

/// Fixed data of each MemoDesign value.
struct MemoDesignData {
    std::string_view key;
    std::string_view label;
    std::uint32_t colour;  ///< opaque colour as 0xAARRGGBB
};
const MemoDesignData& dataOf(MemoDesign value);

/// Sort order of the memo list; carries a label.
enum class MemoSort { updated, date, due };
QM_ENUM_NAMES(MemoSort, "MemoSort", "updated", "date", "due")

/// Fixed data of each MemoSort value.
struct MemoSortData {
    std::string_view label;
};
const MemoSortData& dataOf(MemoSort value);

/// One memo per page or two copies on one page.
enum class MemoPrintMode { single, double_ };
QM_ENUM_NAMES(MemoPrintMode, "MemoPrintMode", "single", "double")

/// Block kind of the memo's rich text; carries an HTML tag name and a label.
enum class RichBlockType { paragraph, h2, h3, h4, bullet, numbered };
QM_ENUM_NAMES(RichBlockType, "RichBlockType", "paragraph", "h2", "h3", "h4", "bullet", "numbered")

/// Fixed data of each RichBlockType value.
struct RichBlockTypeData {
    std::string_view htmlTag;  ///< HTML tag name
    std::string_view label;
};
const RichBlockTypeData& dataOf(RichBlockType value);

/// Alignment of a rich-text block; carries a key.
enum class RichAlign { left, center, right, justify };
QM_ENUM_NAMES(RichAlign, "RichAlign", "left", "center", "right", "justify")

/// Fixed data of each RichAlign value.
struct RichAlignData {
    std::string_view key;  ///< key written to files; the value name itself
};
const RichAlignData& dataOf(RichAlign value);

}  // namespace quillmark
