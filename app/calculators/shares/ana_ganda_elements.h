#pragma once
// The elements the ana-ganda converter is built from: the unit tiles and their picker, the share
// input of five tiles, the co-sharer card, the 16-ana balance notice and the symbol guide. They
// hold no state of the calculation: the screen passes values in, receives changes through the
// callbacks and updates them.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "calculators/shares/ana_ganda_share.h"
#include "framework/future.h"
#include "framework/listenable.h"
#include "framework/modal_route.h"
#include "shell/panels/number_entry.h"
#include "shell/panels/tool_cards.h"

class QVBoxLayout;

namespace quillmark {
class KitText;
class TextAreaField;
class ToolIconButton;
namespace framework {
template <class T>
class ImplicitValue;
}
}  // namespace quillmark

namespace quillmark::calc {

// A text of the calculator pages that keeps its size, weight and colour through the page's text
// scale: it re-reads its font whenever the page's look changes.
class ScaledText : public KitWidget {
    Q_OBJECT
  public:
    ScaledText(const QString& text, double size, int weight, const QColor& colour,
               QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setColour(const QColor& colour);
    void setAlignment(Qt::Alignment alignment);
    KitText* label() const { return label_; }
    void refreshLook() override;

  private:
    KitText* label_;
    double size_;
    int weight_;
    QColor colour_;
};

// One co-sharer: the name (a text controller the row owns) and the share.
struct ShareOwnerRow {
    ShareOwnerRow(const QString& name, AnaGandaShare share)
        : name(std::make_unique<TextController>(name)), share(share) {}
    std::unique_ptr<TextController> name;
    AnaGandaShare share;
};

// The picker of one unit as sheet content: a white panel (at most 65 % of `windowHeight` high,
// its top corners rounded) with a grab handle, the title "কত " + unit name + "?" and a grid of four
// columns with a cell for every count from 0 to the unit's largest (symbol above count + unit
// name; the current count filled with the accent). Tapping a cell closes the sheet with its count.
framework::ContentBuilder anaUnitPickerSheet(AnaUnit unit, std::int64_t current, int windowHeight);

// The unit's name (small, grey) above a 52-pixel box with the symbol of the count in large type
// and the count in Bengali digits under it; a non-zero count is tinted in the accent with a
// border at 30 %. Tapping the box opens the picker; a picked count goes to on-pick.
class AnaUnitTile : public KitWidget {
    Q_OBJECT
  public:
    AnaUnitTile(AnaUnit unit, std::int64_t value, std::function<void(int)> onPick,
                QWidget* parent = nullptr);

    AnaUnit unit() const { return unit_; }
    std::int64_t value() const { return value_; }
    void setValue(std::int64_t value);
    PressableCard* box() const { return box_; }
    // The texts shown in the box.
    QString symbolShown() const;
    QString countShown() const;
    bool highlighted() const { return value_ != 0; }
    // Opens the picker (what a tap on the box does).
    void openPicker();
    void refreshLook() override;

  private:
    AnaUnit unit_;
    std::int64_t value_;
    std::function<void(int)> onPick_;
    KitText* name_ = nullptr;
    PressableCard* box_ = nullptr;
    KitText* symbol_ = nullptr;
    KitText* count_ = nullptr;
};

// Five unit tiles of equal width in the order ana, ganda, kora, kranti, til; a picked count calls
// on-change with the share with that unit replaced.
class AnaGandaShareInput : public KitWidget {
    Q_OBJECT
  public:
    AnaGandaShareInput(AnaGandaShare share, std::function<void(const AnaGandaShare&)> onChange,
                       QWidget* parent = nullptr);

    AnaGandaShare share() const { return share_; }
    void setShare(const AnaGandaShare& share);
    AnaUnitTile* tile(AnaUnit unit) const;

  private:
    AnaGandaShare share_;
    std::function<void(const AnaGandaShare&)> onChange_;
    std::vector<AnaUnitTile*> tiles_;
};

// "সূত্র: a/১৬ + g/৩২০ + k/১২৮০ + kr/৩৮৪০ + t/৭৬৮০০" of a share, Bengali digits.
QString shareFormulaText(const AnaGandaShare& share);
// The land a share takes of a total: til ÷ 76,800 × total.
double shareLand(const AnaGandaShare& share, double total);

// One co-sharer: a badge with the position, the name field and (with on-remove) a close button;
// the share input; a result panel of two columns (distribution: the land and the percentage,
// tinted green, with the formula line below; check: the symbol form and the decimal fraction,
// tinted grey).
class CoSharerCard : public ToolCard {
    Q_OBJECT
  public:
    struct Inputs {
        int index = 0;
        ShareOwnerRow* row = nullptr;
        QString unit;
        double land = 0.0;
        bool distribution = false;
        std::function<void(const AnaGandaShare&)> onShareChange;
        std::function<void()> onRemove;  // none: no close button
    };
    explicit CoSharerCard(Inputs inputs, QWidget* parent = nullptr);

    // Shows a new share, land and unit.
    void update(const AnaGandaShare& share, double land, const QString& unit);

    AnaGandaShareInput* shareInput() const { return input_; }
    TextAreaField* nameField() const { return name_; }
    ToolIconButton* removeButton() const { return remove_; }
    QString leftValue() const;
    QString rightValue() const;
    // The formula line (distribution only; empty otherwise).
    QString formula() const;
    void refreshLook() override;

  private:
    void fillResult();
    Inputs inputs_;
    AnaGandaShare share_;
    TextAreaField* name_ = nullptr;
    ToolIconButton* remove_ = nullptr;
    AnaGandaShareInput* input_ = nullptr;
    QWidget* resultPanel_ = nullptr;
    KitText* leftCaption_ = nullptr;
    KitText* leftValue_ = nullptr;
    KitText* rightCaption_ = nullptr;
    KitText* rightValue_ = nullptr;
    KitText* formula_ = nullptr;
    KitText* badge_ = nullptr;
};

// The text of the 16-ana balance notice for the total til of all co-sharers.
QString sixteenAnaNoticeText(std::int64_t totalTil);
// The notice: green with a check for exactly 16 ana, amber with a light bulb below, red with an
// error mark above ("sixteen-ana-notice").
NoticeBox* makeSixteenAnaNotice(std::int64_t totalTil, QWidget* parent = nullptr);

// The collapsible guide to the symbols: a header (book mark, "চিহ্ন পরিচিতি " and the smaller
// "(ক্লিক করুন)", a chevron that turns half a turn when expanded) that calls on-toggle, and a body
// that opens and closes over 320 ms: the ana symbols 0-16 (16 highlighted green), the kora
// symbols 0-3 and the kranti symbols 0-2, six tiles to a row, and the note.
class AnaSymbolGuide : public ToolCard {
    Q_OBJECT
  public:
    AnaSymbolGuide(bool expanded, std::function<void()> onToggle, QWidget* parent = nullptr);
    ~AnaSymbolGuide() override;

    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);
    PressableCard* header() const { return header_; }
    QWidget* body() const { return body_; }
    double bodyProgress() const;
    void refreshLook() override;

  private:
    void applyProgress();
    bool expanded_;
    PressableCard* header_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* chevron_ = nullptr;
    std::unique_ptr<framework::ImplicitValue<double>> progress_;
    std::unique_ptr<framework::ImplicitValue<double>> turn_;
    framework::ListenerHandle progressTick_, turnTick_;
};

}  // namespace quillmark::calc
