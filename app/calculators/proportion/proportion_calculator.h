#pragma once
// The proportion split calculator ("অনুপাত ক্যালকুলেটর"): several holders have land in some
// proportion today; the user enters a new total and the present amounts, and each row shows its
// share of the new total in the same proportion, live as the user types. The inline calculator
// sits at the end for side sums. Nothing is stored: every value lives while the screen is open.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "calculators/common/sample_values.h"
#include "framework/screen.h"
#include "shell/panels/number_entry.h"
#include "shell/panels/pressable_card.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillmark {

class CalculationStepsCard;
class InlineCalculator;
class KitText;
class NoticeBox;
class NumberInputField;
class SummaryTile;
class ToolPage;
class ToolPageList;

// One row of present amounts.
struct ProportionRow {
    std::unique_ptr<TextController> amount = std::make_unique<TextController>();
    framework::ListenerHandle changes;
};

// The validation message, or none when the inputs can be split: a missing total first, then a
// sum of the present amounts that is not above 0.
std::optional<QString> proportionInputError(std::optional<double> total, double sum);

// A row's new share: amount ÷ sum × total when all three are usable (the sum above 0).
std::optional<double> proportionShare(std::optional<double> amount, std::optional<double> total,
                                      double sum);

// A number with at most `decimals` decimals, trailing zeros dropped, in Bengali digits.
QString bengaliTrimmedNumber(double value, int decimals);

// The box at the right of a row: light indigo with the share and a copy icon (a tap copies), or
// grey with "—".
class ShareBox : public PressableCard {
    Q_OBJECT
  public:
    explicit ShareBox(QWidget* parent = nullptr);
    void setShare(std::optional<double> share, Callback onCopy);
    bool hasShare() const { return share_.has_value(); }
    QString shownText() const;
    QColor fill() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<double> share_;
    KitText* text_;
    QLabel* copyIcon_;
};

// One row's view: its number, the amount field, the share box and the remove button, with a
// rule under it unless it is the last row.
class ProportionRowView : public KitWidget {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> onFocus;
        std::function<void()> onChange;
        std::function<void()> onRemove;
        std::function<void(double)> onCopy;
    };
    ProportionRowView(TextController* amount, Actions actions, QWidget* parent = nullptr);

    // Shows the row's place and results: the share appears when the amount is a number and the
    // screen is valid.
    void present(int index, std::optional<double> share, bool isLastRow, bool showingSamples);

    NumberInputField* input() const { return input_; }
    ShareBox* shareBox() const { return share_; }
    QString numberText() const;
    bool isLastRow() const { return last_; }
    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Actions actions_;
    KitText* number_;
    NumberInputField* input_;
    ShareBox* share_;
    bool last_ = false;
};

class ProportionCalculatorState : public framework::ScreenState {
  public:
    ProportionCalculatorState();
    ~ProportionCalculatorState() override;

    TextController& totalField() { return *total_; }
    TextController& expression() { return *expression_; }
    const std::vector<ProportionRow>& rows() const { return rows_; }
    const SampleValueGuard& sampleSet() const { return samples_; }

    // Derived values of the current texts.
    std::optional<double> total() const;
    double sum() const;
    std::optional<QString> message() const;
    bool valid() const { return !message().has_value(); }
    std::optional<double> shareOf(std::size_t row) const;

    // The actions of the screen.
    void addRow();
    void removeRow(std::size_t row);
    void clearSamples();
    void copyShare(double share);
    void showHelp();

    // The widgets, for the screen's owner and tests.
    ToolPage* page() const { return page_; }
    ToolPageList* list() const { return list_; }
    NoticeBox* notice() const { return notice_; }
    KitText* sumLabel() const { return sumLabel_; }
    const std::vector<ProportionRowView*>& rowViews() const { return rowViews_; }
    CalculationStepsCard* steps() const { return steps_; }
    SummaryTile* summary() const { return summary_; }
    InlineCalculator* calculator() const { return calculator_; }

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void createWidgets();
    ProportionRowView* createRowView(TextController* amount);
    void refreshSteps();

    std::unique_ptr<TextController> total_;
    std::vector<ProportionRow> rows_;
    std::unique_ptr<TextController> expression_;
    SampleValueGuard samples_;

    ToolPage* page_ = nullptr;
    ToolPageList* list_ = nullptr;
    NumberInputField* totalInput_ = nullptr;
    NoticeBox* notice_ = nullptr;
    KitText* sumLabel_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<ProportionRowView*> rowViews_;
    QVBoxLayout* stepsSlot_ = nullptr;
    CalculationStepsCard* steps_ = nullptr;
    SummaryTile* summary_ = nullptr;
    InlineCalculator* calculator_ = nullptr;
};

// The tool screen ("ratio-calculator"): no arguments.
class ProportionCalculatorScreen : public framework::Screen {
    Q_OBJECT
  public:
    explicit ProportionCalculatorScreen(QWidget* parent = nullptr);
    ProportionCalculatorState* calculatorState() const;
};

}  // namespace quillmark
