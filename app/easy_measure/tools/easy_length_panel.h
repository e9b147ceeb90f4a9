#pragma once
// The length change panel of the easy measuring workspace: gives a plot side or a line segment
// an exact length by moving one chosen end along the segment while the other end stays. The
// length is typed in feet and inches or in one of five other units. Moving a plot corner takes
// along every plot corner and dimension point that lies on it.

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

namespace quillmark::easy {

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

class EasyLengthPanel : public QWidget {
  public:
    EasyLengthPanel(std::shared_ptr<EasyWorkspaceModel> model, DragTarget start, DragTarget end,
                    QString title, double currentLengthFt, QWidget* parent = nullptr);

    const std::string& unit() const { return unit_; }
    const LengthFields& fields() const { return fields_; }
    // A unit change fills the fields again from the current length.
    void setUnit(const std::string& unit);
    void setFields(const LengthFields& fields) { fields_ = fields; }
    // A handle or one of the end buttons: true when applied (the panel then closes).
    bool apply(bool moveEnd);

  private:
    void rebuild();

    std::shared_ptr<EasyWorkspaceModel> model_;
    DragTarget start_;
    DragTarget end_;
    QString title_;
    double currentLengthFt_;
    std::string unit_ = "feet-inch";
    LengthFields fields_;
    QVBoxLayout* column_ = nullptr;
    QWidget* card_ = nullptr;
};

// Opens the panel as a modal dialog for a segment of the drawing with the length of its ends.
framework::Future<std::any> openLengthPanel(QWidget* context,
                                            std::shared_ptr<EasyWorkspaceModel> model,
                                            DragTarget start, DragTarget end, QString title);

}  // namespace quillmark::easy
