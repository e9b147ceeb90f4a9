#pragma once
// The state and behaviour behind the memo editor, without the screen: spreading a memo into text
// fields and gathering it back, marking changes with a 700 ms draft autosave, the row operations
// with their limits, validation, the default memo number, the sample memo, the money text, the
// PDF file name and the print request.

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "memo/memo_records.h"
#include "memo/memo_store.h"
#include "shell/enums/calculator_enums.h"

namespace quillmark {

// One copy per portrait A4 page, or two copies side by side on one landscape A4 sheet.

// "৳ " and the amount rounded half away from zero to 2 decimals, grouped by three, trailing
// zeros dropped, in Bengali digits (1500 gives ৳ ১,৫০০; 1234.5 gives ৳ ১,২৩৪.৫).
std::string formatTaka(double amount);
// An amount as a field shows it: empty for 0, else at most 2 decimals trimmed, Bengali digits.
std::string amountFieldText(double amount);
// A quantity as its field shows it: as an amount, but never empty.
std::string quantityFieldText(double quantity);
// A typed number (Bengali or Latin digits, "।" or ".", commas ignored); none when unreadable.
std::optional<double> readFieldNumber(const QString& text);

// The first failing check as its message, or none.
std::optional<std::string> validateMemo(const SurveyorMemo& memo);
// Whether another memo (any other id) has the same trimmed, non-empty number.
bool memoNumberInUse(const std::string& number, const std::string& memoId,
                     const std::vector<SurveyorMemo>& memos);
// The current year, "-", and the epoch milliseconds modulo 1,000,000 padded to 6 digits.
std::string newMemoNumber();
// A complete example memo; `profile` is used when it has any content, else a sample identity.
SurveyorMemo sampleMemo(const SurveyorProfile& profile);
// The five fixed work presets, and those followed by the user's own.
std::vector<MemoFeePreset> builtInWorkPresets();
std::vector<MemoFeePreset> workPresetChoices(const MemoSettings& settings);
// surveyor-memo[-sample]-<number or "memo">[-double].pdf, the number's unsafe characters and
// white space runs each made one "-".
std::string memoPdfFileName(const SurveyorMemo& memo, MemoPrintMode mode, bool sample);
std::string memoPngFileName(const SurveyorMemo& memo, MemoPrintMode mode, bool sample);
// Sends the PDF to the system print dialog on A4; fails as the native call fails.
framework::Future<void> printMemoPdf(std::vector<std::uint8_t> pdfBytes, const std::string& jobName,
                                     bool landscape);

// A pending one-shot timer; destroying or cancelling it stops it.
class MemoAutosaveTimer {
  public:
    virtual ~MemoAutosaveTimer() = default;
    virtual void cancel() = 0;
};
using MemoTimerFactory = std::function<std::unique_ptr<MemoAutosaveTimer>(
    std::chrono::milliseconds delay, std::function<void()> fire)>;
// One-shot timers on the UI thread.
MemoTimerFactory uiMemoTimers();

inline constexpr std::chrono::milliseconds kMemoAutosaveDelay{700};

using MemoTextController = framework::ValueNotifier<QString>;

// What a save attempt came to: the message to show (an error, or the confirmation).
struct MemoSaveResult {
    bool saved = false;
    std::string message;
};

// The editor's state for one open memo editor.
class MemoEditorForm {
  public:
    struct Options {
        SurveyorMemo memo;
        bool isNew = true;
        std::optional<std::string> statusText;
        bool startDirty = false;
        MemoTimerFactory timers;  // empty: UI-thread timers
    };
    // The text fields, in the order they are filled.
    static const std::vector<std::string>& fieldKeys();

    MemoEditorForm(MemoStore& store, Options options);
    // Cancels a pending autosave without running it.
    ~MemoEditorForm();
    MemoEditorForm(const MemoEditorForm&) = delete;
    MemoEditorForm& operator=(const MemoEditorForm&) = delete;

