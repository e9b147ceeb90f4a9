#pragma once
// The files of the Print Desk data folder around saving: the last work written at once, the pad
// saved with its preview picture, the design template last chosen ("template.json") and the
// report a blank pad replaced ("before_blank_pad.json"). The folder, the atomic writes and the
// pad files themselves are those of the page model (pd_files.h, pd_pad_files.h).

#include <optional>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_pads.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

inline constexpr const char* kPrintDeskTemplateFile = "template.json";
inline constexpr const char* kPrintDeskBeforeBlankPadFile = "before_blank_pad.json";
inline constexpr int kPadPreviewWidth = 240;

// Writes the controller's page to "state.json" now; every failure is swallowed.
framework::Future<void> savePrintDeskStateNow(PdController& controller);

// The page as a PNG picture `width` pixels wide (at least 1 pixel each way), with its pictures
// decoded in a cache of its own that is released afterwards; none on any failure.
std::optional<std::string> renderPreviewPng(const PdDocument& document,
                                            int width = kPadPreviewWidth);

// The Save action's work: the page saved as a pad with its preview, the view refreshed and the
// last work written at once; none after showing "সেভ ব্যর্থ হয়েছে".
std::optional<PdPad> savePadAndState(PdController& controller);
// The Save action: savePadAndState, then "সেভ হয়েছে" when a pad was saved.
std::optional<PdPad> savePadNow(PdController& controller);

// The template choice of the page as "template.json" holds it: {"id", "settings"} and copies of
// those of "tplAyat", "tplLogo", "tplSignature" and "qr" that the header holds (null included).
// The copies share nothing with the page.
PdJson savedTemplateChoice(const PdDocument& document);
// Writes that choice to "template.json" of the folder; throws as writePrintDeskJson.
void writeSavedTemplate(const std::string& folder, const PdDocument& document);
// The object in "template.json"; none when the file is missing, unreadable or holds no object.
std::optional<PdJson> readSavedTemplate(const std::string& folder);

// The report a blank pad replaces: {"elements", "header", "footer", "padId", "padTitle",
// "layoutVersion"}.
PdJson beforeBlankPadJson(const PdDocument& document);
void saveReportBeforeBlankPad(const std::string& folder, const PdDocument& document);
// The object in "before_blank_pad.json" when it holds an "elements" list; none otherwise.
std::optional<PdJson> readBeforeBlankPad(const std::string& folder);

}  // namespace quillmark::printdesk
