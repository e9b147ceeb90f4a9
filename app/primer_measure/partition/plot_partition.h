#pragma once
// Dividing one selected plot among sharers: by a share ratio or by the area of the first part in
// শতক, with parallel cuts in one of three directions. The source plot stays in the drawing,
// hidden; its pieces are appended as new plots in one undo step, after a check that they add up
// to the plot. The same replacement serves the manual cut.

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/partition/plot_division.h"

namespace quillmark::primer {

inline constexpr double kSquareFeetPerShatak = 435.6;
inline constexpr const char* kPartitionPickMessage = "বণ্টনের জন্য একটি প্লট নির্বাচন করুন";
inline constexpr const char* kFixedAreaMessage = "ক্ষেত্রফল পুরো প্লটের চেয়ে কম হতে হবে";
inline constexpr const char* kShareCountMessage = "২ থেকে ২০টি অংশ দিন";
inline constexpr const char* kAreaMismatchMessage = "ভাগের ক্ষেত্রফল মিলছে না—কাট তৈরি হয়নি";
inline constexpr const char* kPartitionDoneHint = "ভাগের ক্ষেত্রফল মূল প্লটের সঙ্গে মিলে গেছে";
inline constexpr const char* kPartitionUndoLabel = "প্লট ভাগ";

// What the open partition sheet holds.
struct PartitionSheetModel {
    bool fixedArea = false;
    std::size_t plotIndex = 0;
    std::string directionKey = "vertical";
    std::string firstField;
    std::string namesField;
};

// The direction of the cuts' positions: "vertical" (1, 0), "horizontal" (0, 1), else diagonal.
MeasurePoint partitionDirection(const std::string& key);
// "#rrggbb" of piece j (from 0) in the 18-colour partition palette, repeating.
std::string partitionColour(std::size_t piece);

// The one selected plot; else an error toast, the select tool and none.
std::optional<std::size_t> partitionTargetPlot(MeasureEditorState& state);
// The sheet's fields when it opens on `plotIndex`.
PartitionSheetModel initialPartitionModel(const MeasureEditorState& state, std::size_t plotIndex,
                                          bool fixedArea);
// The shares the sheet's first field gives; throws DivisionError with the field's message.
std::vector<double> partitionShares(const MeasureEditorState& state,
                                    const PartitionSheetModel& model);
// Names of the pieces, part by part and piece by piece, from the names field.
std::vector<std::string> partitionPieceNames(const std::vector<std::vector<MeasurePolygon>>& parts,
                                             const std::string& namesField);

// Checks that the pieces' areas add up to the plot's (curves included) within
// max(0.01, area × 1e-7) square feet (without a scale: to its corner outline, in square map
// pixels), then in one undo step hides the plot, appends one plot per piece, selects them,
// switches to select and arms the autosave. Throws DivisionError with kAreaMismatchMessage,
// changing nothing, when there are no pieces or they do not add up.
void applyPlotPartition(MeasureEditorState& state, std::size_t plotIndex,
                        const std::vector<MeasurePolygon>& polygons,
                        const std::vector<std::string>& names);

// The sheet's "ভাগ করুন": divides the plot by the model's fields and applies the pieces. Throws
// DivisionError carrying the message to show; the document is then unchanged.
void runPartition(MeasureEditorState& state, const PartitionSheetModel& model);

// Picks the plot and shows the partition sheet ("measure-partition-direction",
// "measure-partition-first", "measure-partition-names", "measure-partition-run"); completes when
// the sheet has closed.
framework::Future<void> openPartitionDialog(MeasureEditorState& state, bool fixedArea = false);

}  // namespace quillmark::primer
