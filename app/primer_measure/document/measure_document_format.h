#pragma once
// The stored form of a Primer Measure drawing: one JSON object whose "version" is
// "qmk-measure-v1". The writer emits every item in order under "nativeItems" and, beside it, the
// older layout of five lists by kind ("plots", "savedLines", "textObjects", "markers",
// "dimensions") so that a reader that knows only those still sees the drawing; the reader takes
// both and prefers "nativeItems". Every key of the stored object is kept in the project map and
// written back, so keys this code does not interpret travel along unchanged.
//
// The drawing part of an undo snapshot uses the same item and point forms.

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "primer_measure/document/cad_edit_names.h"
#include "primer_measure/document/measure_document.h"

namespace quillmark::primer {

inline constexpr const char* kPrimerMeasureDocumentName = "Primer Measure";
// The format error of a scale that is negative or not a finite number.
inline constexpr const char* kBadScaleMessage = "অবৈধ স্কেল";

// Empties the document: no items, drafts or bulges, the normalised default settings with the
// service's display defaults, no scale (0), the name "Primer Measure", an empty project map.
void resetMeasureDocument(MeasureDocument& document);

// Empty the plot draft (its corners) or the line draft (its vertices); each takes a new, empty
// bulge map, so a map handed out before keeps what it held.
void clearPlotDraft(MeasureDocument& document);
void clearLineDraft(MeasureDocument& document);

// Lets `edit` change a draft (the line draft when `lineDraft`, else the plot draft) as a line
// item holding its points and, as "edgeBulge", its bulges; the points and the bulges the item
// has afterwards become the draft's.
void editDraftAsItem(MeasureDocument& document, bool lineDraft,
                     const std::function<void(MeasureItem&)>& edit);

// Reads a stored object into the document. On failure the document is left as it was: a
// negative or non-finite "feetPerPixel" throws storage::StorageFormatError "অবৈধ স্কেল"; a value
// of the wrong type (a "points" that is not a list, a point without numbers, a "nativeItems"
// entry without its three keys, a unit list holding a non-text) throws MeasureTypeError.
void loadMeasureDocumentJson(MeasureDocument& document, const nlohmann::ordered_json& stored);

// What the store's reader (measureDocumentFromMap) takes of a stored object as this reader does:
// the drafts and their bulges and, for an object holding neither "nativeItems" nor the store's own
// "items" as a list, the items of the older lists. A value of the wrong type throws
// MeasureTypeError and leaves the document as it was.
void readMeasureDraftsAndOlderItems(MeasureDocument& document, const nlohmann::ordered_json& stored);

// The stored object, ready for JSON text: the project map's keys in their order, then the
// document's own keys; `mapLayerRecords` (possibly empty) go to "mapLayersData" and the first
// one's "imageDataUrl" to "imageDataUrl" (null without records).
nlohmann::ordered_json measureDocumentToJson(
    const MeasureDocument& document, const nlohmann::ordered_json& mapLayerRecords,
    std::chrono::system_clock::time_point savedAt = std::chrono::system_clock::now());

// Sets the document's own keys of the stored object on `out`, in their order from "version" to
// "imageDataUrl": a key `out` already holds keeps its place, a new one is appended.
void setMeasureDocumentKeys(nlohmann::ordered_json& out, const MeasureDocument& document,
                            const nlohmann::ordered_json& mapLayerRecords,
                            std::chrono::system_clock::time_point savedAt);

// The drawing part of an undo snapshot: {"items", "draft", "lineDraft", "draftBulge",
// "lineDraftBulge", "style", "fpp", "name"}.
nlohmann::ordered_json measureDocumentSnapshot(const MeasureDocument& document);
// Puts a snapshot back; the project map stays as it is. "items", "draft", "style", "fpp" and
// "name" are required; a snapshot without one (or of the wrong type) throws MeasureTypeError and
// changes nothing.
void restoreMeasureSnapshot(MeasureDocument& document, const nlohmann::ordered_json& snapshot);

// A stored DWG source with no CAD format named (missing or null): the format becomes "dwg" and
// the drawing read-only, as a DWG is only looked at. The source may be held as bytes.
void markStoredDwgReadOnly(MeasureDocument& document);

// The document part of opening a loaded drawing in the editor: the loaded drawing's snapshot
// restored into `target`, its project map taken over, a stored DWG marked read-only, the grid
// switched off. Gives the stored CAD drawing when "cadDrawing" holds a map (its read failures
// reach the caller before `target` changes).
std::optional<CadViewEdits> applyLoadedMeasureDocument(MeasureDocument& target,
                                                       const MeasureDocument& loaded);

}  // namespace quillmark::primer
