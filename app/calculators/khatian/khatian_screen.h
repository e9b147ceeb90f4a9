#pragma once
// The khatian analysis screen ("খতিয়ান বিশ্লেষণ রিপোর্ট"): a four-step wizard (location, owners,
// dags, reporter) that works out each owner's land in each dag of one khatian and shows, copies
// and saves the analysis report in two formats. The work is kept as a draft that is written 220 ms
// after the last change (at once when the screen goes or the tool is left before then) and loaded
// again when the screen opens; the reporter's details are kept
// on their own, across drafts and resets; named projects live beside them.

#include <QDateTime>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "calculators/khatian/khatian_analysis.h"
#include "calculators/khatian/khatian_draft.h"
#include "calculators/khatian/khatian_file_store.h"
#include "framework/future.h"
#include "framework/screen.h"
#include "shell/panels/number_entry.h"
#include "storage/files/file_picking.h"

class QVBoxLayout;

namespace quillmark {
class UnsavedWorkGuard;
class ToolPageList;
class ToolPrimaryButton;
class SegmentedChoice;
class KitText;
class ResultCard;
namespace framework {
class AnimationController;
}
namespace calc {
class CalculatorPage;
}
}  // namespace quillmark

namespace quillmark::khatian {

class KhatianPickerField;
class KhatianProjectPanel;
class KhatianTextField;

inline constexpr const char* kKhatianAnalysisSlug = "khotian-bisleshon";
// The most owner cards that typing the analysed count creates at once.
inline constexpr std::int64_t kMaxOwnerCardsFromCount = 200;

// One owner being edited: the record and the text controllers of its typed fields.
struct OwnerInputRow {
    explicit OwnerInputRow(KhatianOwner record);
    ~OwnerInputRow();
    KhatianOwner owner;
    std::unique_ptr<TextController> name, father, address, shareDecimal, fracNum, fracDen;
};

// One dag being edited: the record, whether its land class is the user's own, and the text
// controllers of its typed fields.
struct DagInputRow {
    explicit DagInputRow(KhatianDag record);
    ~DagInputRow();
    KhatianDag dag;
    bool customClass = false;
    std::unique_ptr<TextController> dagNo, customClassText, dagTotal, amount;
};

struct KhatianScreenOptions {
    // Where the tool folder lives; the app-wide app data folder when empty.
    FolderResolver appDataFolder;
    // The clock of analyses and file names; the system clock when empty.
    std::function<QDateTime()> now;
    // The delay of the draft autosave.
    std::chrono::milliseconds autosaveDelay{220};
    // Stand-ins for the native file chooser and save location (tests); the storage services when
    // empty.
    std::function<framework::Future<std::optional<storage::PickedFile>>(std::vector<std::string>)> pickFile;
    std::function<framework::Future<std::string>(std::vector<std::uint8_t>, std::string, std::string)> saveFile;
};

class KhatianAnalysisScreenState : public framework::ScreenState {
  public:
    explicit KhatianAnalysisScreenState(KhatianScreenOptions options = {});
    ~KhatianAnalysisScreenState() override;

    // The state's values.
    int step() const { return step_; }
    const KhatianLocation& location() const { return location_; }
    const std::vector<std::unique_ptr<OwnerInputRow>>& ownerRows() const { return ownerRows_; }
    const std::vector<std::unique_ptr<DagInputRow>>& dagRows() const { return dagRows_; }
    std::int64_t nextOwnerId() const { return nextOwnerId_; }
    std::int64_t nextDagId() const { return nextDagId_; }
    const ReporterInfo& reporter() const { return reporter_; }
    const std::optional<KhatianAnalysisResult>& analysisResult() const { return analysisResult_; }
    int activeFormat() const { return activeFormat_; }
    KbPaper paper() const { return paper_; }
    bool applyingDraft() const { return applyingDraft_; }
    bool autosavePending() const;
    // The draft holds work that is not on disk: a change waiting for the autosave, a write under
    // way, or a last write that failed.
    bool draftUnwritten() const;
    // Writes the draft now when it holds unwritten work; completes when that write has ended.
    framework::Future<void> writeDraftNow();
    // The start-up files have been read (or found missing).
    bool loaded() const { return loaded_; }
    KhatianFileStore& store() { return store_; }
    TextController* locationController(const char* field) const;
    TextController* reporterController(const char* field) const;

    // Operations of the state.
    void setStep(int step);
    void addOwnerRow(std::optional<KhatianOwner> owner = std::nullopt);
    void addDagRow(std::optional<KhatianDag> dag = std::nullopt);
    void removeOwnerRow(const OwnerInputRow* row);
    void removeDagRow(const DagInputRow* row);
    void clearInputRows();
    KhatianDraft draftFromScreenState() const;
    void applyKhatianDraft(const KhatianDraft& draft, bool showToast = true);
    void scheduleDraftAutosave();
    // Redraw, then the draft autosave.
    void markKhatianEdited();
    void syncOwnerRowsToAnalyzeCount(const QString& text);
    void saveReporterFields();
    void setActiveFormat(int format);
    void setPaper(KbPaper paper);

