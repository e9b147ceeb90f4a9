#pragma once
// The divider's A4 print page: a header with the title and subtitle over a rule, the drawing
// fitted into the area between the rules, and a footer with a note and a signature line over the
// signer's name. The page is laid out in page units of 1131 x 1600 and painted with a Qt painter;
// the same painting makes the vector print (on a RecordingCanvas) and its picture.
//
// Also here: the fit of the drawing into an area, the bounds that fit uses and the mouza plots
// drawn with the drawing.

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "freeform/canvas/view_transform.h"
#include "freeform/export/page_capture.h"
#include "freeform/workspace/workspace_types.h"
#include "storage/handoffs/freeform_print_desk.h"

class QPainter;
class QTextLayout;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct MouzaPlot;

// Page geometry in page units.
inline constexpr double kPrintPageWidth = kPageWidth;
inline constexpr double kPrintPageHeight = kPageHeight;
// A twenty-first of the page width.
inline constexpr double kPrintMargin = kPrintPageWidth / 21;
inline constexpr double kPrintContentWidth = kPrintPageWidth - 2 * kPrintMargin;
inline constexpr double kPrintRight = kPrintPageWidth - kPrintMargin;
inline constexpr double kPrintAreaBottom = 1441.2;
inline constexpr double kPrintFooterRuleY = 1449.2;
inline constexpr double kPrintSignatureY = 1495.7325714285714;
inline constexpr double kPrintSignatureLeft = 780.9285714285713;
inline constexpr double kPrintSignerWidth = 296.2142857142857;
inline constexpr double kPrintSignerTop = 1499.7325714285714;
inline constexpr double kPrintNoteWidth = 707.0714285714284;
// The page drawn onto PDF points: A4 and the factor from page units.
inline constexpr double kPrintPdfWidth = 595.2756;
inline constexpr double kPrintPdfHeight = 841.8898;
inline constexpr double kPrintPdfScale = 0.5263267904509285;

// Colours of the page.
inline constexpr QRgb kPrintDarkText = 0xFF0F1B2D;
inline constexpr QRgb kPrintMutedText = 0xFF4A5A70;
inline constexpr QRgb kPrintRule = 0xFFCBD5E1;

// A text laid out in the page text style: "SolaimanLipi", line height 1.25, centred, left to
// right, at most 3 lines, wrapped to the maximum width. The width is the widest unwrapped line,
// at most the maximum width; the height is 1.25 x size per line.
struct PrintTextLayout {
    double width = 0;
    double height = 0;
    int lineCount = 0;
    QColor colour;
    int weight = 700;
    // The lines, placed in the box from (0, 0); drawn with the painter's pen.
    std::shared_ptr<QTextLayout> layout;
};

PrintTextLayout layoutPrintText(const QString& text, double size, double maxWidth,
                                QRgb colour = kPrintDarkText, int weight = 700);

// Paints a laid-out text with its box's top-left corner at `position`. On a recording canvas a
// text without line breaks that fits one line becomes one real text item centred in its box,
// bold from weight 600; any other text (and any text on another device) is painted as toolkit
// text.
void paintPrintText(QPainter& canvas, const PrintTextLayout& laidOut, const QPointF& position,
                    const QString& text, double size, QRgb colour = kPrintDarkText,
                    int weight = 700);

// Paints the whole page in page units. The preset's plot scale is the page zoom of the drawing
// (clamped to 0.5..4 about the area's centre), its font and line scales those of the drawing.
void paintFreeformPrintPage(FreeformWorkspace& workspace, QPainter& canvas,
                            const FreeformPrintPreset& preset);

// The view that fits the print bounds into an area of this size with margins of 120 x W / 1131
// across and 160 x H / 1600 down; the workspace's current view when there is nothing to fit.
ViewTransform freeformPrintFit(const FreeformWorkspace& workspace, const QSizeF& areaSize);

// What the print fits: the content bounds, the outlines of the visible mouza plots, the points
// of the sub-plots, the CAD lines and boundaries, the dimensions' ends and the texts' anchors;
// failing those (outside the partition phase, with the map underlay
// shown) the placements of the visible map layers. None when nothing was found.
std::optional<CanvasRect> printContentBounds(const FreeformWorkspace& workspace);

// The mouza plots drawn with the drawing: all of them while tracing; in the partition phase the
// selected ones but the active one, in document order; none otherwise.
std::vector<const MouzaPlot*> visibleMouzaPlots(const FreeformWorkspace& workspace);

// Paints the drawing fitted into an area of the given size (the fit above), with the font scale
// clamped to 0.6..2.4 and the line scale to 0.6..2.8 (times the line factor); the workspace's
// own scales are put back afterwards, also when painting fails. With a white background the
// area is filled white first.
void paintFreeformForExport(FreeformWorkspace& workspace, QPainter& canvas, const QSizeF& areaSize,
                            double fontScale, double lineScale, bool whiteBackground = true,
                            double lineFactor = 1);

}  // namespace quillmark::freeform
