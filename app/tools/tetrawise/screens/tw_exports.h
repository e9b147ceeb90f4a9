#pragma once
// The plot leaving the quadrilateral tool: the DXF drawing of the plot with all its parts, the
// drawing file of a division,
// PNG picture of the figure as the canvas shows it, and the hand-off of the four corners to the
// Freeform divider.

#include <QByteArray>
#include <QSizeF>
#include <string>

#include "tools/tetrawise/solver/tw_solver.h"

namespace quillmark::tetrawise {

inline constexpr const char* kTwAllPartitionsDxfName = "tetrawise_pro_all_partitions.dxf";
inline constexpr const char* kTwMapPngName = "tetrawise_pro_map.png";
inline constexpr const char* kTwFreeformSlug = "freeform-divider";

// The DXF text: the plot boundary on "MainBoundary", then each part with a polygon of at least
// three points on "Plot_<k>" (k its position from 1) with its name as a TEXT on "Labels" at the
// mean of its points. Lines end in a single line feed. A line break inside a part name would
// end the group value early and corrupt the file, so each one is written as a space.
std::string writeTwDxf(const TwWorkState& state);

// The division drawing file: an R12 plot list with the whole plot ("মূল জমি", the corners A..D
// and the reported area), every part of the result (its owner's name, polygon and area) and
// every road piece ("রাস্তা " and its number from 1), areas labelled in shatak and lengths in
// feet and inches.
std::string buildTwDivisionPlotList(const TwWorkState& state, const TwDivisionResult& result);

// The figure painted for `canvasSize` as on screen, at four pixels per canvas point, as PNG.
// Empty when the picture cannot be made (an empty canvas) or encoded.
QByteArray renderTwPng(const TwSolver& solver, const QSizeF& canvasSize);

// The map the Freeform divider opens with: kind, title, the corners A..D in feet, feet per
// source unit 1 and the area in decimals.
TwJson buildTwFreeformHandoff(const TwWorkState& state);

}  // namespace quillmark::tetrawise
