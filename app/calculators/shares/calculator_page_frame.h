#pragma once
// The page frame every calculator screen stands in, and two small elements of the land unit
// converter built the same way as the calculator rows.
//
//   CalculatorPageConfig config;
//   config.title = ...; config.subtitle = ...; config.onHelp = ...;
//   config.body = new ToolPageList({...}, hasBottomBar);
//   config.topStrip = modeChoice;                    // optional, between header and body
//   config.bottomBar = totalBar;                     // optional, floats over the body's bottom
//   config.actions = {{icon, "রিপোর্ট প্রিন্ট", onPrint, "my-print"}};
//   auto* page = new CalculatorPage(std::move(config), parent);
//
// The frame follows the app's measuring preferences and lays out its text with their text scale
// (normal 1.0, large 1.12, extra large 1.25), header included.

#include <QIcon>
#include <QString>
#include <functional>
#include <vector>

#include "framework/text_field.h"
#include "shell/panels/number_entry.h"
#include "shell/panels/pressable_card.h"
#include "shell/panels/tool_page.h"

namespace quillmark {
class KitText;
class ToolIconButton;
}  // namespace quillmark

namespace quillmark::calc {

// One header action: an icon button whose label is its tooltip.
struct CalculatorPageAction {
    QIcon icon;
    QString label;
    std::function<void()> onTap;
    // The button's control key (objectName); none when empty.
    QString key;
};

struct CalculatorPageConfig {
    QString title;
    QString subtitle;
    // The page content, usually a ToolPageList; an empty widget when null.
    QWidget* body = nullptr;
    // Pinned over the bottom edge of the body (give the body's list its bottom-bar padding).
    QWidget* bottomBar = nullptr;
    // Between the header and the body (the mode chips of a calculator, for example).
    QWidget* topStrip = nullptr;
    // The header's help button; none without it.
    std::function<void()> onHelp;
    std::vector<CalculatorPageAction> actions;
};

// The header (back, title, subtitle, the actions, help), the optional top strip, the body filling
// the rest and the optional bottom bar on a band that fades the body out beneath it (14 at the
// sides, 16 above, 12 below), on the page colour.
class CalculatorPage : public ToolPage {
    Q_OBJECT
  public:
    explicit CalculatorPage(CalculatorPageConfig config, QWidget* parent = nullptr);

    QWidget* topStrip() const { return topStrip_; }
    // The header buttons of the actions, in their order.
    const std::vector<ToolIconButton*>& actionButtons() const { return actionButtons_; }

  private:
    struct Parts {
        ToolPageConfig page;
        std::vector<ToolIconButton*> buttons;
    };
    static Parts makeParts(CalculatorPageConfig config);
    CalculatorPage(Parts parts, QWidget* parent);

    QWidget* topStrip_ = nullptr;
    std::vector<ToolIconButton*> actionButtons_;
};

// ---------------------------------------------------------------------------------------------
// Unit converter elements

// A land unit as a result tile shows it: the short label names the unit (and picks its colour),
// the long label is shown.
struct ResultTileUnit {
    QString shortLabel;
    QString longLabel;
};

// The colour of a unit's tile: শতক teal, কাঠা blue, বিঘা violet, একর orange, any other the accent.
QColor unitTileColour(const QString& shortLabel);

// A white card with a hairline border and 14-pixel corners: a 34 × 3 bar in the unit's colour,
// the long label (small, at most two lines), the value (large, bold, in the unit's colour,
// shrunk to fit) and a copy icon in the unit's colour at 80 %. A tap calls on-tap.
class UnitResultTile : public PressableCard {
    Q_OBJECT
  public:
    UnitResultTile(ResultTileUnit unit, const QString& valueText, Callback onTap,
                   QWidget* parent = nullptr);

    QString valueText() const;
    void setValueText(const QString& text);
    QColor unitColour() const { return colour_; }
    KitText* valueLabel() const { return value_; }
    KitText* nameLabel() const { return name_; }
    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ResultTileUnit unit_;
    QColor colour_;
    KitText* name_ = nullptr;
    KitText* value_ = nullptr;
    QWidget* copyIcon_ = nullptr;
};

// Lets through only Latin and Bengali digits, the point, comma, slash, blank, plus, hyphen, minus
// sign and the en and em dashes, so that decimals, fractions (১/২) and mixed fractions (২ ১/২)
// can be typed; every other character of an edit is dropped.
framework::InputFilter converterCharacterFilter();

// A one-line borderless field in a grey rounded box 50 high with bold 16-point text. Edits pass
// the converter's own formatter (when given) and then the character filter, and call on-change;
// Enter calls on-submit and moves to the next field.
class ConverterValueField : public KitWidget {
    Q_OBJECT
  public:
    ConverterValueField(TextController* controller, const QString& hint,
                        std::function<void(const QString&)> onChange,
                        std::function<void()> onSubmit, framework::InputFilter formatter = nullptr,
                        QWidget* parent = nullptr);
    ~ConverterValueField() override;

    framework::TextField* field() const { return field_; }
    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TextController* controller_;
    framework::TextField* field_;
    framework::ListenerHandle controllerSub_;
};

}  // namespace quillmark::calc
