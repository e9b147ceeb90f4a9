#include "memo/memo_records.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

#include "memo/print_desk_presets.h"
#include "shell/common/bengali_text.h"
#include "shell/common/json_text.h"

namespace quillmark {

namespace {

std::function<MemoTime()>& clockSlot() {
    static std::function<MemoTime()> clock;
    return clock;
}

std::int64_t epochMicros(MemoTime time) {
    return time.time_since_epoch().count();
}

std::string base36(std::int64_t value) {
    if (value <= 0) return "0";
    std::string out;
    while (value > 0) {
        out.insert(out.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36]);
        value /= 36;
    }
    return out;
}

const MemoJson* member(const MemoJson& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool present(const MemoJson* value) {
    return value && !value->is_null();
}

// The object under `key`, or an empty object.
const MemoJson& objectAt(const MemoJson& object, const char* key) {
    static const MemoJson empty = MemoJson::object();
    const MemoJson* value = member(object, key);
    return value && value->is_object() ? *value : empty;
}

// The object elements of the list under `key`.
std::vector<const MemoJson*> objectsIn(const MemoJson& object, const char* key) {
    std::vector<const MemoJson*> out;
    const MemoJson* value = member(object, key);
    if (!value || !value->is_array()) return out;
    for (const MemoJson& entry : *value) {
        if (entry.is_object()) out.push_back(&entry);
    }
    return out;
}

// An id kept as text when the key holds a value, else a new row id.
std::string rowId(const MemoJson& json, const char* prefix) {
    const MemoJson* value = member(json, "id");
    return present(value) ? memoJsonText(value) : newMemoRowId(prefix);
}

std::optional<MemoTime> readTime(const MemoJson& json, const char* key) {
    const MemoJson* value = member(json, key);
    if (!present(value)) return std::nullopt;
    return parseMemoTime(memoJsonText(value));
}

WorkStatus statusFromLabel(const std::string& label) {
    for (WorkStatus s : kWorkStatuses) {
        if (workStatusLabel(s) == label) return s;
    }
    return WorkStatus::scheduled;
}

std::string methodOrDefault(const MemoJson& json) {
    const MemoJson* value = member(json, "paymentMethod");
    return present(value) ? memoJsonText(value) : std::string(kMemoDefaultMethod);
}

// The parts of an ISO 8601 date or date-time text.
struct IsoParts {
    QDate date;
    QTime time;
    int microRest = 0;  // microseconds below the millisecond
    std::optional<int> offsetSeconds;
};

// ISO 8601 in its extended form (2025-03-07T10:15:00) and in its basic form, without the
// separators (20250307T101500), as hand-edited files may hold either.
std::optional<IsoParts> parseIso(const std::string& text) {
    static const std::regex pattern(
        R"(^([+-]?\d{4,6})-?(\d{2})-?(\d{2})(?:[T ](\d{2})(?::?(\d{2})(?::?(\d{2})(?:[.,](\d+))?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?)?$)");
    // No date text is long; the length check also keeps the matcher's recursion shallow on
    // hand-edited files.
    if (text.size() > 64) return std::nullopt;
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) return std::nullopt;
    IsoParts parts;
    parts.date = QDate(std::stoi(m[1].str()), std::stoi(m[2].str()), std::stoi(m[3].str()));
    if (!parts.date.isValid()) return std::nullopt;
    int hour = 0, minute = 0, second = 0, micros = 0;
    if (m[4].matched) hour = std::stoi(m[4].str());
    if (m[5].matched) minute = std::stoi(m[5].str());
    if (m[6].matched) second = std::stoi(m[6].str());
    if (m[7].matched) {
        std::string frac = m[7].str().substr(0, 6);
        while (frac.size() < 6) frac.push_back('0');
        micros = std::stoi(frac);
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    parts.time = QTime(hour, minute, second, micros / 1000);
    parts.microRest = micros % 1000;
    if (m[8].matched) {
        const std::string zone = m[8].str();
        if (zone == "Z" || zone == "z") {
            parts.offsetSeconds = 0;
        } else {
            const int sign = zone[0] == '-' ? -1 : 1;
            std::string digits;
            for (char c : zone.substr(1)) {
                if (c != ':') digits.push_back(c);
            }
            const int hours = std::stoi(digits.substr(0, 2));
            const int minutes = digits.size() >= 4 ? std::stoi(digits.substr(2, 2)) : 0;
            parts.offsetSeconds = sign * (hours * 3600 + minutes * 60);
        }
    }
    return parts;
}

QDateTime isoDateTime(const IsoParts& parts) {
    if (parts.offsetSeconds) {
        return QDateTime(parts.date, parts.time, QTimeZone(*parts.offsetSeconds));
    }
    return QDateTime(parts.date, parts.time);
}

}  // namespace

// ---- clock and ids ----

void setMemoClock(std::function<MemoTime()> clock) {
    clockSlot() = std::move(clock);
}

MemoTime memoNow() {
    if (clockSlot()) return clockSlot()();
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
}

QDate memoToday() {
    return QDateTime::fromMSecsSinceEpoch(epochMicros(memoNow()) / 1000).date();
}

std::string newMemoId() {
    return "memo-" + std::to_string(epochMicros(memoNow()));
}

std::string newMemoRowId(const std::string& prefix) {
    const std::int64_t first = epochMicros(memoNow());
    const std::int64_t second = epochMicros(memoNow());
    std::string micro = base36(((second % 1000) + 1000) % 1000);
    while (micro.size() < 3) micro.insert(micro.begin(), '0');
    return prefix + "_" + base36(first / 1000) + "_" + micro;
}

// ---- enumerations ----

std::string workStatusLabel(WorkStatus status) {
    return std::string(dataOf(status).label);
}

std::string memoDesignKey(MemoDesign design) {
    switch (design) {
        case MemoDesign::classic:
            return "classic";
        case MemoDesign::emerald:
            return "emerald";
        case MemoDesign::royal:
            return "royal";
        case MemoDesign::burgundy:
            return "burgundy";
        case MemoDesign::mono:
            return "mono";
    }
    return "classic";
}

std::string memoDesignLabel(MemoDesign design) {
    return std::string(dataOf(design).label);
}

MemoColour memoDesignAccent(MemoDesign design) {
    switch (design) {
        case MemoDesign::classic:
            return {0x0F, 0x76, 0x6E};
        case MemoDesign::emerald:
            return {0x05, 0x96, 0x69};
        case MemoDesign::royal:
            return {0x1D, 0x4E, 0xD8};
        case MemoDesign::burgundy:
            return {0x9F, 0x12, 0x39};
        case MemoDesign::mono:
            return {0x33, 0x41, 0x55};
    }
    return {0x0F, 0x76, 0x6E};
}

const std::vector<std::string>& memoPaymentMethods() {
    static const std::vector<std::string> methods = {"নগদ",  "বিকাশ", "নগদ (মোবাইল)",
                                                     "রকেট", "ব্যাংক", "অন্যান্য"};
    return methods;
}

// ---- record rules ----

bool MemoLandSchedule::hasContent() const {
    for (const std::string* field :
         {&district, &upazila, &mouza, &jl, &survey, &khatian, &dag, &landAmount, &details}) {
        if (!isBlankText(*field)) return true;
    }
    return false;
}

bool SurveyorProfile::hasContent() const {
    for (const std::string* field :
         {&name, &designation, &certificates, &company, &address, &phones, &emails, &website}) {
        if (!isBlankText(*field)) return true;
    }
    return false;
}

void MemoItem::normalise() {
    if (!(qty > 0)) qty = 1;
    if (!(rate >= 0)) rate = 0;
}

MemoSettings MemoSettings::copyWith(std::optional<SurveyorProfile> newProfile,
                                    std::optional<std::string> newDefaultProfileId,
                                    std::optional<std::vector<MemoFeePreset>> newPresets) const {
    MemoSettings out = *this;
    if (newProfile) out.profile = std::move(*newProfile);
    if (newDefaultProfileId) out.defaultProfileId = std::move(*newDefaultProfileId);
    if (newPresets) out.customPresets = std::move(*newPresets);
    return out;
}

double SurveyorMemo::subtotal() const {
    double sum = 0;
    for (const MemoItem& item : items) sum += item.qty * item.rate;
    return sum;
}

double SurveyorMemo::total() const {
    return std::max(0.0, subtotal() - discount);
}

bool SurveyorMemo::hasPositivePayment() const {
    return std::any_of(payments.begin(), payments.end(),
                       [](const MemoPayment& p) { return p.amount > 0; });
}

double SurveyorMemo::effectivePaid() const {
    if (!hasPositivePayment()) return paid;
    double sum = 0;
    for (const MemoPayment& p : payments) sum += p.amount;
    return sum;
}

double SurveyorMemo::due() const {
    return std::max(0.0, total() - effectivePaid());
}

std::string SurveyorMemo::effectivePaymentMethod() const {
    const MemoPayment* single = nullptr;
    int positive = 0;
    for (const MemoPayment& p : payments) {
        if (p.amount > 0) {
            ++positive;
            single = &p;
        }
    }
    if (positive == 1) return single->method;
    if (positive > 1) return "একাধিক";
    return paymentMethod.empty() ? std::string(kMemoDefaultMethod) : paymentMethod;
}

std::string SurveyorMemo::effectivePaymentReference() const {
    const MemoPayment* single = nullptr;
    int positive = 0;
    for (const MemoPayment& p : payments) {
        if (p.amount > 0) {
            ++positive;
            single = &p;
        }
    }
    return positive == 1 ? single->reference : paymentReference;
}

// ---- field readers ----

std::string memoJsonText(const MemoJson* value) {
    if (!value || value->is_null()) return {};
    if (value->is_string()) return value->get<std::string>();
    if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
    if (value->is_number_unsigned()) return std::to_string(value->get<std::uint64_t>());
    if (value->is_number_integer()) return std::to_string(value->get<std::int64_t>());
    if (value->is_number_float()) return jsonNumberText(value->get<double>());
    return encodeJsonText(*value);
}

std::string memoJsonText(const MemoJson& object, const char* key) {
    return memoJsonText(member(object, key));
}

double readMemoAmount(const MemoJson* value) {
    if (!value) return 0;
    if (value->is_number()) {
        const double d = value->get<double>();
        return std::isfinite(d) ? d : 0;
    }
    if (value->is_string()) {
        const auto parsed = parseBengaliDecimal(value->get<std::string>());
        return parsed && std::isfinite(*parsed) ? *parsed : 0;
    }
    return 0;
}

std::optional<QDate> readMemoDate(const MemoJson* value) {
    const std::string text = memoTrim(memoJsonText(value));
    if (text.empty()) return std::nullopt;
    const auto parts = parseIso(bengaliToAsciiDigits(text));
    if (!parts) return std::nullopt;
    if (parts->offsetSeconds) {
        const QDateTime dt = isoDateTime(*parts);
        if (!dt.isValid()) return std::nullopt;
        return dt.toUTC().date();
    }
    return parts->date;
}

std::optional<MemoColour> parseMemoAccent(const std::string& text) {
    const std::string t = memoTrim(text);
    if (t.size() != 7 || t[0] != '#') return std::nullopt;
    if (t.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return std::nullopt;
    return parseMemoCssColor(t);
}

// ---- date and time texts ----

std::string memoDateText(const std::optional<QDate>& date) {
    if (!date || !date->isValid()) return {};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d-%02d-%02d", date->year(), date->month(), date->day());
    return buffer;
}

std::string memoTimeText(MemoTime time) {
    const std::int64_t micros = epochMicros(time);
    std::int64_t millis = micros / 1000;
    std::int64_t rest = micros % 1000;
    if (rest < 0) {
        rest += 1000;
        millis -= 1;
    }
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis);
    const QDate d = local.date();
    const QTime t = local.time();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year(), d.month(),
                  d.day(), t.hour(), t.minute(), t.second(), t.msec());
    std::string out = buffer;
    if (rest != 0) {
        std::snprintf(buffer, sizeof buffer, "%03d", static_cast<int>(rest));
        out += buffer;
    }
    return out;
}

