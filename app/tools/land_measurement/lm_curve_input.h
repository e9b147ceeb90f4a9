#pragma once
// The panel under the field of a bent side in the input step: the choice between a parabolic
// and a circular-segment bulge (which picks the area formula of the curved part) and a
// collapsible help box with the formula and the way to measure the bulge's height. Also the
// two-line option chip that the method block uses for its choices.

#include <QColor>
#include <QPushButton>
#include <functional>
#include <string>

class QLabel;

namespace quillmark::landmeasure {

class LandMeasureState;

inline constexpr const char* kCurveHelpRule =
    "দুই প্রান্তের সোজা দূরত্ব হলো জ্যা/ভিত্তি c। এর ঠিক মাঝখান থেকে ৯০° লম্বভাবে বাঁকা সীমানা পর্যন্ত h "
    "মাপুন। বাঁক প্লটের বাইরে হলে অংশটি যোগ এবং ভিতরে ঢুকলে বাদ হবে।";

// The text of a side's open help box for the curve kind.
std::string curveHelpText(bool isArc);

// A choice chip at least 44 high: a bold centred label with an optional smaller second line.
// Selected it is filled with its colour and white texts; otherwise a faint tint of the colour
// with a border and texts in the colour.
class LandOptionChip : public QPushButton {
    Q_OBJECT
  public:
    // `glyph` names an icon-font glyph shown before the label, in the label's colour.
    LandOptionChip(const QString& label, const QString& secondLine, const QColor& colour,
                   bool selected, std::function<void()> onTap, QWidget* parent = nullptr,
                   const char* glyph = nullptr);
    // The leading icon, or null.
    QLabel* iconLabel() const { return icon_; }
    bool selected() const { return selected_; }
    QString label() const;
    QString secondLine() const;

  private:
    bool selected_;
    QLabel* label_ = nullptr;
    QLabel* second_ = nullptr;
    QLabel* icon_ = nullptr;
};

// The curved-side panel of one side (only for sides whose drawn bulge is not 0).
QWidget* buildCurvedSidePanel(LandMeasureState& state, int side);

}  // namespace quillmark::landmeasure
