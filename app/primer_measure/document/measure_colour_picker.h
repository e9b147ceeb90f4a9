#pragma once
// Choosing one opaque colour of a measuring drawing's style: the colour picker dialog (a preview,
// red, green and blue sliders and a "#RRGGBB" code field), the call that opens it as a modal
// dialog, and the colour row of the style sheets (swatch, presets and the own-colour button).
//
// Keys: the picker's controls are "colour-picker-preview", "colour-picker-red", "-green",
// "-blue", "colour-picker-code", "colour-picker-error", "colour-picker-cancel" and
// "colour-picker-apply". A colour row keyed K has "K-swatch", "K-value", "K-preset-<n>" (n from
// 0) and "K-own".

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "framework/future.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace quillmark::primer {

// A colour text read as the drawing reads its colours (red #DC2626 when it does not read).
QColor readColourText(const QString& text);
// "#rrggbb" in lower case.
QString colourCode(const QColor& colour);
// The sRGB relative luminance (0 black to 1 white).
double relativeLuminance(const QColor& colour);

// The preview box: the colour with "নির্বাচিত রং #RRGGBB" centred in black on light colours
// (luminance above 0.45) and white otherwise.
class ColourPreview : public QWidget {
    Q_OBJECT
  public:
    explicit ColourPreview(QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }
    QString text() const;
    QColor textColour() const;
    QSize sizeHint() const override { return {330, 68}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor colour_;
};

// The picker's content. Closing it through its buttons closes the modal route that holds it:
// "প্রয়োগ" with the lower-case code of the current colour, "বাতিল" with nothing.
class ColorPickerDialog : public QWidget {
    Q_OBJECT
  public:
    ColorPickerDialog(const QString& initialColour, const QString& title,
                      QWidget* parent = nullptr);

    QColor currentColour() const { return colour_; }
    QString codeText() const;
    // Empty while the typed code is good.
    QString errorText() const { return error_; }
    bool canApply() const { return error_.isEmpty(); }

  private:
    void moveChannel(int shift, int value);
    void codeEdited(const QString& text);
    void showState();

    QColor colour_;
    QString error_;
    ColourPreview* preview_ = nullptr;
    QSlider* sliders_[3] = {nullptr, nullptr, nullptr};
    QLineEdit* code_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QPushButton* apply_ = nullptr;
};

// Opens the picker as a modal dialog over `context`; completes with the chosen "#rrggbb", or none
// when the dialog was closed without one.
framework::Future<std::optional<QString>> showColorPicker(QWidget* context,
                                                          const QString& initialColour,
                                                          const QString& title);

// A named preset colour: the name shown in its tooltip and the "#rrggbb" it writes.
using ColourPreset = std::pair<QString, QString>;
using ColourPresets = std::vector<ColourPreset>;

// A colour row: the label, a swatch of the current colour with the value in capitals, a wrapping
// row of preset swatches (the current one outlined and ticked) and the "নিজের রং" button, which
// opens the picker. A chosen preset or picked colour goes to `onChange`; the row itself keeps
// showing `value` until its owner gives it another.
class ColorChip : public QWidget {
    Q_OBJECT
  public:
    ColorChip(const QString& key, const QString& label, const QString& value, ColourPresets presets,
              std::function<void(const QString&)> onChange, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const { return value_; }

  private:
    void refresh();

    QString label_;
    QString value_;
    ColourPresets presets_;
    std::function<void(const QString&)> onChange_;
    QWidget* swatch_ = nullptr;
    QLabel* valueLabel_ = nullptr;
    std::vector<QPushButton*> presetButtons_;
};

}  // namespace quillmark::primer
