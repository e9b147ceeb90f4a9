#pragma once
// Checking whether the selected plot's outline is a valid simple polygon with the polygon check,
// and showing its area and perimeter or the problem.

#include <QString>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/store_names.h"
#include "shell/kits/dialog_frame.h"
#include "storage/primer_store/polygon_check.h"

namespace quillmark::primer {

inline constexpr const char* kBoundaryBusyText = "সীমানা যাচাই হচ্ছে…";
inline constexpr const char* kBoundaryInvalidText =
    "সীমানা নিজের সঙ্গে ছেদ করছে অথবা পয়েন্টের বিন্যাস ভুল। পয়েন্টের ক্রম সংশোধন করে আবার যাচাই করুন।";

struct BoundaryCheckTexts {
    QString title;
    QString body;
};
// The result dialog's title and text for `plot` and the check's answer: the display name, area
// and perimeter (converted from canvas pixels at the drawing's scale, in its label units) when
// valid, else the fixed sentence and the check's own description.
BoundaryCheckTexts boundaryCheckTexts(const MeasureEditorState& state, const MeasureItem& plot,
                                      const PolygonInspection& answer);

// The result dialog of one check: the texts above for `plot` and `answer`, taken as valid when
// `valid` says so, and the one button "ঠিক আছে" that closes it. It changes nothing.
class BoundaryCheckDialog : public DialogFrame {
  public:
    BoundaryCheckDialog(const MeasureEditorState& state, const MeasureItem& plot,
                        const PolygonInspection& answer, bool valid, QWidget* parent = nullptr);
};

// The command: the one selected plot (else the partition's error toast and the select tool), the
// check behind the busy message, and the result dialog with "ঠিক আছে" while the editor is still
// shown. A failed check is shown by the busy runner; no dialog then.
framework::Future<void> checkBoundary(MeasureEditorState& state);

}  // namespace quillmark::primer
