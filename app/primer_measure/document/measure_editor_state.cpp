/*
 * Drives the screen-side state on top of a shared editor record: it fits and shifts the view, runs
 * map placement and panels, words the status bar and passes saving on to the store's functions.
 * Changes go into members or the shared record and are then announced through update() or the view
 * and repaint callbacks. A fit runs from drawnBounds() through measureFitTransform() to
 * setViewTransform(), and zoomToFit() remembers its result so that keepFitted() can tell an
 * untouched view from a moved one. A placement begins in enterMapPlacement() and is answered by
 * finishMapPlacement() or dispose(). dispose() does its work once, from the destructor at the
 * latest.
 */
#include "primer_measure/document/measure_editor_state.h"

#include <QMarginsF>
#include <QPointF>
#include <QSizeF>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "framework/message_host.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/store_names.h"
#include "shell/common/bengali_text.h"
#include "storage/primer_store/measure_restore.h"
#include "storage/primer_store/measure_start.h"

namespace quillmark::primer {

namespace {

constexpr double kFitMargin = 16;
constexpr double kCadFitMargin = 40;
constexpr double kMinFitScale = 0.000001;
constexpr double kMaxFitScale = 12;
constexpr double kEmptyFitSide = 1400;

// Only a boolean false under "visible" hides an item; a missing key, null or the number 0 leaves
// it shown.
bool itemVisible(const MeasureItem& item) {
    if (!item.data.is_object()) return true;
    auto it = item.data.find("visible");
    return it == item.data.end() || !(it->is_boolean() && !it->get<bool>());
}

void addRect(std::optional<QRectF>& bounds, const QRectF& rect) {
    bounds = bounds ? bounds->united(rect) : rect;
}

// A point counts as a 1 by 1 square around it, since QRectF::united ignores a rectangle without
// width and height and a lone point would be lost. (10, 20) covers (9.5, 19.5) to (10.5, 20.5).
void addPoint(std::optional<QRectF>& bounds, const MeasurePoint& p) {
    addRect(bounds, QRectF(p.first - 0.5, p.second - 0.5, 1, 1));
}

// Adds the straight distances between neighbours without a closing side, so (0, 0), (3, 4), (3,
// 10) gives 5 + 6 = 11. Fewer than two points give 0.
double openLength(const std::vector<MeasurePoint>& points) {
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += std::hypot(points[i].first - points[i - 1].first,
                            points[i].second - points[i - 1].second);
    }
    return total;
}

}  // namespace

std::string autosaveKeySuffix(std::optional<int> tabNumber) {
    // Tab 0 and a negative number count as no tab; tab 1 gives "-tab2".
    if (!tabNumber || *tabNumber <= 0) return {};
    return "-tab" + std::to_string(*tabNumber + 1);
}

MeasureEditorState::MeasureEditorState(MeasureEditorPtr editor) : editor_(std::move(editor)) {
    if (editor_->statusLine.isEmpty()) editor_->statusLine = QString::fromUtf8(kInitialStatusHint);
}

std::unique_ptr<MeasureEditorState> MeasureEditorState::create(QWidget* view,
                                                               std::optional<int> tabNumber) {
    // The key is given once, when the editor is made, and never changes afterwards.
    return std::make_unique<MeasureEditorState>(
        MeasureEditor::create(view, autosaveKeySuffix(tabNumber)));
}

MeasureEditorState::~MeasureEditorState() {
    if (!disposed_) dispose();
}

void MeasureEditorState::init() {
    pauseWatch_ = watchMeasureAppPause(editor_);
}

void MeasureEditorState::dispose() {
    if (disposed_) return;
    // Set before anything else, so that a callback run below which calls dispose() again returns
    // at once and update() no longer refreshes the editor.
    disposed_ = true;
    pauseWatch_.reset();
    // The last change is not lost with the screen: the save the timer was waiting to make is
    // made now, before the map layers it reads go, and runs on without the editor.
    (void)primer_store::closeMeasureAutosave(editor_);
    if (pendingMapPlacement) {
        // The callback is moved out and the placement emptied before the call, so code it runs
        // finds no placement waiting and cannot answer it twice.
        auto complete = std::move(pendingMapPlacement->complete);
        pendingMapPlacement.reset();
        if (complete) complete(std::nullopt);
    }
    onViewChanged = nullptr;
    onRepaint = nullptr;
    // Releasing a layer frees its decoded image and its source bytes.
    editor_->mapLayers.clear();
}

