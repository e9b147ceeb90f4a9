/*
 * Turns a sheet project into ZIP bytes and back: source files become entries of their own, and the
 * rest is one JSON document that refers to them by entry name. Reading starts with a
 * SheetProjectArchive, whose constructor checks the sizes, unpacks the entries and parses the
 * document before any project is built. The document's shape then decides between the native form
 * and the web form, in which "maps" is an object instead of an array. A rescaler or web project
 * opened for splicing is first read as a SheetProject and then converted by fromSheetProject.
 * Refusals raised here are SheetFormatErrors carrying one of the texts constants.
 */
#include "tools/sheet_common/sheet_project_zip.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <memory>
#include <set>

#include "shell/common/bengali_text.h"
#include "shell/common/json_reader.h"
#include "shell/common/json_text.h"
#include "shell/common/zip_reader.h"
#include "storage/core/json_bytes.h"
#include "storage/files/qmk_bundle.h"
#include "storage/files/zip_writer.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {

namespace {

constexpr const char* kProjectEntry = "project.json";
// Project documents nest a handful of levels; anything far deeper is not one.
constexpr int kMaxDocumentDepth = 256;

}  // namespace

// Keeps the order of the entries. A ZipWriteError becomes an empty result, which writeProjectZip
// turns into its own message; other exceptions pass through.
std::optional<std::vector<std::uint8_t>> packZipEntries(const std::vector<ZipEntryData>& entries) {
    std::vector<storage::ZipWriteEntry> packed;
    packed.reserve(entries.size());
    for (const ZipEntryData& entry : entries) {
        storage::ZipWriteEntry& packedEntry = packed.emplace_back();
        packedEntry.name = entry.name;
        packedEntry.bytes = entry.bytes;
        packedEntry.level = 1;
    }
    try {
        return storage::packZipArchive(packed);
    } catch (const storage::ZipWriteError&) {
        return std::nullopt;
    }
}

namespace {

// Serves both project types, which need toJson and a findSheet whose result has an id and a
// source. The entries hold views, not copies, of the source bytes and the document text, so the
// project and `text` must stay unchanged until packZipEntries returns.
template <class Project>
std::vector<std::uint8_t> writeProjectZip(const Project& project) {
    Json document = project.toJson();
    std::vector<ZipEntryData> entries;
    // What the reader would refuse is refused here already, so that a saved project always opens.
    std::uint64_t unpacked = 0;
    // The single size is tested before it is added, so the running total exceeds its limit by at
    // most one entry before the throw and cannot wrap around.
    const auto count = [&](std::size_t size) {
        if (size > kSheetZipMaxEntryBytes) throw SheetFormatError(texts::kZipTooBig);
        unpacked += size;
        if (unpacked > kSheetZipMaxUnpackedBytes) throw SheetFormatError(texts::kZipTooBig);
    };
    if (auto maps = document.find("maps"); maps != document.end() && maps->is_array()) {
        for (Json& entry : *maps) {
            const auto* sheet = project.findSheet(entry.at("id").template get<std::int64_t>());
            // A sheet without a source file keeps its JSON as toJson wrote it and adds no entry.
            if (!sheet || !sheet->source) continue;
            const std::string name = sheetSourceEntryName(sheet->id, *sheet->source);
            // The entry name goes into the document because resolveZipSource finds the bytes by
            // this field alone, not by the sheet's id.
            entry["source"]["file"] = name;
            const SourceBytes& bytes = sheet->source->bytes();
            count(bytes ? bytes->size() : 0);
            // A source without bytes still gets an entry, of length zero, so the name in the
            // document has a counterpart in the archive.
            entries.push_back({name, bytes ? std::span<const std::uint8_t>(*bytes)
                                           : std::span<const std::uint8_t>()});
        }
    }
    // Encoded after the loop, since the loop is what fills in the "file" fields; encoding earlier
    // would save a document that does not name its sources.
    const std::string text = encodeJsonText(document);
    if (text.size() > kSheetZipMaxDocumentBytes) throw SheetFormatError(texts::kZipTooBig);
    count(text.size());
    entries.push_back({kProjectEntry,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())});
    std::optional<std::vector<std::uint8_t>> bytes = packZipEntries(entries);
    if (!bytes) throw SheetFormatError(texts::kZipSaveFailed);
    // The packed size has a limit of its own and is known only after packing, so the counts above
    // cannot stand in for this test.
    if (bytes->size() > kSheetZipMaxBytes) throw SheetFormatError(texts::kZipTooBig);
    return std::move(*bytes);
}

bool hasProjectVersion(const Json& document) {
    return jsonField(document, "projectVersion");
}

