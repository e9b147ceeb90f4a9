#pragma once
// Diagonals picked by hand on the canvas: while the measurement plan waits for them, a tap picks
// a corner (or makes one on a side), a second tap picks the opposite corner, and the pair becomes
// a hand-picked diagonal of the main boundary when it is a real, inside, non-crossing one.

#include <optional>
#include <string_view>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

using DiagonalAddResult = ManualDiagonalOutcome;

inline constexpr std::string_view kManualDiagonalHint =
    "প্রথম point, তারপর বিপরীত point স্পর্শ করে কর্ণ দিন।";
inline constexpr std::string_view kSidePointSnapped =
    "বাহুর সরল বরাবর snap করে নতুন point তৈরি হয়েছে।";
inline constexpr std::string_view kSidePointMade =
    "বাহুতে নতুন point তৈরি হয়েছে—বাহুটি এখন দুই অংশে মাপ দিন।";
inline constexpr std::string_view kFirstPointPickedSuffix = " point নির্বাচিত—এখন বিপরীত point দিন।";
inline constexpr std::string_view kAdjacentDiagonalRefused =
    "পাশের point নয়—একটি প্রকৃত কর্ণ নির্বাচন করুন।";
inline constexpr std::string_view kInvalidDiagonalRefused =
    "এই কর্ণটি polygon-এর বাইরে যাচ্ছে বা অন্য কর্ণকে ছেদ করছে।";

// Screen pixels (divided by the zoom) within which a tap picks a corner, snaps to the
// continuation of a side at the first corner, or makes a point at the foot of the tap.
inline constexpr double kDiagonalVertexPixels = 28;
inline constexpr double kDiagonalSnapPixels = 48;
inline constexpr double kDiagonalFootPixels = 24;

// Adds the diagonal between drawn corners a and b to the hand-picked ones as one undoable edit,
// which also asks for the diagonals to be confirmed again. Neighbours (the closing side
// included) and diagonals outside the plot or crossing a side or a stored diagonal are refused
// with a message; the same corner twice and a diagonal already there are ignored silently.
DiagonalAddResult addManualDiagonal(FreeformWorkspace& workspace, int a, int b);

// One tap of hand-picked diagonal entry at plan point `p` with the view at `zoom`, the first end
// kept in `pendingFirst` between taps (see the measuring tool).
void manualDiagonalTap(FreeformWorkspace& workspace, PlanePoint p, double zoom,
                       std::optional<int>& pendingFirst);

}  // namespace quillmark::freeform