    // The actions.
    void runKhatianAnalysis();
    void copyKhatianReport();
    // Draws the report of the shown result in the chosen format and paper, renders it and saves
    // or shares the PDF; does nothing without a result.
    void exportKhatianPdf(bool share);
    void closeKhatianReport();
    void loadSampleKhatian();
    void resetKhatianTool();
    void exportKhatianJson();
    void importKhatianJson();
    void openKhatianProjects();
    // Asks for a name and saves the work under it; answers whether it saved.
    framework::Future<bool> saveKhatianProject(QWidget* panel);
    void openToolMenu();
    void runMenuChoice(const QString& key);
    void showHelp();
    void openDistrictPicker();
    void openUpazilaPicker();
    void openKhatianTypePicker();
    void openLandClassPicker(const DagInputRow* row);

    // The page and its parts, for the screen's owner.
    calc::CalculatorPage* page() const { return page_; }
    ToolPageList* body() const { return list_; }
    ToolPrimaryButton* nextButton() const { return next_; }
    SegmentedChoice* stepBar() const { return stepBar_; }

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    struct OwnerParts;
    struct DagParts;

    void createPage();
    void loadKhatianStartupData();
    QString structureSignature() const;
    void rebuildBody();
    void refreshDynamic();
    QWidget* buildLocationStep();
    QWidget* buildOwnerStep();
    QWidget* buildDagStep();
    QWidget* buildReporterStep();
    QWidget* buildOwnerCard(std::size_t position, OwnerInputRow* row);
    QWidget* buildDagCard(std::size_t position, DagInputRow* row);
    QWidget* buildSampleCard();
    void appendOwnerRow(KhatianOwner owner);
    void writeAutosave();
    // The draft's content without its date, to tell whether a write would change the file.
    static std::string draftFingerprint(const KhatianDraft& draft);
    void scrollToReport();
    QDateTime now() const;
    OwnerInputRow* findOwner(const OwnerInputRow* row) const;

    KhatianScreenOptions options_;
    KhatianFileStore store_;
    int step_ = 0;
    KhatianLocation location_;
    std::unique_ptr<TextController> mouza_, jl_, khatianNo_, khatianTypeCustom_, totalOwners_, analyzeCount_;
    std::vector<std::unique_ptr<OwnerInputRow>> ownerRows_;
    std::vector<std::unique_ptr<DagInputRow>> dagRows_;
    // Rows removed since the last rebuild; released together with the cards that showed them.
    std::vector<std::unique_ptr<OwnerInputRow>> ownerGraveyard_;
    std::vector<std::unique_ptr<DagInputRow>> dagGraveyard_;
    std::int64_t nextOwnerId_ = 0;
    std::int64_t nextDagId_ = 0;
    ReporterInfo reporter_;
    std::unique_ptr<TextController> reporterName_, reporterTitle_, reporterMobile_;
    std::optional<KhatianAnalysisResult> analysisResult_;
    // The rows whose owners and dags the result holds, in the result's order; an entry is null
    // once its row is removed. The report shows the texts these rows hold now, with the figures
    // of the analysis.
    std::vector<const OwnerInputRow*> resultOwnerRows_;
    std::vector<const DagInputRow*> resultDagRows_;
    void refreshAnalysisTexts();
    int activeFormat_ = 1;
    KbPaper paper_ = KbPaper::a4;
    bool applyingDraft_ = false;
    TimerId autosaveTimer_ = 0;
    // The last draft write started, and whether the last one that ended failed.
    framework::Future<void> draftWrite_ = framework::readyFuture();
    bool draftWriteFailed_ = false;
    std::string writtenFingerprint_;
    QPointer<UnsavedWorkGuard> unsavedGuard_;
    bool loaded_ = false;
    // Set when the user changes the state, or the reporter's details, before the start-up load
    // has read the saved files: the load then keeps what the user did.
    bool workedBeforeLoad_ = false;
    bool reporterTypedBeforeLoad_ = false;
    int resultSerial_ = 0;
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);

    calc::CalculatorPage* page_ = nullptr;
    QWidget* bodyHolder_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    ToolPageList* list_ = nullptr;
    ToolPrimaryButton* next_ = nullptr;
    QWidget* bottomHolder_ = nullptr;
    ToolPrimaryButton* forwardButton_ = nullptr;
    ToolPrimaryButton* analyseButton_ = nullptr;
    SegmentedChoice* stepBar_ = nullptr;
    QString builtSignature_;
    std::vector<std::unique_ptr<OwnerParts>> ownerParts_;
    KitText* ownerStatus_ = nullptr;
    QWidget* ownerStatusBox_ = nullptr;
    ResultCard* dagTotal_ = nullptr;
    QPointer<KhatianProjectPanel> projectPanel_;
    std::unique_ptr<framework::AnimationController> scroll_;
    framework::ListenerHandle scrollTick_;
    int scrollFrom_ = 0;
    int scrollTo_ = 0;
};

// The screen widget (key "khotian-bisleshon") with a fresh state; mounted when first shown.
class KhatianAnalysisScreen : public framework::Screen {
    Q_OBJECT
  public:
    explicit KhatianAnalysisScreen(QWidget* parent = nullptr, KhatianScreenOptions options = {});
    KhatianAnalysisScreenState* khatian() const { return stateAs<KhatianAnalysisScreenState>(); }
};

}  // namespace quillmark::khatian
