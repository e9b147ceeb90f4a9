#pragma once
// The footer step of the guided panel: the legend of survey kinds (shown or not, colour and name
// of each, the surveyor's own kinds deleted, new ones added), the witnesses' signature box and an
// extra note. Every control reads the page footer when it is built and writes through the
// controller at once.

#include "export/print_page/model/pd_controller.h"
#include "tools/print_desk/print_page_names.h"

class QVBoxLayout;

namespace quillmark::printdesk {

// Adds the footer step's cards (between the panel's heading and its navigation).
void buildFooterStep(QVBoxLayout& column, PdController& controller);

}  // namespace quillmark::printdesk
