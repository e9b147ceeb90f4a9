#pragma once
// The surveyor memo's records: the memo (customer, land schedule, work items, payments, notes,
// terms, design and header identity), the settings, the autosaved draft, their JSON form and the
// amounts derived from a memo.
//
// Readers never fail on content: a missing key, a wrong type, an unparsable number or date, an
// unknown status, design, method or colour each takes its default, and list elements that are
// not objects are skipped, so one bad value never costs a whole memo (or the whole memo list).
// Amounts are doubles and are never rounded here; money is rounded only when shown.

#include <QDate>
#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "memo/memo_rich_text.h"
#include "shell/enums/calculator_enums.h"

namespace quillmark {

using MemoJson = nlohmann::ordered_json;
// A local time stamp with microseconds (held as the instant).
using MemoTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

// The clock the memo reads for today, now and new ids; tests replace it (empty: the system).
void setMemoClock(std::function<MemoTime()> clock);
MemoTime memoNow();
QDate memoToday();

inline constexpr WorkStatus kWorkStatuses[] = {WorkStatus::proposed, WorkStatus::scheduled,
                                               WorkStatus::running,  WorkStatus::done,
                                               WorkStatus::held,     WorkStatus::cancelled};
inline constexpr MemoDesign kMemoDesigns[] = {MemoDesign::classic, MemoDesign::emerald,
                                              MemoDesign::royal, MemoDesign::burgundy,
                                              MemoDesign::mono};

// The Bengali label, shown and stored ("প্রস্তাবিত", "নির্ধারিত", ...).
std::string workStatusLabel(WorkStatus status);
// The stored key ("classic", ...), the chooser label ("Classic", ...) and the default accent.
std::string memoDesignKey(MemoDesign design);
std::string memoDesignLabel(MemoDesign design);
MemoColour memoDesignAccent(MemoDesign design);

// The payment method texts, in order: "নগদ", "বিকাশ", "নগদ (মোবাইল)", "রকেট", "ব্যাংক", "অন্যান্য".
const std::vector<std::string>& memoPaymentMethods();
inline constexpr const char* kMemoDefaultMethod = "নগদ";
inline constexpr const char* kMemoDefaultTerms =
    "বকেয়া অর্থ কাজ সম্পন্ন/রিপোর্ট প্রদানের আগে পরিশোধযোগ্য।";

// "memo-" and the epoch microseconds.
std::string newMemoId();
// prefix "_" epoch milliseconds in base 36 "_" microsecond part in base 36 padded to three.
std::string newMemoRowId(const std::string& prefix);

struct MemoCustomer {
    std::string name, phone, email, address;
    bool operator==(const MemoCustomer&) const = default;
};

struct MemoLandSchedule {
    std::string district, upazila, mouza, jl, survey, khatian, dag, landAmount, details;
    bool hasContent() const;
    bool operator==(const MemoLandSchedule&) const = default;
};

struct SurveyorProfile {
    std::string name, designation, certificates, company, address, phones, emails, website;
    bool hasContent() const;
    bool operator==(const SurveyorProfile&) const = default;
};

struct MemoItem {
    std::string id = newMemoRowId("item");
    std::string name;
    std::string description;
    double qty = 1;
    double rate = 0;
    // qty not above 0 becomes 1; rate below 0 (or not a number) becomes 0.
    void normalise();
    double amount() const { return qty * rate; }
    bool operator==(const MemoItem&) const = default;
};

struct MemoPayment {
    std::string id = newMemoRowId("pay");
    QDate date = memoToday();
    std::string method = kMemoDefaultMethod;
    double amount = 0;
    std::string reference;
    bool operator==(const MemoPayment&) const = default;
};

struct MemoFeePreset {
    std::string id = newMemoRowId("custom");
    std::string name;
    double fee = 0;
    bool operator==(const MemoFeePreset&) const = default;
};

struct MemoSettings {
    SurveyorProfile profile;
    std::string defaultProfileId;
    std::vector<MemoFeePreset> customPresets;
    // A new settings record with the given values in place of the old ones.
    MemoSettings copyWith(
        std::optional<SurveyorProfile> newProfile,
        std::optional<std::string> newDefaultProfileId = std::nullopt,
        std::optional<std::vector<MemoFeePreset>> newPresets = std::nullopt) const;
    bool operator==(const MemoSettings&) const = default;
};

inline constexpr std::size_t kMemoMaxItems = 12;
inline constexpr std::size_t kMemoMaxPayments = 24;
inline constexpr std::size_t kMemoMaxPresets = 100;

struct SurveyorMemo {
    std::string id = newMemoId();
    std::string memoNo;
    QDate date = memoToday();
    WorkStatus workStatus = WorkStatus::scheduled;
    std::optional<QDate> scheduledDate;
    std::string reference;
    std::optional<QDate> nextFollowUp;
    std::string followUpNote;
    MemoDesign design = MemoDesign::classic;
    MemoColour accent = memoDesignAccent(MemoDesign::classic);
    MemoCustomer customer;
    std::optional<SurveyorProfile> profile;
    bool scheduleEnabled = false;
    MemoLandSchedule schedule;
    std::vector<MemoItem> items;
    double discount = 0;
    double paid = 0;
    std::string paymentMethod = kMemoDefaultMethod;
    std::string paymentReference;
    std::vector<MemoPayment> payments;
    std::string notesHtml;
    std::string terms = kMemoDefaultTerms;
    MemoTime createdAt = memoNow();
    MemoTime updatedAt = createdAt;

