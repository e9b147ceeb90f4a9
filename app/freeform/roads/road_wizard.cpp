#include "freeform/roads/road_wizard.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "freeform/entry/local_number.h"
#include "freeform/partition/partition_scene.h"
#include "freeform/road_engine/road_geometry.h"
#include "freeform/road_engine/road_land.h"
#include "freeform/road_engine/road_network.h"
#include "freeform/roads/road_creation.h"
#include "freeform/roads/road_pen.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

using geometry::lengthOrOne;
using geometry::SegmentProjection;

namespace {

// Screen pixels within which every point of an inside road must lie of the main boundary for the
// road to count as running along it; never less than a quarter foot.
constexpr double kHugPixels = 10;
constexpr double kMinHugTolerance = 0.25;
// Samples along one segment of the path when testing that it runs along the boundary.
constexpr int kMaxHugSamples = 4096;
// A road runs along the boundary only while the land on the far side of its path is at most this
// share of the land on the near side.
constexpr double kMostFarSideLand = 0.25;
// A road must cover at least this much of the boundary (feet) to run along it.
constexpr double kMinHugLength = 0.001;
// A path laid on the boundary that lies further than this (feet) from it between its points does
// not follow it there.
constexpr double kOffBoundary = 0.01;

constexpr const char* kChooseLocationFirst = "আগে রাস্তার অবস্থান নির্বাচন করুন।";
constexpr const char* kPathNeedsTwoPoints = "রাস্তার পথ আঁকতে অন্তত ২টি পয়েন্ট দরকার।";
constexpr const char* kConfirmNeedsTwoPoints = "রাস্তার পথে অন্তত দুটি পয়েন্ট দিন।";
constexpr const char* kConfirmWidthFirst = "আগে “প্রস্থ নিশ্চিত করুন” চাপুন।";
constexpr const char* kSectionNeedsTwoPoints = "বর্তমান শাখায় আগে অন্তত দুটি পয়েন্ট দিন।";
constexpr const char* kBadWidth = "সঠিক রাস্তার প্রস্থ দিন।";
constexpr const char* kWidthConfirmed = "রাস্তার প্রস্থ নিশ্চিত হয়েছে।";
constexpr const char* kSectionStarted =
    "নতুন শাখা শুরু হয়েছে—আগের পথের যেকোনো পয়েন্ট থেকে শুরু করতে পারবেন।";

RoadPenSession* sessionOf(FreeformWorkspace& workspace) {
    RoadToolState& state = roadToolStateOf(workspace);
    return state.penSession ? &*state.penSession : nullptr;
}

void notifyAndFit(FreeformWorkspace& workspace) {
    notifyRoadToolsWithCanvas(workspace);
    scheduleViewFit(workspace);
}

}  // namespace

