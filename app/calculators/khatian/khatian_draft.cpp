/*
 * Converts a khatian draft to and from JSON and supplies the fixed labels and choice lists that go
 * with it. Writing goes from the draft down through its location, owners and dags. Reading takes
 * the same path through small lookup helpers that turn a missing or mistyped field into a default,
 * so only a root that is not an object makes the whole read fail. Counts are read as saturating
 * integers, while decimal amounts and fraction parts stay text. The enum keys used for writing are
 * also what reading compares against, so both directions must change together.
 */
#include "calculators/khatian/khatian_draft.h"

#include <cmath>
#include <limits>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::khatian {

namespace {

// Returns a pointer into the given object, valid only while that object lives unmodified. A key
// that holds JSON null still gives a non-null pointer, so callers handle null values separately
// from missing keys.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::string textAt(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? memoJsonText(*value) : std::string();
}

std::string numberTextAt(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? jsonNumberText(*value) : std::string();
}

std::int64_t intAt(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? jsonInt(*value) : 0;
}

// Drops the fraction toward zero, so 12.9 gives 12 and -12.9 gives -12. NaN and infinities give 0.
std::int64_t truncated(double value) {
    if (!std::isfinite(value)) return 0;
    const double t = std::trunc(value);
    // The literal is 2^63, one more than the largest int64. Casting a double outside the int64
    // range is undefined behaviour, so the limits are returned before the cast is reached.
    if (t >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (t <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

std::string trimmedAscii(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

// A whole number with an optional sign, in decimal or with a "0x" prefix in hexadecimal.
std::optional<std::int64_t> parseInteger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::size_t at = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        at = 1;
    }
    int base = 10;
    // The size test demands at least one character after the prefix. A bare "0x" is therefore read
    // as decimal and rejected at the "x".
    if (text.size() > at + 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    if (at >= text.size()) return std::nullopt;
    unsigned long long value = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        // Tests before multiplying that value * base + digit still fits, since unsigned overflow
        // would wrap silently to a small, plausible number.
        if (value > (std::numeric_limits<unsigned long long>::max() - digit) / base) return std::nullopt;
        value = value * base + static_cast<unsigned long long>(digit);
    }
    // The limit applies to the magnitude, so "-9223372036854775808" is refused here. jsonInt()
    // then reads it through parseReal(), and truncated() returns the int64 minimum.
    if (value > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    const auto signedValue = static_cast<std::int64_t>(value);
    return negative ? -signedValue : signedValue;
}

// A real number in plain decimal or exponent form; names such as "Infinity" are not numbers here.
std::optional<double> parseReal(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // std::stod alone would also accept "inf", "nan", hexadecimal and leading spaces, so the
    // characters are checked first.
    for (const char c : text) {
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' ||
                             c == '-';
        if (!allowed) return std::nullopt;
    }
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        // std::stod stops at the first character it cannot use: for "1.2.3" it consumes 3 of 5
        // characters, and the text is rejected rather than read as 1.2.
        if (used != text.size()) return std::nullopt;
        return value;
    } catch (...) {
        // Reached for text without a number, such as "-", and for values out of range, such as
        // "1e999".
        return std::nullopt;
    }
}

}  // namespace

// These keys are stored in drafts and matched again by KhatianOwner::fromJson(), so renaming one
// makes older drafts fall back to decimal.
std::string shareTypeKey(KbShareType type) {
    switch (type) {
        case KbShareType::ana:
            return "ana";
        case KbShareType::fraction:
            return "fraction";
        case KbShareType::decimal:
            break;
    }
    return "decimal";
}

std::string relationKey(KbRelation relation) {
    return relation == KbRelation::husband ? "husband" : "father";
}

QString shareTypeLabel(KbShareType type) {
    switch (type) {
        case KbShareType::ana:
            return QStringLiteral("আনা-গণ্ডা");
        case KbShareType::fraction:
            return QStringLiteral("ভগ্নাংশ");
        case KbShareType::decimal:
            break;
    }
    return QStringLiteral("দশমিক (০-১)");
}

QString relationLabel(KbRelation relation) {
    return relation == KbRelation::husband ? QStringLiteral("স্বামী") : QStringLiteral("পিতা");
}

QString relationNameLabel(KbRelation relation) {
    return relation == KbRelation::husband ? QStringLiteral("স্বামীর নাম") : QStringLiteral("পিতার নাম");
}

QString paperLabel(KbPaper paper) {
    switch (paper) {
        case KbPaper::a3:
            return QStringLiteral("A3");
        case KbPaper::letter:
            return QStringLiteral("Letter");
        case KbPaper::legal:
            return QStringLiteral("Legal");
        case KbPaper::a4:
            break;
    }
    return QStringLiteral("A4");
}

std::string jsonNumberText(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return value.get<std::string>();
    // The unsigned test must come first, because the JSON library also reports unsigned values as
    // integers, and those above the int64 maximum would turn negative.
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_float()) {
        const double real = value.get<double>();
        // A whole-valued float loses its fraction part, so 5.0 becomes "5". The 9.0e18 bound keeps
        // the cast within int64.
        if (std::isfinite(real) && real == std::trunc(real) && std::fabs(real) < 9.0e18)
            return std::to_string(static_cast<std::int64_t>(real));
        return jsNumberText(real);
    }
    return memoJsonText(value);
}