    double subtotal() const;
    double total() const;
    bool hasPositivePayment() const;
    double effectivePaid() const;
    double due() const;
    std::string effectivePaymentMethod() const;
    std::string effectivePaymentReference() const;
    bool operator==(const SurveyorMemo&) const = default;
};

struct MemoDraft {
    SurveyorMemo memo;
    std::optional<std::string> id;
    MemoTime savedAt = memoNow();
    bool operator==(const MemoDraft&) const = default;
};

// ---- field readers ----

// The value's text: empty for a missing or null value, numbers in their shortest form,
// true / false, a text as it is, lists and objects as JSON text.
std::string memoJsonText(const MemoJson* value);
std::string memoJsonText(const MemoJson& object, const char* key);
// A finite JSON number, or a text read as a Bengali or Latin decimal; anything else 0.
double readMemoAmount(const MemoJson* value);
// An ISO 8601 date or date-time (Bengali digits allowed) as a calendar date; none when blank or
// unreadable.
std::optional<QDate> readMemoDate(const MemoJson* value);
// "#" and exactly six hexadecimal digits, trimmed; none for anything else.
std::optional<MemoColour> parseMemoAccent(const std::string& text);

// ---- date and time texts ----

// 2025-03-07 (year without padding); empty for none.
std::string memoDateText(const std::optional<QDate>& date);
// Local ISO 8601 without a zone: 2025-03-07T09:05:00.123, with three more digits of
// microseconds only when they are not zero.
std::string memoTimeText(MemoTime time);
// An ISO 8601 date or date-time (a zone, when given, is honoured; none means local time).
std::optional<MemoTime> parseMemoTime(const std::string& text);

// ---- JSON ----

MemoJson memoToJson(const SurveyorMemo& memo);
SurveyorMemo memoFromJson(const MemoJson& json);
// An independent, normalised copy (written and read back).
SurveyorMemo copyMemo(const SurveyorMemo& memo);

MemoJson memoItemToJson(const MemoItem& item);
MemoItem memoItemFromJson(const MemoJson& json);
MemoJson memoPaymentToJson(const MemoPayment& payment);
MemoPayment memoPaymentFromJson(const MemoJson& json);
MemoJson memoCustomerToJson(const MemoCustomer& customer);
MemoCustomer memoCustomerFromJson(const MemoJson& json);
MemoJson landScheduleToJson(const MemoLandSchedule& schedule);
MemoLandSchedule landScheduleFromJson(const MemoJson& json);
MemoJson surveyorProfileToJson(const SurveyorProfile& profile);
SurveyorProfile surveyorProfileFromJson(const MemoJson& json);
MemoJson feePresetToJson(const MemoFeePreset& preset);
MemoFeePreset feePresetFromJson(const MemoJson& json);
MemoJson memoSettingsToJson(const MemoSettings& settings);
MemoSettings memoSettingsFromJson(const MemoJson& json);
MemoJson memoDraftToJson(const MemoDraft& draft);
// The draft's memo is read as by memoFromJson, but one without a customer is in the older flat
// form only when it holds a key of that form: a draft cut short before its customer, and kept as
// far as it reads, keeps the values it holds.
std::optional<MemoDraft> memoDraftFromJson(const MemoJson& json);

// A Print Desk profile preset object read as a header identity.
SurveyorProfile profileFromPrintDeskPreset(const MemoJson& preset);

}  // namespace quillmark
