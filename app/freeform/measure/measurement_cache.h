#pragma once
// The per-revision cache of the measuring phase, as the workspace keeps it beside its document:
// the candidate triangulations and angle patterns survive until the drawn points change, while
// the plan, the status and the gate are rebuilt once per document revision. The caller passes
// the document with the workspace's revision counter; nothing here reads a workspace.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "freeform/measure/measurement_plan.h"

namespace quillmark::freeform {

class MeasurementCache {
  public:
    const MeasurementPlan& plan(const ProjectDocument& document, std::int64_t revision);
    const MeasurementStatus& status(const ProjectDocument& document, std::int64_t revision);
    const MeasurementGate& gate(const ProjectDocument& document, std::int64_t revision);
    // False with fewer than three boundary points, otherwise the status's completeness.
    bool measurementsComplete(const ProjectDocument& document, std::int64_t revision);

    // How often the candidate lists were enumerated (they are costly for large drawings).
    int enumerationCount() const { return enumerations_; }
    void clear();

  private:
    std::optional<std::vector<PlanePoint>> keptPoints_;
    std::shared_ptr<const std::vector<Triangulation>> triangulations_;
    std::shared_ptr<const std::vector<AnglePattern>> anglePatterns_;
    std::optional<MeasurementPlan> plan_;
    std::int64_t planRevision_ = -1;
    std::optional<MeasurementStatus> status_;
    std::int64_t statusRevision_ = -1;
    std::optional<MeasurementGate> gate_;
    std::int64_t gateRevision_ = -1;
    int enumerations_ = 0;
};

}  // namespace quillmark::freeform