// Leaves the item selection, clipboard, undo history and active tool as they are; a caller that
// wants those reset does it separately.
void MeasureEditorState::forgetReplacedDrawing() {
    editor_->documentUri.reset();
    editor_->nameAtLastDocumentSave.reset();
    editor_->sourceFileUris.clear();
    cadSelection.clear();
    previousCadSelection.clear();
    previousItemSelection.clear();
    selectedMapLayer.reset();
    selectedCadText.reset();
    selectedSide.reset();
    activeVertex.reset();
    pickedPoints.clear();
    selectionPath.clear();
    basePointMove = BasePointMove();
    mapAlignment.reset();
    bendTarget.reset();
    bendReturnTool.reset();
    bendDragging = false;
    cut = CutToolState();
    moveDragStarted = false;
    dimensionAwaitsPosition = false;
    drawingRoad = false;
}

void MeasureEditorState::toast(const QString& message, bool error) {
    if (onToast) {
        onToast(message, error);
    } else if (editor_->mounted()) {
        framework::showToast(editor_->view(), message, error);
    }
}

void MeasureEditorState::closeTextInput() {
    if (onCloseTextInput) onCloseTextInput();
}

void MeasureEditorState::update() {
    if (!disposed_) editor_->refresh();
}

// Does not touch fittedView_, so any transform set here that differs from the last fit makes
// viewFitted() false.
void MeasureEditorState::setViewTransform(const QTransform& transform) {
    viewTransform_ = transform;
    if (onViewChanged) onViewChanged();
}

void MeasureEditorState::repaint() {
    ++repaintCounter_;
    if (onRepaint) onRepaint();
}

std::optional<QRectF> MeasureEditorState::drawnBounds() const {
    std::optional<QRectF> bounds;
    const MeasureEditor& e = *editor_;
    if (e.cadDrawing && cadDisplayBounds) {
        // With 40 units all round, so that what the entities' points leave out (a text's
        // letters above its insertion point, a wide line) stays in a fitted view.
        if (auto cad = cadDisplayBounds()) {
            addRect(bounds,
                    cad->adjusted(-kCadFitMargin, -kCadFitMargin, kCadFitMargin, kCadFitMargin));
        }
    }
    if (pendingMapPlacement) {
        addRect(bounds, QRectF(pendingMapPlacement->x, pendingMapPlacement->y,
                               pendingMapPlacement->width, pendingMapPlacement->height));
    }
    for (const MeasureMapLayer& layer : e.mapLayers) {
        if (!layer.visible) continue;
        // The layer turns about its centre, and the box around the turned rectangle is what
        // counts. A 200 by 100 layer at (0, 0) turned 90 degrees has halfW 50 and halfH 100 around
        // (100, 50), so it takes in (50, -50) to (150, 150).
        const double r = layer.rotationDeg * M_PI / 180.0;
        const double c = std::abs(std::cos(r));
        const double s = std::abs(std::sin(r));
        const double halfW = (c * layer.drawWidth + s * layer.drawHeight) / 2;
        const double halfH = (s * layer.drawWidth + c * layer.drawHeight) / 2;
        const double cx = layer.x + layer.drawWidth / 2;
        const double cy = layer.y + layer.drawHeight / 2;
        addRect(bounds, QRectF(cx - halfW, cy - halfH, 2 * halfW, 2 * halfH));
    }
    for (const MeasureItem& item : e.document.items) {
        if (!itemVisible(item)) continue;
        for (const MeasurePoint& p : item.points) addPoint(bounds, p);
    }
    for (const MeasurePoint& p : e.document.currentPoints) addPoint(bounds, p);
    for (const MeasurePoint& p : e.document.nativeLineDraft) addPoint(bounds, p);
    return bounds;
}

