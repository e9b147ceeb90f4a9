#pragma once
// One page of vector drawing for the native PDF writer. A recording is a flat list of numbers
// (each op is its code followed by its operands, nothing between ops and no lengths) plus the
// texts and encoded images those ops refer to by index. Report writers fill it directly or with
// the path builders; it only grows and is handed to the writer once the page is complete.
//
// The writer side validates nothing: non-finite numbers, negative sizes and empty texts are
// written as given, and save and restore are paired by the callers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmark {

// Op codes of the page op list.
namespace DrawingOp {
inline constexpr double save = 1;
inline constexpr double restore = 2;
inline constexpr double concat = 3;
inline constexpr double clipRect = 4;
inline constexpr double beginPath = 10;
inline constexpr double moveTo = 11;
inline constexpr double lineTo = 12;
inline constexpr double quadTo = 13;
inline constexpr double cubicTo = 14;
inline constexpr double closePath = 15;
inline constexpr double strokePath = 16;
inline constexpr double fillPath = 17;
inline constexpr double drawText = 20;
inline constexpr double drawImage = 30;
}  // namespace DrawingOp

// A colour as 32-bit ARGB: alpha in the top byte, then red, green and blue.
using ArgbColour = std::uint32_t;

// Packs four components in 0..1 (each rounded to 8 bits, clamped) as alpha << 24 | red << 16 |
// green << 8 | blue.
ArgbColour colourToArgb(double alpha, double red, double green, double blue);

// The face a text is shaped in: the regular and bold Bengali faces, or the symbol font.
enum class PdfTextFont { regular = 0, bold = 1, symbols = 2 };

// Where a text run sits on its anchor. Centre writes 1; right and end write 2; left, start and
// justify write 0.
enum class PdfTextAlign { left, centre, right, start, end, justify };
double pdfTextAlignCode(PdfTextAlign align);

enum class StrokeCap { butt = 0, round = 1, square = 2 };
enum class StrokeJoin { miter = 0, round = 1, bevel = 2 };

// A point and a rectangle in page units (origin top-left, y down).
struct PagePoint {
    double x = 0;
    double y = 0;
    bool operator==(const PagePoint&) const = default;
};
struct PageRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(const PageRect&) const = default;
};

// A path buffer: path ops only (move, line, quad, cubic, close with their operands), built before
// it is handed to DrawingRecording::addPath.
class PathOps {
  public:
    static PathOps allocate() { return PathOps(); }

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void quadTo(double x1, double y1, double x2, double y2);
    void cubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void closePath();

    // Turns one segment of a vector path into path ops: verb 0 a moveTo, 1 a lineTo, 2 a quadTo,
    // 3 a cubicTo with the given numbers; every other verb a closePath. A segment given fewer
    // numbers than its verb needs is read with the missing ones as 0.
    void appendSegment(int verb, const std::vector<double>& numbers);

    // moveTo the first point, lineTo each further one, closePath when `close`; nothing at all
    // for an empty list.
    void addPoints(const std::vector<PagePoint>& points, bool close = false);
    // The corners (left, top), (right, top), (right, bottom), (left, bottom), closed.
    void addRect(const PageRect& rect);
    // A circle of four cubic quarter arcs, from the rightmost point through the bottom, left and
    // top (page coordinates), closed.
    void addCircle(const PagePoint& centre, double radius);

    bool isEmpty() const { return numbers_.empty(); }
    const std::vector<double>& numbers() const { return numbers_; }

  private:
    std::vector<double> numbers_;
};

class DrawingRecording {
  public:
    DrawingRecording(double width, double height) : width_(width), height_(height) {}

    double width() const { return width_; }
    double height() const { return height_; }
    const std::vector<double>& ops() const { return ops_; }
    const std::vector<std::string>& strings() const { return strings_; }
    const std::vector<std::vector<std::uint8_t>>& images() const { return images_; }

    // Appends the text to the strings (always a new entry, even for a repeated text) and a
    // drawText op referring to it: index, x, y (the baseline anchor), size, colour, font, align,
    // halo colour, halo width. A halo width above 0 strokes the run in the halo colour beneath
    // the fill.
    void addText(const std::string& text, const PagePoint& position, ArgbColour colour,
                 double fontSize, PdfTextFont font = PdfTextFont::regular,
                 PdfTextAlign align = PdfTextAlign::left, ArgbColour haloColour = 0,
                 double haloWidth = 0);

    // beginPath, the path ops, then a fill when a fill colour is given and a stroke when a
    // stroke colour is given (fill always before stroke). An empty path writes nothing at all.
    // A dash list with fewer than two entries is written as no dashing; an odd count is written
    // as given.
    void addPath(const PathOps& path, std::optional<ArgbColour> fill = std::nullopt,
                 bool evenOdd = false, std::optional<ArgbColour> stroke = std::nullopt,
                 double width = 1, StrokeCap cap = StrokeCap::butt,
                 StrokeJoin join = StrokeJoin::miter,
                 const std::vector<double>& dashes = std::vector<double>());

    // An open two-point path from p1 to p2, stroked, without fill.
    void addStrokedLine(const PagePoint& p1, const PagePoint& p2, ArgbColour colour, double width,
                        StrokeCap cap = StrokeCap::butt,
                        const std::vector<double>& dashes = std::vector<double>());

    // Appends the bytes to the images (always a new entry) and a drawImage op drawing the whole
    // image into the rectangle.
    void addImage(std::vector<std::uint8_t> bytes, const PageRect& rect);

    void save();
    void restore();
    void clipRect(const PageRect& rect);
    // x' = a x + c y + e, y' = b x + d y + f, applied to everything after it.
    void concat(double a, double b, double c, double d, double e, double f);
    void scale(double sx);
    void scale(double sx, double sy);
    void translate(double dx, double dy);
    // Radians; concat(cos, sin, -sin, cos, 0, 0).
    void rotate(double angle);

  private:
    double width_;
    double height_;
    std::vector<double> ops_;
    std::vector<std::string> strings_;
    std::vector<std::vector<std::uint8_t>> images_;
};

// A recording for a page of `width` x `height` points with empty ops, strings and images.
DrawingRecording createDrawingRecording(double width, double height);

}  // namespace quillmark
