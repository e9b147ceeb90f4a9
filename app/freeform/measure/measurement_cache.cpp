/*
 * Answers the plan, status and gate of a document from stored values, each kept with the revision
 * it was built for. Status and gate go through plan, so they reuse the plan of that revision. The
 * revision number alone decides whether a value is current, so the caller has to change it with
 * the document. The returned references refer to the stored values and do not outlast a rebuild or
 * clear.
 */
#include "freeform/measure/measurement_cache.h"

#include "freeform/document/project_document.h"

namespace quillmark::freeform {

const MeasurementPlan& MeasurementCache::plan(const ProjectDocument& document,
                                              std::int64_t revision) {
    if (plan_ && planRevision_ == revision) return *plan_;
    auto points = documentDrawnPoints(document);
    // A new revision with the same drawn points skips both enumerations and only rebuilds the plan
    // from the kept lists.
    if (!keptPoints_ || !samePoints(*keptPoints_, points)) {
        anglePatterns_ =
            std::make_shared<const std::vector<AnglePattern>>(enumerateAnglePatterns(points));
        triangulations_ =
            std::make_shared<const std::vector<Triangulation>>(enumerateTriangulations(points));
        keptPoints_ = std::move(points);
        ++enumerations_;
    }
    plan_.emplace(MeasurementPlan::build(document, triangulations_, anglePatterns_));
    planRevision_ = revision;
    return *plan_;
}

const MeasurementStatus& MeasurementCache::status(const ProjectDocument& document,
                                                  std::int64_t revision) {
    if (status_ && statusRevision_ == revision) return *status_;
    status_.emplace(plan(document, revision).evaluateStatus());
    statusRevision_ = revision;
    return *status_;
}

const MeasurementGate& MeasurementCache::gate(const ProjectDocument& document,
                                              std::int64_t revision) {
    if (gate_ && gateRevision_ == revision) return *gate_;
    gate_.emplace(plan(document, revision).evaluateGate());
    gateRevision_ = revision;
    return *gate_;
}

bool MeasurementCache::measurementsComplete(const ProjectDocument& document,
                                            std::int64_t revision) {
    if (document.points.size() < 3) return false;
    return status(document, revision).complete;
}

// Also sets the enumeration count back to 0.
void MeasurementCache::clear() {
    *this = MeasurementCache();
}

}  // namespace quillmark::freeform
