#pragma once
// The tofsil distribution calculator ("তফসিল বন্টন"): each owner's name and land amount, their
// total, and every owner's share of the whole as a whole number of 1000 parts or as a decimal of
// 1, with an A4 report saved or shared. Nothing is stored.

#include <QString>
#include <memory>
#include <vector>

#include "calculators/hissa/tofsil_distribution.h"
#include "framework/future.h"
#include "framework/screen.h"
#include "shell/panels/number_entry.h"

class QVBoxLayout;

namespace quillmark {

class KitText;
class SegmentedChoice;
class SummaryTile;
class TofsilOwnerCard;
class ToolPageList;

namespace calc {
class CalculatorPage;
class ExplanationCard;
}  // namespace calc

inline constexpr const char* kTofsilDivisionSlug = "tofasil-division";

// One owner of the screen: the name and the land amount as typed. The row owns both
// controllers.
struct TofsilOwnerFields {
    std::unique_ptr<TextController> name = std::make_unique<TextController>();
    std::unique_ptr<TextController> amount = std::make_unique<TextController>();
};

class TofsilDivisionState : public framework::ScreenState {
  public:
    TofsilDivisionState();
    ~TofsilDivisionState() override;

    bool base1000() const { return base1000_; }
    std::size_t ownerCount() const { return owners_.size(); }
    std::vector<TofsilOwnerInput> ownerInputs() const;
    TofsilResult result() const;

    void setBase1000(bool base1000);
    void addOwner();
    // Removes the owner of `amount`'s row; the last owner stays, with an error toast.
    void removeOwner(TextController* amount);
    // Saves (or shares) the report; with no land to divide only the error toast. Answers whether
    // a PDF was saved or shared.
    framework::Future<bool> exportReport(bool share);

    calc::CalculatorPage* page() const { return page_; }
    ToolPageList* list() const { return list_; }
    const std::vector<TofsilOwnerCard*>& ownerCards() const { return cards_; }

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void createWidgets();
    void appendOwner();
    void releaseOwner(std::size_t index);
    void scrollToEnd();
    void showHelp();

    bool base1000_ = true;
    std::vector<std::unique_ptr<TofsilOwnerFields>> owners_;

    calc::CalculatorPage* page_ = nullptr;
    ToolPageList* list_ = nullptr;
    SegmentedChoice* choice_ = nullptr;
    KitText* formNote_ = nullptr;
    KitText* baseValue_ = nullptr;
    KitText* totalLabel_ = nullptr;
    QVBoxLayout* ownersLayout_ = nullptr;
    std::vector<TofsilOwnerCard*> cards_;
    calc::ExplanationCard* steps_ = nullptr;
    SummaryTile* summary_ = nullptr;
};

// The screen widget (key "tofasil-division") with a fresh state: three empty owners, shares of
// 1000.
class TofsilDivisionScreen : public framework::Screen {
    Q_OBJECT
  public:
    explicit TofsilDivisionScreen(QWidget* parent = nullptr);
    TofsilDivisionState* calculator() const { return stateAs<TofsilDivisionState>(); }
};

}  // namespace quillmark
