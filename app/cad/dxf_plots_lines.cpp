#include "cad/dxf_plots_lines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <numbers>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "cad/cad_drawing_model.h"
#include "cad/cad_packed_points.h"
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

// Keeps each outline as a plot (closed) or a line (open, up to the limit).
class OutlineKeeper {
  public:
    OutlineKeeper(CadPlotsAndLines& result, const std::unordered_set<std::string>& hiddenLayers)
        : result_(result), hidden_(hiddenLayers) {}

    void operator()(std::vector<CadOffset> out, bool closed, std::string layer) {
        if (!closed && out.size() >= 4 && distance(out.front(), out.back()) < 1e-6) {
            out.pop_back();
            closed = true;
        }
        const bool hidden = hidden_.count(layer) != 0;
        if (closed) {
            if (out.size() >= 3)
                result_.plots.push_back({std::move(out), std::move(layer), hidden});
        } else if (result_.lines.size() < kMaxCadLines) {
            result_.lines.push_back({std::move(out), std::move(layer), hidden});
        }
    }

  private:
    CadPlotsAndLines& result_;
    const std::unordered_set<std::string>& hidden_;
};

// The points of an old-style polyline that the decoded drawing holds apart from its map: x and y
// of each point from `offset` in the pool, then one bulge per point when `bulges`.
struct HeldPolylinePoints {
    const std::deque<double>* pool = nullptr;
    std::size_t offset = 0;
    std::size_t count = 0;
    bool bulges = false;
};

// The outline of an LWPOLYLINE, POLYLINE_2D or LINE map; false for any other kind and for a
// polyline of fewer than two points. `held` stands in for a POLYLINE_2D's own points and bulges.
bool mapOutline(const Json& entity, double scale, const HeldPolylinePoints* held,
                std::vector<CadOffset>& out, bool& closed) {
    const Json* kindValue = member(entity, "entity");
    const std::string kind =
        kindValue && kindValue->is_string() ? kindValue->get<std::string>() : "";
    closed = false;
    if (kind == "LINE") {
        const Json null;
        const Json* start = member(entity, "start");
        const Json* end = member(entity, "end");
        out = {cadPointToFeet(start ? *start : null, scale),
               cadPointToFeet(end ? *end : null, scale)};
        return true;
    }
    if (kind != "LWPOLYLINE" && kind != "POLYLINE_2D") return false;
    if (kind != "POLYLINE_2D") held = nullptr;
    const Json* points = held ? nullptr : member(entity, "points");
    const Json* bulges = held ? nullptr : member(entity, "bulges");
    const Json* flag = member(entity, "flag");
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
    std::vector<double> bs;
    if (held) {
        const std::deque<double>& pool = *held->pool;
        pts.reserve(held->count);
        for (std::size_t i = 0; i < held->count; ++i) {
            pts.push_back(
                {pool[held->offset + 2 * i] * scale, -pool[held->offset + 2 * i + 1] * scale});
        }
        if (held->bulges) {
            const std::size_t from = held->offset + 2 * held->count;
            bs.assign(pool.begin() + static_cast<std::ptrdiff_t>(from),
                      pool.begin() + static_cast<std::ptrdiff_t>(from + held->count));
        }
    } else {
        if (points) {
            for (const CadPoint& p : readCadPoints(*points)) {
                pts.push_back({p.x * scale, -p.y * scale});
            }
        }
        if (bulges) {
            for (const Json& b : *bulges) bs.push_back(numberOr0(b));
        }
    }
    const auto bits = flag ? static_cast<std::int64_t>(flag->get<double>()) : 0;
    closed = kind == "LWPOLYLINE" ? (bits & 0x200) != 0 : (bits & 1) != 0;
    if (pts.size() < 2) return false;
    out = outlineOf(pts, bs, closed);
    return true;
}

double scaleFor(std::int64_t insUnits, std::optional<double> feetPerUnit) {
    return feetPerUnit ? *feetPerUnit : feetPerCadUnit(insUnits).value_or(1.0);
}

