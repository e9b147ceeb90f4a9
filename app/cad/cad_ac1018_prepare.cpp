// Turning the stored CAD drawing (its object list and the user's view edits) into the writer's
// lookups and the layer, linetype, text style and block entries that the sections write.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/cad_ac1018_writer.h"
#include "cad/cad_drawing_model.h"
#include "cad/cad_record_fields.h"
#include "cad/dxf_reader.h"
#include "shell/common/number_text.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

using fields::member;

// A present, non-null value that must be a list (or a map); null and absent count as empty.
const Json* containerOf(const Json& map, const char* key, bool list) {
    const Json* value = member(map, key);
    if (!value || value->is_null()) return nullptr;
    // Wrongly typed data stops the export with an error, since skipping it would silently lose
    // records or user edits.
    if (list ? !value->is_array() : !value->is_object()) {
        throw DxfWriteTypeError(std::string("\"") + key + "\" must be a " +
                                (list ? "list" : "map"));
    }
    return value;
}

std::string textFormOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_float()) return jsNumberText(value.get<double>());
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_null()) return "";
    return value.dump();
}

std::unordered_map<std::string, std::string> toTextMap(const Json* map) {
    std::unordered_map<std::string, std::string> out;
    if (!map) return out;
    for (auto it = map->begin(); it != map->end(); ++it) out[it.key()] = textFormOf(it.value());
    return out;
}

std::int64_t wholeOr(const Json* value, std::int64_t fallback) {
    if (!value) return fallback;
    const auto v = finiteReal(*value);
    if (!v) return fallback;
    // The clamp keeps the cast defined and stays below 2^53, where doubles still hold whole
    // numbers exactly. Truncation is toward zero: 7.9 gives 7 and -7.9 gives -7.
    return static_cast<std::int64_t>(std::trunc(std::clamp(*v, -9e15, 9e15)));
}

// The colour index as the record gives it (a plain value or the map's "index"), 0 when none.
std::int64_t givenColorIndex(const Json* color) {
    if (!color) return 0;
    return wholeOr(color->is_object() ? member(*color, "index") : color, 0);
}

}  // namespace

// The drawing model's own key, under which the view edits were stored.
std::string dxfHandleKey(const Json* value) {
    // "0" stands for no handle throughout this code, so callers compare with it instead of testing
    // for an empty string.
    return value ? cadHandleKey(*value) : "0";
}

std::string cleanDxfName(const Json* value) {
    const std::string text = value ? textFormOf(*value) : std::string();
    std::string out;
    out.reserve(text.size());
    // DXF is line based, so a line break inside a name would shift the group codes after it. A bar
    // separates an external reference's name from its symbol, and "$0$" is the form used once
    // bound: "SITE|WALL" becomes "SITE$0$WALL". Going byte by byte is fine for UTF-8, as these
    // ASCII bytes never occur inside a longer sequence.
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == '\t')
            out += ' ';
        else if (c == '|')
            out += "$0$";
        else
            out += c;
    }
    return trimDxfText(out);
}

std::pair<int, std::optional<std::int64_t>> parseDxfColor(const Json* value) {
    // Both stored forms are brought to one: a map is taken as it is, and a plain value such as 5
    // becomes {"index": 5}.
    Json color = Json::object();
    if (value && value->is_object())
        color = *value;
    else if (value)
        color["index"] = *value;
    const Json* indexValue = member(color, "index");
    const auto indexReal = indexValue ? finiteReal(*indexValue) : std::nullopt;
    // A missing or unreadable index means 256, ByLayer.
    const std::int64_t index =
        indexReal ? static_cast<std::int64_t>(std::trunc(std::clamp(*indexReal, -1e9, 1e9))) : 256;
    std::int64_t rgb = 0;
    if (const Json* rgbValue = member(color, "rgb")) {
        if (rgbValue->is_number()) {
            const auto r = finiteReal(*rgbValue);
            rgb = r ? static_cast<std::int64_t>(std::trunc(std::clamp(*r, -9e15, 9e15))) : 0;
        } else {
            std::string text = textFormOf(*rgbValue);
            // Text may carry a "0x" prefix, which is removed before the hex digits are read.
            // Unreadable text gives 0, which selects none of the methods below.
            if (const auto at = text.find("0x"); at != std::string::npos) text.erase(at, 2);
            rgb = parseDxfHex(text).value_or(0);
        }
    }
    // The top byte of rgb tells how the colour is given and the lower three hold the colour
    // itself. 0xC2FF0000 has method 0xC2 and true colour 0xFF0000, and the index returned is the
    // nearest palette entry.
    const std::int64_t method = (rgb >> 24) & 0xFF;
    const std::int64_t flag = wholeOr(member(color, "flag"), 0);
    if (method == 0xC2 || (flag & 0x80) != 0) {
        const std::int64_t trueColor = rgb & 0xFFFFFF;
        const int nearest = nearestAciIndex(trueColor);
        // The sign of the index is kept because a negative one means a layer that is off;
        // collectDxfTableRecords reads it back.
        return {index < 0 ? -nearest : nearest, trueColor};
    }
    // This must come after the true colour test, since a true colour record may also carry an
    // index of 0 or 256. From here on 0 is ByBlock, 256 is ByLayer, and -3 is returned as -3.
    if (index == 0 || method == 0xC1) return {0, std::nullopt};
    if (index == 256 || method == 0xC0 || std::llabs(index) > 255) return {256, std::nullopt};
    return {static_cast<int>(index), std::nullopt};
}

