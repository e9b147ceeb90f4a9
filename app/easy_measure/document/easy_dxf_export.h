#pragma once
// The easy workspace's whole drawing as one AutoCAD Release 12 ASCII DXF in feet: the plots'
// hatches, outlines, side labels and centre labels, the saved lines with a length on every
// segment, the free texts and the dimensions. Labels are laid out by the same services the
// canvas uses, then converted to feet. Every text is written in the "BENGALI" style with its
// non-ASCII characters escaped as "\U+XXXX", so the file itself is plain ASCII.

#include <string>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"

namespace quillmark::easy {

// The whole DXF text, lines joined by single line feeds, no line feed after the final "EOF".
std::string writeEasyMeasureDxf(const EasyWorkspaceModel& model);

// "<uploaded file name or Primer_Measure>[ দাগ - <dag numbers>].dxf", unsafe characters as "-".
std::string easyDxfFileName(const EasyWorkspaceModel& model);

// The AutoCAD colour index nearest to a "#RRGGBB" (or "#RGB") colour text.
int nearestAci(const std::string& colour);

// Line breaks and tabs as one space, backslashes doubled, trimmed, non-ASCII as "\U+XXXX".
std::string escapeDxfText(const std::string& text);
// `text` escaped as escapeDxfText writes it, in chunks of at most 250 characters cut between
// whole characters.
std::vector<std::string> splitDxfText(const std::string& text);

// The label of a dimension: "মোট " and the path length for a "total" dimension, else the
// straight length; empty with fewer than two resolved points.
std::string easyDimensionLabel(const EasyWorkspaceModel& model, const EasyDimension& dim);

}  // namespace quillmark::easy
