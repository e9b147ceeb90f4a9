#pragma once
// The colour row of the Print Desk panels and the picker dialog it opens. Colours travel as
// "#rrggbb" texts; the picker takes and gives such texts, never colour values.

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "framework/future.h"

class QLineEdit;

namespace quillmark::printdesk {

// The 20 colours the picker offers, in lower case.
const std::array<const char*, 20>& pdColourPalette();

// The trimmed text in lower case when it is "#" and six hexadecimal digits; else none.
std::optional<QString> pdColourFromHexText(const QString& text);

// The picker's content: palette swatches, the hex field, "বাতিল" and "প্রয়োগ করুন". It answers
// through `close` (a colour text, or none).
class PdColourPicker : public QWidget {
  public:
    using Close = std::function<void(std::optional<QString>)>;
    PdColourPicker(const QString& current, Close close, QWidget* parent = nullptr);

    // The index of the framed swatch (exact text match, case included); -1 when none.
    int framedSwatch() const { return framed_; }
    QLineEdit* hexField() const { return hex_; }

  private:
    Close close_;
    QLineEdit* hex_ = nullptr;
    int framed_ = -1;
};

// Opens the picker as a modal dialog over `context`; yields the chosen text or none.
framework::Future<std::optional<QString>> pickPrintDeskColour(QWidget* context,
                                                              const QString& current);

// A swatch of the colour and the label in a bordered box; a tap opens the picker and hands a
// chosen colour to `onChanged`.
class PdColourRow : public QPushButton {
  public:
    PdColourRow(const QString& label, const QString& colour,
                std::function<void(const QString&)> onChanged, QString key = {},
                QWidget* parent = nullptr);
    // The swatch's colour: the text read leniently, black when unreadable.
    QColor swatchColour() const { return swatch_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString label_;
    QString colour_;
    QColor swatch_;
    std::function<void(const QString&)> onChanged_;
};

}  // namespace quillmark::printdesk
