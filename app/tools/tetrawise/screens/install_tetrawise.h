#pragma once
// Wires the quadrilateral tool's page into the tool registry under "tetrawise".

namespace quillmark {

void installTetrawise();

}  // namespace quillmark
