#pragma once
// The measuring canvas's tap dispatcher and the actions of the tools: adding draft corners,
// dimensions, markers, circles, texts and symbols, calibrating, selecting by tap and starting a
// bend. Every action that changes the drawing records one labelled undo step first, makes its
// change in one state update and re-arms the autosave. Tools whose tap belongs to another part of
// the editor (cutting, base point, map alignment, paste, CAD text) go through handlers registered
// here; a tool without a handler ignores the tap.

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kUndoDraftPoint = "পয়েন্ট তৈরি";
inline constexpr const char* kUndoDimension = "Dimension তৈরি";
inline constexpr const char* kUndoCalibration = "ক্যালিব্রেশন";
inline constexpr const char* kUndoMarker = "Marker তৈরি";
inline constexpr const char* kUndoCircle = "বৃত্ত তৈরি";
inline constexpr const char* kUndoText = "টেক্সট তৈরি";
inline constexpr const char* kUndoSymbol = "চিহ্ন";
inline constexpr const char* kUndoPointInsert = "পয়েন্ট যোগ";
inline constexpr const char* kUndoPointDelete = "পয়েন্ট মুছুন";

inline constexpr const char* kDimensionPositionHint = "এবার Dimension-এর অবস্থানে ট্যাপ করুন";
inline constexpr const char* kCalibrationPrompt = "বাস্তব দূরত্ব (ফুট)";
inline constexpr double kCalibrationInitialFt = 660;
inline constexpr const char* kCirclePrompt = "ব্যাসার্ধ (ফুট)";
inline constexpr double kCircleInitialFt = 100;
inline constexpr const char* kTextPrompt = "নকশায় লেখা যোগ করুন";
inline constexpr const char* kCircleNamePrefix = "বৃত্ত ";
inline constexpr const char* kMarkerColour = "#f59e0b";
inline constexpr int kCirclePointCount = 96;
inline constexpr double kTextFontSize = 24;
inline constexpr const char* kNothingSelected = "কিছু নির্বাচিত নেই";
inline constexpr const char* kSelectedSuffix = "টি নির্বাচিত";
inline constexpr const char* kRemoveModeSuffix = " · বাদ দেওয়ার মোড";
inline constexpr const char* kPointDeleteTitle = "পয়েন্ট মুছবেন?";
inline constexpr const char* kPointDeleteText = "পয়েন্ট সরাতে চাইলে টেনে অন্য জায়গায় রাখুন।";
inline constexpr const char* kPointKeep = "রাখুন";
inline constexpr const char* kPointDeleteButton = "পয়েন্ট মুছুন";
inline constexpr const char* kCadTextMissed = "লেখার কাছে জুম করে ট্যাপ করুন, অথবা টেক্সট তালিকা খুলুন";
inline constexpr const char* kPointTooFew = "আর পয়েন্ট সরানো যাবে না";
// Closer draft corners and dimension ends count as the same point.
inline constexpr double kSamePointDistance = 0.001;

// A tool's tap handled elsewhere: the snapped and the raw point. The future completes when the
// action is done or refused.
using MeasureToolTapHandler = std::function<framework::Future<void>(
    MeasureEditorState& state, MeasurePoint snapped, MeasurePoint raw)>;

// Installs (or, with an empty handler, removes) the handler of `tool` for every editor. Tools
// that take handlers: cut, basePoint, mapAlign, paste (with a clipboard), every tool without an
// action here (mapMove, mapPlace, modelWindow), and point and cadText, whose built-in actions a
// handler replaces. pan and move taps do nothing.
void setMeasureToolTapHandler(MeasureEditorTool tool, MeasureToolTapHandler handler);
bool hasMeasureToolTapHandler(MeasureEditorTool tool);

// A completed tap on the canvas at `point` (drawing units): snapped unless `snapped` says it
// already is, then the current tool's action. Completes when the action is done or refused
// (some ask the user first); nothing changes when the editor has ended meanwhile.
framework::Future<void> handleCanvasTap(MeasureEditorState& state, MeasurePoint point,
                                        bool snapped = false);

// --- The actions, also reached by other controls -------------------------------------------
// The draw and line tools' corner: closes and finishes the plot draft on its first corner,
// ignores a repeat of the last corner, else appends the corner with one undo step.
framework::Future<void> addDraftCorner(MeasureEditorState& state, MeasurePoint point, bool snapped);
// The dimension and total dimension tools' tap.
void dimensionTap(MeasureEditorState& state, MeasurePoint point);
// The select tool's tap at a raw point.
void selectTap(MeasureEditorState& state, MeasurePoint raw);
// Selects the CAD entity `handle`: alone (the items and other entities let go), or added to the
// selection when `additive` (taken out when it already was). A lone selected text entity (TEXT,
// MTEXT or ATTRIB) becomes the picked CAD text, whose properties are offered; anything else
// leaves no picked text. The map layer selection is cleared.
void selectCadEntity(MeasureEditorState& state, const std::string& handle, bool additive = false);
// The CAD text tool's tap at a raw point: the text there becomes the only selection and the
// picked text; none: the toast "লেখার কাছে জুম করে ট্যাপ করুন, অথবা টেক্সট তালিকা খুলুন".
void cadTextTap(MeasureEditorState& state, MeasurePoint raw);
// The point tool's built-in action at a raw point: delete the corner under it (after asking) or
// insert one on the side under it.
framework::Future<void> editBoundaryPointAt(MeasureEditorState& state, MeasurePoint raw);

// The selection's status: "কিছু নির্বাচিত নেই", else the count of selected items and CAD
// entities in Bengali digits + "টি নির্বাচিত" (+ " · বাদ দেওয়ার মোড" in the removal mode).
QString selectionStatusText(const MeasureEditorState& state);
// The items of `indexes` and every item sharing a "group" or "tableGroup" id with one of them.
std::set<std::size_t> expandSelectionToGroups(const MeasureDocument& document,
                                              const std::set<std::size_t>& indexes);

// --- Item edits ------------------------------------------------------------------------------
// Removes point `index`; the side that goes is side index, or index − 1 for the last point of
// an open item. Per-side data of later sides moves down by one.
void removeItemPoint(MeasureItem& item, std::size_t index);
// Inserts `point` at `index` (the side index − 1 is split); per-side data of that side is copied
// to the new side and later sides move up by one. With `curved`, the split side's bulge is halved
// along its arc on both new sides.
void insertItemPoint(MeasureItem& item, std::size_t index, MeasurePoint point, bool curved);
// Old side index → new side index, none to drop the side.
using SideMapping = std::function<std::optional<long long>(long long)>;
// The side-keyed data ("edgeStyles", "edgeBulge", "hiddenEdges") taken through `mapping`; with a
// from side and a to side, what the side `fromSide` held is also given to `toSide`. Entries that
// are no side index are dropped; a map or list left empty goes.
void remapSides(MeasureItem& item, const SideMapping& mapping,
                std::optional<long long> fromSide = std::nullopt,
                std::optional<long long> toSide = std::nullopt);
// Side-keyed data ("edgeStyles", "edgeBulge", "hiddenEdges") after side `side` was removed.
void renumberSidesAfterRemoval(nlohmann::ordered_json& data, int side);

}  // namespace quillmark::primer