QTransform measureFitTransform(const QSizeF& canvas, const std::optional<QRectF>& bounds,
                               const QMarginsF& covered) {
    const QRectF b = bounds.value_or(QRectF(0, 0, kEmptyFitSide, kEmptyFitSide));
    QRectF free(QPointF(0, 0), canvas);
    // The uncovered area is used only when at least 64 pixels remain each way. A 400 by 300 canvas
    // covered 250 from the top keeps just 50, so the whole canvas is used.
    const QRectF uncovered = free.marginsRemoved(covered);
    // A canvas mostly covered shows the drawing in its whole area rather than in a sliver.
    if (uncovered.width() >= 4 * kFitMargin && uncovered.height() >= 4 * kFitMargin)
        free = uncovered;
    const double w = free.width();
    const double h = free.height();
    // The tighter direction decides, so the bounds fit both ways: a free area of 832 by 632 and
    // bounds of 1600 by 600 give min(0.5, 1) = 0.5. Bounds narrower than 1 count as 1, which
    // avoids a division by zero.
    double s = std::min((w - 2 * kFitMargin) / std::max(b.width(), 1.0),
                        (h - 2 * kFitMargin) / std::max(b.height(), 1.0));
    // The lower limit also catches a canvas smaller than its two margins, where the value above is
    // negative and would mirror the drawing.
    s = std::clamp(s, kMinFitScale, kMaxFitScale);
    const QPointF c = b.center();
    QTransform transform;
    // Qt applies the scale added last to a point first, so a point maps to p * s plus this shift.
    // With s = 0.5, a bounds centre of (800, 300) and a free centre of (416, 316), the shift is
    // (16, 166) and the two centres meet.
    transform.translate(free.center().x() - c.x() * s, free.center().y() - c.y() * s);
    transform.scale(s, s);
    return transform;
}

void MeasureEditorState::zoomToFit() {
    const std::optional<QSizeF> size = canvasSize ? canvasSize() : std::nullopt;
    if (!size || size->isEmpty()) return;
    const QMarginsF covered = canvasCovered ? canvasCovered() : QMarginsF();
    const QTransform fitted = measureFitTransform(*size, drawnBounds(), covered);
    // Remembered before the view is set, so that a listener of onViewChanged already sees
    // viewFitted() as true.
    fittedView_ = fitted;
    fittedSize_ = *size;
    fittedCovered_ = covered;
    setViewTransform(fitted);
}

void MeasureEditorState::keepFitted(bool coveredMayWait) {
    if (!viewFitted()) return;
    const std::optional<QSizeF> size = canvasSize ? canvasSize() : std::nullopt;
    if (!size || size->isEmpty()) return;
    const QMarginsF covered = canvasCovered ? canvasCovered() : QMarginsF();
    const bool sameSize = *size == fittedSize_;
    // When a change of cover waits, fittedCovered_ keeps the old margins, so a later call without
    // coveredMayWait still notices the difference and fits again.
    if (sameSize && (covered == fittedCovered_ || coveredMayWait)) return;
    zoomToFit();
}

// Going from 800 by 600 to 1000 by 600 shifts the view by (100, 0), so what stood at (400, 300)
// stands at (500, 300). The shifted view no longer equals the remembered fit, so keepFitted()
// leaves it alone from then on.
void MeasureEditorState::keepViewCentre(const QSizeF& before, const QSizeF& after) {
    if (before.isEmpty() || after.isEmpty() || before == after) return;
    // The view maps the drawing into canvas pixels: moving its result by half the change of size
    // brings the drawing's point that stood at the old centre to the new one.
    const QPointF shift((after.width() - before.width()) / 2,
                        (after.height() - before.height()) / 2);
    setViewTransform(viewTransform_ * QTransform::fromTranslate(shift.x(), shift.y()));
}

bool MeasureEditorState::mapPlacementPending() const {
    return editor_->mapPlacementPending || pendingMapPlacement.has_value();
}

void MeasureEditorState::finishMapPlacement(std::optional<MeasurePoint> corner) {
    if (!pendingMapPlacement) return;
    // Taken out first because leaveMapPlacement() destroys the placement. It is called last, when
    // tool and flags are already back to normal, so the callback may start another placement.
    auto complete = std::move(pendingMapPlacement->complete);
    leaveMapPlacement(corner.has_value());
    if (complete) complete(corner);
}

