#pragma once
// The shared controls of the Print Desk panels, sheets and dialogs: push button, row of equal
// buttons, section card, note, pill, slider row, drop-down and check box row. None keeps a value
// of its own: each shows what it is given and reports a tap or a change to its action; the owner
// changes the value and builds the panel again.

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "shell/kits/elided_lines_label.h"

class QCheckBox;
class QComboBox;
class QSlider;
class QVBoxLayout;

namespace quillmark::printdesk {

// The app-wide text scale of the measuring preferences.
double printDeskTextScale();

// The close button of a Print Desk dialog or sheet shows the close icon, its tooltip "বন্ধ করুন".
void showPdCloseIcon(QPushButton* button);
// The button shows the glyph `icon` in `colour` instead of a text; the name is kept as the
// button's "iconName".
void showPdGlyph(QPushButton* button, const char* icon, const QColor& colour, int size = 20);
// The texts of every Print Desk control at a size in logical pixels, times the text scale.
QFont printDeskFont(double pixelSize, bool bold = false);

// A Print Desk text's look: the font, its ink and its line pitch (0: the font's own spacing).
struct PdTextStyle {
    QFont font;
    QColor colour;
    double lineHeight = 0;
};
// The Print Desk text style at a size: "SolaimanLipi" times the text scale, ink #0F1B2D and
// normal weight unless given.
PdTextStyle printDeskTextStyle(double pixelSize, std::optional<QColor> colour = std::nullopt,
                               int weight = 400, double lineHeight = 0);
// A step heading: the glyph `icon` before the bold title (16). The title is the label keyed
// `key`; the glyph is keyed `key` + "-icon" and carries its name as "iconName".
QWidget* pdStepHeading(const char* icon, const QString& title, const QString& key,
                       QWidget* parent = nullptr);

struct PdActionButtonSpec {
    QString label;
    std::function<void()> action;  // none: the button is shown faded and ignores taps
    QString icon;  // a glyph before the label (text or an icon-font name); empty: none
    bool primary = false;
    bool destructive = false;
    bool compact = false;
    std::optional<QColor> fill;
    QString tooltip;
    QString key;
};

// The colours a button is drawn in.
struct PdButtonLook {
    QColor fill;
    QColor text;
    std::optional<QColor> border;  // none: no border
};
PdButtonLook pdActionButtonLook(const PdActionButtonSpec& spec);

class PdActionButton : public QPushButton {
  public:
    explicit PdActionButton(PdActionButtonSpec spec, QWidget* parent = nullptr);
    const PdButtonLook& look() const { return look_; }
    bool hasAction() const { return static_cast<bool>(spec_.action); }
    // A label wider than the button wraps onto further lines, the button growing to hold them.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // Where the icon and the label are painted: side by side, or the icon on a line of its own
    // above the label when the pair would not fit the width.
    QRect shownIconRect() const;
    QRect shownLabelRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The label's box for a button `width` wide: one line when it fits, else wrapped at words.
    QRect labelBox(int width) const;
    // The width the label may take in a button `width` wide.
    int labelRoom(int width) const;
    int iconRoom() const;
    int widestWord() const;
    // The icon beside the longest word would not fit: it stands above the label.
    bool iconAbove(int width) const;

    PdActionButtonSpec spec_;
    PdButtonLook look_;
    int shownHeight_ = 0;
};

// Controls of equal width with a gap before every one but the first.
class PdButtonRow : public QWidget {
  public:
    PdButtonRow(const std::vector<QWidget*>& children, int gap = 6, QWidget* parent = nullptr);
};

struct PdSectionCardSpec {
    QString title;
    QString subtitle;
    QWidget* trailing = nullptr;
    std::optional<QColor> fill;  // white when none
    QString key;
};

// A rounded card: a heading line when there is a title or a trailing control, then the children.
class PdSectionCard : public QFrame {
  public:
    explicit PdSectionCard(PdSectionCardSpec spec, QWidget* parent = nullptr);
    void addChild(QWidget* child);
    bool hasHeading() const { return heading_ != nullptr; }

