/*
 * Converts a ProjectDocument to and from JSON, fills its gaps and derives reduced JSON copies for
 * storage. readProjectDocument and projectDocumentToJson mirror each other, and copy() runs
 * through both, so a field added to one must be added to the other or copies lose it. Keys that
 * the reader does not know are carried along and written back. The storage copies work on JSON
 * that is already written, with autosaveCopy building on the result of drawingOnlyCopy.
 */
#include "freeform/document/project_document.h"

#include <cmath>
#include <set>

#include "shell/common/json_text.h"

namespace quillmark::freeform {
namespace {

// For keys that are written even when unset: null stands for no value, whereas other optional
// fields leave their key out.
Json optionalText(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace

// Missing numbers get neutral values, zoom 1 and pan 0, so a partial view can still be used.
ViewState ViewState::fromJson(const Json& value) {
    JsonFieldReader r(value);
    ViewState v;
    v.zoom = r.number("zoom").value_or(1.0);
    v.panX = r.number("panX").value_or(0.0);
    v.panY = r.number("panY").value_or(0.0);
    v.annotationReferenceZoom = r.number("annotationReferenceZoom").value_or(1.0);
    // Taken after the reads: the reader was given no list of keys, so it can only tell unknown
    // ones by what has been asked for. A field read later than this would also count as unknown.
    v.unknownKeys = r.unknownKeys();
    return v;
}

Json ViewState::toJson() const {
    JsonObjectWriter w;
    w.put("zoom", Json(zoom));
    w.put("panX", Json(panX));
    w.put("panY", Json(panY));
    w.put("annotationReferenceZoom", Json(annotationReferenceZoom));
    return w.finish(unknownKeys);
}

// Fills in no defaults, so an unset setting stays distinguishable from one that was stored.
DisplaySettings DisplaySettings::fromJson(const Json& value) {
    JsonFieldReader r(value);
    DisplaySettings d;
    d.mainAreaMode = r.text("mainAreaMode");
    // Set only when the list exists, which keeps a missing list apart from an empty one; toJson
    // writes the empty list and omits the missing one.
    if (const Json* units = r.list("mainAreaUnits")) d.mainAreaUnits = readTextList(units);
    d.subPlotAreaUnit = r.text("subPlotAreaUnit");
    d.mainEdgeMeasurementMode = r.text("mainEdgeMeasurementMode");
    d.subPlotEdgeMeasurementMode = r.text("subPlotEdgeMeasurementMode");
    d.dimensionOnlyView = r.flag("dimensionOnlyView");
    d.autoDimensionOnBoundary = r.flag("autoDimensionOnBoundary");
    d.showDetailedAreaBreakdown = r.flag("showDetailedAreaBreakdown");
    d.annotationGlobalScale = r.number("annotationGlobalScale");
    d.annotationGlobalColor = r.text("annotationGlobalColor");
    d.plotInteriorFontFamily = r.text("plotInteriorFontFamily");
    d.mainLineColor = r.text("mainLineColor");
    d.subPlotLineColor = r.text("subPlotLineColor");
    d.lineThicknessScale = r.number("lineThicknessScale");
    d.unknownKeys = r.unknownKeys();
    return d;
}

Json DisplaySettings::toJson() const {
    JsonObjectWriter w;
    w.put("mainAreaMode", mainAreaMode);
    if (mainAreaUnits) w.put("mainAreaUnits", textListJson(*mainAreaUnits));
    w.put("subPlotAreaUnit", subPlotAreaUnit);
    w.put("mainEdgeMeasurementMode", mainEdgeMeasurementMode);
    w.put("subPlotEdgeMeasurementMode", subPlotEdgeMeasurementMode);
    w.put("dimensionOnlyView", dimensionOnlyView);
    w.put("autoDimensionOnBoundary", autoDimensionOnBoundary);
    w.put("showDetailedAreaBreakdown", showDetailedAreaBreakdown);
    w.put("annotationGlobalScale", annotationGlobalScale);
    w.put("annotationGlobalColor", annotationGlobalColor);
    w.put("plotInteriorFontFamily", plotInteriorFontFamily);
    w.put("mainLineColor", mainLineColor);
    w.put("subPlotLineColor", subPlotLineColor);
    w.put("lineThicknessScale", lineThicknessScale);
    return w.finish(unknownKeys);
}

// Reads leniently and reports no errors; refusing bad input is left to the decoding step before
// it. Fields with a natural fallback get it here, others stay unset. Ids are not created, since no
// generator is at hand; normalise does that.
ProjectDocument readProjectDocument(const Json& value) {
    JsonFieldReader r(value);
    ProjectDocument d;

    if (const Json* inputs = r.map("inputs")) {
        for (const auto& [key, entry] : inputs->items()) {
            // Splits the inputs by type so that calculations find plain numbers: {"a": 12.5, "b":
            // "x"} puts a in numericInputs and b in otherInputs. Nothing is dropped, as the writer
            // joins the two again.
            const bool numeric = entry.is_number() && std::isfinite(numberFromAny(entry));
            if (numeric) {
                d.numericInputs[key] = numberFromAny(entry);
            } else {
                d.otherInputs[key] = deepCopyJson(entry);
            }
        }
    }

    d.schemaVersion = r.integer("schemaVersion").value_or(kProjectSchemaVersion);
    d.projectId = r.text("projectId").value_or("");
    d.activeRootPlotId = r.text("activeRootPlotId").value_or("");
    // Covers an empty text as well as a missing key; migration and normalise use the same
    // fallback.
    if (d.activeRootPlotId.empty()) d.activeRootPlotId = "root-1";
    d.mapDocuments = readRecordList<MapLayer>(
        r.list("mapDocuments"), [](const Json& item) { return MapLayer::fromJson(item); });
    d.mouzaPlots = readRecordList<MouzaPlot>(r.list("mouzaPlots"), &MouzaPlot::fromJson);
    d.selectedMouzaPlotIds = readTextList(r.list("selectedMouzaPlotIds"));
    d.activeMouzaPlotId = r.text("activeMouzaPlotId");
    d.mouzaTraceMode = r.flag("mouzaTraceMode");
    d.drawingSourceMode = r.text("drawingSourceMode");
    d.polylineCommandActive = r.flag("polylineCommandActive");
    d.mainPlotDagNumber = r.text("mainPlotDagNumber").value_or("");
    d.points = readBoundaryPoints(r.list("points"));
    // Null entries are kept as empty slots so that the points after them keep their index. Entries
    // that are neither null nor an object are skipped: [null, {"x":1,"y":2}, 7] gives two slots.
    if (const Json* exact = r.list("exactPoints")) {
        for (const auto& item : *exact) {
            if (item.is_null()) {
                d.exactPoints.emplace_back(std::nullopt);
            } else if (item.is_object()) {
                d.exactPoints.emplace_back(BoundaryPoint::fromJson(item));
            }
        }
    }
    d.curves = readRecordMap<CurveSpec>(r.map("curves"), &CurveSpec::fromJson);
    d.inputUnit = r.text("inputUnit");
    d.subPlots = readPlotRecords(r.list("subPlots"));
    d.customTexts = readRecordList<CustomText>(r.list("customTexts"), &CustomText::fromJson);
    d.mainEdgeLabelStyles =
        readRecordMap<EdgeLabelStyle>(r.map("mainEdgeLabelStyles"), &EdgeLabelStyle::fromJson);
    d.dimensions = readRecordList<DimensionItem>(r.list("dimensions"), &DimensionItem::fromJson);
    d.cadLines = readRecordList<CadLine>(r.list("cadLines"), &CadLine::fromJson);
    d.cadBoundaries = readRecordList<CadBoundary>(r.list("cadBoundaries"), &CadBoundary::fromJson);
    d.dismissedGapWarnings = readTextList(r.list("dismissedGapWarnings"));
    d.currentTriangulationIndex = r.integer("currentTriangulationIndex");
    d.measurementMethod = r.text("measurementMethod");
    d.diagonalEntryMode = r.text("diagonalEntryMode");
    d.manualDiagonalIds = readTextList(r.list("manualDiagonalIds"));
    d.manualDiagonalConfirmed = r.flag("manualDiagonalConfirmed");
    d.currentAnglePatternIndex = r.integer("currentAnglePatternIndex");
    d.workflowState = r.text("workflowState");
    d.drawingMode = r.text("drawingMode");
    if (const Json* view = r.map("view")) d.view = ViewState::fromJson(*view);
    if (const Json* display = r.map("areaDisplay"))
        d.areaDisplay = DisplaySettings::fromJson(*display);
    // Kept as raw JSON without interpreting it; the deep copy makes the document independent of
    // the value it was read from.
    if (const Json* distribution = r.map("autoDistribution"))
        d.autoDistribution = deepCopyJson(*distribution);
    d.storageMode = r.text("storageMode");
    // Has to stay the last read, or known fields would be collected here too.
    d.unknownKeys = r.unknownKeys();
    return d;
}

// Unset optional fields follow two rules: some are written as null, others leave their key out.
// Lists and maps are written even when empty.
Json projectDocumentToJson(const ProjectDocument& d) {
    Json o = Json::object();
    o["schemaVersion"] = d.schemaVersion;
    o["projectId"] = d.projectId;
    o["activeRootPlotId"] = d.activeRootPlotId;
    o["mapDocuments"] = recordListJson(d.mapDocuments);
    o["mouzaPlots"] = recordListJson(d.mouzaPlots);
    o["selectedMouzaPlotIds"] = textListJson(d.selectedMouzaPlotIds);
    o["activeMouzaPlotId"] = optionalText(d.activeMouzaPlotId);
    if (d.mouzaTraceMode) o["mouzaTraceMode"] = *d.mouzaTraceMode;
    o["drawingSourceMode"] = optionalText(d.drawingSourceMode);
    if (d.polylineCommandActive) o["polylineCommandActive"] = *d.polylineCommandActive;
    o["mainPlotDagNumber"] = d.mainPlotDagNumber;
    o["points"] = boundaryPointsJson(d.points);
    // Empty slots go out as null to hold their position. For the others just x and y are written,
    // so an id on an exact point does not survive a round trip.
    Json exact = Json::array();
    for (const auto& slot : d.exactPoints) {
        if (!slot) {
            exact.push_back(nullptr);
            continue;
        }
        Json xy = Json::object();
        xy["x"] = slot->x;
        xy["y"] = slot->y;
        exact.push_back(std::move(xy));
    }
    o["exactPoints"] = std::move(exact);
    o["curves"] = recordMapJson(d.curves);
    Json inputs = Json::object();
    for (const auto& [key, value] : d.numericInputs) inputs[key] = value;
    for (const auto& [key, value] : d.otherInputs.items()) {
        // If the same key is in both maps, the number wins, so a leftover text cannot hide a
        // numeric input.
        if (d.numericInputs.find(key) == d.numericInputs.end()) inputs[key] = deepCopyJson(value);
    }
    o["inputs"] = std::move(inputs);
    if (d.inputUnit) o["inputUnit"] = *d.inputUnit;
    o["subPlots"] = plotRecordsJson(d.subPlots);
    o["customTexts"] = recordListJson(d.customTexts);
    o["mainEdgeLabelStyles"] = recordMapJson(d.mainEdgeLabelStyles);
    o["dimensions"] = recordListJson(d.dimensions);
    o["cadLines"] = recordListJson(d.cadLines);
    o["cadBoundaries"] = recordListJson(d.cadBoundaries);
    o["dismissedGapWarnings"] = textListJson(d.dismissedGapWarnings);
    if (d.currentTriangulationIndex) o["currentTriangulationIndex"] = *d.currentTriangulationIndex;
    if (d.measurementMethod) o["measurementMethod"] = *d.measurementMethod;
    o["diagonalEntryMode"] = optionalText(d.diagonalEntryMode);
    o["manualDiagonalIds"] = textListJson(d.manualDiagonalIds);
    if (d.manualDiagonalConfirmed) o["manualDiagonalConfirmed"] = *d.manualDiagonalConfirmed;
    if (d.currentAnglePatternIndex) o["currentAnglePatternIndex"] = *d.currentAnglePatternIndex;
    if (d.workflowState) o["workflowState"] = *d.workflowState;
    if (d.drawingMode) o["drawingMode"] = *d.drawingMode;
    if (d.view) o["view"] = d.view->toJson();
    if (d.areaDisplay) o["areaDisplay"] = d.areaDisplay->toJson();
    o["autoDistribution"] = d.autoDistribution ? deepCopyJson(*d.autoDistribution) : Json(nullptr);
    if (d.storageMode) o["storageMode"] = *d.storageMode;
    for (const auto& [key, value] : d.unknownKeys.items()) {
        // A key written above is never overwritten by a carried one, so the typed fields stay
        // authoritative.
        if (!o.contains(key)) o[key] = deepCopyJson(value);
    }
    return o;
}

// Goes through JSON, so the copy holds what the writer emits and the reader accepts, not a
// member-by-member duplicate. An empty activeRootPlotId comes back as "root-1", for example. It
// costs a full write and read of the project.
ProjectDocument ProjectDocument::copy() const {
    return readProjectDocument(projectDocumentToJson(*this));
}

// Existing point ids are kept, so references to them stay valid; just missing or empty ones are
// replaced. Only the main outline gets ids here, not exactPoints or the sub-plots.
void ProjectDocument::normalise(IdGenerator& ids) {
    for (auto& point : points) {
        if (!point.id || point.id->empty()) point.id = newObjectId(ids, "VTX");
    }
    for (auto& [key, curve] : curves) curve.normalise();
    // An empty unit is treated like a missing one.
    if (!inputUnit || inputUnit->empty()) inputUnit = "ftin";
    if (activeRootPlotId.empty()) activeRootPlotId = "root-1";
}

// Tells whether the project holds geometry or maps. Texts, dimensions and CAD lines do not count
// on their own, whereas an exactPoints list made up of empty slots does.
bool ProjectDocument::hasWork() const {
    return !points.empty() || !exactPoints.empty() || !cadBoundaries.empty() ||
           !mouzaPlots.empty() || !subPlots.empty() || !mapDocuments.empty();
}

// Sets the starting state of the workflow but adds no geometry or maps, and normalise is not
// called. Fields not named here keep the defaults of the type.
ProjectDocument newProjectDocument(IdGenerator& ids) {
    ProjectDocument d;
    d.projectId = newFreeformProjectId(ids);
    d.view = ViewState{};
    d.currentTriangulationIndex = 0;
    d.inputUnit = "ftin";
    d.measurementMethod = "diagonal";
    d.manualDiagonalConfirmed = false;
    d.workflowState = "DRAWING";
    d.drawingMode = "draw";
    d.polylineCommandActive = true;
    return d;
}

// Takes written project JSON and leaves it unchanged. With the layers gone, a plot's mapDocumentId
// would point at nothing, so the links are removed along with them.
Json drawingOnlyCopy(const Json& written) {
    Json copy = deepCopyJson(written);
    if (!copy.is_object()) return copy;
    copy["mapDocuments"] = Json::array();
    const auto plots = copy.find("mouzaPlots");
    if (plots != copy.end() && plots->is_array()) {
        for (auto& item : *plots) {
            if (item.is_object()) {
                item.erase("mapDocumentId");
            } else {
                // An unusable entry is replaced, not removed, so that plot indexes still match the
                // source; autosaveCopy relies on this when it restores links by position.
                item = Json::object();
            }
        }
    } else {
        copy["mouzaPlots"] = Json::array();
    }
    copy["storageMode"] = "drawing-only";
    return copy;
}

// Starts from the copy without maps and puts back what can be restored, so a layer is left out
// unless it qualifies. The storageMode "drawing-only" set by drawingOnlyCopy stays, even when
// layers are put back.
Json autosaveCopy(const Json& written) {
    Json copy = drawingOnlyCopy(written);
    if (!copy.is_object() || !written.is_object()) return copy;
    const auto layers = written.find("mapDocuments");
    if (layers == written.end() || !layers->is_array()) return copy;
    // Layers whose file the store holds come back with the project; so do the links of the plots
    // traced on them.
    std::set<std::string> kept;
    // drawingOnlyCopy has set this to an empty array, so the loop appends to a clean list.
    Json& keptLayers = copy["mapDocuments"];
    for (const Json& layer : *layers) {
        if (!layer.is_object()) continue;
        const auto ref = layer.find("storageRef");
        const auto id = layer.find("id");
        // Both are needed: storageRef to find the file again and a text id for plots to refer to.
        // A layer with a null storageRef is left out.
        if (ref == layer.end() || !ref->is_object() || id == layer.end() || !id->is_string())
            continue;
        kept.insert(id->get<std::string>());
        keptLayers.push_back(deepCopyJson(layer));
    }
    const auto plots = written.find("mouzaPlots");
    Json& copiedPlots = copy["mouzaPlots"];
    // Links are restored by index, so both lists must have the same length. With no kept layer
    // there is nothing to link.
    if (kept.empty() || plots == written.end() || !plots->is_array() ||
        plots->size() != copiedPlots.size())
        return copy;
    for (std::size_t i = 0; i < plots->size(); ++i) {
        const Json& plot = (*plots)[i];
        if (!plot.is_object()) continue;
        const auto mapId = plot.find("mapDocumentId");
        // Suppose layer A has a storageRef object and layer B has null. A plot traced on A gets
        // its link back, while one traced on B stays without, so no restored link names a dropped
        // layer.
        if (mapId != plot.end() && mapId->is_string() && kept.count(mapId->get<std::string>()))
            copiedPlots[i]["mapDocumentId"] = *mapId;
    }
    return copy;
}

// Looks the text up in the phase's data and returns an owned string, so the caller does not depend
// on the lifetime of the table entry.
std::string storedWorkflowState(FreeformWorkflow phase) {
    return std::string(dataOf(phase).storedPhase);
}

// Brings the document up to date with the live view and phase, which are passed in separately;
// call it before writing if those should be saved. The rest of the document is left alone, apart
// from the "ext" key.
void captureViewAndPhase(ProjectDocument& document, const ViewState& view, FreeformWorkflow phase) {
    // Copies the four numbers and starts with empty unknown keys, so extra keys from either the
    // live view or the document's previous view are not carried over.
    document.view =
        ViewState{view.zoom, view.panX, view.panY, view.annotationReferenceZoom, Json::object()};
    document.workflowState = storedWorkflowState(phase);
    // Extensions would rebuild "ext" here from a fresh object; there are none, so it goes.
    document.unknownKeys.erase("ext");
}

}  // namespace quillmark::freeform
