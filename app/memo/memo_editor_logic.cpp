/*
 * Holds one memo together with the text controllers that edit it, and moves values between the
 * two: loadMemoIntoForm fills the controllers, memoFromForm reads them back. Structural edits go
 * through markMemoChanged, which applies the change, marks the form dirty and restarts the
 * autosave timer; the timer writes a draft, while save() validates and stores the memo itself. The
 * item and payment row controllers are kept in lists parallel to the memo's own lists, so
 * additions and removals must touch both sides in one change. The free functions supply number
 * formatting, validation, memo numbers, export file names, printing and the sample memo.
 */
#include "memo/memo_editor_logic.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "embedding/encodable_value.h"
#include "framework/timer.h"
#include "memo/memo_rich_text.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "storage/files/native_method.h"
#include "storage/files/saved_exports.h"

namespace quillmark {

namespace {

// The limits 12 and 24 are written out in these texts, while the checks use kMemoMaxItems and
// kMemoMaxPayments; changing either constant means changing its text too.
constexpr const char* kMaxItemsMessage = "একটি A4 মেমোতে সর্বোচ্চ ১২টি কাজ রাখা যাবে।";
constexpr const char* kMinItemsMessage = "কমপক্ষে একটি আইটেম রাখুন।";
constexpr const char* kMaxPaymentsMessage = "সর্বোচ্চ ২৪টি পেমেন্ট রাখা যাবে।";

std::string trimmedText(const QString& text) {
    return memoTrim(text.toStdString());
}

// The field's number, or 0 when it cannot be read.
double numberOrZero(const QString& text) {
    return readFieldNumber(text).value_or(0);
}

// Adapts the framework's one-shot timer to the interface the form uses, and owns it.
class UiTimer : public MemoAutosaveTimer {
  public:
    UiTimer(std::chrono::milliseconds delay, std::function<void()> fire)
        : timer_(framework::Timer::once(delay, std::move(fire))) {}
    void cancel() override { timer_->cancel(); }