// The plots and lines of a model over the list (which the model takes over); outlines need no
// snapping points.
CadPlotsAndLines plotsAndLinesOf(CadObjectList&& list, std::optional<double> feetPerUnit) {
    CadPlotsAndLines result;
    result.insUnits = insUnits(list);
    const double scale = scaleFor(result.insUnits, feetPerUnit);
    const CadDrawing drawing = buildCadDrawing(std::move(list), {}, CadSnapPoints::none);
    OutlineKeeper keep(result, drawing.hiddenInFile);
    for (const CadRecordRef& ref : drawing.modelSpace) {
        // A point or a text is neither a plot nor a line, nor is a circle or an arc.
        if (ref.packedPoint() || ref.packedText()) continue;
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
        } else if (const CadPackedPolyline2d* header = ref.packedPolyline2d()) {
            // The steps below for the map of a POLYLINE_2D: its "points" and "bulges", closed
            // by bit 1 of its flag.
            const std::span<const double> values = header->points();
            std::vector<CadOffset> pts;
            pts.reserve(values.size() / 2);
            for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
                pts.push_back({values[i] * scale, -values[i + 1] * scale});
            }
            const std::span<const double> bulges = header->bulges();
            const std::vector<double> bs(bulges.begin(), bulges.end());
            closed =
                (static_cast<std::int64_t>(static_cast<double>(header->polylineFlag)) & 1) != 0;
            if (pts.size() < 2) continue;
            out = outlineOf(pts, bs, closed);
            layer = packedLayerName(*header);
        }
        if (ref.packedHead()) {
            keep(std::move(out), closed, std::move(layer));
            continue;
        }
        const Json& entity = *ref.mapRecord();
        if (!mapOutline(entity, scale, nullptr, out, closed)) continue;
        keep(std::move(out), closed, entityLayerName(entity, drawing));
    }
    return result;
}

