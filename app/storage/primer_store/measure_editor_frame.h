#pragma once
// The Primer Measure editor's outer frame: the app bar, toolbar and project tabs on top, then the
// workspace while a document is open or the start panel while none is, under a white veil with a
// progress ring and the busy text while a task runs. Escape runs the editor's cancel action; the
// back action leaves the screen only while no document is open (the leave handler decides
// otherwise). The frame follows the editor's refreshes and saves when the app leaves the
// foreground.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "framework/listenable.h"
#include "framework/subscription.h"
#include "shell/panels/saved_projects.h"
#include "storage/primer_store/measure_start.h"

class QLabel;
class QVBoxLayout;

namespace quillmark::primer_store {

// The start panel's actions that belong to the rest of the editor.
struct MeasureStartPanelActions {
    // Opens a listed project (openMeasureSavedProject when empty).
    std::function<void(const SavedProjectItem&)> openSavedProject;
    std::function<void()> addMapFromFile;
    std::function<void()> addMapFromCloud;
    std::function<void()> openDxfFile;
    std::function<void()> importSurvey;
    // The saved projects shown (the editor's MeasureProjectDocumentSource when empty).
    std::shared_ptr<SavedProjectSource> projects;
    MeasureStartServices services;
};

// The editor's own stored documents ("PrimerMeasure-" … ".qmk"); deleting the document that is
// open makes the editor forget it, so that a later save writes a new one.
std::shared_ptr<SavedProjectSource> measureProjectsOf(const MeasureEditorPtr& editor);

// The start panel of `editor` for a window `windowHeight` high ("measure-start-panel"): the saved
// projects (with the restore card while a restore candidate waits), the map tiles
// ("measure-start-device", "measure-start-cloud"), the imports ("measure-start-dxf",
// "measure-start-survey", "measure-start-new-dxf", "measure-start-import") and the start error
// ("measure-start-error").
QWidget* buildMeasureStartPanel(const MeasureEditorPtr& editor,
                                const MeasureStartPanelActions& actions, int windowHeight,
                                QWidget* parent = nullptr);

struct MeasureEditorFrameParts {
    std::function<void()> cancelAction;
    std::function<void()> leaveHandler;
    // Each builds its part for the frame (none: the part takes no space).
    std::function<QWidget*(QWidget* frame)> appBar;
    std::function<QWidget*(QWidget* frame)> toolbar;
    // The project tab strip labelled "প্রজেক্ট".
    std::function<QWidget*(QWidget* frame)> projectTabs;
    std::function<QWidget*(QWidget* frame)> workspace;
    MeasureStartPanelActions start;
};

class MeasureEditorFrame : public QWidget {
    Q_OBJECT
  public:
    MeasureEditorFrame(MeasureEditorPtr editor, MeasureEditorFrameParts parts,
                       QWidget* parent = nullptr);
    ~MeasureEditorFrame() override;

    // The body shown now: the workspace or the start panel ("measure-editor-body").
    QWidget* body() const { return body_; }
    // The busy veil ("measure-busy"), shown while the editor is busy.
    QWidget* busyVeil() const { return veil_; }
    // Shows the editor's current state.
    void sync();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct BodyState {
        bool documentOpen = false;
        bool restoreCandidate = false;
        std::optional<QString> startError;
        int projectsRevision = 0;
        int listHeight = 0;
    };
    // The same body apart from the list height.
    static bool sameBody(const BodyState& a, const BodyState& b) {
        return a.documentOpen == b.documentOpen && a.restoreCandidate == b.restoreCandidate &&
               a.startError == b.startError && a.projectsRevision == b.projectsRevision;
    }
    BodyState currentBodyState() const;
    void rebuildBody();
    void placeVeil();
    void guardBackAction();

    MeasureEditorPtr editor_;
    MeasureEditorFrameParts parts_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* bodyHost_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* veil_ = nullptr;
    QLabel* veilText_ = nullptr;
    std::optional<BodyState> shownBody_;
    std::function<void()> previousRefresh_;
    framework::ListenerHandle pauseWatch_;
    framework::Subscription popGuard_;
    framework::Subscription popRefused_;
};

// The frame of `editor` (its view shows the frame).
MeasureEditorFrame* buildMeasureEditorFrame(const MeasureEditorPtr& editor,
                                            MeasureEditorFrameParts parts,
                                            QWidget* parent = nullptr);

}  // namespace quillmark::primer_store
