#pragma once
// Registers the khatian analysis screen with the tool registry under "khotian-bisleshon".

namespace quillmark {

void installKhatianAnalysis();

}  // namespace quillmark