bool mapsIsObject(const Json& document) {
    const Json* maps = jsonField(document, "maps");
    return maps && maps->is_object();
}

bool formatIs(const Json& document, const char* format) {
    const Json* value = jsonField(document, "format");
    return value && value->is_string() && value->get<std::string>() == format;
}

// The format name is tested first. Without it, either a "projectVersion" field or an object under
// "maps" is enough for the web importer, so {"maps": {}} goes there, while a document with neither
// is refused.
SheetOpenResult readRescalerArchive(const SheetProjectArchive& archive) {
    const Json& document = archive.document();
    if (formatIs(document, texts::kRescalerFormat)) {
        SheetOpenResult result;
        result.project = SheetProject::fromJson(document, [&](std::int64_t id, const Json& source) {
            return archive.resolveZipSource(id, source);
        });
        return result;
    }
    if (!hasProjectVersion(document) && !mapsIsObject(document)) {
        throw SheetFormatError(texts::kNotRescalerProject);
    }
    return importWebRescalerProject(
        document, [&](const std::string& name) { return archive.zipEntryBytes(name); });
}

// An old role name ("সাবেক", "হাল", "ভিত্তি", "তুলনীয়"), alone or followed by "ম্যাপ". "য়" is
// accepted both as one letter and as য with a nukta, since both spellings occur in older files.
bool isOldRoleName(const std::string& name) {
    // Built once and reused. The anchors demand the whole name: "হাল ম্যাপ" matches, "হাল ২" does
    // not. An empty or blank name also counts as an old role name, so such sheets and legend items
    // get a numbered name too.
    static const QRegularExpression pattern(
        QStringLiteral("^(সাবেক|হাল|ভিত্তি|তুলনী(?:\u09DF|\u09AF\u09BC))(\\s+ম্যাপ)?$"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = QString::fromStdString(name).trimmed();
    return trimmed.isEmpty() || pattern.match(trimmed).hasMatch();
}

std::string bengaliNumber(std::int64_t value) {
    return formatBengaliDigits(value);
}

}  // namespace

// Id 3 with the extension "png" gives "sources/map3.png". Distinct ids give distinct names, which
// matters because the reader keeps one entry per name.
std::string sheetSourceEntryName(std::int64_t sheetId, const SheetSourceFile& source) {
    return "sources/map" + std::to_string(sheetId) + "." + source.extension();
}

std::vector<std::uint8_t> writeSheetProjectZip(const SheetProject& project) {
    return writeProjectZip(project);
}

std::vector<std::uint8_t> writeSheetProjectZip(const SpliceProject& project) {
    return writeProjectZip(project);
}

SheetProjectArchive::SheetProjectArchive(std::span<const std::uint8_t> bytes) {
    // The length test comes first so that the two signature bytes, "PK", can be read from very
    // short input. Testing the signature before the size means a huge file of another kind is
    // reported as not a project ZIP rather than as too big.
    if (bytes.size() < 4 || bytes[0] != 0x50 || bytes[1] != 0x4B) {
        throw SheetFormatError(texts::kNotProjectZip);
    }
    if (bytes.size() > kSheetZipMaxBytes) throw SheetFormatError(texts::kZipTooBig);

    // Held in an optional so that construction can sit inside the try while the reader lives on
    // for the unpacking below.
    std::optional<ZipReader> reader;
    try {
        reader.emplace(bytes, kSheetZipMaxEntries);
    } catch (const ZipFormatError&) {
        throw SheetFormatError(texts::kNotProjectZip);
    }
    // Every count, name and declared size passes before anything is unpacked; the reader never
    // unpacks an entry past its declared size.
    const std::vector<ZipEntry>& entries = reader->entries();
    for (const ZipEntry& entry : entries) {
        if (entry.isFolder()) continue;
        if (!storage::isSafeBundlePath(entry.name)) throw SheetFormatError(texts::kBadProjectData);
    }
    if (checkDeclaredSizes(entries, {kSheetZipMaxEntryBytes, kSheetZipMaxUnpackedBytes}) !=
        ZipLimitBreach::none) {
        throw SheetFormatError(texts::kZipTooBig);
    }
    // The document is parsed whole; the entry that counts is the last of its name.
    const auto documentEntry =
        std::find_if(entries.rbegin(), entries.rend(),
                     [](const auto& entry) { return entry.name == kProjectEntry; });
    if (documentEntry != entries.rend() && documentEntry->size > kSheetZipMaxDocumentBytes) {
        throw SheetFormatError(texts::kZipTooBig);
    }
    for (const ZipEntry& entry : entries) {
        if (entry.isFolder()) continue;
        try {
            // Assignment lets a later entry replace an earlier one of the same name; emplace would
            // keep the first and break the match with the size test above. Shared ownership lets
            // the bytes outlive this archive, which is a local variable in the functions that open
            // a project.
            entries_[entry.name] =
                std::make_shared<const std::vector<std::uint8_t>>(reader->read(entry));
        } catch (const ZipFormatError&) {
            throw SheetFormatError(texts::kBadProjectData);
        }
    }

    const auto project = entries_.find(kProjectEntry);
    if (project == entries_.end()) throw SheetFormatError(texts::kNoProjectJson);
    const std::vector<std::uint8_t>& text = *project->second;
    if (!storage::isStrictUtf8(text)) throw SheetFormatError(texts::kBadProjectData);
    std::optional<Json> document =
        readJsonText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                     nullptr, kMaxDocumentDepth);
    // A document such as [] parses but is refused here, so document() is an object for the field
    // lookups that follow.
    if (!document || !document->is_object()) throw SheetFormatError(texts::kBadProjectData);
    document_ = std::move(*document);
}

