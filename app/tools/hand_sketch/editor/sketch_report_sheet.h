#pragma once
// The "Print / Save" sheet: the file name, the report details that head the report page (folded
// while all six are empty) and the outputs. Its texts live in a working copy while it is open and
// go back into the sketch when it closes, whatever the answer.

#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "tools/hand_sketch/document/sketch_document.h"

class QWidget;

namespace quillmark::sketch {

inline constexpr const char* kPrintSaveTitle = "Print / Save";

struct SketchReportSheetState {
    std::string fileName;
    SketchReportInfo report;
    bool detailsExpanded = false;

    // The sheet's opening texts: the project title and the stored details.
    static SketchReportSheetState from(const SketchDocument& document);
    // Writes the texts back: a non-blank file name becomes the title, the six details are
    // stored trimmed. Answers the stem of the output files.
    std::string applyTo(SketchDocument& document) const;
};

// Whether all six details are empty after trimming.
bool sketchReportInfoEmpty(const SketchReportInfo& report);

// The sheet's body; every output answers its key through `close`.
QWidget* makeSketchReportSheetBody(QWidget* parent, std::shared_ptr<SketchReportSheetState> state,
                                   std::function<void()> rebuild,
                                   std::function<void(std::any)> close);

}  // namespace quillmark::sketch