std::string blockKindOf(const Json& record) {
    // A record without a name reads as empty text and so counts as an ordinary block.
    // "*Paper_Space" is the paper block, while "*Paper_Space0" is a further layout.
    const std::string name = upperDxfText(textFormOf(record.value("name", Json())));
    if (name.find("MODEL_SPACE") != std::string::npos) return "model";
    if (name == "*PAPER_SPACE") return "paper";
    if (name.starts_with("*PAPER_SPACE")) return "layout";
    return "block";
}

void DxfWriter::addDefaultDxfRecords() {
    // Keys are upper case because every lookup in these tables goes through upperDxfText; the
    // entry itself keeps the spelling to be written.
    layers.insert("0", DxfLayerEntry{"0", 7, std::nullopt, "Continuous", false, false});
    linetypes.insert("BYBLOCK", {"ByBlock", "", {}});
    linetypes.insert("BYLAYER", {"ByLayer", "", {}});
    linetypes.insert("CONTINUOUS", {"Continuous", "Solid line", {}});
    textStyles.insert("STANDARD", {"Standard", "txt", "", 0, 1, 0, 2.5, 0, 0});
    textStyles.insert("QUILLMARK_UNICODE",
                      {"QUILLMARK_UNICODE", "Nirmala.ttf", "", 0, 1, 0, 2.5, 0, 0});
}

DxfLayerEntry DxfWriter::newLayerEntry(const std::string& name) const {
    // Serves layers that only an entity names. They have no LAYER record, so the user's colour and
    // visibility edits are applied here as collectDxfTableRecords does for the recorded ones. The
    // edits are matched by exact spelling.
    DxfLayerEntry entry;
    entry.name = name;
    if (const auto it = layerColors.find(name); it != layerColors.end()) {
        if (const auto rgb = hexColorToRgb(it->second)) {
            entry.trueColor = *rgb;
            entry.colorIndex = nearestAciIndex(*rgb);
        }
    }
    if (const auto it = layerVisibility.find(name); it != layerVisibility.end() && !it->second) {
        entry.off = true;
    }
    return entry;
}

std::string DxfWriter::ensureDxfLayer(const std::string& name) {
    if (name.empty()) return "0";
    const std::string key = upperDxfText(name);
    // The first spelling wins: once "Walls" is in the table, "WALLS" also returns "Walls", so
    // entities and the table agree on one name.
    if (const DxfLayerEntry* entry = layers.find(key)) return entry->name;
    return layers.insert(key, newLayerEntry(name)).name;
}

std::string DxfWriter::dxfLayerNameOf(const Json& entity) {
    const Json* layer = member(entity, "layer");
    if (layer) {
        // The layer field may be a handle or a name. The handle lookup goes first, and only a
        // non-empty string that matches no handle is taken as a name, which may add a layer to the
        // table.
        if (const auto it = layerNameByHandle.find(dxfHandleKey(layer));
            it != layerNameByHandle.end()) {
            return it->second;
        }
        if (layer->is_string() && !layer->get<std::string>().empty()) {
            return ensureDxfLayer(cleanDxfName(layer));
        }
    }
    return "0";
}