  private:
    QWidget* heading_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

class PdNoteText : public QLabel {
  public:
    PdNoteText(const QString& text, QColor colour = QColor(0x64, 0x74, 0x8B),
               QWidget* parent = nullptr);
};

class PdPill : public QLabel {
  public:
    explicit PdPill(const QString& text, QWidget* parent = nullptr);
};

// A text kept to at most `maxLines` lines of the width it is given (the kits' label).
using PdElidedLabel = kit::ElidedLinesLabel;

struct PdSliderRowSpec {
    QString label;
    QString valueText;
    QString note;
    double value = 0;
    double min = 0;
    double max = 1;
    std::optional<int> divisions;  // none: continuous
    std::function<void(double)> onChanged;
    std::function<void()> onMinus;
    std::function<void()> onPlus;
    std::function<void()> onReset;
    QString key;
};

class PdSliderRow : public QWidget {
  public:
    explicit PdSliderRow(PdSliderRowSpec spec, QWidget* parent = nullptr);
    // The value the slider shows: the row's value clamped to its range.
    double shownValue() const;
    QSlider* slider() const { return slider_; }
    // Moves the slider as the user would (reports through onChanged).
    void moveSliderTo(int position);

  private:
    double valueAt(int position) const;
    PdSliderRowSpec spec_;
    QSlider* slider_ = nullptr;
    int steps_ = 1000;
};

struct PdDropdownSpec {
    QString value;
    std::vector<std::pair<QString, QString>> items;  // value, label
    std::function<void(const QString&)> onChanged;
    QString label;
    bool enabled = true;
    QString key;
};

class PdDropdownField : public QWidget {
  public:
    explicit PdDropdownField(PdDropdownSpec spec, QWidget* parent = nullptr);
    QComboBox* box() const { return box_; }
    // The label the box shows: the chosen item's, else the grey hint, on one line cut with an
    // ellipsis to the room before the arrow.
    QString shownText() const;
    // Chooses the item at `index` as the user would.
    void choose(int index);

  private:
    PdDropdownSpec spec_;
    QComboBox* box_ = nullptr;
};

// A row that a left click anywhere on it (short of a control that takes the press) answers
// with `tapped`.
class PdTapRow : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // The row's keyed frame, at least 42 high, and its wrapping 13-point label; the caller adds
    // the label and its control to the row in its own order.
    QHBoxLayout* frameRow(const QString& key);
    QLabel* rowLabel(const QString& text);
    virtual void tapped() = 0;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class PdCheckboxRow : public PdTapRow {
  public:
    PdCheckboxRow(const QString& label, bool value, std::function<void(bool)> onChanged,
                  QString key = {}, QWidget* parent = nullptr);
    QCheckBox* box() const { return box_; }
    QLabel* label() const { return label_; }

  protected:
    void tapped() override;

  private:
    bool value_;
    std::function<void(bool)> onChanged_;
    QCheckBox* box_ = nullptr;
    QLabel* label_ = nullptr;
};

// A row with its title on the left and an on/off switch on the right; a tap on the switch or
// anywhere on the row hands the opposite of the shown value to the action.
class PdSwitchRow : public PdTapRow {
  public:
    PdSwitchRow(const QString& label, bool value, std::function<void(bool)> onChanged,
                QString key = {}, QWidget* parent = nullptr);
    QAbstractButton* toggle() const { return toggle_; }
    bool isOn() const { return value_; }
    QLabel* label() const { return label_; }

  protected:
    void tapped() override { flip(); }

  private:
    void flip();
    bool value_;
    std::function<void(bool)> onChanged_;
    QAbstractButton* toggle_ = nullptr;
    QLabel* label_ = nullptr;
};

}  // namespace quillmark::printdesk
