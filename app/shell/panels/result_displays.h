#pragma once
// Results and summaries of the calculator pages: the result card with its counting number and
// copy button, the dark summary tile of the bottom bar, the two-column grid of values and the
// collapsible card of calculation steps.

#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/listenable.h"
#include "shell/panels/tool_cards.h"

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace quillmark {

namespace framework {
template <class T>
class ImplicitValue;
}
class CopyButton;
class KitText;
class NumberCounter;

// A counting number followed by its unit on the same baseline; the number is shrunk to fit the
// width (never enlarged). Its text is the grouped number with the given decimals, in shown
// digits ("—" when not finite).
class NumberLine : public KitWidget {
    Q_OBJECT
  public:
    struct Look {
        double numberSize;
        QColor numberColour;
        double unitSize;
        int unitWeight;
        QColor unitColour;
        double gap;
    };
    NumberLine(double value, int decimals, const QString& unit, Look look,
               QWidget* parent = nullptr);
    ~NumberLine() override;

    void setValue(double value);
    void setDecimals(int decimals);
    void setUnit(const QString& unit);
    // The number text shown now, and the one it counts towards.
    QString numberText() const;
    QString targetText() const;
    QString unit() const { return unit_; }
    NumberCounter& counter() const { return *counter_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString textOf(double value) const;
    int decimals_;
    QString unit_;
    Look look_;
    std::unique_ptr<NumberCounter> counter_;
    framework::ListenerHandle tick_;
};

// A card with the label (12, grey), the value as a counting number (38, bold, ink) with its unit
// (15, semibold, slate) on one baseline, the note (13, slate) when given, and a copy button with
// the copy text to the right.
class ResultCard : public ToolCard {
    Q_OBJECT
  public:
    ResultCard(const QString& label, double value, const QString& unit, int decimals,
               const QString& note, const QString& copyText, QWidget* parent = nullptr);

    void setValue(double value, const QString& copyText);
    // Replaces the note under the number; an empty note hides it.
    void setNote(const QString& note);
    NumberLine* numberLine() const { return number_; }
    CopyButton* copyButton() const { return copy_; }
    void refreshLook() override;

  private:
    KitText* label_ = nullptr;
    NumberLine* number_ = nullptr;
    KitText* note_ = nullptr;
    CopyButton* copy_ = nullptr;
};

// A dark tile (ink, at least 60 high) for the floating bottom bar: the title (11, white at 70 %)
// and the value with its unit, or, without a value, the prompt (15, semibold, #FCA5A5).
class SummaryTile : public KitWidget {
    Q_OBJECT
  public:
    SummaryTile(const QString& title, double value, const QString& unit, int decimals,
                bool hasValue, const QString& prompt, QWidget* parent = nullptr);

    void setValue(double value, bool hasValue);
    bool hasValue() const { return hasValue_; }
    NumberLine* numberLine() const { return number_; }
    KitText* prompt() const { return prompt_; }
    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool hasValue_;
    KitText* title_ = nullptr;
    NumberLine* number_ = nullptr;
    KitText* prompt_ = nullptr;
};

struct GridItem {
    QString label;
    QString value;
};

// The items as cards in rows of two, each (width − 8) / 2 wide, 8 pixels apart; each card shows
// the label (12, grey) above the value text (19, bold, ink, shrunk to fit).
class TwoColumnGrid : public KitWidget {
    Q_OBJECT
  public:
    explicit TwoColumnGrid(std::vector<GridItem> items, QWidget* parent = nullptr);
    // The card of an item ("grid-item-<index>").
    ToolCard* card(int index) const;
    void refreshLook() override;

  private:
    std::vector<ToolCard*> cards_;
    std::vector<std::pair<KitText*, KitText*>> texts_;
};

class StepsBody;

// A card whose header (the title and an arrow that turns half a turn when expanded) toggles the
// steps below it. Until the first tap it is expanded exactly when the measuring preferences ask
// to show steps (and follows them); the first tap fixes the opposite of what is shown. The steps
// fade in and out over 320 ms (ease-out cubic), the card's height following: each a numbered
// badge and the step text; the footnote follows.
class CalculationStepsCard : public ToolCard {
    Q_OBJECT
  public:
    CalculationStepsCard(QStringList steps, const QString& title, const QString& footnote,
                         QWidget* parent = nullptr);
    ~CalculationStepsCard() override;

    bool isExpanded() const;
    // Replaces the steps shown; the card stays open or closed as it is.
    void setSteps(const QStringList& steps);
    const QStringList& steps() const { return steps_; }
    // Replaces the footnote under the steps; an empty footnote hides it.
    void setFootnote(const QString& footnote);
    QString footnote() const;
    // The explicit choice, unset until the first tap.
    std::optional<bool> expandedChoice() const { return expanded_; }
    void toggle();
    PressableCard* header() const { return header_; }
    QWidget* body() const;
    // How far the body is shown now (0 to 1) and the arrow's turn (0 to 0.5).
    double bodyProgress() const;
    double arrowTurn() const;
    // The opacity the body is painted with now (1 at rest).
    double bodyOpacity() const;

    void refreshLook() override;

  private:
    void retarget();
    void applyProgress();
    void buildStepRows();
    std::optional<bool> expanded_;
    QStringList steps_;
    QVBoxLayout* stepsColumn_ = nullptr;
    PressableCard* header_ = nullptr;
    KitText* title_ = nullptr;
    QLabel* arrow_ = nullptr;
    StepsBody* body_ = nullptr;
    std::vector<KitText*> stepTexts_;
    KitText* footnote_ = nullptr;
    double progress_ = 0.0;
    QVariantAnimation* fade_ = nullptr;
    std::unique_ptr<framework::ImplicitValue<double>> turn_;
    framework::ListenerHandle turnTick_;
    std::uint64_t prefsListener_ = 0;
};

}  // namespace quillmark
