// The structure of a drawing: layers, text styles and block records of TABLES, the block
// definitions of BLOCKS bound to their block headers, and the LAYOUT objects of OBJECTS.

#include <cmath>
#include <numbers>

#include "cad/dxf_reader.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

// Types other than these three are passed over without a warning, so the table markers and the
// remaining tables cost nothing here. The loop ends when readDxfRecord has no further record to
// give.
void DxfReader::readDxfTables() {
    while (auto record = readDxfRecord()) {
        if (record->type == "LAYER") {
            readLayer(*record);
        } else if (record->type == "STYLE") {
            readTextStyle(*record);
        } else if (record->type == "BLOCK_RECORD") {
            readBlockRecord(*record);
        }
    }
}

void DxfReader::readLayer(const DxfRecord& record) {
    const std::string name = dxfNameText(record.textOf(2).value_or(""));
    // Names are matched in upper case, so "Walls" and "WALLS" are one layer. The first record
    // wins: a repeat adds a warning and returns before its handle is taken or an object is made. A
    // missing name is the empty text, so a second nameless layer also counts as a repeat.
    const std::string key = upperDxfText(name);
    if (layersByName_.contains(key)) {
        ++warnings;
        return;
    }
    // The flags are separate bits: 5 is 1 + 4, so such a layer is frozen and locked but not frozen
    // in new viewports.
    const std::int64_t f = record.intOf(70);
    Json color = readDxfColor(record, 7);
    Json out = Json::object();
    out["object"] = "LAYER";
    out["handle"] = ownHandle(takeRecordHandle(record));
    out["name"] = name;
    out["flag"] = f;
    out["frozen"] = (f & 1) != 0;
    out["frozen_in_new"] = (f & 2) != 0;
    out["locked"] = (f & 4) != 0;
    // The sign of the color index holds the on/off state: index -3 is color 3 on a layer that is
    // switched off. It has to be read before the next line moves color away.
    out["on"] = color["index"].get<std::int64_t>() >= 0;
    out["color"] = std::move(color);
    // A record without code 290 counts as plotted, which is why absence is told apart from a
    // stored 0.
    out["plotflag"] = record.hasCode(290) ? record.intOf(290) : 1;
    if (const auto ltype = record.textOf(6)) out["ltype_name"] = dxfNameText(*ltype);
    if (record.hasCode(370)) out["linewt"] = record.intOf(370);
    // The map keeps what append returns, under the upper-case key, for later lookups by layer
    // name.
    layersByName_.emplace(key, append(std::move(out)));
}

void DxfReader::readTextStyle(const DxfRecord& record) {
    const std::string name = dxfNameText(record.textOf(2).value_or(""));
    const std::string key = upperDxfText(name);
    if (stylesByName_.contains(key)) {
        ++warnings;
        return;
    }
    std::string family;
    // Looks in the extended data for the section of the application ACAD. Testing i + 1 against
    // the size keeps the read of the following entry in range and also holds for empty data, where
    // size() - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < record.xdataCodes.size(); ++i) {
        if (record.xdataCodes[i] != 1001 ||
            upperDxfText(trimDxfText(dxfValueText(record.xdataValues[i]))) != "ACAD") {
            continue;
        }
        // The family is taken only when the entry directly after the application name is a string
        // (1000). The first ACAD section settles the matter either way, so later ones are not
        // searched.
        if (record.xdataCodes[i + 1] == 1000) {
            family = dxfNameText(dxfValueText(record.xdataValues[i + 1]));
        }
        break;
    }
    const std::string fontFile = dxfNameText(record.textOf(3).value_or(""));
    Json out = Json::object();
    out["object"] = "STYLE";
    out["handle"] = ownHandle(takeRecordHandle(record));
    out["name"] = name;
    out["flag"] = record.intOf(70);
    out["text_size"] = record.doubleOf(40);
    out["width_factor"] = record.doubleOf(41, 1.0);
    // The file holds degrees and the object radians: 15 becomes about 0.2618.
    out["oblique_angle"] = record.doubleOf(50) * std::numbers::pi / 180.0;
    out["generation"] = record.intOf(71);
    out["last_height"] = record.doubleOf(42);
    out["font_file"] = fontFile;
    out["bigfont_file"] = dxfNameText(record.textOf(4).value_or(""));
    if (!family.empty()) out["font_family"] = family;
    // The font file is tried before the family, and the first match is kept. The comparison is a
    // substring search in lower case, so "SutonnyMJ.ttf" matches as "sutonnymj.ttf", and that
    // whole lower-case name is stored under the style's upper-case key.
    for (const std::string& candidate : {fontFile, family}) {
        const std::string lower = lowerDxfText(candidate);
        if (lower.find("sutonny") != std::string::npos ||
            lower.find("bijoy") != std::string::npos) {
            legacyFontsByStyle_[key] = lower;
            break;
        }
    }
    stylesByName_.emplace(key, append(std::move(out)));
}

