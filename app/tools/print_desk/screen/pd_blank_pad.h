#pragma once
// The blank pad: a page that carries only the surveyor's header (the profile block and the
// blocks the user chose, decorated in one of four styles and one colour) over an empty body. Its
// style record, the pass that lays it out, the way out of it, and the three page-wide actions of
// the editor: body reset, making (or updating) the blank pad and going back to the report it
// replaced.

#include <array>
#include <map>
#include <string>
#include <utility>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_document.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// The optional blocks of a blank pad (key, label), in their order.
const std::array<std::pair<const char*, const char*>, 9>& blankPadBlocks();
// The header variants (key, label).
const std::array<std::pair<const char*, const char*>, 4>& blankPadVariants();
// The header sizes (value text, label).
const std::array<std::pair<const char*, const char*>, 3>& blankPadSizes();
// The seven profile header keys of the blank pad dialog, in the dialog's order.
const std::array<const char*, 7>& blankPadProfileKeys();

struct PdBlankPadStyle {
    std::string variant = "minimal";
    std::string color = "#0f766e";
    double size = 1.0;
    std::map<std::string, bool> include;  // every block key; false when not chosen

    bool includes(const std::string& key) const;
    // Reads any value leniently (a value that is no map reads as an empty map); never fails.
    static PdBlankPadStyle fromJson(const PdJson& value);
    // {"variant", "color", "size", "include" with all nine keys}.
    PdJson toJson() const;
};

// Lays the blank pad out (visibility of the frame, the profile block, decorations and table);
// nothing when the page is no blank pad.
void layoutBlankPad(PdDocument& page);
// Turns a blank pad back into a classic page: the style goes, every header and footer element
// and the blank-pad table go, and the classic frame is built again.
void leaveBlankPadLayout(PdDocument& page);
// Lines a text needs at a size in a width, counting characters (at least 18 a line).
int estimateWrappedLines(const std::string& text, double fontSize, double width);
// Installs the two functions above as the page model's blank-pad frame operations.
void installBlankPadFrameHooks();

// The surveyor name of the sample defaults (the built-in sample profile), which the blank pad
// dialog does not take over.
inline constexpr const char* kPdSampleSurveyorName = "মোঃ নমুনা সার্ভেয়ার";
// The dialog's starting profile texts: empty (designation "সার্ভেয়ার") while the page shows the
// sample defaults, else the header's texts.
std::map<std::string, std::string> blankPadProfileForm(
    const PdDocument& page, const std::string& sampleSurveyorName = kPdSampleSurveyorName);

// Clears the body (after confirmation when there is anything to clear) and goes back to step 1.
void resetBody(PdController& controller);
// Makes the page a blank pad, or updates the one it is; true when the page now is the pad.
bool createBlankPad(PdController& controller, const std::map<std::string, std::string>& profile,
                    const PdBlankPadStyle& style);
// Brings back the report that the first blank pad replaced; true when it is back.
bool restoreBeforeBlankPad(PdController& controller);

}  // namespace quillmark::printdesk
