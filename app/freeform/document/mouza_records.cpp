/*
 * Reads and writes mouza plots with their nested measurements and partition data, and computes
 * measurements from bare coordinates. MouzaPlot::fromJson hands each nested object or list to its
 * own record, and toJson mirrors this. MouzaMeasurements::fromCoordinates is the separate,
 * computing path: reading a plot does not call it, so stored measurements are taken as they are
 * and not compared with the points. Its indexes are zero-based positions in the point list.
 */
#include "freeform/document/mouza_records.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillmark::freeform {
namespace {

double distance(const std::pair<double, double>& a, const std::pair<double, double>& b) {
    return std::hypot(b.first - a.first, b.second - a.second);
}

// The angle at `at` between the directions to `prev` and `next`, in degrees.
double cornerAngle(const std::pair<double, double>& prev, const std::pair<double, double>& at,
                   const std::pair<double, double>& next) {
    // Both vectors start at the corner, and their dot product divided by their lengths is the
    // cosine. From (0, 0) to (0, 3) and (4, 0) the product is 0, which gives 90°. The result lies
    // between 0 and 180, so a reflex corner of 270° reads as 90°.
    const double ax = prev.first - at.first;
    const double ay = prev.second - at.second;
    const double bx = next.first - at.first;
    const double by = next.second - at.second;
    double lengths = std::hypot(ax, ay) * std::hypot(bx, by);
    // A corner on top of its neighbour has no direction: its dot product of 0 then reads 90°.
    if (lengths == 0) lengths = 1;
    // Rounding can push the quotient of two parallel directions slightly past 1 or -1, where
    // std::acos would return NaN.
    const double cosine = std::clamp((ax * bx + ay * by) / lengths, -1.0, 1.0);
    return std::acos(cosine) * 180.0 / std::numbers::pi;
}

}  // namespace

LengthMeasurement LengthMeasurement::fromJson(const Json& value) {
    JsonFieldReader r(value);
    LengthMeasurement m;
    // A missing index reads as 0, which is also the index of the first point. The three keys are
    // written back in any case.
    m.p1 = r.integer("p1").value_or(0);
    m.p2 = r.integer("p2").value_or(0);
    m.length = r.number("length").value_or(0.0);
    m.unknownKeys = r.unknownKeys();
    return m;
}

Json LengthMeasurement::toJson() const {
    JsonObjectWriter w;
    w.put("p1", Json(p1));
    w.put("p2", Json(p2));
    w.put("length", Json(length));
    return w.finish(unknownKeys);
}

AngleMeasurement AngleMeasurement::fromJson(const Json& value) {
    JsonFieldReader r(value);
    AngleMeasurement m;
    m.vertex = r.integer("vertex").value_or(0);
    m.degrees = r.number("degrees").value_or(0.0);
    m.unknownKeys = r.unknownKeys();
    return m;
}

Json AngleMeasurement::toJson() const {
    JsonObjectWriter w;
    w.put("vertex", Json(vertex));
    w.put("degrees", Json(degrees));
    return w.finish(unknownKeys);
}

MouzaMeasurements MouzaMeasurements::fromJson(const Json& value) {
    JsonFieldReader r(value);
    MouzaMeasurements m;
    m.sides = readRecordList<LengthMeasurement>(r.list("sides"), &LengthMeasurement::fromJson);
    m.diagonals =
        readRecordList<LengthMeasurement>(r.list("diagonals"), &LengthMeasurement::fromJson);
    m.angles = readRecordList<AngleMeasurement>(r.list("angles"), &AngleMeasurement::fromJson);
    m.unknownKeys = r.unknownKeys();
    return m;
}

Json MouzaMeasurements::toJson() const {
    JsonObjectWriter w;
    w.put("sides", recordListJson(sides));
    w.put("diagonals", recordListJson(diagonals));
    w.put("angles", recordListJson(angles));
    return w.finish(unknownKeys);
}

