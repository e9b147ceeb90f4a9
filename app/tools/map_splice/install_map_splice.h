#pragma once
// Registers the Map Splice screen with the tool registry.

namespace quillmark {

void installMapSplice();

}  // namespace quillmark