std::optional<MemoTime> parseMemoTime(const std::string& text) {
    const auto parts = parseIso(memoTrim(text));
    if (!parts) return std::nullopt;
    const QDateTime dt = isoDateTime(*parts);
    if (!dt.isValid()) return std::nullopt;
    return MemoTime(std::chrono::microseconds(dt.toMSecsSinceEpoch() * 1000 + parts->microRest));
}

// ---- JSON of the small records ----

MemoJson memoItemToJson(const MemoItem& item) {
    return MemoJson{{"id", item.id},   {"name", item.name}, {"description", item.description},
                    {"qty", item.qty}, {"rate", item.rate}, {"amount", item.qty * item.rate}};
}

MemoItem memoItemFromJson(const MemoJson& json) {
    MemoItem item;
    item.id = rowId(json, "item");
    item.name = memoJsonText(json, "name");
    item.description = memoJsonText(json, "description");
    const MemoJson* qty = member(json, "qty");
    item.qty = qty ? readMemoAmount(qty) : 1;
    item.rate = readMemoAmount(member(json, "rate"));
    item.normalise();
    return item;
}

MemoJson memoPaymentToJson(const MemoPayment& payment) {
    return MemoJson{{"id", payment.id},
                    {"date", memoDateText(payment.date)},
                    {"method", payment.method},
                    {"amount", payment.amount},
                    {"reference", payment.reference}};
}