// The same plots and lines read straight from the drawing as the decoder holds it, in the order
// of its object list, without making that list or a model over it: the compact entities are
// read from their pools, the maps as they stand.
//
// Model space is what the model makes it for a reader's drawing: an entity not marked paper
// space whose owner is a block header named for model space, or whose owner no block header has
// (the reader gives every entity its block's header as owner; only vertices, attributes and
// sequence ends have another). Packed records are the reader's texts, neither plots nor lines, and
// the 2D POLYLINE headers it packed as their sequences closed, read as their maps.
CadPlotsAndLines plotsAndLinesOfDrawing(const DxfDrawing& drawing,
                                        std::optional<double> feetPerUnit) {
    CadPlotsAndLines result;
    result.insUnits = cadHeaderInsUnits(drawing.header);
    const double scale = scaleFor(result.insUnits, feetPerUnit);
    const auto handleValue = [](const Json* handle) -> std::optional<std::int64_t> {
        if (!handle || !handle->is_array() || handle->empty()) return std::nullopt;
        const Json& last = handle->back();
        if (!last.is_number_integer()) return std::nullopt;
        return last.get<std::int64_t>();
    };
    // Layers by handle value, the names of those the file switched off or froze, and whether each
    // block header is model space.
    std::unordered_map<std::int64_t, std::string> layerNames;
    std::unordered_set<std::string> hidden;
    std::unordered_map<std::int64_t, bool> blockInModelSpace;
    const auto isModelSpace = [](const Json& header) {
        const Json* value = member(header, "name");
        std::string name = value && value->is_string() ? value->get<std::string>() : "";
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        return name.find("MODEL_SPACE") != std::string::npos;
    };
    for (const Json& record : drawing.records) {
        if (!record.is_object()) continue;
        const Json* object = member(record, "object");
        if (!object) continue;
        const std::optional<std::int64_t> handle = handleValue(member(record, "handle"));
        if (*object == "LAYER") {
            const Json* name = member(record, "name");
            if (handle) {
                layerNames[*handle] = name ? textForm(*name) : std::to_string(*handle);
            }
            const Json* on = member(record, "on");
            const Json* frozen = member(record, "frozen");
            if ((on && *on == Json(false)) || (frozen && *frozen == Json(true))) {
                hidden.insert(!name || name->is_null() ? std::string("0") : textForm(*name));
            }
        } else if (*object == "BLOCK_HEADER" && handle) {
            blockInModelSpace[*handle] = isModelSpace(record);
        }
    }
    const auto layerNameOf = [&layerNames](std::int64_t value) {
        const auto found = layerNames.find(value);
        return found != layerNames.end() ? found->second : std::to_string(value);
    };
    // Where each old-style polyline's points lie in the pool.
    std::unordered_map<std::size_t, HeldPolylinePoints> heldPoints;
    {
        std::size_t offset = 0;
        for (const DxfDrawing::PolylinePoints& made : drawing.polylinePoints) {
            heldPoints[made.record] = {&drawing.polylineCoordinates, offset, made.count,
                                       made.bulges};
            offset += made.count * (made.bulges ? 3 : 2);
        }
    }
    // Whether the entities of each context are drawn at top level.
    std::vector<std::optional<bool>> contextInModelSpace(drawing.contexts.size());
    const auto compactInModelSpace = [&](std::uint32_t index) {
        std::optional<bool>& known = contextInModelSpace[index];
        if (!known) {
            const DxfEntityContext& context = drawing.contexts[index];
            const Json& owner = drawing.records[context.owner];
            const Json* object = owner.is_object() ? member(owner, "object") : nullptr;
            known =
                context.entmode != 1 && object && *object == "BLOCK_HEADER" && isModelSpace(owner);
        }
        return *known;
    };
    OutlineKeeper keep(result, hidden);
    std::size_t coordinate = 0;
    std::size_t polylineList = 0;
    std::size_t nextCompact = 0;
    const auto compactUpTo = [&](std::size_t recordsBefore) {
        for (; nextCompact < drawing.compact.size() &&
               drawing.compact[nextCompact].recordsBefore <= recordsBefore;
             ++nextCompact) {
            const DxfCompactEntity& entity = drawing.compact[nextCompact];
            const std::size_t at = coordinate;
            const auto pool = [&drawing, at](std::size_t i) { return drawing.coordinates[at + i]; };
            std::size_t values = 0;
            switch (entity.kind) {
                case DxfCompactEntity::point:
                    values = 3;
                    break;
                case DxfCompactEntity::line:
                case DxfCompactEntity::arc:
                    values = 6;
                    break;
                case DxfCompactEntity::circle:
                    values = 4;
                    break;
                case DxfCompactEntity::lwpolyline:
                    values = 2 + (entity.bulges ? entity.vertices : 0);
                    break;
                case DxfCompactEntity::vertex2d:
                    values = entity.bulges ? 4 : 2;
                    break;
                case DxfCompactEntity::text:
                    values = kDxfCompactTextValues;
                    break;
                case DxfCompactEntity::seqend:
                    break;
            }
            coordinate += values;
            const Json* points = nullptr;
            if (entity.kind == DxfCompactEntity::lwpolyline) {
                points = &drawing.polylineLists[polylineList++];
            }
            if (entity.kind != DxfCompactEntity::line &&
                entity.kind != DxfCompactEntity::lwpolyline) {
                continue;
            }
            if (!compactInModelSpace(entity.context)) continue;
            const std::string layer = layerNameOf(
                fixedDxfHandle(drawing.contexts[entity.context].layer, drawing.provisionalBase));
            if (entity.kind == DxfCompactEntity::line) {
                keep({{pool(0) * scale, -pool(1) * scale}, {pool(3) * scale, -pool(4) * scale}},
                     false, layer);
                continue;
            }
            std::vector<CadOffset> pts;
            pts.reserve(points->size() / 2);
            for (std::size_t i = 0; i + 1 < points->size(); i += 2) {
                pts.push_back(
                    {(*points)[i].get<double>() * scale, -(*points)[i + 1].get<double>() * scale});
            }
            if (pts.size() < 2) continue;
            std::vector<double> bulges;
            if (entity.bulges) {
                bulges.reserve(entity.vertices);
                for (std::uint32_t i = 0; i < entity.vertices; ++i) bulges.push_back(pool(2 + i));
            }
            const bool closed = (entity.flag & 0x200) != 0;
            keep(outlineOf(pts, bulges, closed), closed, layer);
        }
    };
    for (std::size_t i = 0; i < drawing.records.size(); ++i) {
        compactUpTo(i);
        // A 2D POLYLINE's header packed as its sequence closed is read as its map, which holds
        // its points.
        Json unpacked;
        if (isCadPolyline2dRun(drawing.records[i])) {
            unpacked = cadPolyline2dMap(cadPolyline2dAt(drawing.records[i], 0));
        }
        const Json& record = unpacked.is_null() ? drawing.records[i] : unpacked;
        if (!record.is_object() || !member(record, "entity")) continue;
        const Json* entmode = member(record, "entmode");
        if (entmode && entmode->is_number() && entmode->get<double>() == 1) continue;
        if (const std::optional<std::int64_t> owner = handleValue(member(record, "ownerhandle"))) {
            const auto found = blockInModelSpace.find(*owner);
            if (found != blockInModelSpace.end() && !found->second) continue;
        }
        const auto held = heldPoints.find(i);
        std::vector<CadOffset> out;
        bool closed = false;
        if (!mapOutline(record, scale, held != heldPoints.end() ? &held->second : nullptr, out,
                        closed)) {
            continue;
        }
        const Json* layer = member(record, "layer");
        std::string name = "null";
        if (layer && layer->is_array() && layer->size() >= 2) {
            const std::optional<std::int64_t> value = handleValue(layer);
            name = value ? layerNameOf(*value) : textForm(layer->back());
        } else if (layer) {
            name = textForm(*layer);
        }
        keep(std::move(out), closed, std::move(name));
    }
    compactUpTo(drawing.records.size());
    return result;
}

}  // namespace

CadPlotsAndLines cadPlotsAndLines(const CadObjectList& list, std::optional<double> feetPerUnit) {
    // One copy of the list, whose records the model then takes over (a model over the caller's
    // list would copy the list and then its records).
    return plotsAndLinesOf(CadObjectList(list), feetPerUnit);
}

CadPlotsAndLines cadPlotsAndLines(const DxfDrawing& drawing, std::optional<double> feetPerUnit) {
    return plotsAndLinesOfDrawing(drawing, feetPerUnit);
}

}  // namespace quillmark::cad
