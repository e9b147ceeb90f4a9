#pragma once
// The recorder behind the vector SVG export. The page painter draws onto an SvgCanvas, which
// hands every call to this recorder; the recorder keeps a drawing state in the manner of a 2-D
// canvas context (colours, line settings, font, alignment, alpha, transform, clip) with a stack of
// saved states, and turns every drawing call into one finished element text in its body list.
// Clip paths go to its defs list. Each element carries the transform and alpha in force when it
// is written: the body is flat, never nested in transform groups.

#include <optional>
#include <string>
#include <vector>

namespace quillmark::drawing_export {

// A 2-D affine transform (a, b, c, d, e, f) as a canvas context keeps it: x' = a x + c y + e,
// y' = b x + d y + f.
struct SvgMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    bool operator==(const SvgMatrix&) const = default;
    // `other` applied first, then this one.
    SvgMatrix multiplied(const SvgMatrix& other) const;
};

// One saved drawing state.
struct SvgRecorderState {
    std::string fillStyle;
    std::string strokeStyle;
    double lineWidth = 1.0;
    std::string lineCap;
    std::string lineJoin;
    double globalAlpha = 1.0;
    std::string font;
    std::string textAlign;
    std::string textBaseline;
    SvgMatrix matrix;
    std::string clipId;

    bool operator==(const SvgRecorderState&) const = default;
};

// A source rectangle of an image (the view box of its nested viewport).
struct SvgSourceRect {
    double x = 0, y = 0, width = 0, height = 0;
};

class SvgCanvasRecorder {
  public:
    // Page size; 0 and NaN become 1.
    SvgCanvasRecorder(double width, double height);

    // Drawing state --------------------------------------------------------------------------
    // Pushes the present state; restore pops the last one back (nothing when none is saved).
    void save();
    void restore();
    SvgRecorderState currentState() const;

    // Multiplies the given matrix into the current one (the given one applies first); the
    // values are used unchanged.
    void transform(double a, double b, double c, double d, double e, double f);
    // NaN arguments count as 0 here; infinite values are used as they are.
    void scale(double sx, double sy);
    void rotate(double radians);
    void translate(double dx, double dy);

    // Path ---------------------------------------------------------------------------------------
    void beginPath();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void rect(double x, double y, double width, double height);
    // A rectangle with four equal corners drawn as quadratic curves; the radius is taken as its
    // magnitude and kept within half of either side.
    void roundRect(double x, double y, double width, double height, double radius);
    // An arc of the circle from the start angle to the end angle (radians), always clockwise on
    // the page; a full turn is written as two half arcs. Joined to the path by a line when the
    // path already holds segments.
    void arc(double cx, double cy, double radius, double startAngle, double endAngle);
    // Makes the current path the clip (replacing, never intersecting, the clip in force); an
    // empty path leaves the clip as it is.
    void clip();

    // Elements -----------------------------------------------------------------------------------
    // `transform="matrix(A B C D E F)" opacity="O"` of the present state.
    std::string styleAttributes() const;
    // Appends the element, inside `<g clip-path="url(#ID)">…</g>` while a clip is in force.
    void addElement(const std::string& element);
    // The current path filled with the fill style, or stroked with the stroke settings; nothing
    // for an empty path.
    void fill();
    void stroke();
    // One text element at (x, y) in the present font, alignment and baseline: filled with the
    // fill style, or outlined with the stroke style and line width.
    void fillText(const std::string& text, double x, double y);
    void strokeText(const std::string& text, double x, double y);
    // An image element over (x, y, width, height); with a source rectangle a nested viewport
    // whose view box is that rectangle. Nothing for an empty reference.
    void drawImage(const std::string& reference, int pixelWidth, int pixelHeight, double x,
                   double y, double width, double height,
                   std::optional<SvgSourceRect> source = std::nullopt);

    // The recorder's own fields, in order -------------------------------------------------------
    double width;
    double height;
    std::vector<std::string> body;
    std::vector<std::string> defs;
    std::vector<std::string> path;
    std::vector<SvgRecorderState> stateStack;
    std::string clipId;
    int clipCounter = 0;
    SvgMatrix matrix;
    std::string fillStyle = "#000";
    std::string strokeStyle = "#000";
    double lineWidth = 1.0;
    std::string lineCap = "butt";
    std::string lineJoin = "miter";
    double globalAlpha = 1.0;
    std::string font = "10px sans-serif";
    std::string textAlign = "start";
    std::string textBaseline = "alphabetic";

  private:
    void addTextElement(const std::string& text, double x, double y, const std::string& paint);
};

// A recorder with the start values for a page of this size.
inline SvgCanvasRecorder createSvgCanvasRecorder(double width, double height) {
    return SvgCanvasRecorder(width, height);
}

}  // namespace quillmark::drawing_export