MemoPayment memoPaymentFromJson(const MemoJson& json) {
    MemoPayment payment;
    payment.id = rowId(json, "pay");
    payment.date = readMemoDate(member(json, "date")).value_or(memoToday());
    const std::string method = memoJsonText(json, "method");
    const auto& methods = memoPaymentMethods();
    payment.method = std::find(methods.begin(), methods.end(), method) != methods.end()
                         ? method
                         : std::string("অন্যান্য");
    payment.amount = std::max(0.0, readMemoAmount(member(json, "amount")));
    payment.reference = memoJsonText(json, "reference");
    return payment;
}

MemoJson memoCustomerToJson(const MemoCustomer& c) {
    return MemoJson{
        {"name", c.name}, {"phone", c.phone}, {"email", c.email}, {"address", c.address}};
}

MemoCustomer memoCustomerFromJson(const MemoJson& json) {
    return MemoCustomer{memoJsonText(json, "name"), memoJsonText(json, "phone"),
                        memoJsonText(json, "email"), memoJsonText(json, "address")};
}

MemoJson landScheduleToJson(const MemoLandSchedule& s) {
    return MemoJson{{"district", s.district}, {"upazila", s.upazila},
                    {"mouza", s.mouza},       {"jl", s.jl},
                    {"survey", s.survey},     {"khatian", s.khatian},
                    {"dag", s.dag},           {"landAmount", s.landAmount},
                    {"details", s.details}};
}

