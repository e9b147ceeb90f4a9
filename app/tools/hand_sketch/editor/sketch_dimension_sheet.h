#pragma once
// The dimension settings sheet: text (in one of the length input formats), arrow style, line
// type, text position, colour, sizes and switches of one dimension, written into the drawing at
// once so that the canvas and the preview strip show every change; saved with one undo entry
// (optionally as the remembered style for new dimensions and onto every linear dimension) or put
// back when the sheet is closed.

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "tools/hand_sketch/document/sketch_annotations.h"

namespace quillmark::sketch {

// One opening of the dimension sheet.
struct DimensionSheetState {
    std::string dimensionId;  // the dimension edited live, found by its id
    QString text;             // the text field as typed
    std::string format;       // the input format of the field
    bool keepAsDefault = false;
    bool applyToAll = false;
    std::string kind;
    std::string title;
};

// The preview strip (key "hs-dim-preview"): the dimension alone on a horizontal line with the
// field's text.
class SketchDimensionPreview : public QWidget {
  public:
    SketchDimensionPreview(std::function<const SketchDimension*()> dimension,
                           std::function<std::string()> text, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<const SketchDimension*()> dimension_;
    std::function<std::string()> text_;
};

}  // namespace quillmark::sketch
