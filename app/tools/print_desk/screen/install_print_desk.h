#pragma once
// Wires the Print Desk editor into the tool registry under "print-desk-v2", and as the screen that
// measuring tools open with their drawing hand-off.

namespace quillmark {

void installPrintDesk();

}  // namespace quillmark
