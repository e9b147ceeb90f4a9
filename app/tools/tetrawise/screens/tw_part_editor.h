#pragma once
// The editor of one owner of the division: name, colour, share and frontage, the figures of the
// owner's part, and in the equal share mode a direct resize of the part to a chosen area in
// shatak, the rest of the land spread over the other owners in proportion.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "tools/tetrawise/solver/tw_solver.h"

namespace quillmark::tetrawise {

inline constexpr const char* kTwNoRoomMessage = "পর্যাপ্ত জায়গা নেই!";
inline constexpr const char* kTwAreaUpdatedMessage = "ক্ষেত্রফল আপডেট হয়েছে!";
inline constexpr const char* kTwLastOwnerNote =
    "শেষ মালিক বাকি জমি পান — অংশ অন্য মালিকদের ঘরে ঠিক করুন।";

// The share field's starting text: in the equal mode the part's area in shatak (3 decimals,
// empty without a part), otherwise the owner's share in Bengali digits.
std::string twPartEditorInitialShare(TwSolver& solver, int owner);
// The share label by mode; empty when the owner gets the note instead of a field.
std::string twPartEditorShareLabel(const TwDivisionSpec& spec, int owner);
bool twPartEditorShowsLength(const TwDivisionSpec& spec, int owner);

// What the dialog applies.
struct TwPartEditorValues {
    std::string name;
    std::string colour;
    std::string share;
    std::string length;
    bool lengthShown = false;
    std::string initialShare;
};

// Gives owner i the area x (sq ft) and the others the rest in proportion, as area shares; queues
// "পর্যাপ্ত জায়গা নেই!" and changes nothing when that cannot be (nor when the division
// refuses the new shares, whose reason is then the message).
bool resizeOwnerArea(TwSolver& solver, int owner, double sqft);

// The dialog's apply, to be run inside one recorded edit.
void applyTwPartEditor(TwSolver& solver, int owner, const TwPartEditorValues& values);

// The dialog body (for the page's modal); `apply` runs the edit and `close` closes it.
QWidget* buildTwPartEditor(TwSolver& solver, int owner,
                           std::function<void(const TwPartEditorValues&)> apply,
                           std::function<void()> close, QWidget* parent = nullptr);

}  // namespace quillmark::tetrawise
