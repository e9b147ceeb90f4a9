#pragma once
// The measuring editor's commands on the selection as a whole: grouping and ungrouping, copying
// to the editor's clipboard and pasting it where the user taps, and moving or copying the
// selection by a base point (items, and for a move also CAD entities). Each command that changes
// the drawing records one labelled undo step first, makes its change in one state update and
// re-arms the autosave; refusals are toasts that change nothing.

#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kUndoGroup = "গ্রুপ";
inline constexpr const char* kUndoUngroup = "আনগ্রুপ";
inline constexpr const char* kUndoPaste = "Paste";
inline constexpr const char* kUndoBaseMove = "বেস পয়েন্টে সরান";
inline constexpr const char* kUndoBaseCopy = "বেস পয়েন্টে কপি";

inline constexpr const char* kGroupTooFew = "গ্রুপ করতে অন্তত দুটি আইটেম নির্বাচন করুন";
inline constexpr const char* kGroupedSuffix = "টি আইটেম এক গ্রুপে";
inline constexpr const char* kUngrouped = "গ্রুপ ভাঙা হয়েছে · আইটেমগুলো আবার আলাদা";
inline constexpr const char* kCopyNothing = "আগে আইটেম নির্বাচন করুন";
inline constexpr const char* kCopiedOne = "কপি হয়েছে";
inline constexpr const char* kCopiedSuffix = "টি আইটেম কপি হয়েছে";
inline constexpr const char* kPasteEmpty = "আগে আইটেম কপি করুন";
inline constexpr const char* kPasteTapHint = "যেখানে বসাতে চান সেখানে ট্যাপ করুন";
inline constexpr const char* kPastedHint = "পেস্ট হয়েছে · টেনে ঠিক জায়গায় বসান";
inline constexpr const char* kCadCopyRefused = "CAD উপাদান কপি এখনো হয় না · বেস পয়েন্টে সরানো যায়";
inline constexpr const char* kBaseMoveNothing = "আগে প্লট বা আইটেম নির্বাচন করুন";
inline constexpr const char* kBaseCopyStartHint =
    "কপি · বেস পয়েন্টে ট্যাপ করুন (প্লটের কোণে ধরলে ঠিক বসবে)";
inline constexpr const char* kBaseMoveStartHint =
    "সরানো · বেস পয়েন্টে ট্যাপ করুন (প্লটের কোণে ধরলে ঠিক বসবে)";
inline constexpr const char* kBaseMoveTargetHint =
    "এবার যেখানে বসবে সেখানে ট্যাপ করুন (আঙুল টেনে আগে দেখুন)";
inline constexpr const char* kBaseCopyTargetHint =
    "এবার যেখানে কপি বসবে সেখানে ট্যাপ করুন (আঙুল টেনে আগে দেখুন) · শেষে ESC";
inline constexpr const char* kBaseSamePoint = "গন্তব্য আর বেস পয়েন্ট একই জায়গায়";
inline constexpr const char* kBaseMovedHint = "সরানো হয়েছে · আগের অবস্থায় ফিরতে Undo";
inline constexpr const char* kBaseCopiedSuffix = "টি কপি হয়েছে · আরেক জায়গায় ট্যাপ করুন, শেষ হলে ESC";
inline constexpr const char* kCopyNameSuffix = " কপি";

// Which of the commands the selection command bar and the ribbon offer now.
struct ClipCommandOffers {
    bool baseMove = false;  // items or CAD entities selected
    bool baseCopy = false;  // items selected
    bool copy = false;      // items selected
    bool paste = false;     // the clipboard holds items
    bool group = false;     // more than one item selected, or a selected item is grouped
    bool ungroup = false;   // a selected item is grouped
};
ClipCommandOffers clipCommandOffers(const MeasureEditorState& state);

// Items, a map layer or CAD entities are selected.
bool hasMeasureSelection(const MeasureEditorState& state);

// The item selection widened to groups and tables, ascending.
std::vector<std::size_t> widenedItemSelection(const MeasureEditorState& state);

// A new group id: "g" followed by the time in microseconds since the epoch.
std::string newGroupId();
// The current time in microseconds since the epoch.
std::int64_t copyStampNow();

// A copy that shares nothing with `item`, made through the item's stored form as JSON text.
MeasureItem deepCopyItem(const MeasureItem& item);

// The clipboard's copies and the pasting and copying by base point name their copies and give
// them fresh group ids the same way. One run keeps one stamp and one id map, so the copies of
// one group stay together and apart from their source and from other runs.
struct CopyRun {
    std::int64_t stamp = 0;
    std::map<std::string, std::string> groupIds;  // "group:" or "tableGroup:" + old id -> new id
};
// Moves the copy by `offset`, names it after its source (its name, else "প্লট" for a plot, else
// its kind, then " কপি") and replaces its "group" and "tableGroup" ids: old id v becomes
// v + "-" + stamp + (the number of ids this run gave before).
void prepareCopy(MeasureItem& copy, MeasurePoint offset, CopyRun& run);

// --- The commands ----------------------------------------------------------------------------
void groupSelection(MeasureEditorState& state);
void ungroupSelection(MeasureEditorState& state);
void copySelection(MeasureEditorState& state);
void startPaste(MeasureEditorState& state);
// The paste tool's tap at a snapped point: the clipboard's copies placed so that its anchor lands
// on the point, selected, and the move tool taken so that the user can drag them into place.
void pasteAt(MeasureEditorState& state, MeasurePoint point);

// Prepares a move (copy false) or copy of the selection by a base point and takes the basePoint
// tool.
void startBasePointMove(MeasureEditorState& state, bool copy);
// The basePoint tool's tap: the base point first, then the target that carries out the move or
// copy.
void setBasePoint(MeasureEditorState& state, MeasurePoint point);
// Carries out the prepared move or copy from the base point to `target` (also the end of the
// target drag): one undo step for items and CAD entities together.
void finishBasePointMove(MeasureEditorState& state, MeasurePoint target);
// The two results, inside finishBasePointMove's state update.
void applyBasePointMove(MeasureEditorState& state, const std::vector<std::size_t>& indexes,
                        MeasurePoint delta);
void applyBasePointCopy(MeasureEditorState& state, const std::vector<std::size_t>& indexes,
                        MeasurePoint delta, CopyRun& run, std::vector<std::size_t>& newIndexes);

}  // namespace quillmark::primer
