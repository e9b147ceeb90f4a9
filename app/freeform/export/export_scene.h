#pragma once
// What the exports read of an open Freeform project: the document, the workspace settings and
// zoom, the measured area, the boundary geometry and the per-sub-plot figures of the geometry
// cache, and the canvas placements of labels, dimensions and free texts. Built from a workspace
// (or directly from a document, for callers without one); reading never changes the project.
//
// The canvas placements are computed here from the stored records in the simplest faithful way;
// the methods are virtual so that the canvas painter can supply its own once it exists.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "freeform/document/project_document.h"
#include "freeform/document/workspace_settings.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_cache.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// The drawable parts of a dimension, in canvas coordinates.
struct DimensionShape {
    PlanePoint lineStart;
    PlanePoint lineEnd;
    PlanePoint textAnchor;
    double textSize = 0;
    std::array<PlanePoint, 2> extension1;
    std::array<PlanePoint, 2> extension2;
    std::array<PlanePoint, 3> arrowStart;
    std::array<PlanePoint, 3> arrowEnd;
    std::string text;
    std::optional<std::string> colour;
};

// A curved sub-plot side as sample points from its start to its end.
struct SubPlotEdgeCurve {
    std::vector<PlanePoint> samples;
    double sagitta = 0;  // absolute
    bool fromBoundary = false;
};

class ExportScene {
  public:
    ExportScene(ProjectDocument document, WorkspaceSettings settings, double zoom,
                std::optional<double> measuredArea, std::shared_ptr<GeometryCache> cache = nullptr);
    virtual ~ExportScene();

    const ProjectDocument& document() const { return document_; }
    const WorkspaceSettings& settings() const { return settings_; }
    double zoom() const { return zoom_; }
    std::optional<double> measuredArea() const { return measuredArea_; }
    LengthInputUnit lengthUnit() const;
    std::string lengthText(double feet) const;

    // The geometry of the document built without measured lengths.
    const BoundaryGeometry& boundaryGeometry() const;
    bool hasCurvedEdge() const;
    int subPlotModelCount() const;
    const SubPlot& subPlotModel(int index) const;
    bool hasRoad() const;

    // The outline with curved sides sampled at 1 degree.
    virtual std::vector<PlanePoint> subPlotOutline(int index) const;
    virtual double subPlotArea(int index) const;
    virtual double roadDeduction(int index) const;
    virtual std::optional<PlanePoint> subPlotLabelAnchor(int index) const;
    virtual std::optional<double> subPlotLabelAngle(int index) const;
    // The sub-plot's own curve of side `edge`, else the curved main-boundary side it lies on.
    virtual std::optional<SubPlotEdgeCurve> subPlotEdgeCurve(int index, int edge) const;
    virtual std::optional<DimensionShape> dimensionGeometry(const DimensionItem& item) const;
    virtual PlanePoint resolveAnchoredPoint(const AnchoredEndpoint& end) const;
    virtual std::optional<double> customTextHeight(const CustomText& text) const;

  private:
    ProjectDocument document_;
    WorkspaceSettings settings_;
    double zoom_ = 1;
    std::optional<double> measuredArea_;
    std::shared_ptr<GeometryCache> cache_;
    // Outlines sampled at the export's own step, kept apart from the canvas's cached ones.
    mutable std::map<int, std::vector<PlanePoint>> outlines_;
};

// The scene of the open project of a workspace (its document as captured now).
std::unique_ptr<ExportScene> exportSceneOf(FreeformWorkspace& workspace);

// The direction of the longest side in degrees when the shape is at least 1.6 times as long
// along it as across (and at least 0.01 across), else 0.
double autoLabelAngle(const std::vector<PlanePoint>& points);

}  // namespace quillmark::freeform
