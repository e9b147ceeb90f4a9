#pragma once
// The page's scale text: the user's choice turned into the printed text, free texts of the form
// "N inches = M miles" read in Bengali or English, the classic header's left information column,
// and the automatic scale text that follows the drawing it is linked to.

#include <string>
#include <string_view>

#include "export/print_page/model/pd_document.h"

namespace quillmark::print_page {

// The printed scale text of a choice; the empty text means no scale line.
std::string scaleDisplayText(std::string_view scaleValue, std::string_view scaleCustom);
// "N inches = M miles" in its tidy form, or the trimmed text when it is not of that form.
std::string parseScaleText(std::string_view text);
// The scale text of a drawing printed at `inchesPerMile` inches to the mile: the number with
// two decimals, trailing zeros and a trailing point removed, in Bengali digits.
std::string inchesPerMileScaleText(double inchesPerMile);
// x with two decimals and a "." mark, trailing zeros and a bare point dropped (16.5, 16, 2.25).
std::string trimmedDecimal(double x);

// The header's size factor of the left information column, within 0.8 to 1.6.
double leftInfoFontScale(const PdDocument& document);
// Writes the scale line of the classic frame, or rebuilds the template frame.
void refreshScaleLine(PdDocument& document);
// Sizes and stacks the classic header's left information column.
void layoutLeftInfo(PdDocument& document);
// Rewrites an automatic scale text after its linked element changed size; true when it did.
bool relinkScaleText(PdDocument& document);

}  // namespace quillmark::print_page