// Null means that no entry has this name; an empty entry gives a non-null pointer to an empty
// vector.
SourceBytes SheetProjectArchive::zipEntryBytes(const std::string& name) const {
    const auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : found->second;
}

// The sheet id is ignored. A "file" that is not a string is a type error, while an absent one, or
// one naming no entry, is reported as a source missing from the project.
std::optional<SheetSourceFile> SheetProjectArchive::resolveZipSource(std::int64_t,
                                                                     const Json& source) const {
    const Json* file = jsonField(source, "file");
    if (file && !file->is_string()) throwTypeError("file", "a text");
    SourceBytes bytes;
    if (file) bytes = zipEntryBytes(file->get<std::string>());
    if (!bytes) throw SheetFormatError(texts::kSourceNotInProject);
    return SheetSourceFile::fromJson(source, std::move(bytes));
}

SheetOpenResult readProjectZip(std::span<const std::uint8_t> bytes) {
    const SheetProjectArchive archive(bytes);
    return readRescalerArchive(archive);
}

SpliceOpenResult openSheetProjectZip(std::span<const std::uint8_t> bytes) {
    const SheetProjectArchive archive(bytes);
    const Json& document = archive.document();
    if (formatIs(document, texts::kSpliceFormat)) {
        SpliceOpenResult result;
        result.project =
            SpliceProject::fromJson(document, [&](std::int64_t id, const Json& source) {
                return archive.resolveZipSource(id, source);
            });
        return result;
    }
    // Repeats the test of readRescalerArchive so that a foreign document is refused with the
    // splice tool's message; the equivalent refusal in that function cannot be reached from here.
    if (!formatIs(document, texts::kRescalerFormat) && !hasProjectVersion(document) &&
        !mapsIsObject(document)) {
        throw SheetFormatError(texts::kNotSpliceProject);
    }
    SheetOpenResult opened = readRescalerArchive(archive);

    // Stays empty for a native project. Its presence, even with no entries, tells fromSheetProject
    // to apply the web rules for locks, joins and names.
    std::optional<std::map<std::int64_t, Json>> webEntries;
    if (mapsIsObject(document)) {
        webEntries.emplace();
        for (const auto& [key, value] : document.at("maps").items()) {
            const Json& entry = requireObject(value, "maps");
            (*webEntries)[requiredInteger(entry, "id")] = entry;
        }
    }
    SpliceOpenResult result;
    result.migrated = opened.migrated;
    result.notes = std::move(opened.notes);
    const Json* tool = jsonField(document, "tool");
    // The importer's notes come first; the extra note is left out only when the document names the
    // web splice tool as its origin.
    if (!(tool && tool->is_string() && tool->get<std::string>() == texts::kWebSpliceTool)) {
        result.notes.emplace_back(texts::kRescalerOpenedAsSpliceNote);
    }
    result.project =
        SpliceProject::fromSheetProject(opened.project, webEntries ? &*webEntries : nullptr);
    return result;
}

