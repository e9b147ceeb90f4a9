#pragma once
// The drawing export names (app/export/drawing) the page engine uses without their namespace: the
// vector canvas and its ops, the plot geometry with its dimension lanes and labels, colours, text
// runs and line breaking, and QR symbols.

#include "export/drawing/pd_drawing_frame.h"
#include "export/drawing/pd_hex_colour.h"
#include "export/drawing/pd_payload_geometry.h"
#include "export/drawing/pd_payload_labels.h"
#include "export/drawing/pd_payload_lanes.h"
#include "export/drawing/pd_text_wrap.h"
#include "export/drawing/pd_vector_canvas.h"
#include "export/drawing/qr_matrix.h"
#include "export/drawing/text_runs.h"

namespace quillmark::print_page {

namespace vpath = drawing_export::vpath;

using drawing_export::add;
using drawing_export::assignDimensionLanes;
using drawing_export::circlePolygon;
using drawing_export::clampLoFirst;
using drawing_export::ClipOp;
using drawing_export::countOverlaps;
using drawing_export::dimensionArrowMarks;
using drawing_export::DimensionGeometry;
using drawing_export::DimensionRequest;
using drawing_export::DimPolygon;
using drawing_export::distanceToSegment;
using drawing_export::dot;
using drawing_export::drawingFrameSize;
using drawing_export::drawLine;
using drawing_export::ImageOp;
using drawing_export::kPdWhite;
using drawing_export::kTextRunReferenceSize;
using drawing_export::LabelBox;
using drawing_export::measureTextWidthCached;
using drawing_export::mul;
using drawing_export::norm;
using drawing_export::OpacityOp;
using drawing_export::outlineSideRectangles;
using drawing_export::parseHexColour;
using drawing_export::PathOp;
using drawing_export::PdTextAlign;
using drawing_export::PdVecPoint;
using drawing_export::PdVecRect;
using drawing_export::PlacedDimension;
using drawing_export::QrMatrix;
using drawing_export::qrMatrixFor;
using drawing_export::qrModulesPath;
using drawing_export::RestoreOp;
using drawing_export::rotateAbout;
using drawing_export::rotatedLabelBox;
using drawing_export::scaleAlpha;
using drawing_export::sub;
using drawing_export::textCharacterCount;
using drawing_export::TextOp;
using drawing_export::TextRun;
using drawing_export::textRun;
using drawing_export::TransformOp;
using drawing_export::trueScaleFactor;
using drawing_export::uprightAngleDeg;
using drawing_export::VectorCanvas;
using drawing_export::VectorOp;
using drawing_export::VectorOpList;
using drawing_export::withAlpha;
using drawing_export::wrapTextLines;

}  // namespace quillmark::print_page