std::optional<std::string> DxfWriter::dxfOwnerOf(const Json& entity) const {
    // The entity's own owner field takes precedence over what prepareDxfDrawing derived from the
    // block headers.
    if (const Json* owner = member(entity, "ownerhandle"); owner && !owner->is_null()) {
        return dxfHandleKey(owner);
    }
    if (const auto it = ownerOf.find(dxfHandleKey(member(entity, "handle"))); it != ownerOf.end()) {
        return it->second;
    }
    return std::nullopt;
}

void DxfWriter::prepareDxfDrawing(const Json& drawingJson) {
    // The object list, handle index and child lists built below hold pointers into this JSON, so
    // it must stay alive and unmodified for as long as the writer uses them. The objects are
    // appended, so a second call on the same writer would add to the first drawing.
    const Json* sourceValue = member(drawingJson, "source");
    static const Json emptyMap = Json::object();
    const Json& source = sourceValue && sourceValue->is_object() ? *sourceValue : emptyMap;
    if (const Json* header = member(source, "HEADER"); header && header->is_object()) {
        sourceHeader = *header;
    }
    if (const Json* list = containerOf(source, "OBJECTS", true)) {
        for (const Json& item : *list) {
            if (item.is_object()) objects.push_back(&item);
        }
    }
    if (const Json* deleted = containerOf(drawingJson, "deletedHandles", true)) {
        for (const Json& item : *deleted) deletedHandles.insert(textFormOf(item));
    }
    textOverrides = toTextMap(containerOf(drawingJson, "textOverrides", false));
    layerColors = toTextMap(containerOf(drawingJson, "layerColors", false));
    entityColors = toTextMap(containerOf(drawingJson, "entityColors", false));
    if (const Json* props = containerOf(drawingJson, "textProperties", false)) {
        for (auto it = props->begin(); it != props->end(); ++it) {
            if (it.value().is_object()) textProperties[it.key()] = it.value();
        }
    }
    if (const Json* visibility = containerOf(drawingJson, "visibility", false)) {
        for (auto it = visibility->begin(); it != visibility->end(); ++it) {
            // Only an explicit false hides a layer; any other value counts as visible.
            layerVisibility[it.key()] = !(it.value().is_boolean() && !it.value().get<bool>());
        }
    }

    // The index must be complete before the block walk below follows handles through it. When two
    // records share a handle, the later one is found.
    for (const Json* record : objects) {
        const std::string key = dxfHandleKey(member(*record, "handle"));
        if (member(*record, "handle") && key != "0") handleIndex[key] = record;
    }
    // Owners named by the records go in first, so membership found through the block headers
    // replaces them in ownerOf.
    for (const Json* record : objects) {
        const Json* handle = member(*record, "handle");
        const Json* owner = member(*record, "ownerhandle");
        if (handle && owner) ownerOf[dxfHandleKey(handle)] = dxfHandleKey(owner);
    }
    std::unordered_map<const Json*, std::size_t> positionOf;
    for (std::size_t i = 0; i < objects.size(); ++i) positionOf[objects[i]] = i;
    for (const Json* recordPtr : objects) {
        const Json& record = *recordPtr;
        if (record.value("object", Json()) != "BLOCK_HEADER") continue;
        const std::string h = dxfHandleKey(member(record, "handle"));
        if (const Json* entities = containerOf(record, "entities", true)) {
            for (const Json& item : *entities) ownerOf[dxfHandleKey(&item)] = h;
        }
        // Blocks may list their entities, chain them from first to last, or both. With first 1F,
        // last 21 and records 1F, 20, 21 in source order without next links, the walk steps to
        // each neighbour, assigns all three to this block and stops at 21. An unknown handle ends
        // it early.
        std::string current = dxfHandleKey(member(record, "first_entity"));
        const std::string last = dxfHandleKey(member(record, "last_entity"));
        std::set<std::string> visited;
        // The visited set ends the loop when damaged links lead back to an entity already seen.
        while (current != "0" && visited.insert(current).second) {
            const auto found = handleIndex.find(current);
            if (found == handleIndex.end()) break;
            ownerOf[current] = h;
            if (current == last) break;
            const Json* rec = found->second;
            current = dxfHandleKey(member(*rec, "next_entity"));
            if (current == "0") {
                // Records without a chain follow one another in source order.
                const std::size_t at = positionOf.at(rec);
                if (at + 1 >= objects.size()) break;
                current = dxfHandleKey(member(*objects[at + 1], "handle"));
            }
        }
    }
    // This needs the finished ownerOf map. Children keep source order, and entities without an
    // owner go into no list.
    for (const Json* record : objects) {
        if (!member(*record, "entity")) continue;
        if (const auto owner = dxfOwnerOf(*record)) childrenByOwner[*owner].push_back(record);
    }
    collectDxfTableRecords();
}

