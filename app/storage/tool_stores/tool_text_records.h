#pragma once
// Small records of the measuring, sheet, Print Desk and Tetrawise tools with their text forms
// (for logs and for the messages users see), and the two failures of the Rescaler whose text is
// the message shown for their problem.

#include <QPointF>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/enums/sheet_tool_enums.h"

namespace quillmark {

// --- Primer Measure ---

// How the sides of a plot are annotated: kind "label", "dimension" or "none", and where.
struct PlotSideAnnotation {
    std::string kind = "label";
    std::string placement = "outside";
    bool operator==(const PlotSideAnnotation&) const = default;
};
// "PlotSideAnnotation(kind, placement)".
std::string plotSideAnnotationText(const PlotSideAnnotation& annotation);

// How large side annotations are drawn: the text and the line factors.
struct PlotAnnotationScale {
    double text = 1;
    double line = 1;
    bool operator==(const PlotAnnotationScale&) const = default;
};
// "PlotAnnotationScale(text ×1.2, line ×1.0)".
std::string plotAnnotationScaleText(const PlotAnnotationScale& scale);

// --- easy measuring workspace ---

// "(x, y)": an image point as the text forms below show it.
std::string imagePointText(QPointF point);

// The length label of one plot side: from corner `side` to corner `nextCorner`.
struct EasySideLabel {
    int plot = 0;
    int side = 0;
    int nextCorner = 0;
    std::string text;
    QPointF position;
    double scale = 1;
    bool outside = false;
    bool operator==(const EasySideLabel&) const = default;
};
// "EasySideLabel(plot:side→next \"text\" at (x, y), scale s)" with ", outside" before the
// closing parenthesis when the label sits outside.
std::string easySideLabelText(const EasySideLabel& label);

// The length label the user holds: kind "plot", "line" or "dimension", the item, its side (-1
// for a dimension), the label's position and the label layout's own flag.
struct EasySideLabelHit {
    std::string kind;
    int itemIndex = 0;
    int sideIndex = -1;
    QPointF position;
    bool callout = false;
    bool operator==(const EasySideLabelHit&) const = default;
};
// "EasySideLabelHit(kind, item, side, (x, y), callout: flag)".
std::string easySideLabelHitText(const EasySideLabelHit& hit);

// --- Rescaler and control-point fitting ---

// Sending maps from the Rescaler to Primer Measure failed; what() is the problem's message.
class RescTransferError : public std::exception {
  public:
    explicit RescTransferError(RescTransferProblem problem);
    RescTransferProblem problem() const { return problem_; }
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    RescTransferProblem problem_;
    std::string message_;
};

// A fit of control points failed; what() is the error's message.
class FitError : public std::exception {
  public:
    explicit FitError(RescAlignError error);
    RescAlignError error() const { return error_; }
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    RescAlignError error_;
    std::string message_;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct RescAffine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const RescAffine&) const = default;
};
// "RescAffine(a, b, c, d, tx, ty)".
std::string rescAffineText(const RescAffine& affine);

// --- Print Desk ---

// A horizontal band of the page: its top and its height, in page units.
struct PdZone {
    double y = 0;
    double h = 0;
    bool operator==(const PdZone&) const = default;
};
// "PdZone(y: y, h: h)".
std::string pdZoneText(const PdZone& zone);

// One page element: a map from text keys to JSON values that travels as it is.
struct PdStoredElement {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
};
// "PdElement(id type zone x,y w×h)": the texts empty when missing or not texts, the four numbers
// with 2 decimals and 0 when missing or not numbers.
std::string pdElementText(const PdStoredElement& element);

// What reading a produced PDF back found.
struct PdPdfCheck {
    bool pdf = false;
    int pages = 0;
    bool font = false;
    bool solaiman = false;
    int images = 0;
    int text = 0;
    int paths = 0;
    int fullPageImages = 0;

    // A PDF with a usable font that is not just pictures of whole pages without text.
    bool vector() const;
    bool operator==(const PdPdfCheck&) const = default;
};
// Every field by name in order, then the derived vector flag.
std::string pdPdfCheckText(const PdPdfCheck& check);

// --- Tetrawise ---

// A point in feet.
struct TwPt {
    double x = 0;
    double y = 0;
    bool operator==(const TwPt&) const = default;
};
// "TwPt(x, y)".
std::string twPtText(const TwPt& point);

}  // namespace quillmark
