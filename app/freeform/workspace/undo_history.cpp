#include "freeform/workspace/undo_history.h"

#include <array>
#include <cmath>

#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workflow_phase.h"
#include "shell/common/json_text.h"

namespace quillmark::freeform {

namespace {

Json optionalTextJson(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json optionalIntegerJson(const std::optional<std::int64_t>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// Keys that go through the document reader when a snapshot is read back.
constexpr std::array<const char*, 18> kDocumentKeys = {"points",
                                                       "exactPoints",
                                                       "curves",
                                                       "inputs",
                                                       "subPlots",
                                                       "customTexts",
                                                       "mainEdgeLabelStyles",
                                                       "dimensions",
                                                       "cadLines",
                                                       "cadBoundaries",
                                                       "mouzaPlots",
                                                       "mainPlotDagNumber",
                                                       "dismissedGapWarnings",
                                                       "measurementMethod",
                                                       "diagonalEntryMode",
                                                       "manualDiagonalIds",
                                                       "currentTriangulationIndex",
                                                       "currentAnglePatternIndex"};

bool isMeasurementMethodName(const std::string& name) {
    return name == "diagonal" || name == "angle" || name == "tieLine" || name == "brahmagupta" ||
           name == "average";
}

}  // namespace

UndoSnapshot UndoSnapshot::capture(const ProjectDocument& d, FreeformWorkflow phase,
                                   int activeSubPlotIdx) {
    UndoSnapshot s;
    s.state = storedWorkflowState(phase);
    ProjectDocument& f = s.fields;
    // Value copies are deep: later edits of the live document never reach the snapshot.
    f.points = d.points;
    f.exactPoints = d.exactPoints;
    f.curves = d.curves;
    // (an ordered map cannot be copy-assigned, only copy-constructed)
    f.numericInputs = decltype(f.numericInputs)(d.numericInputs);
    f.subPlots = d.subPlots;
    f.customTexts = d.customTexts;
    f.mainEdgeLabelStyles = d.mainEdgeLabelStyles;
    f.dimensions = d.dimensions;
    f.cadLines = d.cadLines;
    f.cadBoundaries = d.cadBoundaries;
    f.mouzaPlots = d.mouzaPlots;
    f.mainPlotDagNumber = d.mainPlotDagNumber;
    f.dismissedGapWarnings = d.dismissedGapWarnings;
    f.measurementMethod = d.measurementMethod;
    f.diagonalEntryMode = d.diagonalEntryMode;
    f.manualDiagonalIds = d.manualDiagonalIds;
    f.currentTriangulationIndex = d.currentTriangulationIndex;
    f.currentAnglePatternIndex = d.currentAnglePatternIndex;
    s.manualDiagonalConfirmed = d.manualDiagonalConfirmed.value_or(false);
    s.activeSubPlotIdx = activeSubPlotIdx;
    return s;
}

UndoSnapshot UndoSnapshot::take(const FreeformWorkspace& workspace) {
    return capture(workspace.document(), workspace.phase(), workspace.activeSubPlotIdx());
}

Json UndoSnapshot::toJson() const {
    // The document writer writes every nested record exactly as a saved project holds it.
    Json doc = projectDocumentToJson(fields);
    Json o = Json::object();
    o["schemaVersion"] = schemaVersion;
    o["state"] = state;
    for (const char* key : {"points", "exactPoints", "curves"}) o[key] = std::move(doc[key]);
    Json inputs = Json::object();
    for (const auto& [key, value] : fields.numericInputs) inputs[key] = value;
    o["inputs"] = std::move(inputs);
    for (const char* key :
         {"subPlots", "customTexts", "mainEdgeLabelStyles", "dimensions", "cadLines",
          "cadBoundaries", "mouzaPlots", "mainPlotDagNumber", "dismissedGapWarnings"}) {
        o[key] = std::move(doc[key]);
    }
    o["pendingAutoRoadAdjustment"] =
        pendingAutoRoadAdjustment ? deepCopyJson(*pendingAutoRoadAdjustment) : Json(nullptr);
    o["activeSubPlotIdx"] = activeSubPlotIdx;
    o["measurementMethod"] = optionalTextJson(fields.measurementMethod);
    o["diagonalEntryMode"] = optionalTextJson(fields.diagonalEntryMode);
    o["manualDiagonalIds"] = textListJson(fields.manualDiagonalIds);
    o["manualDiagonalConfirmed"] = manualDiagonalConfirmed;
    o["currentTriangulationIndex"] = optionalIntegerJson(fields.currentTriangulationIndex);
    o["currentAnglePatternIndex"] = optionalIntegerJson(fields.currentAnglePatternIndex);
    return o;
}

UndoSnapshot UndoSnapshot::fromJson(const Json& object) {
    UndoSnapshot s;
    const bool isObject = object.is_object();
    Json subset = Json::object();
    if (isObject) {
        for (const char* key : kDocumentKeys) {
            const auto found = object.find(key);
            if (found != object.end()) subset[key] = deepCopyJson(*found);
        }
    }
    ProjectDocument read = readProjectDocument(subset);
    ProjectDocument& f = s.fields;
    f.points = std::move(read.points);
    f.exactPoints = std::move(read.exactPoints);
    f.curves = std::move(read.curves);
    f.numericInputs = std::move(read.numericInputs);
    f.subPlots = std::move(read.subPlots);
    f.customTexts = std::move(read.customTexts);
    f.mainEdgeLabelStyles = std::move(read.mainEdgeLabelStyles);
    f.dimensions = std::move(read.dimensions);
    f.cadLines = std::move(read.cadLines);
    f.cadBoundaries = std::move(read.cadBoundaries);
    f.mouzaPlots = std::move(read.mouzaPlots);
    f.mainPlotDagNumber = std::move(read.mainPlotDagNumber);
    f.dismissedGapWarnings = std::move(read.dismissedGapWarnings);
    f.measurementMethod = std::move(read.measurementMethod);
    f.diagonalEntryMode = std::move(read.diagonalEntryMode);
    f.manualDiagonalIds = std::move(read.manualDiagonalIds);
    f.currentTriangulationIndex = read.currentTriangulationIndex;
    f.currentAnglePatternIndex = read.currentAnglePatternIndex;
    if (!isObject) return s;

    const auto pending = object.find("pendingAutoRoadAdjustment");
    if (pending != object.end() && pending->is_object())
        s.pendingAutoRoadAdjustment = deepCopyJson(*pending);
    const auto active = object.find("activeSubPlotIdx");
    if (active != object.end() && active->is_number()) {
        const double value = active->get<double>();
        s.activeSubPlotIdx = std::isfinite(value) ? static_cast<int>(value) : -1;
    }
    const auto state = object.find("state");
    if (state != object.end() && state->is_string()) s.state = state->get<std::string>();
    const auto confirmed = object.find("manualDiagonalConfirmed");
    s.manualDiagonalConfirmed =
        confirmed != object.end() && confirmed->is_boolean() && confirmed->get<bool>();
    return s;
}

UndoSnapshot UndoSnapshot::normalised() const {
    return fromJson(toJson());
}

ProjectDocument UndoSnapshot::applyTo(const ProjectDocument& document) const {
    // The live document may hold what an edit left in it and no file can (a coordinate that is
    // not a number); an entry taken from it keeps that until it is read once more.
    ProjectDocument copy = readProjectDocument(projectDocumentToJson(document));
    restoreSnapshotFields(copy, normalised());
    return copy;
}

void restoreSnapshotFields(ProjectDocument& document, UndoSnapshot s) {
    ProjectDocument& f = s.fields;
    if (s.state == "START" || isReadableWorkflowState(s.state)) document.workflowState = s.state;
    document.points = std::move(f.points);
    document.exactPoints = std::move(f.exactPoints);
    for (auto& [key, curve] : f.curves) curve.normalise();
    document.curves = std::move(f.curves);
    // Entries that are not numbers are not part of a snapshot and stay as they are.
    document.numericInputs = std::move(f.numericInputs);
    document.subPlots = std::move(f.subPlots);
    document.customTexts = std::move(f.customTexts);
    document.mainEdgeLabelStyles = std::move(f.mainEdgeLabelStyles);
    document.dimensions = std::move(f.dimensions);
    document.cadLines = std::move(f.cadLines);
    document.cadBoundaries = std::move(f.cadBoundaries);
    document.mouzaPlots = std::move(f.mouzaPlots);
    document.mainPlotDagNumber = std::move(f.mainPlotDagNumber);
    document.dismissedGapWarnings = std::move(f.dismissedGapWarnings);
    document.measurementMethod =
        f.measurementMethod && isMeasurementMethodName(*f.measurementMethod)
            ? *f.measurementMethod
            : std::string("diagonal");
    if (f.diagonalEntryMode == "manual" || f.diagonalEntryMode == "pattern") {
        document.diagonalEntryMode = f.diagonalEntryMode;
    } else {
        bool hasDiagonal = false;
        for (const auto& [key, value] : document.numericInputs) {
            (void)value;
            if (key.rfind("diag_", 0) == 0) hasDiagonal = true;
        }
        document.diagonalEntryMode =
            hasDiagonal ? std::optional<std::string>("pattern") : std::nullopt;
    }
    document.manualDiagonalIds = std::move(f.manualDiagonalIds);
    document.manualDiagonalConfirmed = s.manualDiagonalConfirmed;
    document.currentTriangulationIndex = f.currentTriangulationIndex;
    document.currentAnglePatternIndex = f.currentAnglePatternIndex;
}

void UndoHistory::pushEdit(UndoSnapshot snapshot) {
    push(undo_, std::move(snapshot));
    redo_.clear();
}

std::optional<UndoSnapshot> UndoHistory::stepBack(UndoSnapshot current) {
    if (undo_.empty()) return std::nullopt;
    push(redo_, std::move(current));
    return pop(undo_);
}

std::optional<UndoSnapshot> UndoHistory::stepForward(UndoSnapshot current) {
    if (redo_.empty()) return std::nullopt;
    push(undo_, std::move(current));
    return pop(redo_);
}

void UndoHistory::clear() {
    undo_.clear();
    redo_.clear();
}

void UndoHistory::push(std::deque<UndoSnapshot>& stack, UndoSnapshot snapshot) {
    const bool full = stack.size() >= kCapacity;
    stack.push_back(std::move(snapshot));
    if (full) stack.pop_front();
}

std::optional<UndoSnapshot> UndoHistory::pop(std::deque<UndoSnapshot>& stack) {
    if (stack.empty()) return std::nullopt;
    UndoSnapshot top = std::move(stack.back());
    stack.pop_back();
    return top;
}

}  // namespace quillmark::freeform