void DxfReader::readBlockRecord(const DxfRecord& record) {
    const std::string name = dxfNameText(record.textOf(2).value_or(""));
    if (blockHeadersByName_.contains(upperDxfText(name))) {
        ++warnings;
        return;
    }
    const std::size_t index = newBlockHeader(name, takeRecordHandle(record));
    Json& header = objects_[index];
    // Handle 0 stands for no layout, and then the key is left out instead of holding an empty
    // reference.
    if (const std::int64_t layout = record.handleOf(340); layout != 0) {
        header["layout"] = handleRef(keptReference(layout), 5);
    }
    if (record.hasCode(70)) header["insert_units"] = record.intOf(70);
}

void DxfReader::readDxfBlocks() {
    bool inBlock = false;
    std::size_t current = 0;
    int entmode = 0;
    // BLOCK opens a block, ENDBLK closes it, and whatever lies between goes to readDxfEntity with
    // the index of the open block's header. A BLOCK that follows another without an ENDBLK simply
    // takes over as the current one.
    while (auto record = readDxfRecord(true)) {
        if (record->type == "BLOCK") {
            // A sequence still open from the previous block is closed before current and entmode
            // change to the new one.
            closePendingSequence();
            current = blockHeaderForBlock(*record);
            inBlock = true;
            // The name comes from the bound header and not from the record, as the two can differ
            // when the block was found by its owner handle. The search is for a substring, so
            // "*Paper_Space3" gives mode 1 and an ordinary block 0.
            const std::string name = upperDxfText(objects_[current]["name"].get<std::string>());
            entmode = name.find("MODEL_SPACE") != std::string::npos   ? 2
                      : name.find("PAPER_SPACE") != std::string::npos ? 1
                                                                      : 0;
        } else if (record->type == "ENDBLK") {
            closePendingSequence();
            // ENDBLK makes no object here, but its handle is still entered as used.
            if (const std::int64_t handle = record->handleOf(5); handle > 0) {
                usedHandles_.insert(handle);
            }
            inBlock = false;
        } else if (!inBlock) {
            // An entity outside a block has no owner: it is dropped with a warning. The flag is
            // needed because current still holds the index of the last block, or 0 before the
            // first.
            ++warnings;
        } else {
            readDxfEntity(*record, current, entmode);
        }
    }
    // The section may end without an ENDBLK, so a sequence can still be open here.
    closePendingSequence();
}

std::size_t DxfReader::blockHeaderForBlock(const DxfRecord& record) {
    // Code 3 is used only when code 2 is absent; a code 2 that is present but empty does not fall
    // back to it and leads to the made-up name below.
    std::string name = dxfNameText(record.textOf(2).value_or(record.textOf(3).value_or("")));
    if (name.empty()) {
        ++warnings;
        name = "*QUILLMARK_UNNAMED" + std::to_string(-nextProvisional_);
    }
    std::optional<std::size_t> header;
    // The name decides first. The owner handle (330) is tried only when no header has that name.
    if (const auto byName = blockHeadersByName_.find(upperDxfText(name));
        byName != blockHeadersByName_.end()) {
        header = byName->second;
    } else if (const auto byOwner = blockHeadersByHandle_.find(record.handleOf(330));
               byOwner != blockHeadersByHandle_.end()) {
        header = byOwner->second;
    }
    bool claimed = false;
    // A header takes one BLOCK only. When a second one resolves to the same header, it gets a new
    // header below, so it cannot overwrite the base point and flags of the first.
    if (header && claimedBlockHeaders_.contains(handleValueOf(*header))) {
        ++warnings;
        claimed = true;
    }
    if (!header || claimed) {
        // A new header takes over the record's handle. An existing header keeps its own, and the
        // BLOCK's handle is only marked as used.
        header = newBlockHeader(name, takeRecordHandle(record));
    } else if (const std::int64_t own = record.handleOf(record.type == "DIMSTYLE" ? 105 : 5);
               own > 0) {
        usedHandles_.insert(own);
    }
    claimedBlockHeaders_.insert(handleValueOf(*header));
    // The reference is taken only now that the index is final, since newBlockHeader may just have
    // added the object.
    Json& out = objects_[*header];
    out["base_pt"] = Json::array();
    for (const double v : record.pointOf(10)) out["base_pt"].push_back(v);
    out["flag"] = record.intOf(70);
    if (const std::string path = dxfNameText(record.textOf(1).value_or("")); !path.empty()) {
        out["xref_pname"] = path;
    }
    if (const auto description = record.textOf(4); description && !description->empty()) {
        out["description"] = decodeDxfUnicodeEscapes(*description);
    }
    return *header;
}

