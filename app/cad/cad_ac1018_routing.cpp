// Where each source entity goes (model space, paper space, a user block or nowhere), the map
// raster references with their IMAGE entities, and the merge of the annotation DXF's entities
// into model space.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "cad/cad_ac1018_writer.h"
#include "cad/cad_record_fields.h"
#include "cad/dxf_reader.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

using fields::kindOf;
using fields::member;

}  // namespace

// ---- raster references ----

bool isSafeRasterPath(const std::string& path) {
    // Accepts only a relative path with forward slashes. A backslash, a colon (so also a drive
    // letter or a URL scheme) or a leading slash rejects the path before its segments are looked
    // at.
    if (path.empty() || path.find('\\') != std::string::npos ||
        path.find(':') != std::string::npos || path.front() == '/') {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string segment =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // A doubled or trailing slash yields an empty segment, so "maps//a.png" and "maps/" fail
        // just as "../a.png" does. "maps/a.png" passes "maps", then "a.png", and returns true at
        // the last segment.
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// Validates each request in full before drawing its three handles and throws DxfRasterError on the
// first bad one, which ends the export. The handles must exist before writeDxfImage and
// writeObjectsSection run, because the image, its definition and its reactor refer to each other.
void DxfWriter::readRasterReferences() {
    if (rasterRequests.size() > 8) throw DxfRasterError("Too many raster references");
    for (const Json& request : rasterRequests) {
        const Json* path = member(request, "path");
        if (!path || !path->is_string() || !isSafeRasterPath(path->get<std::string>())) {
            throw DxfRasterError("Unsafe raster path");
        }
        const Json* transform = member(request, "transform");
        if (!transform || !transform->is_array() || transform->size() != 10) {
            throw DxfRasterError("Invalid raster transform");
        }
        DxfRasterEntry entry;
        entry.path = path->get<std::string>();
        for (std::size_t i = 0; i < 10; ++i) {
            const auto v = finiteReal((*transform)[i]);
            if (!v) throw DxfRasterError("Invalid raster transform");
            entry.placement[i] = *v;
        }
        // placement holds the insertion point (0, 1), the vector of one pixel along a row (2, 3)
        // and up a column (4, 5), the size in pixels (6, 7), visibility (8) and fade (9). A cross
        // product near zero means the two vectors are parallel or empty and the image has no area.
        // Steps of 1e-6 still pass, as their product is 1e-12.
        const auto& t = entry.placement;
        const auto inSize = [](double v) { return v >= 1 && v <= 65536; };
        if (!inSize(t[6]) || !inSize(t[7]) || std::fabs(t[2] * t[5] - t[3] * t[4]) < 1e-24) {
            throw DxfRasterError("Invalid raster transform");
        }
        entry.imageHandle = nextHandle();
        entry.imageDefHandle = nextHandle();
        entry.reactorHandle = nextHandle();
        rasters.push_back(std::move(entry));
    }
}

void DxfWriter::writeDxfImage(const DxfRasterEntry& raster) {
    // The table keeps a layer of this name in the drawing's own spelling; the images always name
    // it as the writer does, so that every export of the maps reads alike.
    constexpr const char* kMapImagesLayer = "MAP_IMAGES";
    ensureDxfLayer(kMapImagesLayer);
    const auto& t = raster.placement;
    DxfTagWriter& out = modelSpace;
    out.text(0, "IMAGE");
    out.tag(5, raster.imageHandle);
    out.tag(330, fixed(DxfFixed::ModelSpaceRecord));
    out.text(100, "AcDbEntity");
    out.text(8, kMapImagesLayer);
    out.text(100, "AcDbRasterImage");
    out.integer(90, 0);
    out.point(10, t[0], t[1], 0);
    out.point(11, t[2], t[3], 0);
    out.point(12, t[4], t[5], 0);
    out.point(13, t[6], t[7]);
    out.tag(340, raster.imageDefHandle);
    // Bit 1 shows the image and bit 2 shows it when it is not aligned with the screen, so a
    // visible image gets both.
    out.integer(70, t[8] > 0 ? 3 : 0);
    out.integer(280, 0);
    out.integer(281, 50);
    out.integer(282, 50);
    // Halves round away from zero.
    out.integer(283, static_cast<std::int64_t>(std::round(std::clamp(t[9], 0.0, 100.0))));
    out.tag(360, raster.reactorHandle);
    out.integer(71, 1);
    out.integer(91, 2);
    // The clip rectangle is in pixel coordinates whose origin is the centre of the first pixel,
    // hence the half-pixel shift. An image 10 pixels wide runs from -0.5 to 9.5.
    out.point(14, -0.5, -0.5);
    out.point(14, t[6] - 0.5, t[7] - 0.5);
    // Adds the four outer corners, so rotated and skewed images are covered too. The insertion
    // point is a pixel centre, so half of each pixel vector is taken off first: at (0, 0) with
    // unit vectors and a size of 10 by 20, the corners span (-0.5, -0.5) to (9.5, 19.5).
    for (const auto& [cx, cy] :
         {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
        extendExtents(t[0] - (t[2] + t[4]) / 2 + t[2] * t[6] * cx + t[4] * t[7] * cy,
                      t[1] - (t[3] + t[5]) / 2 + t[3] * t[6] * cx + t[5] * t[7] * cy);
    }
}

// ---- routing ----

void DxfWriter::writeRoutedEntity(const Json& entity, DxfTagWriter& buffer,
                                  const std::string& owner, bool paper) {
    // Entities filtered by these two checks leave no trace in the result. Only an entity that
    // writeDxfEntity turns down raises the skipped count, which the caller gets back with the
    // bytes.
    if (isSkippedDxfEntity(entity)) return;
    if (deletedHandles.contains(dxfHandleKey(member(entity, "handle")))) return;
    if (!writeDxfEntity(buffer, entity, owner, &buffer == &modelSpace, paper)) ++skipped;
}

// Sends each record that has an "entity" member to one buffer, chosen by its owner. It needs
// handleIndex, objects and blocks to be filled, and must finish before the tables and blocks are
// written, since it changes block flags and fills block buffers.
void DxfWriter::routeDrawingEntities() {
    for (const Json* recordPtr : objects) {
        const Json& entity = *recordPtr;
        if (!member(entity, "entity")) continue;
        const auto ownerKey = dxfOwnerOf(entity);
        const auto ownerIt = ownerKey ? handleIndex.find(*ownerKey) : handleIndex.end();
        // Without a resolvable owner the entity's own mode decides: 1 means paper space, and
        // anything else, a missing mode included, falls back to model space.
        if (ownerIt == handleIndex.end()) {
            const Json* mode = member(entity, "entmode");
            if (mode && finiteReal(*mode) == 1.0) {
                writeRoutedEntity(entity, paperSpace, fixed(DxfFixed::PaperSpaceRecord), true);
            } else {
                writeRoutedEntity(entity, modelSpace, fixed(DxfFixed::ModelSpaceRecord));
            }
            continue;
        }
        const Json& owner = *ownerIt->second;
        const Json* object = member(owner, "object");
        // An entity owned by something other than a block header, such as a part of another
        // entity, is passed over and not counted.
        if (!object || *object != "BLOCK_HEADER") continue;
        const std::string kind = blockKindOf(owner);
        if (kind == "model") {
            writeRoutedEntity(entity, modelSpace, fixed(DxfFixed::ModelSpaceRecord));
        } else if (kind == "paper") {
            writeRoutedEntity(entity, paperSpace, fixed(DxfFixed::PaperSpaceRecord), true);
        } else if (kind == "layout") {
            // These spaces are not exported, so what they hold is reported as skipped instead of
            // being mixed into another space.
            if (!isSkippedDxfEntity(entity)) ++skipped;
        } else if (DxfBlockEntry* block = blocks.find(*ownerKey)) {
            // Bit 2 of a block's flags says that it holds attribute definitions. The flags are
            // written by writeBlocksSection later, so setting the bit here is in time.
            if (kindOf(entity) == "ATTDEF") block->flags |= 2;
            writeRoutedEntity(entity, block->entities, block->recordHandle);
        }
    }
}

// ---- annotation merge ----

void DxfWriter::mergeAnnotationEntities(const std::string& text) {
    std::vector<std::string> lines;
    // Text that ends in a line feed leaves start equal to the size and adds one empty last line.
    // The pair loop below ignores it, because it needs two lines for each step.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }

    std::string section;
    std::optional<std::string> kind;
    std::vector<std::pair<int, std::string>> pairs;
    // Writes the entity gathered so far to model space, then resets kind and pairs for the next
    // one. It does nothing while no entity is open, so it can be called at each 0 group.
    const auto flush = [&] {
        if (!kind) return;
        DxfTagWriter& out = modelSpace;
        out.text(0, *kind);
        out.tag(5, nextHandle());
        out.tag(330, fixed(DxfFixed::ModelSpaceRecord));
        // Each point group's x (10 to 13) waits for the first y of the same point after it.
        std::array<std::optional<double>, 4> pendingX;
        std::optional<double> centerX, centerY, radius;
        for (const auto& [code, value] : pairs) {
            // Handles, owner links and the paper space flag belong to the annotation file. Copied
            // over, they could clash with handles of this export or point at nothing, so a new
            // handle and the model space owner replace them above.
            if (code == 5 || code == 67 || code == 102 || code == 330 || code == 360) continue;
            if (code == 8) {
                const Json raw = value;
                out.text(8, ensureDxfLayer(cleanDxfName(&raw)));
            } else if (code == 7) {
                out.text(7, textStyles.find(upperDxfText(trimDxfText(value)))
                                ? value
                                : std::string("Standard"));
            } else {
                out.text(code, value);
            }
            // From here on the value only feeds the extents. Text that is not wholly a number has
            // already been written and is left out of them.
            const std::string trimmed = trimDxfText(value);
            char* end = nullptr;
            const double v = trimmed.empty() ? 0 : std::strtod(trimmed.c_str(), &end);
            if (trimmed.empty() || end != trimmed.c_str() + trimmed.size()) continue;
            if (code >= 10 && code <= 13) pendingX[static_cast<std::size_t>(code - 10)] = v;
            if (code >= 20 && code <= 23) {
                auto& x = pendingX[static_cast<std::size_t>(code - 20)];
                if (x) extendExtents(*x, v);
                x.reset();
            }
            if (code == 10) centerX = v;
            if (code == 20) centerY = v;
            if (code == 40) radius = v;
        }
        // A circle's only point is its centre, so its box is added separately: centre (5, 5) with
        // radius 2 gives (3, 3) to (7, 7).
        if (*kind == "CIRCLE" && centerX && centerY && radius) {
            extendExtents(*centerX - *radius, *centerY - *radius);
            extendExtents(*centerX + *radius, *centerY + *radius);
        }
        kind.reset();
        pairs.clear();
    };

    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string codeText = trimDxfText(lines[i]);
        char* end = nullptr;
        const long code = codeText.empty() ? 0 : std::strtol(codeText.c_str(), &end, 10);
        // Group codes are small; anything that is no integer of that size ends the walk.
        if (codeText.empty() || end != codeText.c_str() + codeText.size() || code < -32768 ||
            code > 32767) {
            break;
        }
        const std::string& value = lines[i + 1];
        if (code != 0) {
            if (kind) pairs.emplace_back(static_cast<int>(code), value);
            continue;
        }
        flush();
        const std::string name = trimDxfText(value);
        if (name == "SECTION") {
            // The section's name is the value of the next pair: with "0" at i and "SECTION" at i +
            // 1, "2" is at i + 2 and the name at i + 3. The loop then visits that pair too, but
            // drops it as no entity is open.
            if (i + 3 < lines.size()) section = trimDxfText(lines[i + 3]);
        } else if (name == "ENDSEC" || name == "EOF") {
            section.clear();
        } else if (section == "ENTITIES") {
            kind = name;
        }
    }
    // Writes the last entity when the text stops, or the walk breaks off, without a closing 0
    // group.
    flush();
}

}  // namespace quillmark::cad
