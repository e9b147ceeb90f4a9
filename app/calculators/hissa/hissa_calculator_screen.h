#pragma once
// The hissa calculator ("হিস্যা ক্যালকুলেটর"): one share, typed as a decimal, applied to the land
// of several khatians, each row's product and their total. The open calculation is written as a
// draft after every edit and read back when the screen opens; calculations can be saved under a
// name, reopened from the history sheet and deleted.

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "calculators/hissa/hissa_calculation.h"
#include "calculators/hissa/hissa_history_sheet.h"
#include "calculators/hissa/hissa_store.h"
#include "framework/future.h"
#include "framework/screen.h"
#include "shell/panels/number_entry.h"

class QVBoxLayout;

namespace quillmark {

class BadgedInputRow;
class HissaLandRow;
class NoticeBox;
class SummaryTile;
class ToolCard;
class ToolPageList;

namespace calc {
class CalculatorPage;
class ExplanationCard;
}  // namespace calc

inline constexpr const char* kHissaCalculatorSlug = "hissa-calculator";

struct HissaCalculatorOptions {
    // Where the draft and the history live; the app-wide app data folder when empty.
    FolderResolver appDataFolder;
    // The time of saving; the system clock when empty.
    std::function<QDateTime()> now;
};

class HissaCalculatorState : public framework::ScreenState {
  public:
    explicit HissaCalculatorState(HissaCalculatorOptions options = {});
    ~HissaCalculatorState() override;

    // The state's data.
    QString shareText() const;
    QStringList rowTexts() const;
    const std::vector<HissaCalculation>& history() const { return history_; }
    // Both files have been read (or found missing).
    bool loaded() const { return loaded_; }
    HissaTotals totals() const;

    // The actions of the screen.
    void addRow();
    // Removes the row of `controller`, or empties it when it is the only row.
    void removeRow(TextController* controller);
    void saveCalculation();
    void startNew();
    void showHistory();
    void openSaved(const HissaCalculation& entry);
    void deleteSaved(const HissaCalculation& entry);
    // Asks, then empties the history; answers whether it did.
    framework::Future<bool> clearHistory(QWidget* sheet);

    // The widgets, for the screen's owner.
    calc::CalculatorPage* page() const { return page_; }
    ToolPageList* list() const { return list_; }
    const std::vector<HissaLandRow*>& rowWidgets() const { return rowWidgets_; }
    HissaHistorySheet* historySheet() const { return sheet_; }

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void createWidgets();
    void loadSaved();
    void saveDraft();
    void saveHistory();
    void edited();
    // Replaces every row with one per text (one empty row when there is none).
    void replaceRows(const QStringList& texts);
    void appendRow(const QString& text);
    void releaseRow(std::size_t index);
    void scrollToEnd();
    void showHelp();
    QDateTime now() const;

    HissaCalculatorOptions options_;
    HissaStore store_;
    std::unique_ptr<TextController> share_;
    std::vector<std::unique_ptr<TextController>> rows_;
    std::vector<HissaCalculation> history_;
    bool loaded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    calc::CalculatorPage* page_ = nullptr;
    ToolPageList* list_ = nullptr;
    BadgedInputRow* shareRow_ = nullptr;
    NoticeBox* notice_ = nullptr;
    ToolCard* rowsCard_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<HissaLandRow*> rowWidgets_;
    calc::ExplanationCard* steps_ = nullptr;
    SummaryTile* summary_ = nullptr;
    QPointer<HissaHistorySheet> sheet_;
};

// The screen widget (key "hissa-calculator") with a fresh state; mounted when first shown.
class HissaCalculatorScreen : public framework::Screen {
    Q_OBJECT
  public:
    explicit HissaCalculatorScreen(QWidget* parent = nullptr, HissaCalculatorOptions options = {});
    HissaCalculatorState* calculator() const { return stateAs<HissaCalculatorState>(); }
};

}  // namespace quillmark
