#pragma once
// The side mark editor strip both measuring modes show: how plot sides are annotated (a length
// label, a dimension or nothing, and where) and how large. The strip only reports choices; each
// mode writes them into its own plot or settings.

#include <QString>
#include <QWidget>
#include <functional>

#include "measuring/side_marks.h"

class QScrollArea;
class QVBoxLayout;

namespace quillmark::measuring {

// What the editor strip shows and whom it tells.
struct SideMarkEditorInputs {
    SideMark annotation;
    std::function<void(const SideMark&)> onAnnotation;
    bool hasTarget = false;
    QString targetName;
    bool hasOwnSettings = false;
    std::function<void()> onReset;  // none: no reset chip
    bool dark = false;
    SideMarkScale scale;
    std::function<void(const SideMarkScale&)> onScale;
};

// The editor's control key.
inline constexpr const char* kSideMarkEditorKey = "easy-side-annotation";

// The strip (key kSideMarkEditorKey): the target, the kind chips, the placement chips, the
// size chip with its text and line steppers, and the reset chip for a plot with its own
// settings. Whether the size row is open survives `setInputs`.
class SideMarkEditor : public QWidget {
  public:
    explicit SideMarkEditor(SideMarkEditorInputs inputs, QWidget* parent = nullptr);
    void setInputs(SideMarkEditorInputs inputs);
    bool sizeRowOpen() const { return sizeOpen_; }

  private:
    void rebuild();

    SideMarkEditorInputs inputs_;
    bool sizeOpen_ = false;
    QVBoxLayout* column_ = nullptr;
    QScrollArea* strip_ = nullptr;
};

}  // namespace quillmark::measuring
