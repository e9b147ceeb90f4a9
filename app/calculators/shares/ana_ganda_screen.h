#pragma once
// The ana-ganda converter ("আনা-গন্ডা কনভার্টার"), opened by the launcher under "ana-gonda". Three
// modes share one page: distributing a plot's land among co-sharers by their ana-ganda shares
// (mode 0), checking that a khatian's co-sharers make exactly 16 ana (mode 1), and converting a
// decimal share into ana-ganda (mode 2). Each mode keeps its own rows and fields when another is
// shown. Nothing is stored: reopening the tool starts from the starting values again.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "calculators/common/sample_values.h"
#include "calculators/shares/ana_ganda_elements.h"
#include "framework/future.h"
#include "framework/screen.h"
#include "shell/panels/number_entry.h"

class QComboBox;
class QStackedWidget;
class QVBoxLayout;

namespace quillmark {
class BadgedInputRow;
class ChoiceChipRow;
class KitText;
class SegmentedChoice;
class TextAreaField;
class ToolCard;
}  // namespace quillmark

namespace quillmark::calc {

class CalculatorPage;
class ExplanationCard;

class AnaGandaConverterPageState : public framework::ScreenState {
  public:
    enum Mode { distribution = 0, check = 1, fromDecimal = 2 };
    static const QStringList& unitLabels();
    static const QStringList& surveyKinds();

    int mode() const { return mode_; }
    TextController& totalLand() { return totalLand_; }
    int unitIndex() const { return unitIndex_; }
    QString unit() const { return unitLabels().at(unitIndex_); }
    const std::vector<std::unique_ptr<ShareOwnerRow>>& rows(int mode) const;
    const QString& surveyKind() const { return surveyKind_; }
    TextController& customSurvey() { return customSurvey_; }
    TextController& khatian() { return khatian_; }
    TextController& mouza() { return mouza_; }
    bool surveyInfoOpen() const { return surveyInfoOpen_; }
    bool legendOpen() const { return legendOpen_; }
    TextController& decimal() { return decimal_; }
    // Whether the total land field still shows its untouched sample value.
    bool sampleArmed() const { return !sampleGuard_ || sampleGuard_->armed(); }
    // The survey the khatian check is reported under: the custom name for "অন্যান্য".
    QString reportedSurvey() const;

    // Derived values of the modes.
    double totalLandValue() const;
    std::int64_t checkSumTil() const;
    std::int64_t distributionSumTil() const;

    void setMode(int mode);
    void setUnit(int index);
    void addRow(int mode);
    void removeRow(int mode, int index);
    void setShare(int mode, int index, const AnaGandaShare& share);
    void toggleLegend();
    void toggleSurveyInfo();
    void setSurveyKind(const QString& kind);
    // The first tap into the total land field empties its sample value (once).
    void totalLandTapped();
    void showHelp();
    // Puts the decimal mode's full text on the clipboard and confirms.
    void copyDecimalResult();
    // The header's print action: asks whether to save or share, then builds the current mode's
    // A4 report from the inputs as they are at that moment and saves or shares it as a PDF.
    // Answers whether a PDF was saved or shared (no when the choice was dismissed or the screen
    // went away meanwhile).
    framework::Future<bool> printReport();

    CalculatorPage* page() const { return page_; }

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    std::vector<std::unique_ptr<ShareOwnerRow>>& rowsOf(int mode);
    QWidget* buildDistribution();
    QWidget* buildCheck();
    QWidget* buildDecimal();
    void refreshCards(int mode);
    void refreshDistribution();
    void refreshCheck();
    void refreshDecimal();

    // The state, in the order of the screen's starting values.
    int mode_ = distribution;
    TextController totalLand_{QStringLiteral("১০০")};
    int unitIndex_ = 0;
    std::vector<std::unique_ptr<ShareOwnerRow>> distributionRows_;
    std::vector<std::unique_ptr<ShareOwnerRow>> checkRows_;
    QString surveyKind_;
    TextController customSurvey_;
    TextController khatian_;
    TextController mouza_;
    bool surveyInfoOpen_ = false;
    bool legendOpen_ = false;
    TextController decimal_{QStringLiteral("০.২৫")};
    std::optional<SampleValueGuard> sampleGuard_;
    // Rows taken out whose name controllers live until their cards are gone.
    std::vector<std::unique_ptr<ShareOwnerRow>> retired_;

    CalculatorPage* page_ = nullptr;
    SegmentedChoice* modeChoice_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    // Mode 0
    BadgedInputRow* totalRow_ = nullptr;
    ChoiceChipRow* unitChips_ = nullptr;
    AnaSymbolGuide* guide_ = nullptr;
    QVBoxLayout* distributionGridHost_ = nullptr;
    // Mode 1
    QVBoxLayout* checkNoticeHost_ = nullptr;
    QWidget* surveyBody_ = nullptr;
    QWidget* surveyChevron_ = nullptr;
    QComboBox* surveyChoice_ = nullptr;
    QWidget* customSurveyBlock_ = nullptr;
    ScaledText* sumFull_ = nullptr;
    ScaledText* sumSymbol_ = nullptr;
    ScaledText* sumFraction_ = nullptr;
    ExplanationCard* checkSteps_ = nullptr;
    // Mode 2
    ScaledText* decimalFull_ = nullptr;
    ScaledText* decimalSymbol_ = nullptr;
    QVBoxLayout* decimalGridHost_ = nullptr;
    ExplanationCard* decimalSteps_ = nullptr;
    // The co-sharer cards of modes 0 and 1.
    QVBoxLayout* cardHosts_[2] = {nullptr, nullptr};
    std::vector<CoSharerCard*> cards_[2];
    // A row was added or removed since the cards were made.
    bool cardsDirty_[2] = {true, true};
};

class AnaGandaConverterPage : public framework::Screen {
    Q_OBJECT
  public:
    explicit AnaGandaConverterPage(QWidget* parent = nullptr);
    AnaGandaConverterPageState* calculator() const { return stateAs<AnaGandaConverterPageState>(); }
};

}  // namespace quillmark::calc
