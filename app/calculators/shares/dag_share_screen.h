#pragma once
// The dag share calculator ("দাগের অংশ"), opened by the launcher under "dag-portion": the user's
// land inside a dag divided by the dag's total land, with four decimals ready to copy into a deed
// or mutation form. Both amounts start with sample values whose result shows from the first
// frame; the first tap into either field empties both. Nothing is stored.

#include <QString>
#include <optional>

#include "calculators/common/sample_values.h"
#include "calculators/shares/dag_share.h"
#include "framework/screen.h"
#include "shell/panels/number_entry.h"

class QVBoxLayout;

namespace quillmark {
class BadgedInputRow;
class ResultCard;
}  // namespace quillmark

namespace quillmark::calc {

class CalculatorPage;
class ExplanationCard;

class DagSharePageState : public framework::ScreenState {
  public:
    // Which field was tapped last.
    enum class Active { none, total, applied };

    TextController& total() { return total_; }
    TextController& yours() { return yours_; }
    Active active() const { return active_; }
    bool sampleArmed() const { return !sampleGuard_ || sampleGuard_->armed(); }
    DagShareOutcome outcome() const { return computeDagShare(total_.value(), yours_.value()); }

    // A tap into a field: it becomes the active one, and the first tap empties both samples.
    void fieldTapped(Active field);
    void showHelp();

    CalculatorPage* page() const { return page_; }
    BadgedInputRow* totalRow() const { return totalRow_; }
    BadgedInputRow* yoursRow() const { return yoursRow_; }
    ResultCard* resultCard() const { return result_; }
    ExplanationCard* steps() const { return steps_; }

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    TextController total_{QStringLiteral("৫০")};
    TextController yours_{QStringLiteral("১২.৫")};
    Active active_ = Active::none;
    std::optional<SampleValueGuard> sampleGuard_;

    CalculatorPage* page_ = nullptr;
    BadgedInputRow* totalRow_ = nullptr;
    BadgedInputRow* yoursRow_ = nullptr;
    QVBoxLayout* noticeHost_ = nullptr;
    ResultCard* result_ = nullptr;
    ExplanationCard* steps_ = nullptr;
};

class DagSharePage : public framework::Screen {
    Q_OBJECT
  public:
    explicit DagSharePage(QWidget* parent = nullptr);
    DagSharePageState* calculator() const { return stateAs<DagSharePageState>(); }
};

}  // namespace quillmark::calc
