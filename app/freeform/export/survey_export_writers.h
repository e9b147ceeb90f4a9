#pragma once
// The two survey file formats: the coordinate CSV (point, northing, easting, elevation, code) for
// total stations and spreadsheets, and the plain R12 DXF with the parts as polylines, their
// names, areas and side lengths, and the numbered points.

#include <cstdint>
#include <string>
#include <vector>

#include "freeform/export/survey_export_model.h"

namespace quillmark::freeform {

// Feet per metre and its reciprocal, as the CSV converts.
inline constexpr double kFeetPerMetre = 3.280839895;

// One line per point ("P,N,E,Z,D" first when `withHeader`), CR LF after every line.
std::string writeSurveyCsv(const SurveyExportModel& model, bool withHeader, bool inMetres);
// The UTF-8 byte-order mark followed by the text.
std::vector<std::uint8_t> encodeCsvBytes(const std::string& text);

// The AC1009 DXF text (CR LF between lines, none after "EOF").
std::string writeDxfR12(const SurveyExportModel& model, bool writeSideLengths);
// 12'-6" style feet and inches, "-" in front of a negative length that does not round to 0'; empty
// for NaN and infinities.
std::string formatFeetInches(double feet);
// The area in decimals with three decimals, Bengali digits and " শতক".
std::string dxfAreaLabel(double squareFeet);

}  // namespace quillmark::freeform
