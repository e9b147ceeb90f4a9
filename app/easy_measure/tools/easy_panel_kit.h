#pragma once
// The dark panel blocks of the easy measuring workspace that the shared compact dialog kit does
// not already hold. The card, its header, the four button styles, the text field and the field
// caption are the compact dialog kit's (CompactDialog, CompactDialogHeader, CompactDialogButton,
// CompactTextField, CompactFieldCaption); this adds the framed section, the drop-down, the check
// row, the badge, the stepped slider and the colour swatch button. Every block is stateless: it
// shows exactly the fields it was built with and reports through its handler.

#include <QColor>
#include <QComboBox>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "framework/future.h"

class QCheckBox;
class QSlider;

namespace quillmark::easy {

// "#RGB", "#RRGGBB" or "#AARRGGBB" (hex digits of either case) as an opaque or translucent
// colour; none for any other text.
std::optional<QColor> parseColorText(const QString& text);
// The colour of a text as the canvas reads it (an opaque colour from "#RGB", "#RRGGBB", or the
// same without "#"), or red (#DC2626) when the text is not a colour.
QColor colorOrRed(const QString& text);
// "#" and six lower-case hexadecimal digits (alpha dropped).
QString hexColorText(const QColor& color);

struct PanelSectionOptions {
    QString title;                   // none when empty
    QWidget* customTitle = nullptr;  // used instead of the title text
    std::vector<QWidget*> body;
    QColor fill = QColor(255, 255, 255, 8);
    QColor border = QColor(255, 255, 255, 20);
};

// A framed box (corner radius 10, padding 10, 8 below it): the title (12, bold, #93C5FD) or the
// custom title, 6 of space, then the body stretched to the box's width.
class PanelSection : public QWidget {
  public:
    explicit PanelSection(PanelSectionOptions options, QWidget* parent = nullptr);
    // With the default colours.
    PanelSection(const QString& title, std::vector<QWidget*> body, QWidget* parent = nullptr);
    PanelSection(QWidget* customTitle, std::vector<QWidget*> body, QWidget* parent = nullptr);
    QWidget* titleWidget() const { return title_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PanelSectionOptions options_;
    QWidget* title_ = nullptr;
};

struct PanelDropdownOptions {
    std::optional<QString> current;
    std::vector<std::pair<QString, QString>> entries;  // value, label
    std::function<void(const QString&)> onChange;      // none: disabled
    bool whiteMenu = false;
    bool enabled = true;
    double textSize = 14;
    QString key;
};

// A drop-down that shows the current value only when an entry has exactly that value (else no
// selection) and reports the value of the chosen entry while enabled.
class PanelDropdown : public QComboBox {
  public:
    explicit PanelDropdown(PanelDropdownOptions options, QWidget* parent = nullptr);
    // The value of the shown entry, or none.
    std::optional<QString> shownValue() const;
    // Chooses the entry at `index` as a user would.
    void choose(int index);
    void showPopup() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PanelDropdownOptions options_;
};

struct PanelCheckRowOptions {
    QString label;
    bool value = false;
    bool boldLabel = false;
    bool divider = false;
    // The line under the row; faint white on the dark panels unless given.
    QColor dividerColor = QColor(255, 255, 255, 13);
    std::function<void(bool)> onChange;
    QColor checkColor = QColor(0x3B, 0x82, 0xF6);
    double textSize = 13;
    QString key;
};

// A row at least 44 high: the label, then a 32 × 32 check box. A tap on the row reports the
// negated value, a tap on the box its new value.
class PanelCheckRow : public QWidget {
  public:
    explicit PanelCheckRow(PanelCheckRowOptions options, QWidget* parent = nullptr);
    QCheckBox* box() const { return box_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    PanelCheckRowOptions options_;
    QCheckBox* box_ = nullptr;
};

struct PanelBadgeOptions {
    QString text;
    QColor fill = QColor(255, 255, 255, 20);
    QColor textColor = QColor(0xCB, 0xD5, 0xE1);
    std::optional<QColor> border;
    int cornerRadius = 8;
    double textSize = 11;
    QString key;
};

// A small bold pill: 6 of space left and right, 1 above and below.
QWidget* panelBadge(const PanelBadgeOptions& options, QWidget* parent = nullptr);

// The value a stepped slider reports for a raw position `v`: the nearest step from the
// minimum, written with four decimals and read back (floating-point noise removed).
double steppedSliderValue(double v, double minimum, double step);
// round((maximum − minimum) ÷ step), at least 1.
int stepSliderDivisions(double minimum, double maximum, double step);

struct PanelStepSliderOptions {
    double value = 0;
    double minimum = 0;
    double maximum = 1;
    double step = 0.1;
    std::function<void(double)> onChange;
    QString key;
};

// A slider from the minimum to the maximum in steps; shows the value clamped into the range.
class PanelStepSlider : public QWidget {
  public:
    explicit PanelStepSlider(PanelStepSliderOptions options, QWidget* parent = nullptr);
    QSlider* slider() const { return slider_; }
    int divisions() const;
    // The value the slider shows.
    double shownValue() const;
    // Moves the slider to the raw value `v` as a drag would.
    void dragTo(double v);

  private:
    PanelStepSliderOptions options_;
    QSlider* slider_ = nullptr;
};

// Asks for a colour text: (title, prefilled text) → the text, or none when cancelled.
using ColorTextPrompt =
    std::function<framework::Future<std::optional<QString>>(const QString&, const QString&)>;

// The workspace's colour picker (its palette, preview and entry) under the title, starting
// from the text.
ColorTextPrompt colorTextPromptAt(QWidget* context);

struct ColorSwatchButtonOptions {
    QString colorText;
    QString promptTitle;
    std::function<void(const QString&)> onChange;
    int swatchWidth = 28;
    int swatchHeight = 28;
    // How the colour text is asked for (the colour picker unless given).
    ColorTextPrompt prompt;
    QString key;
};

// A rounded swatch (radius 6, 2-pixel border of white at 20 %) filled with the colour of the
// text (red when unreadable), centred in a tap area of at least 44 × 40. A tap asks for a colour
// text and passes whatever comes back to the handler, unchanged.
class ColorSwatchButton : public QWidget {
  public:
    explicit ColorSwatchButton(ColorSwatchButtonOptions options, QWidget* parent = nullptr);
    QColor swatchColor() const { return colorOrRed(options_.colorText); }
    QRect swatchRect() const;
    QSize sizeHint() const override;
    // What a tap does; the answer completes once the dialog has closed and the handler, when it
    // was called, has returned.
    framework::Future<void> pickColor();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    ColorSwatchButtonOptions options_;
};

}  // namespace quillmark::easy
