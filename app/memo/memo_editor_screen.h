#pragma once
// The memo editor: one job memo (invoice or receipt) filled in section by section — customer and
// dates, work items and payments with live totals, the land schedule, the rich notes and short
// terms, the header identity and the page design — with the save, the preview and the outputs.
// The form's state and rules live in MemoEditorForm; this screen shows them and runs the actions
// behind its buttons. Leaving by back navigation with unsaved changes writes the draft at once.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/screen.h"
#include "framework/subscription.h"
#include "memo/memo_editor_logic.h"
#include "memo/memo_records.h"
#include "memo/memo_store.h"

class QLabel;
class QVBoxLayout;
class QCheckBox;

namespace quillmark {

class RichTermsEditor;
class ToolPage;
class ToolPageList;
class MemoEditorState;

// What the editor is opened with besides the memo.
struct MemoEditorParams {
    // Never saved: decides the title, the draft's link and the save message.
    bool isNew = true;
    // Shown as the subtitle until another status is set.
    std::optional<std::string> statusText;
    // Starts with unsaved changes (a restored draft).
    bool startDirty = false;
};

// A yes/no question of the editor.
struct MemoConfirmQuestion {
    std::string confirmLabel;
    std::string title;
    std::string cancelLabel = "থাক";
    std::optional<std::string> message;
    bool destructive = false;
};

// What the editor reaches outside itself; empty members take the app's own.
struct MemoEditorEnvironment {
    // The memo store (the application's one store when null).
    MemoStore* store = nullptr;
    // Autosave timers (UI-thread timers when empty).
    MemoTimerFactory timers;
    // Asks a yes/no question; answers true only for the confirm button.
    std::function<framework::Future<bool>(QWidget* context, const MemoConfirmQuestion&)> confirm;
    // Opens the print / PDF / PNG chooser for a valid memo with its header profile.
    std::function<framework::Future<void>(QWidget* context, const SurveyorMemo& memo,
                                          const SurveyorProfile& profile)>
        openOutputChooser;
    // Saves the sample PDF of a memo (one copy, labelled "নমুনা কপি", sample file name).
    std::function<framework::Future<void>(QWidget* context, const SurveyorMemo& memo,
                                          const SurveyorProfile& profile)>
        saveSamplePdf;
};

class MemoEditorState : public framework::ScreenState {
  public:
    MemoEditorState(SurveyorMemo memo, MemoEditorParams params, MemoEditorEnvironment environment);
    ~MemoEditorState() override;

    MemoEditorForm& form() { return *form_; }
    MemoStore& store() { return *store_; }
    ToolPage* page() const { return page_; }
    // The shown title and subtitle.
    QString titleText() const;
    QString subtitleText();
    // The subtitle the page header shows now.
    const QString& shownSubtitle() const { return shownSubtitle_; }
    // The notes document the terms editor edits (replaced whenever another memo is loaded).
    RichDocument& notes() { return *notes_; }
    RichTermsEditor* termsEditor() const { return terms_; }

    // ---- actions behind the buttons ----
    framework::Future<void> resetMemoForm();
    framework::Future<void> fillMemoSample();
    framework::Future<void> previewMemo();
    framework::Future<void> downloadSampleMemoPdf();
    framework::Future<void> pickMemoHeader();
    framework::Future<void> addItemFromPreset();
    framework::Future<void> editMemoPresets();
    bool saveMemo();
    framework::Future<void> outputMemo();
    // Adds the preset as a new item (its name and fee); refused at 12 items with a toast.
    void addPresetItem(const MemoFeePreset& preset);

    // ---- handlers of the controls ----
    void chooseDesign(int index);
    void chooseAccent(const MemoColour& accent);
    void setScheduleEnabled(bool on);
    void notesChanged();
    void addPayment();
    void addEmptyItem();
    void removeItem(std::size_t index);
    void removeInstalment(std::size_t index);
    void setWorkStatus(int index);
    void setPaymentMethod(int index);
    void setInstalmentMethod(std::size_t instalment, int index);
    void setInstalmentDate(std::size_t instalment, const QDate& date);
    void setMemoDate(const QDate& date);
    void setScheduledDate(const std::optional<QDate>& date);
    void setFollowUpDate(const std::optional<QDate>& date);
    void setHeaderProfile(const SurveyorProfile& profile);
    // A typed edit of any text or amount field.
    void fieldEdited();

    // Back navigation: writes the draft at once when there are unsaved changes.
    void leaving();

    void toast(const std::string& text, bool error = false);

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    friend class MemoEditorPage;
    // Another memo was loaded into the form.
    void afterLoad();
    // Takes the item and payment cards away before the form releases their controllers.
    void dropRowCards();
    framework::Future<bool> confirm(const MemoConfirmQuestion& question);
    SurveyorProfile memoProfile() const;

    MemoEditorEnvironment env_;
    MemoStore* store_ = nullptr;
    std::unique_ptr<MemoEditorForm> form_;
    std::unique_ptr<RichDocument> notes_;
    ToolPage* page_ = nullptr;
    ToolPageList* list_ = nullptr;
    RichTermsEditor* terms_ = nullptr;
    struct Parts;
    std::unique_ptr<Parts> parts_;
    framework::Subscription popGuard_;
    QString shownSubtitle_;
};

class MemoEditorPage : public framework::Screen {
    Q_OBJECT
  public:
    // Without a memo: a new memo with a fresh number and the header profile in force.
    explicit MemoEditorPage(std::optional<SurveyorMemo> memo = std::nullopt,
                            MemoEditorParams params = {}, MemoEditorEnvironment environment = {},
                            QWidget* parent = nullptr);
    MemoEditorState* editor() const { return stateAs<MemoEditorState>(); }

  protected:
    void showEvent(QShowEvent* event) override;
};

// The twelve accent swatches of the design block, in order.
const std::vector<MemoColour>& memoAccentSwatches();

}  // namespace quillmark
