#pragma once
// Everything after the user asks to print or export a memo: the output chooser sheet with the
// one-copy / two-copy switch, and the five outputs: print, save or share the A4 PDF, save or
// share a PNG picture of the page.
//
// The picture is drawn here: the page's recording is replayed onto a QImage with QPainter
// (paths, texts in the app font, images, clips and transforms) and encoded as PNG.

#include <QPainterPath>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/drawing/drawing_recording.h"
#include "framework/future.h"
#include "memo/memo_editor_logic.h"
#include "memo/memo_records.h"
#include "shell/enums/calculator_enums.h"

class QPainter;
class QWidget;

namespace quillmark {

class MemoStore;


inline constexpr int kMemoPngWidth = 1240;

using MemoBytes = std::vector<std::uint8_t>;

// The operations the outputs go through; they start as the real ones and tests replace them.
struct MemoOutputServices {
    std::function<std::optional<MemoBytes>(const DrawingRecording& page, int width)> rasterize;
    std::function<framework::Future<std::optional<bool>>(MemoBytes bytes, std::string fileName,
                                                         std::string mime, std::string title)>
        share;
    std::function<framework::Future<void>(MemoBytes pdf, std::string jobName, bool landscape)>
        print;
    std::function<framework::Future<MemoBytes>(const std::vector<DrawingRecording>& pages)>
        renderPdf;
    std::function<framework::Future<std::string>(MemoBytes bytes, std::string fileName,
                                                 std::string mime)>
        save;
};
// The services in force (mutable, process-wide).
MemoOutputServices& memoOutputServices();
// Puts the real services back.
void resetMemoOutputServices();

// The "on" pieces of `path` under a dash pattern of page lengths (at least two entries, used in
// turn, the first one on): every contour starts the pattern afresh, and an odd count alternates
// its entries between on and off from one pass to the next.
QPainterPath dashPathByPattern(const QPainterPath& path, const std::vector<double>& pattern);
// Draws the ops in order onto `painter` in the recording's units, the texts they name taken from
// `strings`: paths and texts only, image ops and text backgrounds left out. Answers false (having
// drawn what came before) at an op it does not know or an op list that ends inside an op.
bool replayDrawingOps(QPainter& painter, const std::vector<double>& ops,
                      const std::vector<std::string>& strings);
// Replays the recording's paths and texts onto `painter`, scaled so that the page is
// `targetWidth` wide, on a white page; image ops and text backgrounds are left out. Answers false
// (having drawn what came before) at an op it does not know.
bool paintDrawingRecording(QPainter& painter, const DrawingRecording& recording,
                           double targetWidth);
// The pixel height of a picture `width` wide: width × page height / page width, rounded.
int memoPictureHeight(const DrawingRecording& recording, int width);
// The page as PNG bytes `width` pixels wide; none when the page cannot be drawn or encoded.
std::optional<MemoBytes> rasterizeMemoPage(const DrawingRecording& recording,
                                           int width = kMemoPngWidth);

// The error toast of a failed output.
QString memoOutputFailureText(MemoOutput output);

// Produces one output of the memo: builds the page, names the file, renders, rasterises, saves,
// shares or prints. Any failure is caught and shown as the output's error toast (only while
// `context` lives); answers whether the output went through. Never fails.
framework::Future<bool> renderMemoOutput(QWidget* context, const SurveyorMemo& memo,
                                         MemoPrintMode mode, MemoOutput output,
                                         const SurveyorProfile& profile,
                                         std::optional<std::string> copyLabel = std::nullopt,
                                         bool sample = false);

// Opens the chooser ("memo-output-sheet" content) starting at one copy per page; when it closes
// with an output and `context` still lives, produces it with the mode as left in the sheet.
// Answers the output chosen (none when the sheet was dismissed) once the output is done.
framework::Future<std::optional<MemoOutput>> chooseMemoOutput(QWidget* context,
                                                              const SurveyorMemo& memo,
                                                              const SurveyorProfile& profile);

// The editor's print button: validates (an error toast and nothing else on failure), then
// opens the chooser for a copy of the memo with its header, or the header in force.
framework::Future<std::optional<MemoOutput>> outputMemo(QWidget* context, const SurveyorMemo& memo,
                                                        const MemoStore& store);

}  // namespace quillmark
