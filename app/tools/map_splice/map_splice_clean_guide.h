#pragma once
// The guide that walks the first of newly added sheets through two steps: cleaning the scan
// ("clean": the recolour filter and its level) and straightening it ("rotate"). The state keeps
// the step and the sheet; the panel is one of the tool panels over the canvas.

namespace quillmark::sheets {

inline constexpr const char* kGuideClean = "clean";
inline constexpr const char* kGuideRotate = "rotate";

// The clean level from a slider value: rounded to a whole number within 0 … 200.
int guideCleanLevel(double sliderValue);

}  // namespace quillmark::sheets