MemoLandSchedule landScheduleFromJson(const MemoJson& json) {
    MemoLandSchedule s;
    s.district = memoJsonText(json, "district");
    s.upazila = memoJsonText(json, "upazila");
    s.mouza = memoJsonText(json, "mouza");
    s.jl = memoJsonText(json, "jl");
    s.survey = memoJsonText(json, "survey");
    s.khatian = memoJsonText(json, "khatian");
    s.dag = memoJsonText(json, "dag");
    s.landAmount = memoJsonText(json, "landAmount");
    s.details = memoJsonText(json, "details");
    return s;
}

MemoJson surveyorProfileToJson(const SurveyorProfile& p) {
    return MemoJson{
        {"name", p.name},       {"designation", p.designation}, {"certificates", p.certificates},
        {"company", p.company}, {"address", p.address},         {"phones", p.phones},
        {"emails", p.emails},   {"website", p.website}};
}

SurveyorProfile surveyorProfileFromJson(const MemoJson& json) {
    const bool older = member(json, "title") != nullptr || member(json, "phone") != nullptr;
    SurveyorProfile p;
    p.name = memoJsonText(json, "name");
    p.certificates = memoJsonText(json, "certificates");
    p.company = memoJsonText(json, "company");
    p.address = memoJsonText(json, "address");
    p.emails = memoJsonText(json, "emails");
    p.website = memoJsonText(json, "website");
    const MemoJson* designation = member(json, "designation");
    p.designation = present(designation) ? memoJsonText(designation)
                    : older              ? memoJsonText(json, "title")
                                         : std::string();
    const MemoJson* phones = member(json, "phones");
    p.phones = present(phones) ? memoJsonText(phones)
               : older         ? memoJsonText(json, "phone")
                               : std::string();
    return p;
}

SurveyorProfile profileFromPrintDeskPreset(const MemoJson& preset) {
    using print_desk::jsonText;
    return SurveyorProfile{jsonText(preset, "name"),         jsonText(preset, "designation"),
                           jsonText(preset, "certificates"), jsonText(preset, "company"),
                           jsonText(preset, "address"),      jsonText(preset, "phones"),
                           jsonText(preset, "emails"),       jsonText(preset, "website")};
}

MemoJson feePresetToJson(const MemoFeePreset& preset) {
    return MemoJson{{"id", preset.id}, {"name", preset.name}, {"fee", preset.fee}};
}

MemoFeePreset feePresetFromJson(const MemoJson& json) {
    MemoFeePreset preset;
    preset.id = rowId(json, "custom");
    preset.name = memoJsonText(json, "name");
    preset.fee = std::max(0.0, readMemoAmount(member(json, "fee")));
    return preset;
}

