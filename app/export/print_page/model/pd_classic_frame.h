#pragma once
// The classic pad frame: the fixed header and footer elements of a land-survey report (rule
// lines, report strip, memo and date boxes, north arrow and the texts of the header fields),
// made at their fixed places and filled from the page's header and footer fields. It frames
// every page that has no design template, and hands over to the template frame when one is
// active. Nothing here commits; the caller does.

#include <string>

#include "export/print_page/model/pd_document.h"

namespace quillmark::print_page {

// The layoutVersion a built frame leaves; pages below it get their frame put back by the next
// build, forced or not.
inline constexpr int kClassicFrameLayoutVersion = 5;

// Makes the frame elements that are missing; with `force` (or on a page of an older layout) also
// puts the existing ones back at their places and first contents. Keys the build does not name
// (the user's visibility, rotation, opacity) stay as they are. With a design template active the
// classic frame goes and the template frame is rebuilt instead.
void buildClassicFrame(PdDocument& page, bool force = false);

// Fills the frame's texts from the header and footer fields, hides what is empty and re-stacks
// what depends on it, block by block; with a design template active rebuilds that frame instead.
void refreshClassicFrame(PdDocument& page);

// Removes every non-body element whose id begins "pd2-", every legend line or label and every
// blank-pad decoration.
void removeClassicFrame(PdDocument& page);

// The north arrow picture of the header as an SVG data URL.
const std::string& northArrowDataUrl();

}  // namespace quillmark::print_page