  private:
    std::unique_ptr<framework::Timer> timer_;
};

}  // namespace

// ---- texts and numbers ----

std::string formatTaka(double amount) {
    // Rounds to two decimals; infinities and NaN skip the rounding and go to the formatter as they
    // are.
    double rounded = std::isfinite(amount) ? std::round(amount * 100) / 100 : amount;
    // An amount such as -0.004 rounds to negative zero, which equals 0 and is replaced by a plain
    // one here.
    if (rounded == 0) rounded = 0;  // no "-0"
    std::string text = formatGroupedNumber(2, rounded);
    // Trailing zeros go only when there is a decimal point: "12.50" becomes "12.5" and "12.00"
    // becomes "12", but "100" keeps its zeros. This compares ASCII characters, so the Bengali
    // digits are put in afterwards.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return "৳ " + formatBengaliDigits(text);
}

std::string amountFieldText(double amount) {
    // Zero gives an empty text, so the field shows its hint; memoFromForm reads a text without a
    // number as 0 again.
    if (amount == 0) return {};
    return formatNumberBengali(amount, 2);
}

std::string quantityFieldText(double quantity) {
    return formatNumberBengali(quantity, 2);
}

// Gives no value when the text cannot be read, and each caller picks its own fallback: 0 for
// amounts, 1 for quantities.
std::optional<double> readFieldNumber(const QString& text) {
    return parseBengaliDecimal(text.toStdString());
}

// ---- checks, numbers and names ----

std::optional<std::string> validateMemo(const SurveyorMemo& memo) {
    // The checks run in this order and the first failure is the message shown; no value means the
    // memo may be saved.
    if (isBlankText(memo.memoNo)) return "মেমো নম্বর দিন।";
    if (isBlankText(memo.customer.name)) return "গ্রাহকের নাম দিন।";
    const bool named = std::any_of(memo.items.begin(), memo.items.end(),
                                   [](const MemoItem& i) { return !isBlankText(i.name); });
    if (!named) return "কমপক্ষে একটি কাজ/সেবা যোগ করুন।";
    // The margin absorbs floating-point drift, such as 0.1 + 0.2 coming out just above 0.3, yet
    // stays below the smallest amount of 0.01: 1000.01 paid against a total of 1000 is refused.
    if (memo.effectivePaid() > memo.total() + 0.004) {
        return "পরিশোধের পরিমাণ সর্বমোট ফী-এর চেয়ে বেশি হতে পারবে না।";
    }
    return std::nullopt;
}

bool memoNumberInUse(const std::string& number, const std::string& memoId,
                     const std::vector<SurveyorMemo>& memos) {
    // Both sides are trimmed, so surrounding spaces do not make a number different. An empty
    // number never counts as used; validateMemo reports that case.
    const std::string wanted = memoTrim(number);
    if (wanted.empty()) return false;
    return std::any_of(memos.begin(), memos.end(), [&](const SurveyorMemo& m) {
        // The memo's own id is left out, or saving an existing memo again would clash with its
        // stored copy.
        return m.id != memoId && memoTrim(m.memoNo) == wanted;
    });
}

std::string newMemoNumber() {
    const std::int64_t millis = memoNow().time_since_epoch().count() / 1000;
    char buffer[32];
    // The number is the year and six digits of the clock, padded with zeros: 42 gives "000042".
    // Adding 1000000 before the second remainder keeps the value from going negative: -5 becomes
    // 999995. The digits come round again after a million steps, so save() still checks that the
    // number is free.
    std::snprintf(buffer, sizeof buffer, "%d-%06lld", memoToday().year(),
                  static_cast<long long>(((millis % 1000000) + 1000000) % 1000000));
    return buffer;
}

std::vector<MemoFeePreset> builtInWorkPresets() {
    // The fee of 0 makes the new item's rate field empty, ready for the price to be typed.
    return {
        MemoFeePreset{"boundary", "সীমানা নির্ধারণ", 0},
        MemoFeePreset{"measurement", "জমি পরিমাপ", 0},
        MemoFeePreset{"division", "ভাগবন্টন", 0},
        MemoFeePreset{"boundary_measurement", "সীমানা নির্ধারণ + জমি পরিমাপ", 0},
        MemoFeePreset{"full_service", "সীমানা নির্ধারণ + জমি পরিমাপ + ভাগবন্টন", 0},
    };
}

std::vector<MemoFeePreset> workPresetChoices(const MemoSettings& settings) {
    // Built-in presets come first, then the user's own in their stored order; equal names are not
    // merged.
    std::vector<MemoFeePreset> out = builtInWorkPresets();
    out.insert(out.end(), settings.customPresets.begin(), settings.customPresets.end());
    return out;
}

// Each run of spaces and characters that file names cannot hold becomes one hyphen: the number "A/
// 12:3" gives "surveyor-memo-A-12-3.pdf".
std::string memoPdfFileName(const SurveyorMemo& memo, MemoPrintMode mode, bool sample) {
    const std::string number = memoTrim(memo.memoNo);
    std::string cleaned;
    bool inRun = false;
    for (std::size_t i = 0; i < number.size();) {
        // A no-break or ideographic space is as much a gap in the number as a plain one.
        const std::size_t space = memoSpaceLengthAt(number, i);
        // A space may take several bytes and is skipped whole. Everything else is copied byte by
        // byte, which keeps Bengali letters intact, because the ASCII characters looked for never
        // occur inside a multi-byte UTF-8 sequence.
        const std::size_t length = space > 0 ? space : 1;
        const bool unsafe =
            space > 0 || std::string_view("\\/:*?\"<>|").find(number[i]) != std::string_view::npos;
        if (unsafe) {
            if (!inRun) cleaned.push_back('-');
            inRun = true;
        } else {
            cleaned.push_back(number[i]);
            inRun = false;
        }
        i += length;
    }
    std::string name = sample ? "surveyor-memo-sample" : "surveyor-memo";
    // An empty number still yields a complete name, "surveyor-memo-memo.pdf".
    name += "-" + (cleaned.empty() ? std::string("memo") : cleaned);
    if (mode == MemoPrintMode::double_) name += "-double";
    return name + ".pdf";
}

std::string memoPngFileName(const SurveyorMemo& memo, MemoPrintMode mode, bool sample) {
    std::string name = memoPdfFileName(memo, mode, sample);
    // The PDF name always ends in the four characters ".pdf", so cutting four leaves the same base
    // name for the picture.
    return name.substr(0, name.size() - 4) + ".png";
}

framework::Future<void> printMemoPdf(std::vector<std::uint8_t> pdfBytes, const std::string& jobName,
                                     bool landscape) {
    // The channel name, the method name and these keys are the contract with the native side and
    // must change together with it.
    const embedding::EncodableValue arguments(embedding::EncodableMap{
        {"bytes", std::move(pdfBytes)},
        {"jobName", jobName},
        {"paper", std::string("A4")},
        {"landscape", landscape},
    });
    return storage::invokeNativeMethod("quillmark/print", "printPdf", arguments)
        .then([](const embedding::EncodableValue& reply) { storage::announcePrintedFile(reply); });
}

MemoTimerFactory uiMemoTimers() {
    // The form falls back to this factory when its options bring none, so another kind of timer
    // can be passed in.
    return [](std::chrono::milliseconds delay, std::function<void()> fire) {
        return std::unique_ptr<MemoAutosaveTimer>(new UiTimer(delay, std::move(fire)));
    };
}

SurveyorMemo sampleMemo(const SurveyorProfile& profile) {
    SurveyorMemo memo;
    // A header that has content is used as it is; only an empty one is replaced by the made-up
    // surveyor.
    if (profile.hasContent()) {
        memo.profile = profile;
    } else {
        SurveyorProfile sample;
        sample.name = "মোঃ আবদুল করিম";
        sample.designation = "সরকারি সনদ প্রাপ্ত সার্ভেয়ার/আমিন";
        sample.certificates = "সার্ভেয়ার সনদ নং: ০১২৩/২০১৮";
        sample.company = "করিম ডিজিটাল সার্ভে";
        sample.address = "কলেজ রোড, সাভার, ঢাকা";
        sample.phones = "০১৭১১-০০০০০০";
        sample.emails = "karim.survey@example.com";
        memo.profile = sample;
    }
    const QDate today = memoToday();
    // The number is fixed within a year, for example "SM-2026-001", so save() refuses it when
    // another stored memo already has it.
    memo.memoNo = "SM-" + std::to_string(today.year()) + "-001";
    memo.date = today;
    memo.workStatus = WorkStatus::running;
    // These dates are counted from today, so the sample's visit and follow-up lie ahead whenever
    // it is filled in.
    memo.scheduledDate = today.addDays(5);
    memo.nextFollowUp = today.addDays(2);
    memo.reference = "পূর্ববর্তী গ্রাহকের সুপারিশ";
    memo.followUpNote = "মূল দলিল ও খতিয়ানের কপি সংগ্রহ করুন";
    memo.customer = MemoCustomer{"মোঃ রফিকুল ইসলাম", "০১৮১২-৩৪৫৬৭৮", "rafiq@example.com",
                                 "গ্রাম: চরপাড়া, ডাকঘর: সাভার"};
    memo.scheduleEnabled = true;
    memo.schedule = MemoLandSchedule{"ঢাকা",       "সাভার",      "চরপাড়া",
                                     "১২৮",        "আর এস",      "৩৪৫",
                                     "১২৫৬, ১২৫৭", "৪২.৭৫০ শতক", "উত্তরে সরকারি রাস্তা, দক্ষিণে খাল"};
    auto item = [](const char* name, const char* description, double rate) {
        MemoItem i;
        i.name = name;
        i.description = description;
        i.qty = 1;
        i.rate = rate;
        return i;
    };
    memo.items = {
        item("সীমানা নির্ধারণ", "রেকর্ড, দখল ও বিদ্যমান আইল যাচাই করে সীমানা চিহ্নিতকরণ", 3500),
        item("জমি পরিমাপ", "মাঠ পর্যায়ে পূর্ণ পরিমাপ, ক্ষেত্রফল হিসাব ও স্কেচ প্রস্তুত", 5000),
        item("ভাগবন্টন", "মালিকানার অনুপাত অনুযায়ী প্রস্তাবিত ভাগ ও মাপ প্রদান", 4000),
    };
    // The figures belong together: items of 3500, 5000 and 4000 make 12500, less 500 leaves 12000,
    // and the 7000 paid equals the two payments of 5000 and 2000 below. Change one and the others
    // must follow, or the sample contradicts itself.
    memo.discount = 500;
    memo.paid = 7000;
    memo.paymentMethod = "বিকাশ";
    memo.paymentReference = "TXN-SAMPLE-2026";
    MemoPayment first;
    first.date = today;
    first.reference = "TXN-001";
    first.amount = 5000;
    first.method = "বিকাশ";
    MemoPayment second;
    second.date = today;
    second.reference = "রসিদ-০০১";
    second.amount = 2000;
    second.method = "নগদ";
    memo.payments = {first, second};
    memo.terms =
        "বকেয়া অর্থ চূড়ান্ত রিপোর্ট প্রদানের আগে পরিশোধযোগ্য। সরকারি ফি ও যাতায়াত ব্যয় প্রয়োজন "
        "অনুসারে পৃথকভাবে প্রযোজ্য।";
    // The notes are built as a document and written by writeMemoHtml, the counterpart of the
    // parser that loadMemoIntoForm uses to read them.
    RichDocument notes;
    RichSpan heading;
    heading.text = "কাজের বিশেষ নির্দেশনা";
    notes.blocks.push_back({RichBlockType::h3, RichAlign::left, {heading}});
    RichSpan bold;
    bold.text = "দলিল, খতিয়ান ও নামজারির কপি";
    bold.bold = true;
    RichSpan rest;
    rest.text = " মাঠে উপস্থিত রাখবেন। অংশীদারদের উপস্থিতিতে সীমানা নিশ্চিত করা হবে।";
    notes.blocks.push_back({RichBlockType::paragraph, RichAlign::left, {bold, rest}});
    for (const char* line :
         {"নির্ধারিত সময়ে জমি দেখানোর ব্যবস্থা করুন", "বিরোধপূর্ণ সীমানা আগে অবহিত করুন"}) {
        RichSpan s;
        s.text = line;
        notes.blocks.push_back({RichBlockType::bullet, RichAlign::left, {s}});
    }
    memo.notesHtml = writeMemoHtml(notes);
    return memo;
}

// ---- the editor form ----

const std::vector<std::string>& MemoEditorForm::fieldKeys() {
    // The keys of the single text fields; item and payment rows have controllers of their own. The
    // same spellings are used when loading and reading the form, and a mistyped key raises no
    // error: field() creates a new controller and fieldText() returns an empty text.
    static const std::vector<std::string> keys = {
        "memoNo",           "name",     "phone",      "email",   "address",  "reference",
        "followUpNote",     "district", "upazila",    "mouza",   "jl",       "survey",
        "khatian",          "dag",      "landAmount", "details", "discount", "paid",
        "paymentReference", "terms"};
    return keys;
}

MemoEditorForm::MemoEditorForm(MemoStore& store, Options options)
    : store_(store), timers_(options.timers ? std::move(options.timers) : uiMemoTimers()) {
    isNew_ = options.isNew;
    statusText_ = std::move(options.statusText);
    // Loading does not touch dirty_, so the starting value is set separately afterwards. The store
    // is held by reference and must outlive the form.
    loadMemoIntoForm(copyMemo(options.memo));
    dirty_ = options.startDirty;
}

MemoEditorForm::~MemoEditorForm() {
    // The timer's callback captures this form, so it must not fire after the form is gone. Nothing
    // is saved here; onLeave does that.
    if (timer_) timer_->cancel();
}

MemoTextController& MemoEditorForm::field(const std::string& key) {
    // A controller is created on first use and then reused, so the returned reference stays good
    // across later loads, which only set its text.
    auto& slot = fields_[key];
    if (!slot) slot = std::make_unique<MemoTextController>();
    return *slot;
}

void MemoEditorForm::setFieldText(const std::string& key, const QString& text) {
    field(key).setValue(text);
}

QString MemoEditorForm::fieldText(const std::string& key) const {
    // Looks the key up without creating a controller, which keeps this method const.
    const auto it = fields_.find(key);
    return it == fields_.end() ? QString() : it->second->value();
}

QString MemoEditorForm::trimmedField(const std::string& key) const {
    return QString::fromStdString(trimmedText(fieldText(key)));
}

void MemoEditorForm::appendItemRows(const MemoItem& item) {
    // Adds exactly one controller to each of the four lists, so that index j means the same item
    // in all of them and in memo_.items.
    itemNames_.push_back(std::make_unique<MemoTextController>(QString::fromStdString(item.name)));
    itemDescriptions_.push_back(
        std::make_unique<MemoTextController>(QString::fromStdString(item.description)));
    itemQuantities_.push_back(
        std::make_unique<MemoTextController>(QString::fromStdString(quantityFieldText(item.qty))));
    itemRates_.push_back(
        std::make_unique<MemoTextController>(QString::fromStdString(amountFieldText(item.rate))));
}

void MemoEditorForm::appendInstalmentRows(const MemoPayment& payment) {
    instalmentAmounts_.push_back(std::make_unique<MemoTextController>(
        QString::fromStdString(amountFieldText(payment.amount))));
    instalmentReferences_.push_back(
        std::make_unique<MemoTextController>(QString::fromStdString(payment.reference)));
}

void MemoEditorForm::loadMemoIntoForm(SurveyorMemo memo) {
    // The memo is replaced first, as everything below reads from memo_. A memo without a header
    // takes the store's current one.
    memo_ = std::move(memo);
    if (!memo_.profile) memo_.profile = store_.currentHeaderProfile();
    notes_ = parseMemoHtml(memo_.notesHtml);
    auto set = [this](const char* key, const std::string& text) {
        setFieldText(key, QString::fromStdString(text));
    };
    set("memoNo", memo_.memoNo);
    set("name", memo_.customer.name);
    set("phone", memo_.customer.phone);
    set("email", memo_.customer.email);
    set("address", memo_.customer.address);
    set("reference", memo_.reference);
    set("followUpNote", memo_.followUpNote);
    const MemoLandSchedule& s = memo_.schedule;
    set("district", s.district);
    set("upazila", s.upazila);
    set("mouza", s.mouza);
    set("jl", s.jl);
    set("survey", s.survey);
    set("khatian", s.khatian);
    set("dag", s.dag);
    set("landAmount", s.landAmount);
    set("details", s.details);
    set("discount", amountFieldText(memo_.discount));
    set("paid", amountFieldText(memo_.paid));
    set("paymentReference", memo_.paymentReference);
    set("terms", memo_.terms);

    // The fixed fields keep their controllers, but row controllers are disposed and built anew
    // because the number of rows may differ. References to the old ones are invalid after this.
    for (Rows* rows : {&itemNames_, &itemDescriptions_, &itemQuantities_, &itemRates_,
                       &instalmentAmounts_, &instalmentReferences_}) {
        for (auto& controller : *rows) controller->dispose();
        rows->clear();
    }
    // The form always shows at least one item row, the same minimum that removeItem keeps.
    if (memo_.items.empty()) {
        MemoItem first;
        first.name = "জমি পরিমাপ";
        memo_.items.push_back(first);
    }
    for (const MemoItem& item : memo_.items) appendItemRows(item);
    for (const MemoPayment& payment : memo_.payments) appendInstalmentRows(payment);
    paidSum_.setValue(QString::fromStdString(amountFieldText(memo_.effectivePaid())));
}

// The change is applied before onRebuild runs, so the rebuild already sees the new rows. The
// change may be empty, for an edit that altered only a text controller. Each call restarts the
// timer, so a burst of edits leads to one draft, kMemoAutosaveDelay after the last of them.
void MemoEditorForm::markMemoChanged(const std::function<void(SurveyorMemo&)>& change) {
    if (change) change(memo_);
    dirty_ = true;
    if (onRebuild) onRebuild();
    if (timer_) timer_->cancel();
    timer_ = timers_(kMemoAutosaveDelay, [this] { saveMemoDraftNow(); });
}

void MemoEditorForm::saveMemoDraftNow() {
    if (timer_) {
        timer_->cancel();
        timer_.reset();
    }
    // A form without changes writes no draft. dirty_ stays true after a draft is written, since
    // only save() or a reset counts the changes as settled.
    if (!dirty_) return;
    const SurveyorMemo& memo = memoFromForm();
    // A memo that has not been saved yet passes no id; one being edited passes its own.
    store_.saveMemoDraft(memo, isNew_ ? std::nullopt : std::optional<std::string>(memo.id));
}

void MemoEditorForm::onLeave() {
    if (dirty_) saveMemoDraftNow();
}

// Copies the typed texts into memo_ and returns a reference to it. Values without a text field,
// such as dates, status and design, are already there. The next call rewrites the same object, so
// a caller that hands the memo on makes a copy.
const SurveyorMemo& MemoEditorForm::memoFromForm() {
    memo_.memoNo = trimmedText(fieldText("memoNo"));
    memo_.reference = trimmedText(fieldText("reference"));
    memo_.followUpNote = trimmedText(fieldText("followUpNote"));
    memo_.paymentReference = trimmedText(fieldText("paymentReference"));
    memo_.terms = trimmedText(fieldText("terms"));
    memo_.notesHtml = writeMemoHtml(notes_);
    // Unreadable and negative amounts become 0. Infinity passes std::max, which is why the finite
    // checks follow.
    memo_.discount = std::max(0.0, numberOrZero(fieldText("discount")));
    memo_.paid = std::max(0.0, numberOrZero(fieldText("paid")));
    if (!std::isfinite(memo_.discount)) memo_.discount = 0;
    if (!std::isfinite(memo_.paid)) memo_.paid = 0;
    memo_.customer =
        MemoCustomer{trimmedText(fieldText("name")), trimmedText(fieldText("phone")),
                     trimmedText(fieldText("email")), trimmedText(fieldText("address"))};
    memo_.schedule =
        MemoLandSchedule{trimmedText(fieldText("district")), trimmedText(fieldText("upazila")),
                         trimmedText(fieldText("mouza")),    trimmedText(fieldText("jl")),
                         trimmedText(fieldText("survey")),   trimmedText(fieldText("khatian")),
                         trimmedText(fieldText("dag")),      trimmedText(fieldText("landAmount")),
                         trimmedText(fieldText("details"))};
    // Both sizes bound the loop, so no row is read that lacks its controllers or its item.
    for (std::size_t j = 0; j < memo_.items.size() && j < itemNames_.size(); ++j) {
        MemoItem item;
        item.id = memo_.items[j].id;
        item.name = trimmedText(itemNames_[j]->value());
        item.description = trimmedText(itemDescriptions_[j]->value());
        const auto qty = readFieldNumber(itemQuantities_[j]->value());
        // A quantity must be above zero, else it becomes 1, while a rate of 0 is allowed: the
        // texts "0" and "0" give quantity 1 at rate 0.
        item.qty = qty && *qty > 0 && std::isfinite(*qty) ? *qty : 1;
        const auto rate = readFieldNumber(itemRates_[j]->value());
        item.rate = rate && *rate >= 0 && std::isfinite(*rate) ? *rate : 0;
        memo_.items[j] = std::move(item);
    }
    for (std::size_t j = 0; j < memo_.payments.size() && j < instalmentAmounts_.size(); ++j) {
        // Payments are updated in place, unlike items, so their date and method survive; neither
        // is read from a row controller here.
        MemoPayment& payment = memo_.payments[j];
        const double amount = numberOrZero(instalmentAmounts_[j]->value());
        payment.amount = std::isfinite(amount) ? std::max(0.0, amount) : 0;
        payment.reference = trimmedText(instalmentReferences_[j]->value());
    }
    // Comes last because the sum shown must reflect the payments and paid amount just read.
    paidSum_.setValue(QString::fromStdString(amountFieldText(memo_.effectivePaid())));
    return memo_;
}

std::optional<std::string> MemoEditorForm::addItem(std::optional<MemoItem> prefilled) {
    if (memo_.items.size() >= kMemoMaxItems) return std::string(kMaxItemsMessage);
    MemoItem item = prefilled ? std::move(*prefilled) : MemoItem();
    // The memo entry and its row controllers are added in the same change, before the rebuild.
    // Capturing item by reference works because markMemoChanged runs the change before it returns.
    markMemoChanged([this, &item](SurveyorMemo& memo) {
        memo.items.push_back(item);
        appendItemRows(item);
    });
    return std::nullopt;
}

std::optional<std::string> MemoEditorForm::addItemFromPreset(const MemoFeePreset& preset) {
    MemoItem item;
    item.name = preset.name;
    item.rate = preset.fee;
    return addItem(item);
}

std::optional<std::string> MemoEditorForm::removeItem(std::size_t index) {
    // Checked before the index, so with a single item left any index gets this message; otherwise
    // an index past the end changes nothing and gives no message.
    if (memo_.items.size() <= 1) return std::string(kMinItemsMessage);
    if (index >= memo_.items.size()) return std::nullopt;
    markMemoChanged([this, index](SurveyorMemo& memo) {
        memo.items.erase(memo.items.begin() + static_cast<std::ptrdiff_t>(index));
        // The same index leaves all four lists along with the item; otherwise the following rows
        // would show and write back another item's texts.
        for (Rows* rows : {&itemNames_, &itemDescriptions_, &itemQuantities_, &itemRates_}) {
            (*rows)[index]->dispose();
            rows->erase(rows->begin() + static_cast<std::ptrdiff_t>(index));
        }
    });
    return std::nullopt;
}

std::optional<std::string> MemoEditorForm::addInstalment() {
    if (memo_.payments.size() >= kMemoMaxPayments) return std::string(kMaxPaymentsMessage);
    MemoPayment payment;
    // Read from the text field and not from memo_.paid, which is only as fresh as the last
    // memoFromForm call.
    const auto paid = readFieldNumber(fieldText("paid"));
    // The first instalment takes over a lump sum already typed: with 3000 in the paid field it
    // starts at 3000 with the memo's method and reference. Later instalments start empty.
    if (memo_.payments.empty() && paid && *paid > 0 && std::isfinite(*paid)) {
        payment.amount = *paid;
        payment.method = memo_.paymentMethod;
        payment.reference = trimmedText(fieldText("paymentReference"));
    }
    markMemoChanged([this, &payment](SurveyorMemo& memo) {
        memo.payments.push_back(payment);
        appendInstalmentRows(payment);
    });
    return std::nullopt;
}

void MemoEditorForm::removeInstalment(std::size_t index) {
    if (index >= memo_.payments.size()) return;
    markMemoChanged([this, index](SurveyorMemo& memo) {
        memo.payments.erase(memo.payments.begin() + static_cast<std::ptrdiff_t>(index));
        for (Rows* rows : {&instalmentAmounts_, &instalmentReferences_}) {
            (*rows)[index]->dispose();
            rows->erase(rows->begin() + static_cast<std::ptrdiff_t>(index));
        }
        // Once the last instalment is gone, the paid field is emptied, so the old lump sum that
        // addInstalment took over does not reappear as paid.
        if (memo.payments.empty()) setFieldText("paid", QString());
    });
}

void MemoEditorForm::setDesign(MemoDesign design) {
    // The accent follows the design, so both are set in one change and one rebuild.
    markMemoChanged([design](SurveyorMemo& memo) {
        memo.design = design;
        memo.accent = memoDesignAccent(design);
    });
}

double MemoEditorForm::itemLineTotal(std::size_t index) const {
    if (index >= itemQuantities_.size()) return 0;
    // Reads the row's current texts, so the total follows typing before memoFromForm runs. An
    // unreadable quantity counts as 1 and an unreadable rate as 0: no quantity with a rate of 500
    // gives 500.
    const double qty = readFieldNumber(itemQuantities_[index]->value()).value_or(1);
    const double rate = readFieldNumber(itemRates_[index]->value()).value_or(0);
    return qty * rate;
}

MemoSaveResult MemoEditorForm::save() {
    // Both checks come before any change to the store, so a refusal leaves the stored memos, the
    // draft and the dirty flag alone.
    const SurveyorMemo& memo = memoFromForm();
    if (const auto message = validateMemo(memo)) return {false, *message};
    if (memoNumberInUse(memo.memoNo, memo.id, store_.memos.value())) {
        return {false, isNew_ ? "এই মেমো নম্বরটি আগে ব্যবহার করা হয়েছে। নতুন একটি নম্বর দিন।"
                              : "এই মেমো নম্বরটি অন্য একটি মেমোতে ব্যবহৃত হয়েছে।"};
    }
    // Remembered because isNew_ is cleared before the message is chosen.
    const bool wasNew = isNew_;
    // The memo goes to the store before its draft is cleared, so the typed work is never in
    // neither place.
    store_.upsertMemo(copyMemo(memo));
    store_.clearMemoDraft();
    // The pending autosave belongs to edits that are now stored. With dirty_ cleared below, later
    // draft calls write nothing until the next change, so the cleared draft does not come back.
    if (timer_) {
        timer_->cancel();
        timer_.reset();
    }
    isNew_ = false;
    dirty_ = false;
    statusText_ = "মেমো সংরক্ষিত";
    return {true, wasNew ? "নতুন মেমো তৈরি হয়েছে।" : "মেমো আপডেট হয়েছে।"};
}

void MemoEditorForm::loadAfterReset(SurveyorMemo memo) {
    loadMemoIntoForm(std::move(memo));
    statusText_ = "পরিষ্কার ফর্ম";
    // The cleared form does not count as a change. An autosave timer still pending from earlier
    // edits finds nothing to write when it fires.
    dirty_ = false;
}

void MemoEditorForm::loadSample() {
    SurveyorMemo sample =
        sampleMemo(memo_.profile ? *memo_.profile : store_.currentHeaderProfile());
    // The trip through JSON exchanges the sample's id for the id of the memo being edited, so
    // filling in the sample does not turn the form into a different memo.
    MemoJson json = memoToJson(sample);
    json["id"] = memo_.id;
    loadMemoIntoForm(memoFromJson(json));
    statusText_ = "পূর্ণ নমুনা";
    dirty_ = true;
}

}  // namespace quillmark
