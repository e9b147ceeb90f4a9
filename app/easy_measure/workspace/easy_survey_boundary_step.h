#pragma once
// The boundary step of the simple workspace: after a point file has been placed on a blank
// sheet, the user is asked how the plot is to be made (picked automatically from the points'
// order, or by hand), and a chosen order whose outline the polygon check accepts closes into a
// named plot; "শেষ করুন" closes a plot the same way and, after the drawing's first plot, opens
// the draw-style panel with its hint while the style was never set.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "storage/primer_store/easy_survey_boundary.h"
#include "survey_points/survey_point_file.h"

class QWidget;

namespace quillmark::easy {

class EasyWorkspace;

// The workspace as the boundary step drives it.
std::shared_ptr<primer_store::EasyBoundaryScreen> easyBoundaryScreen(EasyWorkspace& workspace);

// Asks "প্লট কীভাবে তৈরি করবেন?" ("নিজে প্লট তৈরি" / "অটো প্লট তৈরি"; only the first without
// proposals), then for "auto" shows the proposals page. None when dismissed, a choice without
// an order for drawing by hand.
framework::Future<std::optional<primer_store::BoundaryChoice>> chooseSurveyBoundary(
    QWidget* context, const std::vector<std::string>& codes, const std::vector<std::string>& names,
    const std::vector<primer_store::PlanePoint>& positions);

// The step for `file` just placed on the workspace's drawing; answers whether a plot was closed.
framework::Future<bool> offerPlacedSurveyBoundary(EasyWorkspace& workspace,
                                                  const survey::ParsedPointFile& file);

}  // namespace quillmark::easy