MemoJson memoSettingsToJson(const MemoSettings& settings) {
    MemoJson presets = MemoJson::array();
    for (const MemoFeePreset& p : settings.customPresets) presets.push_back(feePresetToJson(p));
    return MemoJson{{"profile", surveyorProfileToJson(settings.profile)},
                    {"defaultProfileId", settings.defaultProfileId},
                    {"customPresets", std::move(presets)}};
}

MemoSettings memoSettingsFromJson(const MemoJson& json) {
    MemoSettings settings;
    const MemoJson* profile = member(json, "profile");
    if (profile && profile->is_object()) settings.profile = surveyorProfileFromJson(*profile);
    settings.defaultProfileId = memoJsonText(json, "defaultProfileId");
    for (const MemoJson* entry : objectsIn(json, "customPresets")) {
        MemoFeePreset preset = feePresetFromJson(*entry);
        if (isBlankText(preset.name)) continue;
        settings.customPresets.push_back(std::move(preset));
        if (settings.customPresets.size() == kMemoMaxPresets) break;
    }
    return settings;
}

// ---- the memo ----

MemoJson memoToJson(const SurveyorMemo& memo) {
    MemoJson json = MemoJson::object();
    json["version"] = 3;
    json["id"] = memo.id;
    json["memoNo"] = memo.memoNo;
    json["date"] = memoDateText(memo.date);
    json["workStatus"] = workStatusLabel(memo.workStatus);
    json["scheduledDate"] = memoDateText(memo.scheduledDate);
    json["reference"] = memo.reference;
    json["nextFollowUp"] = memoDateText(memo.nextFollowUp);
    json["followUpNote"] = memo.followUpNote;
    json["design"] = memoDesignKey(memo.design);
    json["accent"] = colorToHex(memo.accent);
    json["customer"] = memoCustomerToJson(memo.customer);
    if (memo.profile) json["profile"] = surveyorProfileToJson(*memo.profile);
    json["scheduleEnabled"] = memo.scheduleEnabled;
    json["schedule"] = landScheduleToJson(memo.schedule);
    MemoJson items = MemoJson::array();
    for (const MemoItem& item : memo.items) items.push_back(memoItemToJson(item));
    json["items"] = std::move(items);
    json["discount"] = static_cast<double>(memo.discount);
    json["paid"] = memo.effectivePaid();
    json["paymentMethod"] = memo.effectivePaymentMethod();
    json["paymentReference"] = memo.effectivePaymentReference();
    MemoJson payments = MemoJson::array();
    for (const MemoPayment& p : memo.payments) {
        if (p.amount > 0) payments.push_back(memoPaymentToJson(p));
    }
    json["payments"] = std::move(payments);
    json["notesHtml"] = memo.notesHtml;
    json["terms"] = memo.terms;
    json["subtotal"] = memo.subtotal();
    json["total"] = memo.total();
    json["due"] = memo.due();
    json["createdAt"] = memoTimeText(memo.createdAt);
    json["updatedAt"] = memoTimeText(memo.updatedAt);
    return json;
}