// Reads a count from a number or from typed text, for example "0x1F" as 31 and "5.9" as 5.
// Booleans, null, arrays, objects and unreadable text give 0.
std::int64_t jsonInt(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        return unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(unsignedValue);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) return truncated(value.get<double>());
    if (value.is_string()) {
        const std::string text = trimmedAscii(bengaliToAsciiDigits(value.get<std::string>()));
        // Whole numbers are tried first because a double cannot hold every integer above 2^53:
        // 9007199254740993 would come back changed.
        if (const auto whole = parseInteger(text)) return *whole;
        if (const auto real = parseReal(text)) return truncated(*real);
        return 0;
    }
    return 0;
}

// Writes the fields of all share types, not just the selected one, so values entered under another
// type survive a save and load.
Json KhatianOwner::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["father"] = father;
    out["fatherType"] = relationKey(fatherType);
    out["address"] = address;
    out["shareType"] = shareTypeKey(shareType);
    out["shareDecimal"] = shareDecimal;
    out["shareAna"] = shareAna;
    out["shareGanda"] = shareGanda;
    out["shareKora"] = shareKora;
    out["shareKranti"] = shareKranti;
    out["shareTil"] = shareTil;
    out["fracNum"] = fracNum;
    out["fracDen"] = fracDen;
    return out;
}

KhatianOwner KhatianOwner::fromJson(const Json& value) {
    KhatianOwner owner;
    owner.id = intAt(value, "id");
    owner.name = textAt(value, "name");
    owner.father = textAt(value, "father");
    const Json* relation = member(value, "fatherType");
    // Only the exact string "husband" selects that relation; a missing, mistyped or unknown value
    // means father.
    owner.fatherType = relation && relation->is_string() && relation->get<std::string>() == "husband"
                           ? KbRelation::husband
                           : KbRelation::father;
    owner.address = textAt(value, "address");
    owner.shareType = KbShareType::decimal;
    if (const Json* type = member(value, "shareType"); type && type->is_string()) {
        // An unknown key matches no candidate and leaves the decimal default set above.
        for (const KbShareType candidate : kShareTypes) {
            if (shareTypeKey(candidate) == type->get<std::string>()) owner.shareType = candidate;
        }
    }
    owner.shareDecimal = numberTextAt(value, "shareDecimal");
    owner.shareAna = intAt(value, "shareAna");
    owner.shareGanda = intAt(value, "shareGanda");
    owner.shareKora = intAt(value, "shareKora");
    owner.shareKranti = intAt(value, "shareKranti");
    owner.shareTil = intAt(value, "shareTil");
    owner.fracNum = numberTextAt(value, "fracNum");
    owner.fracDen = numberTextAt(value, "fracDen");
    return owner;
}

Json KhatianDag::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["dagNo"] = dagNo;
    out["seni"] = seni;
    out["amount"] = amount;
    out["dagTotal"] = dagTotal;
    // A constant that KhatianDag::fromJson() does not read back; the land class itself travels in
    // "seni".
    out["landType"] = "khatian";
    return out;
}

KhatianDag KhatianDag::fromJson(const Json& value) {
    KhatianDag dag;
    dag.id = intAt(value, "id");
    dag.dagNo = textAt(value, "dagNo");
    dag.seni = textAt(value, "seni");
    dag.amount = numberTextAt(value, "amount");
    dag.dagTotal = numberTextAt(value, "dagTotal");
    return dag;
}

