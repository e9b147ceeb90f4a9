#pragma once
// The last guided step: every way out of Print Desk (direct printing, the page as PDF or JPG saved
// or shared, the plot alone as SVG) and the choice of paper and orientation.

#include <QString>
#include <utility>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_step_panel.h"

class QVBoxLayout;
class QWidget;

namespace quillmark::printdesk {

// Changes the paper and orientation: nothing when both are as they are; else the body moves
// sideways with the page's middle, stays above the footer of a shorter page (never moving down),
// the frame is rebuilt for the new size and one undo step is made.
void pdSetPaper(PdController& controller, PdPaper paper, bool landscape);

// The paper items of the drop-down: for each paper portrait then landscape, valued
// "<paper>|false" / "<paper>|true".
std::vector<std::pair<QString, QString>> pdPaperItems();
// The drop-down's value of the page.
QString pdPaperValue(const PdDocument& document);
// Applies a drop-down value ("<paper>|<landscape>").
void pdApplyPaperValue(PdController& controller, const QString& value);

// Adds the final step's content to the panel's column.
void buildFinalStep(QWidget& owner, QVBoxLayout& column, PdController& controller,
                    const PdScreenActions& actions);

}  // namespace quillmark::printdesk
