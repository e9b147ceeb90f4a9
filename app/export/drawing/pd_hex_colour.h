#pragma once
// The colour reader shared by every painter and by the SVG reader: kept apart from the page
// recorder so that a reader of outside pictures takes it without the element painters.

#include "export/drawing/drawing_recording.h"
#include "export/drawing/pd_json_names.h"

namespace quillmark::drawing_export {

// A colour from a trimmed text "#" + 3, 4, 6 or 8 hexadecimal digits (RGB, RGBA, RRGGBB, RRGGBBAA;
// alpha last, short forms doubled digit by digit); anything else gives the fallback.
ArgbColour parseHexColour(const PdJson& value, ArgbColour fallback);

}  // namespace quillmark::drawing_export