namespace {

// The keys only the older flat form of a memo has.
bool hasFlatFormKey(const MemoJson& in) {
    for (const char* key : {"customerName", "customerPhone", "customerAddress", "mouza", "khatian",
                            "dag", "landAmount", "scheduleDetails", "status"}) {
        if (member(in, key)) return true;
    }
    return false;
}

SurveyorMemo readMemo(const MemoJson& json, bool draft) {
    static const MemoJson empty = MemoJson::object();
    const MemoJson& in = json.is_object() ? json : empty;
    SurveyorMemo memo;
    const MemoJson* id = member(in, "id");
    memo.id = present(id) ? memoJsonText(id) : newMemoId();
    memo.updatedAt = readTime(in, "updatedAt").value_or(memoNow());
    memo.createdAt = readTime(in, "createdAt").value_or(memo.updatedAt);

    for (const MemoJson* entry : objectsIn(in, "items")) {
        MemoItem item = memoItemFromJson(*entry);
        if (isBlankText(item.name) && !(item.rate > 0)) continue;
        memo.items.push_back(std::move(item));
        if (memo.items.size() == kMemoMaxItems) break;
    }

    const MemoJson* customer = member(in, "customer");
    if (customer && !customer->is_object()) customer = nullptr;
    // What was read of a draft cut short may end before its customer: it is in the current form
    // all the same unless it holds a key of the older one, so that the values it does hold are
    // kept. The saved list keeps the plain rule: its entries are whole or not read at all.
    const bool currentForm = customer || (draft && !hasFlatFormKey(in));
    memo.terms = memoJsonText(in, "terms");
    memo.memoNo = memoJsonText(in, "memoNo");
    memo.date = readMemoDate(member(in, "date")).value_or(memoToday());
    memo.paymentMethod = methodOrDefault(in);

    if (currentForm) {
        const std::string designKey = memoJsonText(in, "design");
        for (MemoDesign d : kMemoDesigns) {
            if (memoDesignKey(d) == designKey) {
                memo.design = d;
                break;
            }
        }
        memo.schedule = landScheduleFromJson(objectAt(in, "schedule"));
        for (const MemoJson* entry : objectsIn(in, "payments")) {
            MemoPayment payment = memoPaymentFromJson(*entry);
            if (!(payment.amount > 0)) continue;
            memo.payments.push_back(std::move(payment));
            if (memo.payments.size() == kMemoMaxPayments) break;
        }
        memo.workStatus = statusFromLabel(memoJsonText(in, "workStatus"));
        memo.scheduledDate = readMemoDate(member(in, "scheduledDate"));
        memo.nextFollowUp = readMemoDate(member(in, "nextFollowUp"));
        memo.reference = memoJsonText(in, "reference");
        memo.followUpNote = memoJsonText(in, "followUpNote");
        memo.accent =
            parseMemoAccent(memoJsonText(in, "accent")).value_or(memoDesignAccent(memo.design));
        memo.customer = memoCustomerFromJson(customer ? *customer : empty);
        const MemoJson* profile = member(in, "profile");
        if (profile && profile->is_object()) memo.profile = surveyorProfileFromJson(*profile);
        const MemoJson* enabled = member(in, "scheduleEnabled");
        memo.scheduleEnabled =
            enabled ? (enabled->is_boolean() && enabled->get<bool>()) : memo.schedule.hasContent();
        memo.discount = std::max(0.0, readMemoAmount(member(in, "discount")));
        memo.paid = std::max(0.0, readMemoAmount(member(in, "paid")));
        memo.paymentReference = memoJsonText(in, "paymentReference");
        const std::string notes = memoJsonText(in, "notesHtml");
        memo.notesHtml = normaliseNotesHtml(notes);
    } else {
        memo.schedule.mouza = memoJsonText(in, "mouza");
        memo.schedule.khatian = memoJsonText(in, "khatian");
        memo.schedule.dag = memoJsonText(in, "dag");
        memo.schedule.landAmount = memoJsonText(in, "landAmount");
        memo.schedule.details = memoJsonText(in, "scheduleDetails");
        memo.workStatus = statusFromLabel(memoJsonText(in, "status"));
        memo.customer.name = memoJsonText(in, "customerName");
        memo.customer.phone = memoJsonText(in, "customerPhone");
        memo.customer.address = memoJsonText(in, "customerAddress");
        memo.scheduleEnabled = memo.schedule.hasContent();
        memo.discount = readMemoAmount(member(in, "discount"));
        memo.paid = std::max(0.0, readMemoAmount(member(in, "paid")));
    }
    return memo;
}

std::optional<MemoDraft> readDraft(const MemoJson& json) {
    if (!json.is_object()) return std::nullopt;
    const MemoJson* memo = member(json, "memo");
    if (!memo || !memo->is_object()) return std::nullopt;
    MemoDraft draft;
    const MemoJson* id = member(json, "id");
    if (present(id) && !(id->is_number() && id->get<double>() == 0)) {
        const std::string text = memoJsonText(id);
        if (!text.empty() && text != "0") draft.id = text;
    }
    draft.memo = readMemo(*memo, true);
    draft.savedAt = readTime(json, "savedAt").value_or(memoNow());
    return draft;
}

}  // namespace

SurveyorMemo memoFromJson(const MemoJson& json) {
    return readMemo(json, false);
}

SurveyorMemo copyMemo(const SurveyorMemo& memo) {
    return memoFromJson(memoToJson(memo));
}

MemoJson memoDraftToJson(const MemoDraft& draft) {
    MemoJson json = MemoJson::object();
    json["version"] = 3;
    if (draft.id) {
        json["id"] = *draft.id;
    } else {
        json["id"] = 0;
    }
    json["savedAt"] = memoTimeText(draft.savedAt);
    json["memo"] = memoToJson(draft.memo);
    return json;
}

std::optional<MemoDraft> memoDraftFromJson(const MemoJson& json) {
    return readDraft(json);
}

}  // namespace quillmark
