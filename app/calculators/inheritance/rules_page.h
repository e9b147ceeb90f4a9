#pragma once
// The rules page of the inheritance calculator ("নিয়ম ও ব্যাখ্যা"): the law explained in three
// tabs, each a heading and its blocks; questions open and close with a tap. The page opens on the
// first tab with every question closed, and keeps nothing when it closes.

#include <QWidget>
#include <set>

#include "calculators/inheritance/rules_content.h"

class QVBoxLayout;

namespace quillmark {

class SegmentedChoice;
namespace calc {
class CalculatorPage;
}

class RulesPage : public QWidget {
    Q_OBJECT
  public:
    explicit RulesPage(InheritanceLaw law, QWidget* parent = nullptr);

    InheritanceLaw law() const { return law_; }
    // The tab shown, clamped to the topics.
    int selectedTab() const;
    // Positions of the opened questions among the blocks of the shown topic.
    const std::set<std::size_t>& openedQuestions() const { return opened_; }

    // Shows a tab and closes every question.
    void selectTab(int index);
    void toggleQuestion(std::size_t blockIndex);

    calc::CalculatorPage* page() const { return page_; }

  private:
    void fill();

    InheritanceLaw law_;
    int tab_ = 0;
    std::set<std::size_t> opened_;
    calc::CalculatorPage* page_ = nullptr;
    SegmentedChoice* tabs_ = nullptr;
    QVBoxLayout* body_ = nullptr;
};

}  // namespace quillmark
