/*
 * Works out the steps, the index of the current step (from 0) and the hint for the active tool.
 * Everything is read afresh from the editor state and nothing is remembered, so the guide must be
 * asked for again after a tap or a change of tool. Each tool has its own branch that fills the
 * guide and returns it.
 */
#include "primer_measure/canvas/measure_step_guide.h"

#include <algorithm>

#include "shell/common/bengali_qstring.h"

namespace quillmark::primer {
namespace {

// The Bengali literals are decoded as UTF-8.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

std::optional<ToolStepGuideContent> toolStepGuide(const MeasureEditorState& state) {
    const MeasureDocument& document = state.editor().document;
    ToolStepGuideContent guide;
    switch (state.tool) {
        case MeasureEditorTool::draw: {
            const auto n = static_cast<int>(document.currentPoints.size());
            guide.steps = {u("কোণ বসান"), u("প্লট বন্ধ")};
            // A plot needs three corners, so closing it becomes the current step from the third
            // one on.
            guide.current = n >= 3 ? 1 : 0;
            if (n == 0) {
                guide.hint = u("প্রথম কোণে ট্যাপ করুন · চেপে ধরলে ম্যাগনিফায়ার");
            } else if (n < 3) {
                // Here `n` is 1 or 2, so the hint asks for 2 more corners or 1 more, in Bengali
                // digits.
                guide.hint = u("পরের কোণে ট্যাপ করুন (আরও ") +
                             formatBengaliDigits(QString::number(3 - n)) + u("টি লাগবে)");
            } else {
                guide.hint =
                    u("প্রথম বিন্দুর সবুজ রিংয়ে ট্যাপ করলে প্লট বন্ধ · বাহু বাঁকাতে "
                      "\""
                      "বাঁকান"
                      "\"");
            }
            return guide;
        }
        case MeasureEditorTool::line: {
            const auto n = document.nativeLineDraft.size();
            guide.steps = {u("পয়েন্ট বসান"), u("লাইন শেষ")};
            // A line can end from its second point on. The hint changes one point earlier, so with
            // a single point the guide is still at step 0 but already mentions the next point and
            // the saving.
            guide.current = n >= 2 ? 1 : 0;
            guide.hint = n == 0 ? u("প্রথম পয়েন্টে ট্যাপ করুন")
                                : u("পরের পয়েন্টে ট্যাপ করুন · শেষে "
                                    "\""
                                    "লাইন সেভ"
                                    "\"");
            return guide;
        }
        case MeasureEditorTool::dimension: {
            guide.steps = {u("১ম বিন্দু"), u("২য় বিন্দু"), u("অবস্থান")};
            // Tested before the picked points are counted: once the flag is set, the position step
            // shows whatever their number.
            if (state.dimensionAwaitsPosition) {
                guide.current = 2;
                guide.hint = u("Dimension যেখানে বসাবেন সেখানে ট্যাপ করুন");
            } else {
                // With no pick this is 0 and with one it is 1. The limit keeps further picks at 1,
                // since the last step belongs to the flag above.
                guide.current = std::min<int>(1, static_cast<int>(state.pickedPoints.size()));
                guide.hint = state.pickedPoints.empty() ? u("প্রথম বিন্দুতে ট্যাপ করুন")
                                                        : u("দ্বিতীয় বিন্দুতে ট্যাপ করুন");
            }
            return guide;
        }
        case MeasureEditorTool::cut: {
            guide.steps = {u("রেখা টানুন"), u("কাটুন")};
            const CutToolState& cut = state.cut;
            // A first tap is pending while the line has its start but not its end.
            const bool firstTapPending = cut.lineStart.has_value() && !cut.lineEnd.has_value();
            const bool previewValid = !cut.preview.is_null();
            // A preview can be present while a new line has only its start. The guide then goes
            // back to the first step, because the end of the new line still has to come.
            guide.current = previewValid && !firstTapPending ? 1 : 0;
            // The missing plot comes first, so the hint asks for it even when a line has been
            // started. After that a pending tap goes before the general advice on the handles.
            if (!cut.item) {
                guide.hint = u("যে প্লটটি কাটবেন সেটিতে টাচ করুন");
            } else if (firstTapPending) {
                guide.hint = u("রেখার দ্বিতীয় প্রান্তে ট্যাপ করুন");
            } else {
                guide.hint =
                    u("গোল হ্যান্ডেল টেনে রেখা সরান · মাঝের হ্যান্ডেলে পুরো রেখা সরে · অথবা দুই প্রান্তে "
                      "ট্যাপ করুন");
            }
            return guide;
        }
        case MeasureEditorTool::bend: {
            guide.steps = {u("বাহু বাছুন"), u("হ্যান্ডেল টানুন")};
            // Once a side is chosen the guide stays at the second step, and its hint also tells
            // how to choose another side.
            const bool chosen = state.bendTarget.has_value();
            guide.current = chosen ? 1 : 0;
            guide.hint = chosen ? u("সাদা হ্যান্ডেল টেনে বাঁকান · অন্য বাহুতে ট্যাপ করলে সেটি বাছা হবে")
                                : u("যে বাহু বাঁকাতে চান তার কাছে ট্যাপ করুন · আঁকার আগে-পরে যেকোনো "
                                    "বাহু");
            return guide;
        }
        default:
            // A tool without a branch of its own ends up here and shows no guide.
            return std::nullopt;
    }
}

}  // namespace quillmark::primer
