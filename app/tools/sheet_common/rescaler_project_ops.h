#pragma once
// The Rescaler's work on its project without a screen: the blank two-map project, the matching
// fit and where its targets lie, the view that frames a set of maps, the status line, the texts
// of its failures, and the small texts of the landing panel (project id, last-work subtitle).

#include <QSizeF>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "shell/enums/sheet_tool_enums.h"
#include "storage/map_folders/map_tool_autosave.h"
#include "tools/sheet_common/fit_engine.h"
#include "tools/sheet_common/sheet_painter.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

inline constexpr const char* kRescalerSlug = "comparative-rescaler";
inline constexpr const char* kRescalerTitle = "তুলনামূলক রিস্কেলার";
inline constexpr std::uint32_t kBaseMapColour = 0xFFEF4444u;
inline constexpr std::uint32_t kOverlayMapColour = 0xFF3B82F6u;

// The project of new work: map 1 "সাবেক ম্যাপ" (base) and map 2 "হাল ম্যাপ" (overlay),
// both without a file; map 1 selected, next id 3.
SheetProject blankRescalerProject();

// The maps of a group that have an image, in project order.
std::vector<const SheetLayer*> mapsWithImage(const SheetProject& project, RescGroup group);

// True when the canvas point, carried into the map's image by the inverse of its placement, lies
// within 0 … width and 0 … height (1 × 1 without an image); false without an inverse.
bool sheetContainsPoint(const SheetLayer& map, SheetPoint world);

// For each base point, the base map's placement applied to it plus the target offset of the
// same index ((0, 0) when there is none). Empty when the base map is missing.
std::vector<SheetPoint> matchTargets(const SheetProject& project);

// Fits the overlay map of the matching onto the base points and places it: a rigid or similarity
// fit sets its centre, rotation and scale and drops its affine; an affine fit keeps the transform
// and shows the nearest similarity. Stores the mode and the report. Throws FitError (tooFew when
// either map is missing) and then changes nothing.
FitResult fitMatching(SheetProject& project, std::optional<RescAlignMode> mode = std::nullopt);

// The view that frames the visible maps with an image among `maps` on a canvas of `canvas`
// (0.9 of the smaller ratio, each side at least 1 unit), centred in the band between `topInset`
// and `bottomInset` pixels from the canvas's top and bottom edges that the panels over it leave
// free (together kept to three quarters of the height); none when no map counts or the canvas
// has no area.
std::optional<ViewPlacement> fitViewFor(const std::vector<const SheetLayer*>& maps, QSizeF canvas,
                                        double topInset = 0, double bottomInset = 0);

// The part of `canvas` that `fitViewFor` fits into with those insets.
SheetRect rescalerFitArea(QSizeF canvas, double topInset, double bottomInset);

// Writes a scale choice into the map (inches per mile; the DPI unless the map's came from a PDF,
// marked manual when it is new or differs by more than 1e-9) and rescales every other map
// without a fitted affine to the scale reference. Nothing for an unknown map.
void applyRescalerScale(SheetProject& project, std::int64_t mapId, double inchPerMile,
                        std::optional<double> dpi);

// Removes the map: the matching's points and fit go when it was the matching's base or overlay
// map; when it was selected, the last remaining map is selected.
void removeRescalerMap(SheetProject& project, std::int64_t mapId);

// The name with " " and n + 1 in Bengali digits appended when n maps already bear exactly it.
std::string uniqueMapName(const SheetProject& project, const std::string& name);

// The hint under the canvas.
std::string rescalerStatusText(const SheetProject& project, RescTool tool);

// The message of a failed fit.
std::string rescalerFitErrorMessage(RescAlignError kind);
// The message dialog's text for any failure of a long action of the Rescaler: a fit's or a
// hand-off's own text, a format error's message alone, anything else after "সমস্যা হয়েছে: ".
std::string rescalerFailureMessage(std::exception_ptr error);

// 32 lower-case hexadecimal digits from 16 bytes of the system's secure random source.
std::string newSheetProjectId();
// "৫ মার্চ ২০২৫, ০৯:০৭" in local time.
std::string formatBengaliDateTime(std::chrono::system_clock::time_point time);
// "৩টি ম্যাপ · ৫ মার্চ ২০২৫, ০৯:০৭"; only the date without maps.
std::string lastWorkSubtitle(const mapfolders::ToolProjectSummary& summary,
                             const std::string& unitWord);

// A failure of a hand-off of maps to the measuring tool.
class RescTransferError : public std::exception {
  public:
    explicit RescTransferError(RescTransferProblem problem) : problem_(problem) {}
    RescTransferProblem problem() const { return problem_; }
    const char* what() const noexcept override { return "transfer problem"; }

  private:
    RescTransferProblem problem_;
};

}  // namespace quillmark::sheets