RoadWidthSplit boundaryHugSplit(const RoadNetwork& network, const std::vector<PlanePoint>& path,
                                RoadLocation location, double totalWidth) {
    double width = std::isnan(totalWidth) ? 0.0 : totalWidth;
    width = std::max(width, 0.01);
    RoadWidthSplit split{width / 2, width / 2, false, path};
    if (path.size() < 2 || location == RoadLocation::outside) return split;
    const std::vector<PlanePoint> outline = boundaryOutline(network);
    if (outline.size() < 3) return split;

    const double zoom = std::isfinite(network.zoom) ? std::max(network.zoom, 1.0) : 1.0;
    const double tolerance = std::max(kHugPixels / zoom, kMinHugTolerance);
    const auto edges = polygonEdges(outline);
    const auto nearestOnOutline = [&edges](PlanePoint point) {
        SegmentProjection best{std::numeric_limits<double>::infinity(), 0, point};
        for (const auto& [a, b] : edges) {
            const SegmentProjection projection = projectOntoSegment(point, a, b);
            if (projection.distance < best.distance) best = projection;
        }
        return best;
    };
    std::vector<PlanePoint> projected;
    projected.reserve(path.size());
    for (PlanePoint point : path) {
        const SegmentProjection nearest = nearestOnOutline(point);
        if (!(nearest.distance <= tolerance)) return split;
        projected.push_back(nearest.foot);
    }
    // A road runs along the boundary only when its whole length does: a road drawn across the
    // land from one boundary side to another has both ends on the boundary and its middle far
    // from it. Each segment is walked in steps no longer than the tolerance.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const PlanePoint from = path[i];
        const PlanePoint step = path[i + 1] - from;
        const double length = std::hypot(step.x, step.y);
        const int pieces = static_cast<int>(
            std::clamp(std::ceil(length / tolerance), 1.0, static_cast<double>(kMaxHugSamples)));
        for (int k = 1; k < pieces; ++k) {
            const PlanePoint sample = from + step * (static_cast<double>(k) / pieces);
            if (!(nearestOnOutline(sample).distance <= tolerance)) return split;
        }
    }

    // A path through a strip of land narrower than the road runs near the boundary on both sides:
    // it runs through the land, not along its edge, and takes its width evenly. Laid on the
    // boundary, a path along the edge has land on one side only.
    // Land is weighed over the road's width and, for a road far wider than the strip it runs
    // through (a thin arm that widens into the body beside one end), also within the hugging
    // distance of the path, where the strip itself lies on both sides.
    const auto landOnBothSides = [&](double reach) {
        const double leftLand = sharedLand(outline, offsetBand(projected, reach, 0));
        const double rightLand = sharedLand(outline, offsetBand(projected, 0, reach));
        return std::min(leftLand, rightLand) > kMostFarSideLand * std::max(leftLand, rightLand);
    };
    // Laid on the boundary point by point, a path along an edge follows it between its points as
    // well; one whose points lie on sides it crosses (the tip of an arm and where the arm meets
    // the body) runs off the boundary between them.
    double offBoundary = 0;
    for (std::size_t i = 0; i + 1 < projected.size(); ++i) {
        for (int k = 1; k < 8; ++k) {
            const PlanePoint sample = projected[i] + (projected[i + 1] - projected[i]) * (k / 8.0);
            offBoundary = std::max(offBoundary, nearestOnOutline(sample).distance);
        }
    }
    if (landOnBothSides(width) ||
        (offBoundary > kOffBoundary && tolerance < width && landOnBothSides(tolerance))) {
        return split;
    }

    // The land side is judged on the first stretch of the boundary the road covers; a path
    // that covers none (drawn square to the boundary, shorter than the tolerance) runs along
    // no boundary.
    std::size_t first = 0;
    while (first + 1 < projected.size() &&
           !(boundaryDistance(projected[first], projected[first + 1]) > kMinHugLength)) {
        ++first;
    }
    if (first + 1 >= projected.size()) return split;
    const PlanePoint a = projected[first];
    const PlanePoint b = projected[first + 1];
    const double d = lengthOrOne(b.x - a.x, b.y - a.y);
    const double s = std::clamp(0.25 * width, 0.1, 1.0);
    const PlanePoint probe{(a.x + b.x) / 2 + (-(b.y - a.y)) / d * s,
                           (a.y + b.y) / 2 + (b.x - a.x) / d * s};
    const bool landOnLeft = pointInPolygon(outline, probe, 0.001, true);
    split.leftOffset = landOnLeft ? width : 0.0;
    split.rightOffset = landOnLeft ? 0.0 : width;
    split.boundaryAligned = true;
    split.points = std::move(projected);
    return split;
}

bool roadWizardHugsBoundary(FreeformWorkspace& workspace, const RoadPenSession& session) {
    if (session.location == "outside" || session.currentPoints.size() < 2) return false;
    const PartitionScene scene = partitionSceneOf(workspace);
    const std::vector<PlanePoint> drawn = toPlanePoints(session.currentPoints);
    const std::vector<PlanePoint> path = centerlineOfPath(scene.network, drawn, session.smooth);
    return boundaryHugSplit(scene.network, path, RoadLocation::inside,
                            session.leftWidth + session.rightWidth)
        .boundaryAligned;
}

void roadWizardAdvance(FreeformWorkspace& workspace) {
    RoadPenSession* session = sessionOf(workspace);
    if (!session) return;
    if (session->step == "width") {
        if (!session->isReady()) {
            workspace.showToast(kConfirmWidthFirst);
            return;
        }
        // Nothing created leaves the wizard as it is (creation says why when the road missed the
        // land).
        if (createRoadFromPen(workspace, roadToolStateOf(workspace))) exitRoadTools(workspace);
        return;
    }
    if (session->pathStage == "location") {
        workspace.showToast(kChooseLocationFirst);
        return;
    }
    if (session->pathStage == "geometry") {
        session->pathStage = "drawing";
    } else {
        if (!session->isReady()) {
            workspace.showError(kPathNeedsTwoPoints);
            return;
        }
        session->step = "width";
    }
    notifyAndFit(workspace);
}

