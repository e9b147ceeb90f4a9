#pragma once
// The hand-offs with which other tools open their drawings in Print Desk: the three families
// (drawing hand-offs, whole pages, element wrappers), the order in which the reader tells them
// apart, and the placement of each form on the page.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "export/drawing/pd_drawing_frame.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_json_names.h"

namespace quillmark::print_page {

using quillmark::PdIntakeKind;

inline constexpr std::string_view kNoNewPlotMessage = "কোনো নতুন প্লট পাওয়া যায়নি";

// The outcome of one intake.
struct PdIntake {
    PdIntakeKind kind = PdIntakeKind::invalid;
    std::optional<std::string> message;
    bool hasDimensions = false;
    std::optional<std::string> sourceLabel;
};

// The intake message for a sending tool.
std::string handoffIntakeMessage(std::string_view source);

// Reads the hand-off (a map or its JSON text), changes the page for its form and answers what was
// placed. An invalid hand-off leaves the page exactly as it was. The hand-off is never changed:
// what the page keeps of it are deep copies.
PdIntake importHandoffInto(PdDocument& document, const PdJson& handoff);

// The placements, each after the form was told apart.
PdIntake placePlotDrawing(PdDocument& document, const PdJson& handoff, const PdJson& drawing);
PdIntake placeFreeformVector(PdDocument& document, const PdJson& handoff, const PdJson& drawing);
PdIntake placeSheetImage(PdDocument& document, const PdJson& handoff, const PdJson& drawing);
PdIntake placeLegacyMap(PdDocument& document, const PdJson& handoff);
PdIntake addHandoffElement(PdDocument& document, const PdJson& element);
PdIntake loadLayout(PdDocument& document, const PdJson& handoff);
// Removes the body and unlinks a scale text that is still the automatic one.
void clearBodyForIntake(PdDocument& document);

// Degrees brought into [-180, 180).
double normalizeRotationDeg(double degrees);
// The sheet's inches per mile when positive.
std::optional<double> sheetInPerMile(const PdJson& handoff);
// prefix + "-" + microseconds in base 36 + "-" + a process-wide counter in base 36.
std::string newPlotElementId(std::string_view prefix);

}  // namespace quillmark::print_page