SpliceProject SpliceProject::fromSheetProject(const SheetProject& source,
                                              const std::map<std::int64_t, Json>* webEntries) {
    // Works on a copy sorted by id, and `reference` points into it, so the copy must not be
    // reordered or resized afterwards.
    std::vector<SheetLayer> sorted = source.maps;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SheetLayer& l, const SheetLayer& r) { return l.id < r.id; });
    // The base with the lowest id wins, else the first sheet, else none. With 2 (overlay), 5
    // (base) and 7 (base), sheet 5 is the reference and 7 becomes an overlay.
    const SheetLayer* reference = nullptr;
    for (const SheetLayer& s : sorted) {
        if (s.group == RescGroup::base) {
            reference = &s;
            break;
        }
    }
    if (!reference && !sorted.empty()) reference = &sorted.front();

    const auto webEntryOf = [&](std::int64_t id) -> const Json* {
        if (!webEntries) return nullptr;
        const auto found = webEntries->find(id);
        return found == webEntries->end() ? nullptr : &found->second;
    };
    // Keeps "not stated" apart from false: a saved false is a decision that the lock rule below
    // must respect, while an absent or non-boolean flag leaves the choice to that rule.
    const auto moveLockedOf = [](const Json* web) -> std::optional<bool> {
        if (!web) return std::nullopt;
        const Json* flag = jsonField(*web, "moveLocked");
        if (!flag || !flag->is_boolean()) return std::nullopt;
        return flag->get<bool>();
    };

    SpliceProject p;
    p.maps.clear();
    std::int64_t position = 0;
    for (const SheetLayer& sheet : sorted) {
        ++position;
        SpliceSheetLayer layer(sheet);
        // Compares addresses rather than ids or groups, so exactly one layer becomes the base even
        // when the source had several.
        layer.group = &sheet == reference ? RescGroup::base : RescGroup::overlay;
        const Json* web = webEntryOf(sheet.id);
        layer.joined = web && isTrue(*web, "jointComplete");
        if (web) {
            if (const std::optional<bool> locked = moveLockedOf(web)) layer.locked = *locked;
            if (isOldRoleName(layer.name)) {
                // Numbered by place in id order, not by id: sheets 2, 5 and 7 count as 1, 2 and 3,
                // including those that keep their names.
                layer.name = texts::kSheetNamePrefix + bengaliNumber(position);
            }
        }
        p.maps.push_back(std::move(layer));
    }
    if (webEntries) {
        // Needs a second pass, since one joined sheet anywhere also locks the base. If 2 is
        // joined, 5 is the base and 7 is free, with no saved flags, then 2 and 5 end up locked and
        // 7 unlocked.
        const bool anyJoined = std::any_of(p.maps.begin(), p.maps.end(),
                                           [](const SpliceSheetLayer& s) { return s.joined; });
        for (SpliceSheetLayer& sheet : p.maps) {
            if (moveLockedOf(webEntryOf(sheet.id))) continue;
            sheet.locked = sheet.joined || (anyJoined && sheet.group == RescGroup::base);
        }
    }

    const SheetMatching& m = source.matching;
    // The matching becomes a joint only if both sheets exist and the points pair up, with two
    // pairs at least; three base points against two overlay points give no joint.
    if (m.overlayId && m.baseId && p.findSheet(*m.overlayId) && p.findSheet(*m.baseId) &&
        m.basePoints.size() >= 2 && m.overlayPoints.size() == m.basePoints.size()) {
        SheetJoint joint;
        joint.sheetId = *m.overlayId;
        for (const SheetPoint& point : m.basePoints) joint.reference.push_back({*m.baseId, point});
        joint.target = m.overlayPoints;
        joint.offsets = m.targetOffsets;
        joint.mode = m.mode;
        joint.fit = m.fit;
        p.joints.insert_or_assign(joint.sheetId, std::move(joint));
        // For web projects "jointComplete" has already decided this, so there a joint can exist on
        // a sheet that is not marked as joined.
        if (!webEntries) p.findSheet(*m.overlayId)->joined = true;
    }

    p.legend = source.legend;
    if (webEntries) {
        std::int64_t index = 0;
        for (SymbolLegendItem& item : p.legend.items) {
            // Counts each item, renamed or not, so the number is the item's place in the legend.
            ++index;
            if (isOldRoleName(item.name)) {
                item.name = texts::kLegendItemNamePrefix + bengaliNumber(index);
            }
        }
    }
    p.name = source.name == texts::kRescalerDefaultName ? std::string(texts::kSpliceDefaultName)
                                                        : source.name;
    p.nextId = source.nextId;
    p.annotations = source.annotations;
    p.background = source.background;
    p.zoom = source.zoom;
    p.pan = source.pan;
    // The maps are in id order, so this selects the sheet with the lowest id.
    p.selectedId = p.maps.empty() ? std::nullopt : std::optional<std::int64_t>(p.maps.front().id);
    p.bound = false;
    // The converted project starts without an id, so it does not pass for the project it was made
    // from.
    p.projectId.reset();
    p.overlapPreview = false;
    p.snap = true;
    // Usable points already live on in the joint; a matching that failed the test above is dropped
    // here.
    p.matching = SheetMatching{};
    p.normaliseBase();
    return p;
}

}  // namespace quillmark::sheets
