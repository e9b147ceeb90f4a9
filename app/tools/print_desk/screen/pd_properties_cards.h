#pragma once
// The size, text, inner-size and colour cards of the element properties sheet, and the size
// operations behind them: scaling an element against its size at 100 % and setting its width or
// height in millimetres, and fixing the printed size of a drawing's lines and labels on paper.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_document.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

class PdPropertiesSheet;

// w / "pdBaseW" when that reads as a number above 0, else 1.
double elementSizePercent(const PdElement& element);
// Scales the element to `share` (0.05..20) of its size at 100 % about its centre; texts and tables
// scale their font size too. The first use fixes the current size as 100 %. One undo step per run.
void scaleElementToPercent(PdController& controller, const std::string& elementId, double share);
// Sets the width and/or height in millimetres (4 units .. 4 page sizes) about the centre; a
// picture keeps its proportion. One undo step per run.
void setElementSizeMm(PdController& controller, const std::string& elementId,
                      std::optional<double> widthMm, std::optional<double> heightMm);

// The printed size in page units of an inner kind of a drawing ("line", "side", "identity",
// "center"): its base size × its multiplier × the drawing's fit ratio.
double innerLabelSize(const PdElement& element, const std::string& kind);
// Fixes the printed size of a kind (page units) or, without a size, lets it follow the picture
// again. Only for drawings that are not vectors.
void setInnerFixedSize(PdController& controller, const std::string& elementId,
                       const std::string& kind, std::optional<double> size);

QWidget* buildSizeCard(PdPropertiesSheet& sheet, PdController& controller,
                       const PdElement& element);
QWidget* buildTextCard(PdPropertiesSheet& sheet, PdController& controller, const PdElement& element,
                       const std::function<void()>& linkAction);
QWidget* buildInnerSizeCard(PdController& controller, const PdElement& element);
QWidget* buildDrawingColourCard(PdController& controller, const PdElement& element);

}  // namespace quillmark::printdesk
