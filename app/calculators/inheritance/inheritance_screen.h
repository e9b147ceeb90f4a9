#pragma once
// The inheritance calculator ("উত্তরাধিকার"), one screen per law: the heirs step with the heir
// picker and the details of dead heirs, the estate step with the amounts and the deceased's name,
// and the result step with one card per person, the copied result, and the later phases in which
// the shares of heirs who died after the deceased are divided again. Nothing is stored on disk.

#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calculators/common/sample_values.h"
#include "calculators/inheritance/estate_computation.h"
#include "calculators/inheritance/heir_catalogue.h"
#include "calculators/inheritance/inheritance_report.h"
#include "calculators/inheritance/later_phases.h"
#include "framework/future.h"
#include "framework/screen.h"
#include "shell/panels/number_entry.h"

class QVBoxLayout;

namespace quillmark {

class BadgedInputRow;
class ChoiceChipRow;
class NoticeBox;
class SegmentedChoice;
class StepperRow;
class ToolPageList;
class ToolPrimaryButton;
class ToolSecondaryButton;

namespace calc {
class CalculatorPage;
class ExplanationCard;
}  // namespace calc

inline constexpr const char* kInheritanceMuslimSlug = "inheritance-muslim";
inline constexpr const char* kInheritanceHinduSlug = "inheritance-hindu";

struct InheritanceScreenOptions {
    // Opens a web address in the external browser; the desktop's URL launcher when empty.
    std::function<void(const std::string& url)> openLink;
    // The service's certificate page; from the service's web host when empty.
    std::string certificateAddress;
    // Renders the pages and saves or shares the PDF; the calculators' report output when empty.
    std::function<framework::Future<bool>(QWidget* context, const std::string& fileName,
                                          std::function<std::vector<DrawingRecording>()> pages,
                                          bool share)>
        reportOutput;
};

class InheritanceScreenState : public framework::ScreenState {
  public:
    explicit InheritanceScreenState(InheritanceLaw law, InheritanceScreenOptions options = {});
    ~InheritanceScreenState() override;

    InheritanceLaw law() const { return law_; }
    int step() const { return step_; }
    const EstateInput& input() const { return input_; }
    // The computation made when the result step was last entered.
    const EstateComputation* computation() const { return computation_ ? &*computation_ : nullptr; }
    const LaterPhasesModel& laterPhases() const { return phases_; }
    LaterPhasesModel& laterPhases() { return phases_; }

    TextController* landText() const { return land_.get(); }
    TextController* goldText() const { return gold_.get(); }
    TextController* silverText() const { return silver_.get(); }
    TextController* moneyText() const { return money_.get(); }
    TextController* deceasedNameText() const { return name_.get(); }
    TextController* scheduleText() const { return schedule_.get(); }
    bool landShowsSample() const { return landSample_.armed(); }

    bool showSixLandDecimals() const { return sixDecimals_; }
    bool writeHeirNames() const { return writeNames_; }
    bool keepWarning() const { return keepWarning_; }
    ReportStepMode reportStepMode() const { return stepMode_; }
    const std::set<std::string>& expandedPersons() const { return expanded_; }
    // The heir's name field of a person id, made empty on first use.
    TextController* personNameText(const std::string& personId);
    // Person id → the name typed for that person, trimmed; only names that are not empty.
    std::map<std::string, std::string> enteredPersonNames() const;

    // The screen's actions.
    // The only way the step changes; entering the result step computes the estate afresh.
    void goToStep(int step);
    // Starts over: no heirs, no amounts, no name or schedule, back to the heirs step.
    void reset();
    void setCount(const std::string& key, std::int64_t n);
    void setTiming(const std::string& deadKey, std::size_t index, DeathTiming timing);
    void setLandUnit(LandUnit unit);
    void setShowSixLandDecimals(bool on);
    void setWriteHeirNames(bool on);
    void toggleExplanation(const std::string& personId);
    // Puts the result as text on the clipboard.
    void copyResultText();
    // The options sheet, then the PDF report saved (share off) or shared (share on).
    void runReportAction(bool share);
    // One later-phase person's own report, saved or shared.
    void saveRoundReport(const std::shared_ptr<EstateNode>& node, bool share);
    // The report options from the screen; the names column, when not given, is on while heirs'
    // names are written or any name is entered.
    InheritanceReportOptions buildInheritanceReportOptions(
        std::optional<bool> namesColumn = {}) const;
    QString deceasedNameHint() const;
    // Copies one amount of a person (ASCII digits) and names it in the toast.
    void copyAmount(const QString& amount, const QString& unit);
    void openCertificate();
    void openRules();
    void showHelp();
    // The later phases: start the next phase, or compute one person's later phase.
    void startLaterPhase();
    void computeLaterPhase(const std::shared_ptr<EstateNode>& node);