    // Spreads the memo into the fields and rows (a memo without items gets one "জমি পরিমাপ").
    void loadMemoIntoForm(SurveyorMemo memo);
    void setFieldText(const std::string& key, const QString& text);
    QString fieldText(const std::string& key) const;
    // The controller of a field (created when missing); kept for the life of the form.
    MemoTextController& field(const std::string& key);
    MemoTextController& paidSum() { return paidSum_; }

    // Applies the change (when given), marks the form changed, asks for a rebuild and restarts
    // the 700 ms autosave.
    void markMemoChanged(const std::function<void(SurveyorMemo&)>& change = {});
    // Cancels the pending autosave; when changed, writes the gathered memo as the draft.
    void saveMemoDraftNow();
    // Back navigation: a changed form writes its draft at once.
    void onLeave();
    // Copies the fields into the memo and returns it.
    const SurveyorMemo& memoFromForm();

    // Row operations; each answers the error message when refused (the memo is then unchanged).
    std::optional<std::string> addItem(std::optional<MemoItem> prefilled = std::nullopt);
    std::optional<std::string> addItemFromPreset(const MemoFeePreset& preset);
    std::optional<std::string> removeItem(std::size_t index);
    std::optional<std::string> addInstalment();
    void removeInstalment(std::size_t index);
    void setDesign(MemoDesign design);
    // The line total an item card shows while typing: quantity × rate read from the two fields
    // as they stand (an empty or unreadable quantity counts 1, a rate 0), without limits.
    double itemLineTotal(std::size_t index) const;

    // Gathers, validates, refuses a number in use, then stores the memo, clears the draft and
    // marks the form saved.
    MemoSaveResult save();
    // After a form reset: the new memo is loaded, unchanged.
    void loadAfterReset(SurveyorMemo memo);
    // The sample memo for the memo's header (or the header in force) under the edited memo's id,
    // loaded as a change.
    void loadSample();

    const SurveyorMemo& memo() const { return memo_; }
    const RichDocument& notes() const { return notes_; }
    void setNotes(RichDocument notes) { notes_ = std::move(notes); }
    bool isNew() const { return isNew_; }
    bool dirty() const { return dirty_; }
    const std::optional<std::string>& statusText() const { return statusText_; }
    bool autosavePending() const { return static_cast<bool>(timer_); }

    std::size_t itemRowCount() const { return itemNames_.size(); }
    std::size_t instalmentRowCount() const { return instalmentAmounts_.size(); }
    MemoTextController& itemName(std::size_t i) { return *itemNames_.at(i); }
    MemoTextController& itemDescription(std::size_t i) { return *itemDescriptions_.at(i); }
    MemoTextController& itemQuantity(std::size_t i) { return *itemQuantities_.at(i); }
    MemoTextController& itemRate(std::size_t i) { return *itemRates_.at(i); }
    MemoTextController& instalmentAmount(std::size_t i) { return *instalmentAmounts_.at(i); }
    MemoTextController& instalmentReference(std::size_t i) { return *instalmentReferences_.at(i); }

    // Called once per change burst step so the screen rebuilds.
    std::function<void()> onRebuild;

  private:
    using Rows = std::vector<std::unique_ptr<MemoTextController>>;
    void appendItemRows(const MemoItem& item);
    void appendInstalmentRows(const MemoPayment& payment);
    QString trimmedField(const std::string& key) const;

    MemoStore& store_;
    MemoTimerFactory timers_;
    SurveyorMemo memo_;
    RichDocument notes_;
    bool isNew_ = true;
    bool dirty_ = false;
    std::optional<std::string> statusText_;
    std::map<std::string, std::unique_ptr<MemoTextController>> fields_;
    MemoTextController paidSum_;
    Rows itemNames_, itemDescriptions_, itemQuantities_, itemRates_;
    Rows instalmentAmounts_, instalmentReferences_;
    std::unique_ptr<MemoAutosaveTimer> timer_;
};

}  // namespace quillmark
