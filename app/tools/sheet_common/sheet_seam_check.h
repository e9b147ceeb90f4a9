#pragma once
// The seam check of Map Splice: how well the joined sheets fit together now. For every joint the
// present error of each control point (it grows when a sheet is moved after its joint), and for
// every pair of visible sheets that overlap or are tied by a joint, their overlap or the gap
// between them. Lengths are in canvas units; the report carries the factors to reference-sheet
// pixels and to feet. The dialog shows the report and answers the sheet of a tapped row.

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/map_splice_model.h"
#include "tools/sheet_common/sheet_geometry.h"

namespace quillmark::sheets {

struct JointSeamEntry {
    std::int64_t sheetId = 0;
    std::vector<std::int64_t> referenceIds;
    std::vector<double> residuals;                        // canvas units, now
    std::optional<std::vector<double>> residualsAtJoint;  // as the joint's fit left them

    double rmse() const;
    double maxResidual() const;
    // Some residual changed by more than the tolerance since the joint was fitted.
    bool movedSinceJoint(double tolerance) const;
};

struct SheetPairSeam {
    std::int64_t firstId = 0;  // the smaller id
    std::int64_t secondId = 0;
    SheetPolygon overlap;  // empty when the outlines do not overlap
    double gap = 0;        // 0 with an overlap, else the distance between the outlines
};

struct SeamReport {
    std::vector<JointSeamEntry> joints;
    std::vector<SheetPairSeam> pairs;
    std::optional<double> feetPerUnit;
    double pixelsPerUnit = 1;
};

double polygonAbsArea(const SheetPolygon& polygon);
double polygonPerimeter(const SheetPolygon& polygon);
// The width of a thin strip of that area and perimeter.
double overlapWidth(const SheetPolygon& polygon);
// 0 when the outlines touch, cross or one holds the other; +∞ when either is empty.
double polygonGap(const SheetPolygon& a, const SheetPolygon& b);
double pointSegmentDistance(SheetPoint p, SheetPoint a, SheetPoint b);
// Strictly crossing; touching or collinear segments do not cross.
bool segmentsCross(SheetPoint p, SheetPoint q, SheetPoint r, SheetPoint s);

// The grade of an RMSE (canvas units) by its size in reference pixels: below 3, below 10, else.
std::string accuracyGrade(const SeamReport& report, double rmse);

// The texts of the dialog's rows.
struct SeamRowText {
    std::string title;
    std::string body;
    bool warning = false;  // joint rows: moved or RMSE of 10 pixels or more
    bool overlap = false;  // pair rows: an overlap rather than a gap
    std::int64_t answer = 0;
};
SeamRowText jointSeamRow(const SpliceProject& project, const SeamReport& report,
                         const JointSeamEntry& entry);
SeamRowText pairSeamRow(const SpliceProject& project, const SeamReport& report,
                        const SheetPairSeam& pair);

// "সিম যাচাই": a row per joint and per pair; a tapped row answers its sheet, "ঠিক আছে" or a tap
// outside none.
framework::Future<std::optional<std::int64_t>> showSeamCheck(QWidget* context,
                                                             const SpliceProject& project,
                                                             const SeamReport& report);

}  // namespace quillmark::sheets