    // The widgets, for the screen's owner.
    calc::CalculatorPage* page() const { return page_; }
    SegmentedChoice* stepChooser() const { return stepChooser_; }
    ToolPageList* list() const { return list_; }

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void createWidgets();
    QWidget* createPicker();
    QWidget* createEstateInput();
    void rebuildLandRow();
    void refreshPicker();
    void fillDetails(const std::string& deadKey, QVBoxLayout* holder);
    void rebuildResult();
    QWidget* buildPersonCard(const EstatePersonRow& row, std::size_t serial,
                             const mpz_class& commonDenominator);
    QWidget* buildLaterPhases();
    QWidget* buildPhasePanel(const std::shared_ptr<EstateNode>& node);
    TextController* nodeNameText(const std::shared_ptr<EstateNode>& node);
    void openLink(const std::string& url);
    framework::Future<bool> outputReport(const std::string& fileName,
                                         std::function<std::vector<DrawingRecording>()> pages,
                                         bool share);

    InheritanceLaw law_;
    InheritanceScreenOptions options_;
    int step_ = 0;
    EstateInput input_;
    std::unique_ptr<TextController> land_, gold_, silver_, money_, name_, schedule_;
    SampleValueGuard landSample_;
    std::optional<EstateComputation> computation_;
    bool sixDecimals_ = false;
    bool writeNames_ = false;
    bool keepWarning_ = true;
    ReportStepMode stepMode_ = ReportStepMode::summary;
    std::map<std::string, std::unique_ptr<TextController>> personNames_;
    std::map<std::string, std::unique_ptr<TextController>> nodeNames_;
    std::set<std::string> expanded_;
    // The person whose explanation was just opened or closed: its arrow turns once.
    std::optional<std::string> justToggled_;
    // Open heir sections of the later-phase panels: "<node id>:<group key>", and
    // "<node id>:<first group key>:closed" for a first section the user closed.
    std::set<std::string> phaseSections_;
    LaterPhasesModel phases_;

    calc::CalculatorPage* page_ = nullptr;
    SegmentedChoice* stepChooser_ = nullptr;
    ToolPageList* list_ = nullptr;
    QWidget* picker_ = nullptr;
    NoticeBox* pickerHint_ = nullptr;
    NoticeBox* pickerTotal_ = nullptr;
    std::map<std::string, StepperRow*> heirRows_;
    std::map<std::string, QVBoxLayout*> detailHolders_;
    // The detail whose death timing just changed: its switched content fades in once.
    std::optional<std::pair<std::string, std::size_t>> fadingDetail_;
    ToolSecondaryButton* pickerReset_ = nullptr;
    QWidget* estate_ = nullptr;
    QVBoxLayout* landHolder_ = nullptr;
    BadgedInputRow* landRow_ = nullptr;
    ChoiceChipRow* unitChips_ = nullptr;
    QWidget* result_ = nullptr;
    QVBoxLayout* resultTop_ = nullptr;
    calc::ExplanationCard* steps_ = nullptr;
    QVBoxLayout* resultBottom_ = nullptr;
    // The report sheet while it is open: it edits the screen's name and schedule fields.
    QPointer<QWidget> reportSheet_;
    ToolPrimaryButton* nextButton_ = nullptr;
    ToolPrimaryButton* resultButton_ = nullptr;
};

// The screen widget (key "inheritance-muslim" or "inheritance-hindu") with a fresh state.
class InheritanceScreen : public framework::Screen {
    Q_OBJECT
  public:
    explicit InheritanceScreen(InheritanceLaw law, QWidget* parent = nullptr,
                               InheritanceScreenOptions options = {});
    InheritanceScreenState* calculator() const { return stateAs<InheritanceScreenState>(); }
};

}  // namespace quillmark
