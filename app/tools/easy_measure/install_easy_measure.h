#pragma once
// Wires the easy measuring workspace's screen into the tool registry under
// "measure-primer-easy".

namespace quillmark {

void installEasyMeasure();

}  // namespace quillmark