void roadWizardConfirmPath(FreeformWorkspace& workspace) {
    RoadPenSession* session = sessionOf(workspace);
    if (!session) return;
    if (session->isReady()) {
        roadWizardAdvance(workspace);
    } else {
        workspace.showError(kConfirmNeedsTwoPoints);
    }
}

void roadWizardBack(FreeformWorkspace& workspace) {
    RoadPenSession* session = sessionOf(workspace);
    if (!session) return;
    if (session->step == "width") {
        session->step = "path";
        session->pathStage = "drawing";
        notifyAndFit(workspace);
        return;
    }
    roadWizardClose(workspace);
}

void roadWizardConfirmWidth(FreeformWorkspace& workspace) {
    RoadPenSession* session = sessionOf(workspace);
    if (!session) return;
    if (session->leftWidth + session->rightWidth > 0) {
        session->widthConfirmed = true;
        notifyRoadToolsWithCanvas(workspace);
        workspace.showSuccess(kWidthConfirmed);
    } else {
        workspace.showError(kBadWidth);
    }
}

void roadWizardClose(FreeformWorkspace& workspace) {
    exitRoadTools(workspace);
}

void roadWizardChooseLocation(FreeformWorkspace& workspace, const std::string& location) {
    RoadPenSession* session = sessionOf(workspace);
    if (!session) return;
    session->location = location == "outside" ? "outside" : "inside";
    session->pathStage = "geometry";
    notifyAndFit(workspace);
}

void roadWizardReopenLocation(FreeformWorkspace& workspace) {
    RoadPenSession* session = sessionOf(workspace);
    if (!session) return;
    session->pathStage = "location";
    notifyRoadToolsWithCanvas(workspace);
}

void roadWizardSetSmooth(FreeformWorkspace& workspace, bool smooth) {
    RoadPenSession* session = sessionOf(workspace);
    if (!session) return;
    session->smooth = smooth;
    notifyRoadToolsWithCanvas(workspace);
}

void roadWizardAddSection(FreeformWorkspace& workspace) {
    RoadPenSession* session = sessionOf(workspace);
    if (!session || session->step != "path") return;
    if (session->currentPoints.size() < 2) {
        workspace.showToast(kSectionNeedsTwoPoints);
        return;
    }
    session->pushUndo();
    session->sections.push_back(session->currentPoints);
    session->currentPoints.clear();
    notifyRoadToolsWithCanvas(workspace);
    workspace.showSuccess(kSectionStarted);
}

void roadWizardUndo(FreeformWorkspace& workspace) {
    RoadPenSession* session = sessionOf(workspace);
    if (session && session->undo()) notifyRoadToolsWithCanvas(workspace);
}

void roadWizardRedo(FreeformWorkspace& workspace) {
    RoadPenSession* session = sessionOf(workspace);
    if (session && session->redo()) notifyRoadToolsWithCanvas(workspace);
}

void roadWizardSetWidth(FreeformWorkspace& workspace, RoadWidthField field, std::string_view text) {
    RoadPenSession* session = sessionOf(workspace);
    if (!session) return;
    // Read as every typed number of the divider is: the number the text starts with ("১২।৫ ফুট"
    // is 12.5), Bengali or Latin digits, the danda or a point as the decimal mark. A text with no
    // number, or a negative or endless one, changes nothing.
    const std::optional<double> value =
        parseNumberPrefix(bengaliToAsciiDigits(normaliseDecimalMark(text)));
    if (!value || !std::isfinite(*value) || *value < 0) return;
    switch (field) {
        case RoadWidthField::total:
            session->leftWidth = *value / 2;
            session->rightWidth = *value / 2;
            break;
        case RoadWidthField::left:
            session->leftWidth = *value;
            break;
        case RoadWidthField::right:
            session->rightWidth = *value;
            break;
    }
    session->widthConfirmed = false;
    notifyRoadToolsWithCanvas(workspace);
}

void roadWizardSetSymmetric(FreeformWorkspace& workspace, bool symmetric) {
    RoadPenSession* session = sessionOf(workspace);
    if (!session) return;
    session->symmetric = symmetric;
    if (symmetric) {
        const double half = (session->leftWidth + session->rightWidth) / 2;
        session->leftWidth = half;
        session->rightWidth = half;
    }
    notifyRoadToolsWithCanvas(workspace);
}

std::string roadSectionStatusText(const RoadPenSession& session) {
    return "Section " + bengaliIntegerText(static_cast<std::int64_t>(session.sections.size() + 1)) +
           " · Point " +
           bengaliIntegerText(static_cast<std::int64_t>(session.currentPoints.size()));
}

}  // namespace quillmark::freeform