void MeasureEditorState::enterMapPlacement(PendingMapPlacement pending) {
    pendingMapPlacement = std::move(pending);
    // The store's flows (the busy runner among them) see the placement through this flag.
    editor_->mapPlacementPending = true;
    activeVertex.reset();
    editor_->busy = false;
    openPanelName.reset();
    tool = MeasureEditorTool::mapPlace;
    setStatusHint(QString::fromUtf8(kMapPlacementHint));
    update();
}

// Does not call the completion; finishMapPlacement() is the way to end a placement that someone
// waits for.
void MeasureEditorState::leaveMapPlacement(bool placed) {
    pendingMapPlacement.reset();
    editor_->mapPlacementPending = false;
    if (!placed) setStatusHint(QString::fromUtf8(kMapPlacementCancelled));
    tool = MeasureEditorTool::pan;
    update();
}

void MeasureEditorState::openPanel(const std::string& name) {
    if (mapPlacementPending()) {
        toast(QString::fromUtf8(kPanelPlacementPending), false);
        return;
    }
    closeTextInput();
    // A scale that is not a finite number leaves the field's text as it was.
    if (name == "scale" && std::isfinite(mapScale) && std::abs(mapScale) < 1e15) {
        scaleFieldText = QString::number(std::llround(mapScale));
    }
    if (openPanelName == name) {
        openPanelName.reset();
    } else {
        openPanelName = name;
    }
    update();
}

void MeasureEditorState::scheduleAutosave() {
    markMeasureDirty(editor_);
}

framework::Future<void> MeasureEditorState::autosaveNow() {
    return autosaveMeasureProject(editor_);
}

framework::Future<bool> MeasureEditorState::restoreAutosave() {
    // The loaded project starts a history of its own.
    std::weak_ptr<bool> alive = alive_;
    // The answer may come after this state is destroyed, so `this` is used only while alive_ still
    // exists. The caller gets the result either way.
    return restoreMeasureAutosave(editor_).then([this, alive](bool restored) {
        if (restored && !alive.expired()) {
            history.clear();
            update();
        }
        return restored;
    });
}

QString MeasureEditorState::statusText() const {
    using T = MeasureEditorTool;
    if (tool == T::basePoint || tool == T::paste || tool == T::mapAlign || tool == T::symbol) {
        return statusHint();
    }
    const MeasureDocument& document = editor_->document;
    const std::vector<std::size_t>& selection = editor_->selection;
    // A style that was never normalised (a fresh editor, a hand-made document) lacks the label
    // settings the formatting reads; the normalised form fills them in without changing the
    // document.
    const auto style = [&document] {
        std::optional<nlohmann::ordered_json> given;
        if (document.drawingStyle.is_object()) given = document.drawingStyle;
        return normalizeDrawingSettings(given);
    };
    if (selection.empty()) {
        // Only the line tool reads the line draft; every other tool that gets here shows the plot
        // draft.
        const auto& draft = tool == T::line ? document.nativeLineDraft : document.currentPoints;
        if (draft.empty()) return statusHint();
        // Points (0, 0) and (30, 40) at 0.5 feet per pixel are reported as 2 points and 25 feet.
        const std::string text =
            formatBengaliDigits(static_cast<long long>(draft.size())) + " পয়েন্ট · " +
            formatSideLengthLabel(style(), openLength(draft) * document.feetPerPixel);
        return QString::fromStdString(text);
    }
    double area = 0;
    // The set drops repeated indexes, so a selection of 2, 2, 4 adds the area of item 2 once. The
    // check below keeps an index beyond the item list from being read.
    for (std::size_t index : std::set<std::size_t>(selection.begin(), selection.end())) {
        if (index < document.items.size()) {
            area += areaSqft(document.items[index], document.feetPerPixel);
        }
    }
    const std::size_t count = std::set<std::size_t>(selection.begin(), selection.end()).size();
    const std::string text = formatBengaliDigits(static_cast<long long>(count)) + "টি নির্বাচিত · " +
                             formatAreaLabel(style(), area);
    return QString::fromStdString(text);
}

}  // namespace quillmark::primer
