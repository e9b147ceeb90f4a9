#pragma once
// The advanced measuring editor's screen: it makes the editor state, puts it into the editor's
// frame (app bar and project tabs on top, then the working column while a drawing is open or the
// start panel while none is, under the busy veil) and shows every state update. It starts the
// editor's start-up flow with what it was opened with, and ends the state when it goes.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "primer_measure/document/store_names.h"
#include "primer_measure/screen/measure_editor_parts.h"
#include "shell/launcher/screen_builder.h"
#include "storage/primer_store/measure_restore.h"

namespace quillmark {
class ToolHeaderBar;
class UnsavedWorkGuard;
}

namespace quillmark::primer_store {
class MeasureEditorFrame;
}  // namespace quillmark::primer_store

namespace quillmark::primer {

using primer_store::MeasureEditorFrame;

class EditorBody;
class MeasureEditorState;

inline constexpr const char* kMeasureAppTitle = "মৌজা ম্যাপ পরিমাপ (অ্যাডভান্স)";
inline constexpr const char* kMeasureAppSubtitle = "Quillmark · মৌজা ম্যাপ";

// The tab caption for a document name: trimmed, none when empty.
std::optional<QString> measureTabCaption(const std::optional<std::string>& documentName);

struct MeasureEditorScreenOptions {
    MeasureEditorScreenParts parts;
    // What the screen was opened with, and the opening steps of the rest of the editor.
    MeasureOpenArguments open;
    MeasureOpenHooks openHooks;
    // Applies `open` with `openHooks` once the editor is wired (openMeasureEditorArguments when
    // unset).
    std::function<framework::Future<void>(const MeasureEditorPtr&, MeasureOpenArguments,
                                          MeasureOpenHooks)>
        startUp;
    // Builds a fresh editor for the new-project tab (none: no such button).
    ScreenBuilder newProject;
    // Connects the rest of the editor to a new state: fills in `parts` and gives what must live
    // beside the state. The screen lets it go after the working column and before the state ends.
    std::function<std::shared_ptr<void>(MeasureEditorState&, MeasureEditorScreenParts& parts)>
        attach;
};

class MeasureEditorScreen : public QWidget {
    Q_OBJECT
  public:
    explicit MeasureEditorScreen(MeasureEditorScreenOptions options, QWidget* parent = nullptr);
    ~MeasureEditorScreen() override;

    MeasureEditorState& state() { return *state_; }
    MeasureEditorFrame* frame() const { return frame_; }
    // The working column while a drawing is open; null while the start panel shows.
    EditorBody* body() const;
    ToolHeaderBar* appBar() const { return appBar_; }

  private:
    QWidget* buildAppBar(QWidget* parent);
    void syncAppBar();
    void onStateUpdate();

    MeasureEditorScreenOptions options_;
    std::unique_ptr<MeasureEditorState> state_;
    std::shared_ptr<void> attached_;
    MeasureEditorFrame* frame_ = nullptr;
    QPointer<EditorBody> body_;
    ToolHeaderBar* appBar_ = nullptr;
    QWidget* styleButton_ = nullptr;
    QPointer<UnsavedWorkGuard> unsavedGuard_;
};

}  // namespace quillmark::primer