MouzaMeasurements MouzaMeasurements::fromCoordinates(
    const std::vector<std::pair<double, double>>& points) {
    // Works on straight lines between the points. Curves are not passed in, so the length of a
    // curved side is that of its chord.
    MouzaMeasurements m;
    const std::size_t n = points.size();
    if (n == 0) return m;
    for (std::size_t i = 0; i < n; ++i) {
        // The remainder closes the outline: with 4 points the sides are 0-1, 1-2, 2-3 and 3-0. A
        // single point gives one side from 0 to 0 with length 0, and two points give the same line
        // in both directions.
        const std::size_t next = (i + 1) % n;
        m.sides.push_back({static_cast<std::int64_t>(i), static_cast<std::int64_t>(next),
                           distance(points[i], points[next]), Json::object()});
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Starting at i + 2 skips the neighbour and takes each pair once. With 4 points this
        // leaves 0-2 and 1-3 after 0-3 is skipped below; n points give n(n - 3) / 2 diagonals from
        // n = 3 on, so a triangle has none.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // the closing side
            m.diagonals.push_back({static_cast<std::int64_t>(i), static_cast<std::int64_t>(j),
                                   distance(points[i], points[j]), Json::object()});
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        // n is added before 1 is taken away because the index is unsigned: for i = 0 and n = 4
        // this gives 3, the last point, where 0 - 1 would wrap round to a huge number.
        const auto& prev = points[(i + n - 1) % n];
        const auto& next = points[(i + 1) % n];
        m.angles.push_back(
            {static_cast<std::int64_t>(i), cornerAngle(prev, points[i], next), Json::object()});
    }
    return m;
}

MouzaPartitionData MouzaPartitionData::fromJson(const Json& value) {
    JsonFieldReader r(value);
    MouzaPartitionData p;
    p.subPlots = readPlotRecords(r.list("subPlots"));
    p.customTexts = readRecordList<CustomText>(r.list("customTexts"), &CustomText::fromJson);
    p.dimensions = readRecordList<DimensionItem>(r.list("dimensions"), &DimensionItem::fromJson);
    p.cadLines = readRecordList<CadLine>(r.list("cadLines"), &CadLine::fromJson);
    // Taken after the four lists, so that none of them is also carried along as unknown.
    p.unknownKeys = r.unknownKeys();
    return p;
}

Json MouzaPartitionData::toJson() const {
    JsonObjectWriter w;
    w.put("subPlots", plotRecordsJson(subPlots));
    w.put("customTexts", recordListJson(customTexts));
    w.put("dimensions", recordListJson(dimensions));
    w.put("cadLines", recordListJson(cadLines));
    return w.finish(unknownKeys);
}

MouzaPlot MouzaPlot::fromJson(const Json& value) {
    JsonFieldReader r(value);
    MouzaPlot p;
    p.id = r.text("id");
    p.label = r.text("label");
    p.points = readBoundaryPoints(r.list("points"));
    // The curves are stored as read: CurveSpec::normalise() is not called here, so a type or apex
    // outside its rules stays in the record.
    p.curves = readRecordMap<CurveSpec>(r.map("curves"), &CurveSpec::fromJson);
    p.area = r.number("area");
    if (const Json* measurements = r.map("measurements"))
        p.measurements = MouzaMeasurements::fromJson(*measurements);
    p.measurementSource = r.text("measurementSource");
    p.mapDocumentId = r.text("mapDocumentId");
    if (const Json* partition = r.map("partitionData"))
        p.partitionData = MouzaPartitionData::fromJson(*partition);
    p.createdBy = r.text("createdBy");
    p.unknownKeys = r.unknownKeys();
    return p;
}

Json MouzaPlot::toJson() const {
    JsonObjectWriter w;
    w.put("id", id);
    w.put("label", label);
    w.put("points", boundaryPointsJson(points));
    w.put("curves", recordMapJson(curves));
    w.put("area", area);
    // An unset record leaves its key out, so a plot read without measurements does not gain an
    // empty set of them when written. The same holds for the partition data below.
    if (measurements) w.put("measurements", measurements->toJson());
    w.put("measurementSource", measurementSource);
    w.put("mapDocumentId", mapDocumentId);
    if (partitionData) w.put("partitionData", partitionData->toJson());
    w.put("createdBy", createdBy);
    return w.finish(unknownKeys);
}

}  // namespace quillmark::freeform
