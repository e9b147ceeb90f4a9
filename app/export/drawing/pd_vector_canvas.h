#pragma once
// The display list into which a Print Desk page is recorded. Nothing is drawn while recording:
// the editor canvas, previews, the vector PDF, the JPEG export and printing all replay the same
// list, so a page looks the same in every output. Ops are small values appended in order;
// groups (opacity, transform and clip scopes) are closed by restores, and a finished list is
// always balanced.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "export/drawing/drawing_recording.h"
#include "export/drawing/vector_path.h"

namespace quillmark::drawing_export {

using quillmark::ArgbColour;
using quillmark::StrokeCap;
using quillmark::StrokeJoin;
using quillmark::VectorPath;

// Where a text line sits on its x: at its start, middle or end.
enum class PdTextAlign { left, centre, right };

struct PdVecPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PdVecPoint&) const = default;
};

// Left, top, width, height.
struct PdVecRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool operator==(const PdVecRect&) const = default;
};

// The path builders of the display list, appending verb-coded segments to a VectorPath.
namespace vpath {
void moveTo(VectorPath& path, double x, double y);
void lineTo(VectorPath& path, double x, double y);
void quadTo(VectorPath& path, double x1, double y1, double x2, double y2);
void cubicTo(VectorPath& path, double x1, double y1, double x2, double y2, double x3, double y3);
void close(VectorPath& path);
// The four corners from the top-left clockwise, closed.
void addRect(VectorPath& path, const PdVecRect& rect);
// Corners rounded by `radius`, limited to half the shorter side; a radius of 0 or less gives the
// plain rectangle.
void addRoundedRect(VectorPath& path, const PdVecRect& rect, double radius);
// Nothing for an empty list; move to the first point, line to the others, close when asked.
void addPolyline(VectorPath& path, const std::vector<PdVecPoint>& points, bool close = false);
void addLine(VectorPath& path, const PdVecPoint& p1, const PdVecPoint& p2);
// From the rightmost point, four cubic quarter arcs clockwise on the page, closed.
void addOval(VectorPath& path, const PdVecPoint& centre, double rx, double ry);
inline void addCircle(VectorPath& path, const PdVecPoint& centre, double r) {
    addOval(path, centre, r, r);
}
VectorPath rectPath(const PdVecRect& rect);
}  // namespace vpath

// Opens a group: saves transform and clip; everything up to the matching restore is drawn with
// this opacity multiplied into the enclosing groups' opacity.
struct OpacityOp {
    double opacity = 1;
    bool operator==(const OpacityOp&) const = default;
};
// Closes the innermost open group.
struct RestoreOp {
    bool operator==(const RestoreOp&) const = default;
};
// x' = a x + c y + e, y' = b x + d y + f, multiplied into the current transform.
struct TransformOp {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    bool operator==(const TransformOp&) const = default;
};
struct ClipOp {
    VectorPath path;
    bool evenOdd = false;
};
struct PathOp {
    VectorPath path;
    std::optional<ArgbColour> fill;
    std::optional<ArgbColour> stroke;
    double strokeWidth = 1;
    StrokeCap cap = StrokeCap::butt;
    StrokeJoin join = StrokeJoin::miter;
    std::optional<std::vector<double>> dash;
    bool evenOdd = false;
};
// One line of text in the SolaimanLipi family, y on the baseline.
struct TextOp {
    std::string text;
    double x = 0;
    double y = 0;
    double size = 0;
    ArgbColour colour = 0xFF000000u;
    bool bold = false;
    bool italic = false;
    PdTextAlign align = PdTextAlign::left;
    std::optional<ArgbColour> halo;
    double haloWidth = 0;
};
// The whole image stretched into the rectangle; the key (as a rule a data URL) is resolved by
// whoever replays the list.
struct ImageOp {
    std::string key;
    PdVecRect rect;
};

using VectorOp = std::variant<OpacityOp, RestoreOp, TransformOp, ClipOp, PathOp, TextOp, ImageOp>;
using VectorOpList = std::vector<VectorOp>;

class VectorCanvas {
  public:
    // Groups opened by pushOpacity and not yet closed.
    int depth() const { return depth_; }
    const VectorOpList& ops() const { return ops_; }

    // Opens a group (a plain save at the default opacity).
    void pushOpacity(double opacity = 1.0);
    // Closes the innermost group; nothing when none is open.
    void popGroup();
    // Closes every group still open and hands over the op list; the canvas is empty afterwards.
    VectorOpList finish();

    void transform(double a, double b, double c, double d, double e, double f);
    void translate(double dx, double dy) { transform(1, 0, 0, 1, dx, dy); }
    void scale(double sx) { scale(sx, sx); }
    void scale(double sx, double sy) { transform(sx, 0, 0, sy, 0, 0); }

    void clipRect(const PdVecRect& rect);
    void clipPath(const VectorPath& path, bool evenOdd = false);

    // Nothing when the path is empty or when both fill and stroke are none.
    void drawPath(const VectorPath& path, std::optional<ArgbColour> fill,
                  std::optional<ArgbColour> stroke, double strokeWidth = 1,
                  StrokeCap cap = StrokeCap::butt, StrokeJoin join = StrokeJoin::miter,
                  std::optional<std::vector<double>> dash = std::nullopt, bool evenOdd = false);
    // Nothing for an empty text or a size that is not above 0.
    void drawText(const std::string& text, ArgbColour colour, PdTextAlign align, double x, double y,
                  double size, bool bold = false, bool italic = false,
                  std::optional<ArgbColour> haloColour = std::nullopt, double haloWidth = 0);
    // drawText with the baseline at y + 0.2375 size, so that y is the line's vertical middle.
    void drawTextMiddle(const std::string& text, ArgbColour colour, bool bold, double x, double y,
                        double size, PdTextAlign align = PdTextAlign::centre,
                        std::optional<ArgbColour> haloColour = std::nullopt, double haloWidth = 0);
    void drawImage(const std::string& key, const PdVecRect& rect);
    // Every op of a finished list, unchanged.
    void appendOps(const VectorOpList& ops);

  private:
    VectorOpList ops_;
    int depth_ = 0;
};

}  // namespace quillmark::drawing_export
