#pragma once
// The measure-mode dialogs of the sheet tools' hand-off to Primer Measure ("পরিমাপ করুন"): which
// maps go and how, then the simple workspace or the advanced editor. The Rescaler's lists the maps
// with their scales; Map Splice's lists the sheets from the bottom up with their joint state and
// offers to send cropped sheets as their crop only.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/sheet_primer_handoff.h"
#include "tools/sheet_common/sheet_project.h"

class QWidget;

namespace quillmark::sheets {

// "সহজ মাপ" ("primer-handoff-easy", calls onChoice(true)) and "অ্যাডভান্স মাপ"
// ("primer-handoff-advance", onChoice(false)).
std::vector<QWidget*> buildMeasureModeTiles(const std::function<void(bool easy)>& onChoice);

// The value with at most six decimals in Bengali digits and " ইঞ্চি = ১ মাইল".
std::string formatInchPerMile(double inchPerMile);

// The Rescaler's dialog over the maps that go ("primer-mode-dialog"; "বাতিল" is
// "primer-mode-cancel"). A tile answers {allowApproximation: some map has an affine, easy}.
framework::Future<std::optional<PrimerSendChoice>> showMeasureModeDialog(
    QWidget* context, const SheetProject& project, const std::vector<const SheetLayer*>& maps);

// What Map Splice's dialog shows, computed when it opens.
struct PrimerSendFacts {
    bool affineSheets = false;    // some sheet that goes is placed by an affine
    bool croppedSheets = false;   // some sheet that goes has a "keep" mask
    bool maskedSheets = false;    // some sheet that goes has any mask
    bool unjoinedSheets = false;  // some sheet that goes is neither the reference nor joined
};
PrimerSendFacts primerSendFacts(const std::vector<const SpliceSheetLayer*>& sheets);

// The state line of a listed sheet: "রেফারেন্স", "জয়েন্ট বাকি" or "জয়েন্ট হয়েছে".
std::string primerSheetState(const SpliceSheetLayer& sheet);

// Map Splice's dialog ("primer-send-dialog"; the switch "primer-send-crop", the note shown while
// masks stay behind "primer-send-mask-note", "বাতিল" "primer-send-cancel"). The option rows
// "primer-handoff-easy" and "primer-handoff-advance" answer
// {allowApproximation: some sheet has an affine, croppedCopies: the switch, easy}.
framework::Future<std::optional<PrimerSendChoice>> showPrimerSendDialog(
    QWidget* context, const SpliceProject& project,
    const std::vector<const SpliceSheetLayer*>& sheets);

}  // namespace quillmark::sheets
