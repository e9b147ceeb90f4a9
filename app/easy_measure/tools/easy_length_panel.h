#pragma once
// The length change panel of the easy measuring workspace: gives a plot side or a line segment
// an exact length by moving one chosen end along the segment while the other end stays. The
// length is typed in feet and inches or in one of five other units. Moving a plot corner takes
// along every plot corner and dimension point that lies on it.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"

class QVBoxLayout;
class QAbstractButton;

namespace quillmark::easy {

class EasyCanvasWidget;

struct LengthUnit {
    const char* key;
    const char* label;
    // Feet per unit (not used by "feet-inch", which reads feet and inches).
    double feet;
};

// The six input units in the order of the drop-down.
const std::vector<LengthUnit>& lengthInputUnits();

// The field texts for a length L (feet, clamped at 0) in a unit: "feet-inch" gives the whole
// feet and the inches rounded to 2 decimals; the others the value rounded to 4 decimals.
struct LengthFields {
    QString feet;
    QString inches;
    QString value;
};
LengthFields fillLengthFields(const std::string& unit, double lengthFt);
// The typed length in feet: max(0, feet) + max(0, inches) ÷ 12, or max(0, value) × feet per unit;
// unreadable fields count 0.
double enteredLengthFeet(const std::string& unit, const LengthFields& fields);

// Moves every plot corner and every dimension point within 0.01 map pixels of `from` to `to`.
void moveCoincidentVertices(EasyWorkspaceModel& model, EasyPoint from, EasyPoint to);

// Gives the segment start–end the length (feet) by moving the end (or the start): true when the
// drawing changed (one history entry). False, with nothing changed, when an end does not resolve,
// the length is not a finite number above 0, or the ends are less than 0.001 map pixels apart.
bool applySegmentLength(EasyWorkspaceModel& model, const DragTarget& start, const DragTarget& end,
                        bool moveEnd, double lengthFt);

// The panel fills the window: two blue arrow handles sit on the segment's ends over the canvas
// (when both ends are on screen), and the card with the unit and the fields sits at the bottom
// centre. Without handles the card offers two end buttons instead. A tap beside the card and the
// handles closes the panel without a change.
class EasyLengthPanel : public QWidget {
  public:
    EasyLengthPanel(std::shared_ptr<EasyWorkspaceModel> model, DragTarget start, DragTarget end,
                    QString title, double currentLengthFt, EasyCanvasWidget* canvas = nullptr,
                    QWidget* parent = nullptr);

    const std::string& unit() const { return unit_; }
    const LengthFields& fields() const { return fields_; }
    // A unit change fills the fields again from the current length.
    void setUnit(const std::string& unit);
    void setFields(const LengthFields& fields) { fields_ = fields; }
    // A handle or one of the end buttons: true when applied (the panel then closes).
    bool apply(bool moveEnd);
    // Whether the arrow handles are shown (both ends resolve and lie on screen).
    bool handlesShown() const { return handlesShown_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void rebuild();
    void placeContent();

    std::shared_ptr<EasyWorkspaceModel> model_;
    DragTarget start_;
    DragTarget end_;
    QString title_;
    double currentLengthFt_;
    std::string unit_ = "feet-inch";
    LengthFields fields_;
    QPointer<QWidget> canvas_;
    QWidget* card_ = nullptr;
    QWidget* endButtons_ = nullptr;
    QAbstractButton* startHandle_ = nullptr;
    QAbstractButton* endHandle_ = nullptr;
    bool handlesShown_ = false;
};

// Opens the panel over the window (a 22 % dark barrier that a tap closes) for a segment of the
// drawing with the length of its ends; the handles follow the canvas found under `context`.
framework::Future<std::any> openLengthPanel(QWidget* context,
                                            std::shared_ptr<EasyWorkspaceModel> model,
                                            DragTarget start, DragTarget end, QString title);

}  // namespace quillmark::easy