Json KhatianDraft::toJson(const QDateTime& writtenAt) const {
    Json out = Json::object();
    out["version"] = "3.0";
    // Local time is written without a UTC offset, and fromJson() reads neither this field nor
    // "version".
    out["date"] = writtenAt.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    out["location"] = location.toJson();
    Json owners = Json::array();
    // The local Json array hides the member of the same name, hence the explicit this->.
    for (const KhatianOwner& owner : this->owners) owners.push_back(owner.toJson());
    out["owners"] = std::move(owners);
    Json dags = Json::array();
    for (const KhatianDag& dag : this->dags) dags.push_back(dag.toJson());
    out["dags"] = std::move(dags);
    out["activeFormat"] = activeFormat == 2 ? 2 : 1;
    return out;
}

// Sections that are missing or of the wrong type leave their defaults in place, and list entries
// that are not objects are skipped, so a list may come back shorter than it was stored.
std::optional<KhatianDraft> KhatianDraft::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    KhatianDraft draft;
    if (const Json* location = member(value, "location"); location && location->is_object())
        draft.location = KhatianLocation::fromJson(*location);
    if (const Json* owners = member(value, "owners"); owners && owners->is_array()) {
        for (const Json& entry : *owners)
            if (entry.is_object()) draft.owners.push_back(KhatianOwner::fromJson(entry));
    }
    if (const Json* dags = member(value, "dags"); dags && dags->is_array()) {
        for (const Json& entry : *dags)
            if (entry.is_object()) draft.dags.push_back(KhatianDag::fromJson(entry));
    }
    draft.activeFormat = 1;
    if (const Json* format = member(value, "activeFormat"); format && format->is_number()) {
        // Accepts 2 and 2.0 alike, while the string "2" or any other number leaves format 1,
        // mirroring the clamp in toJson().
        if (format->get<double>() == 2.0) draft.activeFormat = 2;
    }
    return draft;
}

const QStringList& khatianLandClasses() {
    static const QStringList classes = {
        QStringLiteral("কৃষি জমি"), QStringLiteral("বাস্তু"),    QStringLiteral("ভিটা"),
        QStringLiteral("পুকুর"),    QStringLiteral("ডোবা"),     QStringLiteral("বাগান"),
        QStringLiteral("বাঁশঝাড়"),  QStringLiteral("নালা/খাল"), QStringLiteral("রাস্তা"),
        QStringLiteral("দলা"),     QStringLiteral("ডাঙ্গা"),    QStringLiteral("দোলা"),
        QStringLiteral("ছনখোলা"),  QStringLiteral("পতিত"),     QStringLiteral("চর"),
        QStringLiteral("বনভূমি"),   QStringLiteral("খাস জমি"),  QStringLiteral("অনির্ধারিত")};
    return classes;
}

// An empty value counts as nothing chosen, not as custom. The match is exact, so rewording a list
// entry turns drafts that hold the old text into custom ones.
bool isCustomLandClass(const QString& seni) {
    return !seni.isEmpty() && !khatianLandClasses().contains(seni);
}

const QStringList& khatianTypes() {
    static const QStringList types = {
        QStringLiteral("বি.এস. (বর্তমান সার্ভে)"),  QStringLiteral("আর.এস. (রিভিশনাল সার্ভে)"),
        QStringLiteral("এস.এ. (স্টেট একুইজিশন)"), QStringLiteral("সি.এস. (ক্যাডাস্ট্রাল সার্ভে)"),
        QStringLiteral("পি.এস. (পাকিস্তান সার্ভে)"), QStringLiteral("নামজারি খতিয়ান"),
        QStringLiteral("মহানগর জরিপ")};
    return types;
}

QString otherChoiceLabel() {
    return QStringLiteral("অন্যান্য (নিজে লিখুন)");
}

// For display only. Storing the longer label in place of "বাস্তু" would make isCustomLandClass()
// treat it as custom text.
QString landClassLabel(const QString& seni) {
    return seni == QStringLiteral("বাস্তু") ? QStringLiteral("বাস্তু (বাড়িঘর)") : seni;
}

}  // namespace quillmark::khatian
