#pragma once
// Map Splice's work on its project without a screen: the project of new work, the joints (the
// reference side of a joint in world units, its residuals as the sheets lie now, running a joint
// and the sheets it may use as reference), removing a sheet with the repair of the joints that
// used it, the status of a sheet card, the view that frames a set of sheets, and the texts of the
// failures that the screen shows.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/enums/sheet_tool_enums.h"
#include "tools/sheet_common/fit_engine.h"
#include "tools/sheet_common/sheet_painter.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

inline constexpr const char* kMapSpliceSlug = "map-splice";
inline constexpr const char* kMapSpliceTitle = "ম্যাপ স্প্লাইস";
inline constexpr std::size_t kSpliceUndoLimit = 40;
inline constexpr std::uint32_t kSpliceReferenceColour = 0xFFEF4444u;
inline constexpr std::uint32_t kSpliceSecondColour = 0xFF3B82F6u;

// New work: "সিট ১" (base, red) and "সিট ২" (overlay, blue), both without a file; sheet 1
// selected, next id 3.
SpliceProject newSpliceProject();

// The first sheet of the list whose group is base.
const SpliceSheetLayer* referenceSheet(const SpliceProject& project);

// The sheet ids the joint's reference picks name, each once, in order of first appearance.
std::vector<std::int64_t> jointReferenceIds(const SheetJoint& joint);

// Each reference pick through its sheet's placement plus the pair's offset ((0, 0) when the
// offsets list is shorter); none when a pick's sheet is missing or has no image.
std::optional<std::vector<SheetPoint>> referenceWorldPoints(const SpliceProject& project,
                                                            const SheetJoint& joint);

// Per pair, the distance between the target point placed by the target's present placement and
// its reference world point; none without the target, without reference points or when the
// target list is not exactly as long.
std::optional<std::vector<double>> currentResiduals(const SpliceProject& project,
                                                    const SheetJoint& joint);

// Fits the joint's target points onto its reference world points (the given model, else the
// joint's), places the target from the fit, stores the joint with its fit, marks the target
// joined and locks it and every reference sheet, and clears the bound flag. Throws FitError
// (tooFew for a missing target, a target without image or reference points that cannot be
// placed) and then changes nothing.
FitResult runJoint(SpliceProject& project, const SheetJoint& joint,
                   std::optional<RescAlignMode> mode = std::nullopt);

// The sheets whose points may serve as reference for the target: the chosen one when it names
// another sheet with an image; else, in list order, every other sheet with an image that is the
// base sheet or already joined.
std::vector<std::int64_t> referenceSheetIds(const SpliceProject& project, std::int64_t targetId,
                                            std::optional<std::int64_t> choice = std::nullopt);
// Their names joined by " + ".
std::string referenceNames(const SpliceProject& project, std::int64_t targetId,
                           std::optional<std::int64_t> choice = std::nullopt);

// Among the overlay sheets with an image, in list order, the first not joined; when all are
// joined the last of them; none without such sheets.
const SpliceSheetLayer* nextSheetToJoin(const SpliceProject& project);

// Takes the sheet out: the matching loses its points and fit when it used the sheet, the
// selection moves to the first remaining sheet, the sheet's own joint goes, and every other
// joint that picked points on it keeps the pairs on other sheets (two or more), else it goes and
// its sheet is no longer joined. Nothing for an unknown id.
void removeSheet(SpliceProject& project, std::int64_t sheetId);

// The third line of a sheet card, with its colour.
struct SheetStatusLabel {
    std::string text;
    std::uint32_t colour = 0;
};
SheetStatusLabel sheetStatusLabel(const SpliceSheetLayer& sheet);

// The view that frames the visible sheets with an image among `sheets` on a canvas of
// width × height whose top `topInset` pixels are covered (kept to half the height) and whose
// bottom `bottomInset` pixels lie under a panel (kept to three quarters of what the top leaves):
// the usable width is the larger of 0.6 × width and width − 56, the zoom 0.88 of the smaller
// ratio (each side at least 1 unit), the sheets centred in the free band. None without such
// sheets or without canvas area.
std::optional<ViewPlacement> spliceFitView(const std::vector<const SpliceSheetLayer*>& sheets,
                                           double width, double height, double topInset,
                                           double bottomInset = 0);

// What `spliceFitView` frames: the sheets' bounds, the free band of the canvas and the zoom,
// as `applyFitView` takes them.
struct SpliceFitFrame {
    SheetRect content;
    SheetRect view;
    double fitZoom = 1;
};
std::optional<SpliceFitFrame> spliceFitFrame(const std::vector<const SpliceSheetLayer*>& sheets,
                                             double width, double height, double topInset,
                                             double bottomInset = 0);

// The part of a width × height canvas that `spliceFitView` fits into with those insets.
SheetRect spliceFitArea(double width, double height, double topInset, double bottomInset);

// The top inset of that fit: 214 while the wizard card is shown large, 64 while it is small, else
// 0.
double spliceFitTopInset(SplTool tool, bool wizardCardCollapsed);

// What the guide bar under the canvas says next, and which step its button offers.
enum class NextStepKind { none, upload, addSheet, scale, joint, seamCheck };
struct NextStepHint {
    std::string text;
    std::optional<std::string> label;  // present exactly when there is a step to offer
    NextStepKind kind = NextStepKind::none;
    // The sheet the step works on (upload: the reference; add: the first empty overlay sheet,
    // none when there is no such sheet; joint: the first loaded sheet not joined).
    std::optional<std::int64_t> sheetId;
    // What the step's button runs; the screen's hint carries it exactly when it has a label.
    std::function<void()> action;
};
// While a touch tool is active its gesture; else the first step not yet done. Without its
// action: the screen that runs the step adds it.
NextStepHint nextStepHint(const SpliceProject& project, SplTool tool);

std::string spliceFitErrorMessage(RescAlignError kind);
std::string transferProblemText(RescTransferProblem problem);
// The message of a failed long action: a fit's or a transfer problem's own text, a format or
// state error's message alone, anything else after "সমস্যা হয়েছে: ".
std::string spliceFailureMessage(std::exception_ptr error);

}  // namespace quillmark::sheets
