#pragma once
// Survey points in the measuring editor: an imported point file installed as the editor's drawing
// (with the editor's own history, tool and panels reset), and a plot or line made of chosen survey
// points, recorded as one undo step of the editor.

#include <functional>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/maps/measure_map_opening.h"
#include "primer_measure/survey/survey_point_names.h"
#include "storage/primer_store/survey_boundary.h"

namespace quillmark::primer {

inline constexpr const char* kSurveyPlotMade = "জরিপের প্লট তৈরি হয়েছে · ভাগ করতে ম্যানুয়াল কাট";
inline constexpr const char* kSurveyLineMade = "জরিপের লাইন তৈরি হয়েছে";

// Installs an imported survey as the editor's new project: every map layer released and the main
// source forgotten, the survey drawing and its keys in a fresh project map, the grid off, all
// items, drafts, undo entries, selections and picked points gone, the pan tool and no open panel.
void applySurveyImport(MeasureMapSession& session, const SurveyProjectInstall& install);

// The state update that adds a survey plot (`closed`) or line through `points` (drawing pixels),
// made of the survey points `ids`: the new item, named "জরিপের সীমানা" and carrying the ids, is
// appended and becomes the whole item selection, and the hint says what was made.
void addSurveyPlotItem(MeasureEditorState& state, const PlaneRing& points,
                       const std::vector<std::string>& ids, bool closed);

// A plot (`closed`) or line through the survey points at `order`: a plot's outline must pass the
// polygon check (`inspect`, the native or in-process one when empty); then one undo step
// "জরিপের সীমানা", the new item selected, the hint, the autosave. True when added.
framework::Future<bool> createSurveyPlot(
    MeasureEditorState& state, const std::vector<int>& order,
    const std::vector<SurveyPoint>& points, bool closed = true,
    std::function<framework::Future<PolygonInspection>(PlaneRing)> inspect = {});

}  // namespace quillmark::primer
