#pragma once
// Wires the easy measuring workspace's screen into the tool registry under
// "measure-primer-easy", and under "google-map-measure" over the satellite map.

namespace quillmark {

inline constexpr const char* kGoogleMapMeasureSlug = "google-map-measure";

void installEasyMeasure();

}  // namespace quillmark
