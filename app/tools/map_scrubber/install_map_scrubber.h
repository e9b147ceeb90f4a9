#pragma once
// Registers the Map Scrubber ("pdf-to-jpg") with the tool registry: the screen is built without
// arguments and restores its last job by itself.

namespace quillmark {

void installMapScrubber();

}  // namespace quillmark