void DxfWriter::collectDxfTableRecords() {
    const auto kindIs = [](const Json& record, const char* kind) {
        const Json* object = member(record, "object");
        return object && object->is_string() && object->get<std::string>() == kind;
    };
    // The order of the passes matters: layers resolve their linetype through linetypeNameByHandle,
    // so LTYPE records are read before LAYER records.
    for (const Json* record : objects) {
        if (!kindIs(*record, "LTYPE")) continue;
        const std::string name = cleanDxfName(member(*record, "name"));
        if (name.empty()) continue;
        // The handle is recorded before the duplicate check, so a second record of the same name
        // still resolves to it although the first entry's definition is kept.
        linetypeNameByHandle[dxfHandleKey(member(*record, "handle"))] = name;
        const std::string key = upperDxfText(name);
        if (linetypes.find(key)) continue;
        DxfLinetypeEntry entry{name, cleanDxfName(member(*record, "description")), {}};
        if (const Json* dashes = containerOf(*record, "dashes", true)) {
            for (const Json& item : *dashes) {
                // A dash is either a bare number or a map with "length"; items without a readable
                // length are dropped.
                const Json* length = item.is_object() ? member(item, "length") : &item;
                if (!length) continue;
                if (const auto v = finiteReal(*length)) entry.dashes.push_back(*v);
            }
        }
        linetypes.insert(key, std::move(entry));
    }
    for (const Json* record : objects) {
        if (!kindIs(*record, "STYLE")) continue;
        const std::string name = cleanDxfName(member(*record, "name"));
        const std::int64_t flags = wholeOr(member(*record, "flag"), 0);
        // In DXF, bit 1 of a style's flags marks a shape file, which is not a text style and must
        // not be offered by name.
        if (name.empty() || (flags & 1) != 0) continue;
        textStyleNameByHandle[dxfHandleKey(member(*record, "handle"))] = name;
        const std::string key = upperDxfText(name);
        if (textStyles.find(key)) continue;
        DxfTextStyleEntry entry;
        entry.name = name;
        entry.fontFile = cleanDxfName(member(*record, "font_file") ? member(*record, "font_file")
                                                                   : member(*record, "font_name"));
        if (entry.fontFile.empty()) entry.fontFile = "txt";
        entry.bigFontFile =
            cleanDxfName(member(*record, "bigfont_file") ? member(*record, "bigfont_file")
                                                         : member(*record, "bigfont_name"));
        const auto real = [&](const char* key2) -> std::optional<double> {
            const Json* v = member(*record, key2);
            return v ? finiteReal(*v) : std::nullopt;
        };
        entry.fixedHeight = real("text_size").value_or(0);
        const auto width = real("width_factor");
        // A zero or negative factor would collapse or mirror the text, so it falls back to 1.
        entry.widthFactor = width && *width > 0 ? *width : 1;
        // The record holds radians and the entry degrees: about 0.2618 becomes 15.
        entry.obliqueAngle = real("oblique_angle").value_or(0) * 180 / std::numbers::pi;
        const auto last = real("last_height");
        entry.lastHeight = last && *last > 0 ? *last : 2.5;
        // Only the vertical text bit is kept here, and below only the backward (2) and upside-down
        // (4) bits, so a generation value of 7 becomes 6.
        entry.flags = static_cast<int>(flags & 4);
        entry.generationFlags = static_cast<int>(wholeOr(member(*record, "generation"), 0) & 6);
        textStyles.insert(key, std::move(entry));
    }
    for (const Json* record : objects) {
        if (!kindIs(*record, "LAYER")) continue;
        const std::string name = cleanDxfName(member(*record, "name"));
        if (name.empty()) continue;
        layerNameByHandle[dxfHandleKey(member(*record, "handle"))] = name;
        const std::string key = upperDxfText(name);
        // An existing entry is updated, not skipped as for linetypes and styles: a LAYER record
        // must be able to replace the preset values of layer "0". With duplicate names the last
        // record's colour and flags win, under the first spelling.
        DxfLayerEntry* entry = layers.find(key);
        if (!entry) {
            DxfLayerEntry fresh;
            fresh.name = name;
            entry = &layers.insert(key, std::move(fresh));
        }
        const auto [index, rgb] = parseDxfColor(member(*record, "color"));
        const int magnitude = std::abs(index);
        // A layer cannot take its colour from a layer or block, so 0 and 256 become 7. An index of
        // -3 gives colour 3, and its sign turns the layer off in the assignment to off.
        entry->colorIndex = index == 0 || magnitude >= 256 ? 7 : magnitude;
        entry->trueColor = rgb;
        // A negative index turns the layer off also when its magnitude lies beyond the palette,
        // which the colour reading turns into ByLayer without a sign.
        entry->off = index < 0 || givenColorIndex(member(*record, "color")) < 0;
        entry->frozen = (wholeOr(member(*record, "flag"), 0) & 1) != 0;
        if (const auto it = linetypeNameByHandle.find(dxfHandleKey(member(*record, "ltype")));
            it != linetypeNameByHandle.end()) {
            const std::string upper = upperDxfText(it->second);
            // ByLayer and ByBlock have no meaning on a layer itself, so the entry keeps the
            // linetype it already has.
            if (upper != "BYLAYER" && upper != "BYBLOCK") entry->linetype = it->second;
        }
    }
    // The user's edits come after all the records so that they override them. A visibility of
    // false turns a layer off, but true leaves the state read from the record.
    for (DxfLayerEntry& entry : layers.entries) {
        if (const auto it = layerColors.find(entry.name); it != layerColors.end()) {
            if (const auto rgb = hexColorToRgb(it->second)) {
                entry.trueColor = *rgb;
                entry.colorIndex = nearestAciIndex(*rgb);
            }
        }
        if (const auto it = layerVisibility.find(entry.name);
            it != layerVisibility.end() && !it->second) {
            entry.off = true;
        }
    }
    for (const Json* record : objects) {
        if (!kindIs(*record, "LAYOUT")) continue;
        // Only the layout tied to the block named exactly "*Paper_Space" supplies the paper name;
        // if several match, the last one wins.
        const auto header = handleIndex.find(dxfHandleKey(member(*record, "block_header")));
        if (header == handleIndex.end() || blockKindOf(*header->second) != "paper") continue;
        const std::string name = cleanDxfName(member(*record, "layout_name"));
        if (!name.empty() && upperDxfText(name) != "MODEL") paperLayoutName = name;
    }
    for (const Json* record : objects) {
        if (!kindIs(*record, "BLOCK_HEADER") || blockKindOf(*record) != "block") continue;
        std::string base = cleanDxfName(member(*record, "name"));
        if (base.empty()) base = "BLOCK";
        std::string candidate = base;
        // Block names must be unique regardless of case, so a second "Door" becomes "Door_1" and a
        // third "Door_2".
        for (int i = 1; usedBlockNames.contains(upperDxfText(candidate)); ++i) {
            candidate = base + "_" + std::to_string(i);
        }
        usedBlockNames.insert(upperDxfText(candidate));
        DxfBlockEntry entry;
        entry.name = candidate;
        entry.recordHandle = nextHandle();
        entry.beginHandle = nextHandle();
        entry.endHandle = nextHandle();
        if (const auto base3 = dxfPointOf(member(*record, "base_pt"))) {
            entry.basePoint = {base3->x, base3->y, base3->z};
        }
        // A leading asterisk marks an anonymous block, which DXF flags with 1. Model and paper
        // space also start with one but were skipped above.
        entry.flags = candidate.starts_with("*") ? 1 : 0;
        // Keyed by the source handle and not the name, so a block renamed above can still be found
        // from its original record.
        blocks.insert(dxfHandleKey(member(*record, "handle")), std::move(entry));
    }
}

}  // namespace quillmark::cad