void DxfReader::readDxfLayout(const DxfRecord& record) {
    Json out = Json::object();
    out["object"] = "LAYOUT";
    out["handle"] = ownHandle(takeRecordHandle(record));
    Json coordinates = Json::object();
    std::string subclass;
    // Coordinates arrive one number at a time, in whatever order the record has them. A list
    // starts as two zeros and grows when needed: a z value (index 2) first extends it to three,
    // then is set.
    auto setCoordinate = [&](const std::string& key, std::size_t index, const DxfValue& value) {
        Json& list = coordinates[key];
        if (list.is_null()) list = Json::array({0.0, 0.0});
        while (list.size() <= index) list.push_back(0.0);
        list[index] = dxfValueReal(value, warnings);
    };
    static const std::map<int, const char*> plotTexts = {{1, "page_setup_name"},
                                                         {2, "printer_cfg_file"},
                                                         {4, "paper_size"},
                                                         {6, "plotview_name"},
                                                         {7, "stylesheet"}};
    static const std::map<int, const char*> plotReals = {
        {40, "left_margin"},  {41, "bottom_margin"},  {42, "right_margin"},
        {43, "top_margin"},   {44, "paper_width"},    {45, "paper_height"},
        {142, "paper_units"}, {143, "drawing_units"}, {147, "std_scale_factor"}};
    static const std::map<int, const char*> plotInts = {
        {70, "plot_flags"},           {72, "plot_paper_unit"},
        {73, "plot_rotation_mode"},   {74, "plot_type"},
        {75, "std_scale_type"},       {76, "shade_plot_mode"},
        {77, "shade_plot_res_level"}, {78, "shade_plot_custom_dpi"}};
    static const std::map<int, std::pair<const char*, int>> plotPoints = {
        {46, {"plot_origin", 0}},         {47, {"plot_origin", 1}},
        {48, {"plot_window_ll", 0}},      {49, {"plot_window_ll", 1}},
        {140, {"plot_window_ur", 0}},     {141, {"plot_window_ur", 1}},
        {148, {"paper_image_origin", 0}}, {149, {"paper_image_origin", 1}}};
    // Indexed by the last digit of the group code: 10 is LIMMIN, 13 UCSORG, 17 UCSYDIR.
    static constexpr const char* layoutPoints[] = {"LIMMIN", "LIMMAX", "INSBASE", "UCSORG",
                                                   "EXTMIN", "EXTMAX", "UCSXDIR", "UCSYDIR"};
    for (std::size_t i = 0; i < record.codes.size(); ++i) {
        const int code = record.codes[i];
        const DxfValue& value = record.values[i];
        // The pairs are walked in order because a code's meaning depends on the subclass marker
        // before it: 70 is plot_flags under AcDbPlotSettings but layout_flags under AcDbLayout.
        // Pairs before the first marker, or under another one, are ignored.
        if (code == 100) {
            subclass = trimDxfText(dxfValueText(value));
            continue;
        }
        if (subclass == "AcDbPlotSettings") {
            const std::string prefix = "plotsettings.";
            if (const auto t = plotTexts.find(code); t != plotTexts.end()) {
                out[prefix + t->second] = dxfNameText(dxfValueText(value));
            } else if (const auto r = plotReals.find(code); r != plotReals.end()) {
                out[prefix + r->second] = dxfValueReal(value, warnings);
            } else if (const auto n = plotInts.find(code); n != plotInts.end()) {
                out[prefix + n->second] = dxfValueInt(value, warnings);
            } else if (const auto p = plotPoints.find(code); p != plotPoints.end()) {
                setCoordinate(prefix + p->second.first, static_cast<std::size_t>(p->second.second),
                              value);
            }
        } else if (subclass == "AcDbLayout") {
            if (code == 1) {
                out["layout_name"] = dxfNameText(dxfValueText(value));
            } else if (code == 70) {
                out["layout_flags"] = dxfValueInt(value, warnings);
            } else if (code == 71) {
                out["tab_order"] = dxfValueInt(value, warnings);
            } else if (code == 146) {
                out["elevation"] = dxfValueReal(value, warnings);
            } else if (code == 330 || code == 331) {
                // Text that is no hex number is taken as handle 0.
                out[code == 330 ? "block_header" : "active_viewport"] =
                    handleRef(keptReference(parseDxfHex(dxfValueText(value)).value_or(0)), 5);
            } else if (code >= 10 && code <= 37 && code % 10 <= 7) {
                // The last digit picks the point and the tens digit the axis: 25 gives entry 5,
                // EXTMAX, and 25 / 10 - 1 = 1, its y. The test above keeps out codes such as 18
                // and 19, which would index past the eight names.
                setCoordinate(layoutPoints[code % 10], static_cast<std::size_t>(code / 10 - 1),
                              value);
            }
        }
    }
    // The points are added last, so in the ordered object they follow the single values wherever
    // they stood in the record.
    for (const auto& item : coordinates.items()) out[item.key()] = item.value();
    append(std::move(out));
}

}  // namespace quillmark::cad
