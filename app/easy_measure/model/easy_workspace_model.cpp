/*
 * Keeps the editing state of the measuring workspace in step with its drawing. A change is made in
 * project.drawing first and then recorded by commit, which stores the whole drawing as JSON text
 * in the history, reports the change and wakes the listeners; undo reads such a text back. Drag
 * targets, selection keys and dimensions refer to plots, lines and points by position in their
 * lists, so whatever replaces or reorders those lists must renumber or drop the references. Areas
 * are worked out in pixels and scaled by feetPerPixel, while view changes such as zooming leave
 * the history alone.
 */
#include "easy_measure/model/easy_workspace_model.h"

#include <algorithm>
#include <cmath>

#include "shell/common/json_limits.h"
#include "shell/common/json_text.h"

namespace quillmark::easy {

// ---- EditHistory ----

void EditHistory::push(const EasyDrawing& drawing, std::string label) {
    // A push after an undo cuts off the redo branch: with five entries and the cursor at 2,
    // entries 3 and 4 go and the new one takes index 3. On an empty history the cursor is -1 and
    // nothing is cut.
    if (cursor_ + 1 < size()) entries_.erase(entries_.begin() + (cursor_ + 1), entries_.end());
    entries_.push_back({std::move(label), encodeJsonText(drawing.toJson())});
    // One push adds one entry, so dropping the oldest is enough to hold the limit. That shifts the
    // indexes down, which is why the cursor is taken from the size afterwards.
    if (entries_.size() > kEditHistoryLimit) entries_.erase(entries_.begin());
    cursor_ = size() - 1;
}

void EditHistory::clear() {
    entries_.clear();
    cursor_ = -1;
}

// Moves the cursor alone and leaves the drawing untouched; jumpTo is the variant that also
// restores the stored state.
bool EditHistory::moveTo(int index) {
    if (index < 0 || index >= size()) return false;
    cursor_ = index;
    return true;
}

std::optional<std::string> EditHistory::jumpTo(EasyDrawing& drawing, int index) {
    if (index < 0 || index >= size()) return std::nullopt;
    const HistoryEntry& entry = entries_[static_cast<std::size_t>(index)];
    try {
        // Read into a copy first: a broken entry leaves the drawing and the cursor as they were.
        EasyDrawing restored = drawing;
        restored.readJson(parseJsonLimited<Json>(entry.drawingJson));
        drawing = std::move(restored);
    } catch (const std::exception&) {
        // An unreadable entry gives the caller the same empty result as an index out of range.
        return std::nullopt;
    }
    cursor_ = index;
    return entry.label;
}

void EditHistory::relabelCurrent(std::string label) {
    if (cursor_ >= 0 && cursor_ < size())
        entries_[static_cast<std::size_t>(cursor_)].label = std::move(label);
}

// Null while the history is empty. The pointer leads into the entry list, so do not hold it across
// a push or clear.
const HistoryEntry* EditHistory::current() const {
    return cursor_ >= 0 && cursor_ < size() ? &entries_[static_cast<std::size_t>(cursor_)]
                                            : nullptr;
}

// ---- SelectionSet ----

bool SelectionSet::contains(const std::string& key) const {
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

// Refusing duplicates keeps each key at most once, in the order of adding, which lets remove stop
// at the first match.
bool SelectionSet::add(const std::string& key) {
    if (contains(key)) return false;
    keys_.push_back(key);
    return true;
}

bool SelectionSet::remove(const std::string& key) {
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it == keys_.end()) return false;
    keys_.erase(it);
    return true;
}

// ---- free helpers ----

double polygonAreaSqft(const std::vector<EasyPoint>& points, double feetPerPixel) {
    // Shoelace formula, with the last point joined back to the first by the modulo. A rectangle of
    // 10 by 20 pixels at 0.5 feet per pixel gives twice = 400, so 200 square pixels times 0.25 is
    // 50 square feet.
    if (points.size() < 3) return 0;
    double twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const EasyPoint& a = points[i];
        const EasyPoint& b = points[(i + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    // The sign of the sum only tells the drawing direction, so it is dropped. The scale counts
    // twice because it applies to both width and height.
    return std::abs(twice) / 2.0 * feetPerPixel * feetPerPixel;
}

namespace {

bool nearlyEqual(double a, double b) {
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
}

}  // namespace

// ---- EasyWorkspaceModel ----

EasyWorkspaceModel::EasyWorkspaceModel() {
    // The untouched drawing becomes entry 0, so undo can return to the state before the first
    // commit.
    history.push(project.drawing, kFirstEntryLabel);
}

EasyWorkspaceModel::~EasyWorkspaceModel() = default;

// Drops the half-finished state of every tool the new mode does not use. Modes that share state
// keep it between them: both dimension modes keep the picks, both move modes keep the grabbed
// target.
void EasyWorkspaceModel::setToolMode(const std::string& mode) {
    previewPoint.reset();
    if (mode != toolmode::kMove) moveIndex = -1;
    if (mode != toolmode::kPointMove) pointMoveIndex = -1;
    toolMode = mode;
    if (mode != toolmode::kDimension && mode != toolmode::kTotalDimension) {
        dimensionPicks.clear();
        dimensionAwaitingPlacement = false;
    }
    if (mode != toolmode::kCircle) circleInProgress.reset();
    if (mode != toolmode::kMove && mode != toolmode::kPointMove) grabbedTarget.reset();
    if (mode != toolmode::kSelectTool) {
        // An empty selection leaves the last one as it was.
        if (!selection.empty()) lastSelection = selection;
        selection.clear();
        selectionBox.reset();
        selectionPath.clear();
        selectionSubtract = false;
    }
    if (mode != toolmode::kManualPartition) manualPartition.reset();
    if (mode != toolmode::kSurveyPoints) activeSurveyPoint = -1;
    notifyListeners();
}

// Call after the drawing has been changed, since the snapshot is taken from its present state.
void EasyWorkspaceModel::commit(const std::string& label) {
    history.push(project.drawing, label);
    if (onChanged) onChanged();
    notifyListeners();
}

void EasyWorkspaceModel::showHint(const QString& text, int durationMs) {
    if (onHint) onHint(text, durationMs);
}

// Empties the drawn content but keeps feetPerPixel, the settings and the geo overlay. No history
// entry is made here; a caller that wants the step to be undoable commits afterwards.
void EasyWorkspaceModel::clearDrawing() {
    EasyDrawing& d = project.drawing;
    d.plots.clear();
    d.currentPoints.clear();
    d.savedLines.clear();
    d.textObjects.clear();
    d.dimensions.clear();
    d.markers.clear();
    d.surveyPoints.clear();
    d.surveyFrame.reset();
    d.calibrationReference.reset();
    // This index, the selection keys and the grabbed target all point into the lists just emptied,
    // so they are dropped with them.
    activeSurveyPoint = -1;
    activeLine.clear();
    pointRedo.clear();
    selection.clear();
    grabbedTarget.reset();
    notifyListeners();
}

// Lets the label height follow the map scale as long as nobody chose a height by hand. The present
// height counts as automatic when it matches the default or the height derived from the remembered
// or the previous scale. If the previous scale gave 12 and the label still has 12, it follows; a
// label at 13 that matches none of them stays.
void EasyWorkspaceModel::applyMapScaleToLabels(double inchPerMile,
                                               std::optional<double> previousInchPerMile) {
    const auto newHeight = labelScaleForFeetPerPixel(inchPerMile, labelBase);
    MeasureViewSettings& s = project.settings;
    if (!newHeight || s.labelHeightUser) {
        // The scale is remembered even when the height stays.
        if (newHeight) s.scaleTextInches = inchPerMile;
        return;
    }
    const double current = s.labelHeightFt;
    bool automatic = nearlyEqual(current, kDefaultLabelHeightFt);
    // The list copies the remembered scale, and it must be read before the new scale overwrites it
    // below.
    for (const auto& candidate : {s.scaleTextInches, previousInchPerMile}) {
        if (automatic || !candidate) continue;
        if (const auto derived = labelScaleForFeetPerPixel(*candidate, labelBase)) {
            automatic = nearlyEqual(current, *derived);
        }
    }
    s.scaleTextInches = inchPerMile;
    if (automatic) s.labelHeightFt = *newHeight;
}

// The indexes are positions in the full lists, so skipped hidden items do not shift them and
// resolvePoint can look a target up again. Kinds with a single list of points carry item 0.
std::vector<DragCandidate> EasyWorkspaceModel::dragTargets(bool includeMarkers) const {
    const EasyDrawing& d = project.drawing;
    std::vector<DragCandidate> out;
    for (std::size_t p = 0; p < d.plots.size(); ++p) {
        if (!d.plots[p].visible) continue;
        for (std::size_t c = 0; c < d.plots[p].points.size(); ++c) {
            out.push_back(
                {{"plot", static_cast<int>(p), static_cast<int>(c)}, d.plots[p].points[c]});
        }
    }
    for (std::size_t i = 0; i < d.currentPoints.size(); ++i) {
        out.push_back({{"current", 0, static_cast<int>(i)}, d.currentPoints[i]});
    }
    for (std::size_t l = 0; l < d.savedLines.size(); ++l) {
        if (!d.savedLines[l].visible) continue;
        for (std::size_t i = 0; i < d.savedLines[l].points.size(); ++i) {
            out.push_back(
                {{"line", static_cast<int>(l), static_cast<int>(i)}, d.savedLines[l].points[i]});
        }
    }
    for (std::size_t i = 0; i < activeLine.size(); ++i) {
        out.push_back({{"activeLine", 0, static_cast<int>(i)}, activeLine[i]});
    }
    if (includeMarkers) {
        for (std::size_t m = 0; m < d.markers.size(); ++m) {
            if (!d.markers[m].visible) continue;
            out.push_back({{"marker", static_cast<int>(m), 0}, {d.markers[m].x, d.markers[m].y}});
        }
    }
    for (std::size_t s = 0; s < d.surveyPoints.size(); ++s) {
        out.push_back(
            {{"survey", static_cast<int>(s), 0}, {d.surveyPoints[s].px, d.surveyPoints[s].py}});
    }
    return out;
}

std::vector<std::string> EasyWorkspaceModel::selectableKeys() const {
    const EasyDrawing& d = project.drawing;
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < d.plots.size(); ++i) {
        if (!d.plots[i].visible) continue;
        // The key is the kind and the list position: a circle stored third among the plots is
        // "circle:2". It stays meaningful only while the list keeps its order.
        keys.push_back((d.plots[i].isCircle() ? "circle:" : "plot:") + std::to_string(i));
    }
    for (std::size_t i = 0; i < d.savedLines.size(); ++i) {
        if (d.savedLines[i].visible) keys.push_back("line:" + std::to_string(i));
    }
    for (std::size_t i = 0; i < d.textObjects.size(); ++i) {
        if (d.textObjects[i].visible) keys.push_back("text:" + std::to_string(i));
    }
    for (std::size_t i = 0; i < d.dimensions.size(); ++i) {
        // A dimension with fewer than two points has no line to pick.
        if (d.dimensions[i].visible && d.dimensions[i].points.size() >= 2) {
            keys.push_back("dimension:" + std::to_string(i));
        }
    }
    return keys;
}

// Nothing is pushed here, so the later entries remain for redo. When jumpTo fails, the drawing,
// the selection and the listeners are left alone.
void EasyWorkspaceModel::jumpToHistoryEntry(int index) {
    const auto label = history.jumpTo(project.drawing, index);
    if (!label) return;
    // Grabs, move indexes and selection keys were positions in the replaced drawing and could now
    // name other items.
    grabbedTarget.reset();
    moveIndex = -1;
    pointMoveIndex = -1;
    selection.clear();
    if (onChanged) onChanged();
    notifyListeners();
    showHint(QStringLiteral("✓ \"%1\" অবস্থায় ফিরে গেছে").arg(QString::fromStdString(*label)));
}

// Puts the new plots where the old one stood; an empty list simply deletes it. An index out of
// range changes nothing and records nothing.
void EasyWorkspaceModel::replacePlotWith(int index, std::vector<EasyPlot> newPlots,
                                         const std::string& label) {
    auto& plots = project.drawing.plots;
    if (index < 0 || index >= static_cast<int>(plots.size())) return;
    // The dimensions have to be renumbered before commit, so that the snapshot holds plots and
    // dimensions that fit together.
    reindexDimensionsForReplacedPlot(index, static_cast<int>(newPlots.size()));
    plots.erase(plots.begin() + index);
    plots.insert(plots.begin() + index, std::make_move_iterator(newPlots.begin()),
                 std::make_move_iterator(newPlots.end()));
    commit(label);
}

void EasyWorkspaceModel::reindexDimensionsForReplacedPlot(int index, int newPlotCount) {
    auto& dims = project.drawing.dimensions;
    // Splitting plot 2 into three gives a shift of 2, so a dimension on plot 3 moves to plot 5.
    // Deleting it gives -1, and plot 3 becomes 2.
    const int shift = newPlotCount - 1;
    std::vector<EasyDimension> kept;
    kept.reserve(dims.size());
    for (auto& dim : dims) {
        if (dim.plotIdx && *dim.plotIdx == index) {
            // Automatic dimensions of the replaced plot are discarded with it. Others stay on the
            // drawing, but lose their link to the plot and its corners.
            if (dim.kind == "auto-side" || dim.kind == "auto-diagonal") continue;
            dim.plotIdx.reset();
            dim.vertexIndexes.reset();
        } else if (dim.plotIdx && *dim.plotIdx > index) {
            *dim.plotIdx += shift;
        }
        kept.push_back(std::move(dim));
    }
    dims = std::move(kept);
}

// Turns a drag target into its present coordinates. An unknown kind, an index out of range or a
// missing calibration reference gives an empty result, so a stale target is harmless here.
std::optional<EasyPoint> EasyWorkspaceModel::resolvePoint(const DragTarget& t) const {
    const EasyDrawing& d = project.drawing;
    auto at = [](const std::vector<EasyPoint>& list, int i) -> std::optional<EasyPoint> {
        if (i < 0 || i >= static_cast<int>(list.size())) return std::nullopt;
        return list[static_cast<std::size_t>(i)];
    };
    auto inRange = [](const auto& list, int i) {
        return i >= 0 && i < static_cast<int>(list.size());
    };
    if (t.kind == "plot") {
        return inRange(d.plots, t.item)
                   ? at(d.plots[static_cast<std::size_t>(t.item)].points, t.point)
                   : std::nullopt;
    }
    if (t.kind == "current") return at(d.currentPoints, t.point);
    if (t.kind == "line") {
        return inRange(d.savedLines, t.item)
                   ? at(d.savedLines[static_cast<std::size_t>(t.item)].points, t.point)
                   : std::nullopt;
    }
    if (t.kind == "activeLine") return at(activeLine, t.point);
    if (t.kind == "marker" && inRange(d.markers, t.item)) {
        const auto& m = d.markers[static_cast<std::size_t>(t.item)];
        return EasyPoint{m.x, m.y};
    }
    if (t.kind == "survey" && inRange(d.surveyPoints, t.item)) {
        const auto& s = d.surveyPoints[static_cast<std::size_t>(t.item)];
        return EasyPoint{s.px, s.py};
    }
    // The calibration reference has just two ends, point 0 and point 1.
    if (t.kind == "calib" && d.calibrationReference) {
        if (t.point == 0) return d.calibrationReference->p1;
        if (t.point == 1) return d.calibrationReference->p2;
    }
    return std::nullopt;
}

bool EasyWorkspaceModel::setPointOf(const DragTarget& t, EasyPoint point) {
    // This check covers the indexing below: it has verified the indexes used for each kind and
    // that the calibration reference exists. The caller does the commit and the notification.
    if (!resolvePoint(t)) return false;
    EasyDrawing& d = project.drawing;
    const auto item = static_cast<std::size_t>(t.item);
    const auto index = static_cast<std::size_t>(t.point);
    if (t.kind == "plot") {
        d.plots[item].points[index] = point;
    } else if (t.kind == "current") {
        d.currentPoints[index] = point;
    } else if (t.kind == "line") {
        d.savedLines[item].points[index] = point;
    } else if (t.kind == "activeLine") {
        activeLine[index] = point;
    } else if (t.kind == "marker") {
        d.markers[item].x = point.x;
        d.markers[item].y = point.y;
    } else if (t.kind == "survey") {
        d.surveyPoints[item].px = point.x;
        d.surveyPoints[item].py = point.y;
    } else if (t.kind == "calib") {
        (t.point == 0 ? d.calibrationReference->p1 : d.calibrationReference->p2) = point;
    }
    return true;
}

// Zooms so that the drawing point under the focus stays where it is on screen.
void EasyWorkspaceModel::zoomAt(ViewPoint focus, double factor) {
    if (!std::isfinite(factor) || factor <= 0) return;
    if (project.geoOverlay) {
        if (view.zoom <= 0) return;
        const GeoFrame& frame = project.geoOverlay->frame;
        // Over a geo overlay the scale is held between map zoom 3 and 22. The factor is then
        // recomputed from the limited scale, otherwise offset and zoom would disagree and the
        // focus would drift.
        const double limited =
            std::clamp(view.zoom * factor, frame.scaleForZoom(3), frame.scaleForZoom(22));
        if (limited == view.zoom) return;
        factor = limited / view.zoom;
    }
    // The offset is applied before the view rotation, so the focus is turned back first. With p.x
    // 100, offset 40 and factor 2 the new offset is -20: the distance to the focus grows from 60
    // to 120, matching the doubled zoom.
    const ViewPoint p = view.unrotateViewPoint(focus);
    view.offset = {p.x - (p.x - view.offset.x) * factor, p.y - (p.y - view.offset.y) * factor};
    view.zoom *= factor;
    notifyListeners();
}

bool EasyWorkspaceModel::hasBase() const {
    return !maps.empty() || project.drawing.surveyFrame.has_value() ||
           project.geoOverlay.has_value();
}

// Roads are left out, hidden plots still count, and the unfinished outline is included from three
// points on.
double EasyWorkspaceModel::totalShatak() const {
    const EasyDrawing& d = project.drawing;
    double sqft = 0;
    for (const auto& plot : d.plots) {
        if (!plot.isRoad()) sqft += polygonAreaSqft(plot.points, d.feetPerPixel);
    }
    if (d.currentPoints.size() >= 3) sqft += polygonAreaSqft(d.currentPoints, d.feetPerPixel);
    return sqft / kSquareFeetPerShatak;
}

double EasyWorkspaceModel::currentPlotShatak() const {
    const EasyDrawing& d = project.drawing;
    // Works on a copy so that the preview point never enters the drawing. Two placed points plus
    // the preview already show a triangle's area.
    std::vector<EasyPoint> points = d.currentPoints;
    if (toolMode == toolmode::kDraw && previewPoint) points.push_back(*previewPoint);
    return polygonAreaSqft(points, d.feetPerPixel) / kSquareFeetPerShatak;
}

Json EasyWorkspaceModel::toProjectJson() {
    // Has to run before the project is written, so that the overlay in the record reflects the
    // current view; this is also why the method is not const.
    storeGeoView();
    return easyProjectToJson(project);
}

void EasyWorkspaceModel::setGeoView(double lat, double lon, double zoom) {
    if (!project.geoOverlay) return;
    // The namespace is spelled out because the member of the same name hides the free function.
    easy::setGeoView(view, *project.geoOverlay, lat, lon, zoom);
    notifyListeners();
}

std::optional<double> EasyWorkspaceModel::geoZoom() const {
    return easy::geoZoom(view, project.geoOverlay ? &*project.geoOverlay : nullptr);
}

std::optional<GeoFrame::LatLon> EasyWorkspaceModel::viewCenterLatLon() const {
    return easy::viewCenterLatLon(view, project.geoOverlay ? &*project.geoOverlay : nullptr);
}

void EasyWorkspaceModel::storeGeoView() {
    if (project.geoOverlay) easy::storeGeoView(view, *project.geoOverlay);
}

// Without an overlay the result is a JSON null, not an empty map.
Json EasyWorkspaceModel::backgroundJson() {
    if (!project.geoOverlay) return Json();
    storeGeoView();
    return project.geoOverlay->toJson();
}

void EasyWorkspaceModel::loadProjectJson(const Json& record) {
    // If this throws, the lines below do not run, so the selection, the unfinished line and the
    // history stay as they were.
    loadEasyProjectJson(project, record);
    previewPoint.reset();
    grabbedTarget.reset();
    selection.clear();
    activeLine.clear();
    activeLineRedo.clear();
    pointRedo.clear();
    // Earlier entries stay reachable by undo; the load itself arms no autosave.
    history.push(drawing(), "Recent Project লোড");
    notifyListeners();
}

// Closes the sources but keeps the layers in the list; a layer without a source is skipped.
void EasyWorkspaceModel::closeMapSources() {
    for (auto& layer : maps) {
        if (layer.source) layer.source->close();
    }
}

}  // namespace quillmark::easy
