#pragma once
// Bringing the surveyor's saved template choice onto a page, and installing the pad frames (the
// classic frame and the design-template frame) and the opening steps that use them.

#include <optional>
#include <string>

#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/model/pd_template_frame.h"

namespace quillmark::print_page {

inline constexpr const char* kPrintDeskTemplateChoiceFile = "template.json";
// The template a surveyor starts with when no choice was ever saved.
inline constexpr const char* kFirstTemplateId = "bd-royal-a4";

// Applies a saved choice {"id", "settings", and the header keys "tplAyat", "tplLogo",
// "tplSignature", "qr"} to the page: header keys the page lacks are copied over, and the template
// is switched unless the page already has it with the same settings. True when the page changed;
// false (nothing changed) for an id outside the catalogue.
bool applyTemplateChoice(PdDocument& page, const PdJson& choice);

// The object of "template.json" in the Print Desk folder; none when it is missing, unreadable or
// not an object.
std::optional<PdJson> readTemplateChoice(const std::string& folder);

// Applies the saved choice of the folder, or the first template when none was saved; false when
// nothing changed or anything failed.
bool applySavedTemplate(PdDocument& page, const std::string& folder);

// The body of the page Print Desk would open a hand-off on: its last work, else a new page, with
// the saved template choice of the folder applied, as `printDeskBodySize` measures it. Every tool
// that fits a drawing to the page asks this, so the drawing lands at the size it was fitted for.
std::optional<PdBodySize> printDeskPageBodySize(const std::string& printDeskFolder);

class PdController;

// The step of a new pad that puts the surveyor's own active profile into the header; nothing
// when the store has none.
void applyActiveProfile(PdController& controller, PdDocument& page);

// Installs the classic and template frame operations behind the page document, the text
// measuring the template frame fits its texts with, and the opening steps every controller takes
// (sample defaults over its presets, the saved template choice of its folder).
void installPrintDeskFrames(PdTextMeasure measure = {});

}  // namespace quillmark::print_page
