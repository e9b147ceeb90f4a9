#pragma once
// The hand sketch tool's screen: the start page (new drawing, drawing over a photo, restoring
// the last autosave, projects, opening a file) and the editor page (header with the save status,
// undo, redo and the menu; the canvas; the step bar). The state owns the `SketchEditor`; the
// editor's sheets and dialogs are shown over the screen's navigator.

#include <QLabel>
#include <functional>
#include <memory>
#include <optional>

#include "framework/screen.h"
#include "framework/subscription.h"
#include "storage/tool_stores/hand_sketch_store.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

class QMenu;
class QPushButton;
class QShortcut;
class QStackedLayout;

namespace quillmark::sketch {

class SketchCanvasView;
class SketchToolBar;

// The save status under the editor header's title: one line, cut with an ellipsis when the header
// is too narrow for it; the whole text stays its text and its tooltip.
class SketchStatusLine : public QLabel {
  public:
    explicit SketchStatusLine(QWidget* parent = nullptr);
    void setStatus(const QString& status);
    // The text as painted at the label's present width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class HandSketchState : public framework::ScreenState {
  public:
    explicit HandSketchState(HandSketchStore store);
    ~HandSketchState() override;

    SketchEditor& editor() { return *editor_; }
    SketchCanvasView* canvas() const { return canvas_; }
    // The header menu (its actions carry the "hs-header-…" keys).
    QMenu* headerMenu() const { return menu_; }
    // Replaces the saving of files for the user (tests).
    void setSaveFile(decltype(SketchEditorHost::saveFile) save);
    // Brings the visible page up to the editor's state.
    void refreshUi();
    void showHelp();
    // The help sheet's steps, in order.
    static QStringList helpSteps();

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    SketchEditorHost makeHost();
    QWidget* buildStartPage();
    QWidget* buildEditorPage();
    QWidget* historyBody(QWidget* parent, std::function<void(std::any)> close);
    QWidget* resetBody(QWidget* parent, std::function<void(std::any)> close);
    QWidget* objectsBody(QWidget* parent, std::function<void()> rebuild);
    QWidget* aidsBody(QWidget* parent, std::function<void()> rebuild,
                      std::function<void(std::any)> close);
    QWidget* precisionBody(QWidget* parent, std::function<void(std::any)> close);
    // The drawing aids sheet's working copy while it is open.
    struct AidsDraft {
        DrawingAids aids;
        std::string unit;
        std::string gridText;
    };
    std::shared_ptr<AidsDraft> aidsDraft_;
    void watchBackGesture();

    HandSketchStore store_;
    std::unique_ptr<SketchEditor> editor_;
    decltype(SketchEditorHost::saveFile) saveFile_;
    QStackedLayout* pages_ = nullptr;
    // Escape cancels a pending curve edit; without one it is the program's back.
    QShortcut* escape_ = nullptr;
    QWidget* startPage_ = nullptr;
    QWidget* editorPage_ = nullptr;
    QPushButton* restoreCard_ = nullptr;
    SketchStatusLine* status_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* redo_ = nullptr;
    QMenu* menu_ = nullptr;
    SketchCanvasView* canvas_ = nullptr;
    SketchToolBar* toolBar_ = nullptr;
    framework::Subscription popGuard_;
    framework::Subscription popRefused_;
};

class HandSketchScreen : public framework::Screen {
    Q_OBJECT
  public:
    explicit HandSketchScreen(QWidget* parent = nullptr, HandSketchStore store = HandSketchStore());
    HandSketchState* sketchState() const { return stateAs<HandSketchState>(); }
};

}  // namespace quillmark::sketch
