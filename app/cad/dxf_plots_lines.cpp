#include "cad/dxf_plots_lines.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "cad/cad_drawing_model.h"
#include "cad/cad_record_fields.h"
#include "cad/dxf_reader.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

using fields::member;

// A value as text, for layer names.
std::string textForm(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    return value.dump();
}

double numberOr0(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_null()) return 0.0;
    throw std::invalid_argument("a polyline value is not a number");
}

// The layer's name; a reference to a layer that is not in the list keeps its value as the name.
std::string entityLayerName(const Json& entity, const CadDrawing& drawing) {
    const Json* layer = member(entity, "layer");
    if (!layer) return "null";
    if (layer->is_array() && layer->size() >= 2) {
        const std::string key = textForm(layer->back());
        if (const auto found = drawing.layerIndex.find(key); found != drawing.layerIndex.end()) {
            if (const Json* name = member(*found->second, "name")) return textForm(*name);
        }
        return key;
    }
    return textForm(*layer);
}

double distance(CadOffset a, CadOffset b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

CadOffset cadPointToFeet(const Json& point, double scale) {
    if (!point.is_array()) return {0.0, 0.0};
    auto element = [&](std::size_t i) {
        if (i >= point.size() || !point[i].is_number()) return 0.0;
        return point[i].get<double>();
    };
    return {element(0) * scale, -element(1) * scale};
}

std::vector<CadOffset> bulgeArcPoints(CadOffset a, CadOffset b, double bulge) {
    const double theta = 4.0 * std::atan(bulge);
    const double chord = distance(a, b);
    if (chord < 1e-12 || theta == 0 || std::fabs(theta) < 1e-9) return {};
    const CadOffset mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const CadOffset u{(b.x - a.x) / chord, (b.y - a.y) / chord};
    const CadOffset n{-u.y, u.x};
    const double half = std::fabs(theta) / 2;
    const double radius = chord / (2 * std::sin(half));
    const double offset = radius * std::cos(half) * (theta > 0 ? 1.0 : -1.0);
    const CadOffset centre{mid.x + n.x * offset, mid.y + n.y * offset};
    const double start = std::atan2(a.y - centre.y, a.x - centre.x);
    const int steps =
        std::max(4, static_cast<int>(std::ceil(std::fabs(theta) / 0.1308996938995747)));
    std::vector<CadOffset> points;
    points.reserve(static_cast<std::size_t>(steps - 1));
    for (int i = 1; i < steps; ++i) {
        const double angle = start + i * theta / steps;
        points.push_back(
            {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return points;
}

namespace {

// The outline through a polyline's points (two or more), each bulged segment as points along its
// arc; a closed one does not come back to its first point.
std::vector<CadOffset> outlineOf(const std::vector<CadOffset>& pts, const std::vector<double>& bs,
                                 bool closed) {
    std::vector<CadOffset> out;
    const std::size_t count = pts.size();
    const std::size_t last = closed ? count - 1 : count - 2;
    for (std::size_t l = 0; l <= last; ++l) {
        out.push_back(pts[l]);
        const double b = l < bs.size() ? bs[l] : 0.0;
        if (b != 0) {
            const auto arc = bulgeArcPoints(pts[l], pts[(l + 1) % count], -b);
            out.insert(out.end(), arc.begin(), arc.end());
        }
    }
    if (!closed) out.push_back(pts.back());
    return out;
}

// The plots and lines of a model over the list (which the model takes over); outlines need no
// snapping points.
CadPlotsAndLines plotsAndLinesOf(CadObjectList&& list, std::optional<double> feetPerUnit) {
    CadPlotsAndLines result;
    result.insUnits = cadInsUnits(list);
    const double scale = feetPerUnit ? *feetPerUnit : feetPerCadUnit(result.insUnits).value_or(1.0);
    const CadDrawing drawing = buildCadDrawing(std::move(list), {}, CadSnapPoints::none);
    // A closed outline is a plot, an open one a line (up to the limit).
    const auto keep = [&result, &drawing](std::vector<CadOffset> out, bool closed,
                                          std::string layer) {
        if (!closed && out.size() >= 4 && distance(out.front(), out.back()) < 1e-6) {
            out.pop_back();
            closed = true;
        }
        const bool hidden = drawing.hiddenInFile.count(layer) != 0;
        if (closed) {
            if (out.size() >= 3) result.plots.push_back({std::move(out), std::move(layer), hidden});
        } else if (result.lines.size() < kMaxCadLines) {
            result.lines.push_back({std::move(out), std::move(layer), hidden});
        }
    };
    for (const CadRecordRef& ref : drawing.modelSpace) {
        // A point is neither a plot nor a line, nor is a circle or an arc.
        if (ref.packedPoint()) continue;
        // The name of a packed record's layer as entityLayerName gives it for its map (the
        // layer's handle when no layer has it).
        const auto packedLayerName = [&drawing](const CadPackedHead& packed) {
            std::string layer = std::to_string(packed.layer);
            if (const auto found = drawing.layerIndex.find(layer);
                found != drawing.layerIndex.end()) {
                if (const Json* name = member(*found->second, "name")) layer = textForm(*name);
            }
            return layer;
        };
        std::vector<CadOffset> out;
        bool closed = false;
        std::string layer;
        if (const CadPackedShape* shape = ref.packedShape()) {
            if (shape->kind != CadPackedHead::line) continue;
            // The steps below for the map of a line: its two ends.
            out = {{shape->x * scale, -shape->y * scale},
                   {shape->more[0] * scale, -shape->more[1] * scale}};
            layer = packedLayerName(*shape);
        } else if (const CadPackedPolyline* polyline = ref.packedPolyline()) {
            const CadPolylineView view = cadPolylineViewOf(*polyline);
            std::vector<CadOffset> pts;
            pts.reserve(view.points.size());
            for (const CadPoint& p : view.points) pts.push_back({p.x * scale, -p.y * scale});
            closed = view.closed();
            if (pts.size() < 2) continue;
            out = outlineOf(pts, view.bulges, closed);
            layer = packedLayerName(*polyline);
        }
        if (ref.packedHead()) {
            keep(std::move(out), closed, std::move(layer));
            continue;
        }
        const Json* entity = ref.mapRecord();
        const Json* kindValue = member(*entity, "entity");
        const std::string kind =
            kindValue && kindValue->is_string() ? kindValue->get<std::string>() : "";
        if (kind == "LWPOLYLINE" || kind == "POLYLINE_2D") {
            const Json* points = member(*entity, "points");
            const Json* bulges = member(*entity, "bulges");
            const Json* flag = member(*entity, "flag");
            if (points && !points->is_array()) {
                throw std::invalid_argument("a polyline's points are not a list");
            }
            if (bulges && !bulges->is_array()) {
                throw std::invalid_argument("a polyline's bulges are not a list");
            }
            if (flag && !flag->is_number()) {
                throw std::invalid_argument("a polyline's flag is not a number");
            }
            std::vector<CadOffset> pts;
            if (points) {
                for (const CadPoint& p : readCadPoints(*points)) {
                    pts.push_back({p.x * scale, -p.y * scale});
                }
            }
            std::vector<double> bs;
            if (bulges) {
                for (const Json& b : *bulges) bs.push_back(numberOr0(b));
            }
            const auto bits = flag ? static_cast<std::int64_t>(flag->get<double>()) : 0;
            closed = kind == "LWPOLYLINE" ? (bits & 0x200) != 0 : (bits & 1) != 0;
            if (pts.size() < 2) continue;
            out = outlineOf(pts, bs, closed);
        } else if (kind == "LINE") {
            const Json null;
            const Json* start = member(*entity, "start");
            const Json* end = member(*entity, "end");
            out = {cadPointToFeet(start ? *start : null, scale),
                   cadPointToFeet(end ? *end : null, scale)};
        } else {
            continue;
        }
        keep(std::move(out), closed, entityLayerName(*entity, drawing));
    }
    return result;
}

}  // namespace

CadPlotsAndLines cadPlotsAndLines(const CadObjectList& list, std::optional<double> feetPerUnit) {
    // One copy of the list, whose records the model then takes over (a model over the caller's
    // list would copy the list and then its records).
    return plotsAndLinesOf(CadObjectList(list), feetPerUnit);
}

CadPlotsAndLines cadPlotsAndLines(const DxfDrawing& drawing, std::optional<double> feetPerUnit) {
    return plotsAndLinesOf(drawing.toObjectList(), feetPerUnit);
}

}  // namespace quillmark::cad
