#pragma once
// The sheet of saved hissa calculations ("সেভ করা হিসাব"): a drag handle, the title and either
// "কোনো সেভ করা হিসাব নেই" or one card per saved calculation in history order (its name, the
// line of share, row count and date, and a red delete icon), followed by the red
// "সব হিস্ট্রি মুছুন" while the history is not empty. The sheet reads the history through its
// source each time it is refreshed.

#include <QWidget>
#include <functional>
#include <vector>

#include "calculators/hissa/hissa_calculation.h"

class QVBoxLayout;

namespace quillmark {

struct HissaHistoryActions {
    std::function<const std::vector<HissaCalculation>&()> history;
    std::function<void(const HissaCalculation&)> open;
    std::function<void(const HissaCalculation&)> remove;
    // Given the sheet: asks and clears.
    std::function<void(QWidget* sheet)> clearAll;
};

class HissaHistorySheet : public QWidget {
    Q_OBJECT
  public:
    explicit HissaHistorySheet(HissaHistoryActions actions, QWidget* parent = nullptr);

    // Lists the history as it is now.
    void refresh();
    int entryCount() const { return entries_; }
    // The tallest the sheet grows; beyond it the list scrolls.
    void setMaximumSheetHeight(int height);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    HissaHistoryActions actions_;
    QVBoxLayout* list_ = nullptr;
    QWidget* title_ = nullptr;
    int entries_ = 0;
    int maxHeight_ = 0;
};

}  // namespace quillmark
