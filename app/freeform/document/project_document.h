#pragma once
// The whole saved state of one Freeform divider project (schema 8): boundary, curves, entered
// measurements, solved shape, division, annotations, map underlays and the workspace state a
// reopened project resumes with. Reading never fails; writing gives the program's exact layout,
// with keys the reader did not know carried along after the known ones.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "freeform/document/annotation_records.h"
#include "freeform/document/boundary_records.h"
#include "freeform/document/id_generator.h"
#include "freeform/document/map_layer_records.h"
#include "freeform/document/mouza_records.h"
#include "freeform/document/plot_records.h"
#include "shell/common/json_field_reader.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

inline constexpr std::int64_t kProjectSchemaVersion = 8;

// Zoom and pan to reopen with.
struct ViewState {
    double zoom = 1;
    double panX = 0;
    double panY = 0;
    double annotationReferenceZoom = 1;
    Json unknownKeys = Json::object();

    static ViewState fromJson(const Json& value);
    Json toJson() const;
};

// The project's own copy of the workspace display settings; every key optional.
struct DisplaySettings {
    std::optional<std::string> mainAreaMode;
    std::optional<std::vector<std::string>> mainAreaUnits;
    std::optional<std::string> subPlotAreaUnit;
    std::optional<std::string> mainEdgeMeasurementMode;
    std::optional<std::string> subPlotEdgeMeasurementMode;
    std::optional<bool> dimensionOnlyView;
    std::optional<bool> autoDimensionOnBoundary;
    std::optional<bool> showDetailedAreaBreakdown;
    std::optional<double> annotationGlobalScale;
    std::optional<std::string> annotationGlobalColor;
    std::optional<std::string> plotInteriorFontFamily;
    std::optional<std::string> mainLineColor;
    std::optional<std::string> subPlotLineColor;
    std::optional<double> lineThicknessScale;
    Json unknownKeys = Json::object();

    static DisplaySettings fromJson(const Json& value);
    Json toJson() const;
};

struct ProjectDocument {
    std::int64_t schemaVersion = kProjectSchemaVersion;
    std::string projectId;
    std::string activeRootPlotId = "root-1";
    std::vector<MapLayer> mapDocuments;
    std::vector<MouzaPlot> mouzaPlots;
    std::vector<std::string> selectedMouzaPlotIds;
    std::optional<std::string> activeMouzaPlotId;
    std::optional<bool> mouzaTraceMode;
    std::optional<std::string> drawingSourceMode;
    std::optional<bool> polylineCommandActive;
    std::string mainPlotDagNumber;
    std::vector<BoundaryPoint> points;
    std::vector<std::optional<BoundaryPoint>> exactPoints;
    RecordMap<CurveSpec> curves;
    // Measurement key -> value; entries of "inputs" that are not numbers travel in otherInputs.
    nlohmann::ordered_map<std::string, double> numericInputs;
    Json otherInputs = Json::object();
    std::optional<std::string> inputUnit;
    std::vector<PlotRecord> subPlots;
    std::vector<CustomText> customTexts;
    RecordMap<EdgeLabelStyle> mainEdgeLabelStyles;
    std::vector<DimensionItem> dimensions;
    std::vector<CadLine> cadLines;
    std::vector<CadBoundary> cadBoundaries;
    std::vector<std::string> dismissedGapWarnings;
    std::optional<std::int64_t> currentTriangulationIndex;
    std::optional<std::string> measurementMethod;
    std::optional<std::string> diagonalEntryMode;
    std::vector<std::string> manualDiagonalIds;
    std::optional<bool> manualDiagonalConfirmed;
    std::optional<std::int64_t> currentAnglePatternIndex;
    std::optional<std::string> workflowState;
    std::optional<std::string> drawingMode;
    std::optional<ViewState> view;
    std::optional<DisplaySettings> areaDisplay;
    std::optional<Json> autoDistribution;
    std::optional<std::string> storageMode;
    // Top-level keys the reader did not know (or that held a value of the wrong type).
    Json unknownKeys = Json::object();

    // An independent copy, through the writer and the reader.
    ProjectDocument copy() const;
    // Repairs a freshly read document: missing vertex ids, curve types and apexes, input unit,
    // root plot id.
    void normalise(IdGenerator& ids);
    // Whether the document holds anything worth keeping (annotations alone do not count).
    bool hasWork() const;
};

// Accepts any value; a value that is not an object gives every default. No validation.
ProjectDocument readProjectDocument(const Json& value);
Json projectDocumentToJson(const ProjectDocument& document);
ProjectDocument newProjectDocument(IdGenerator& ids);

// A written document without its map data, as autosaves, the project index and project files
// keep it. Expects an object.
Json drawingOnlyCopy(const Json& written);
// The copy the autosave entry keeps: the drawing-only copy with the map layers whose file is held
// in the project store ("storageRef" set) and the links of the plots traced on them, so that a
// restored project opens its maps again. Project files and the saved-project index stay
// drawing-only.
Json autosaveCopy(const Json& written);

// The phase a document resumes with, as stored under "workflowState".
std::string storedWorkflowState(FreeformWorkflow phase);

// Writes the workspace's view and phase into the document before it is saved, and drops the
// reserved "ext" key (no document extension exists).
void captureViewAndPhase(ProjectDocument& document, const ViewState& view, FreeformWorkflow phase);

}  // namespace quillmark::freeform
