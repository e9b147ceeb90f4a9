#pragma once
// The project panel ("প্রজেক্ট সেভ/লোড", key "project-sheet"): save the current work under a
// name, export to and import from a file, the survey buttons when the workspace has their
// commands, the sample project and the list of the saved projects, newest first. The list is
// fetched when the panel is built and again whenever the workspace's revision has moved on.
//
// The panel is shown by `openProjectPanel` as a workspace dialog of at most 0.8 of the window's
// height (key "project-sheet-dialog"); "closing the panel" closes that dialog.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "freeform/dialogs/section_card.h"
#include "freeform/store/project_index.h"

class QLabel;
class QVBoxLayout;
class QProgressBar;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// The panel is the titled section card itself; its body holds the buttons and the list.
class ProjectPanel : public SectionCard {
    Q_OBJECT
  public:
    explicit ProjectPanel(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~ProjectPanel() override;

    // Called to close the panel (the host dialog closes); without one the panel hides.
    void setCloseHandler(std::function<void()> close) { close_ = std::move(close); }
    void closePanel();
    // The revision at which the list was last fetched (-1 before the first fetch).
    std::int64_t fetchedRevision() const { return fetchedRevision_; }
    bool fetching() const { return fetching_; }

  private:
    void workspaceChanged();
    void fetch();
    void showList(const std::vector<SavedProject>& projects);

    FreeformWorkspace* workspace_;
    framework::ListenerHandle listener_;
    std::function<void()> close_;
    std::int64_t fetchedRevision_ = -1;
    bool fetching_ = false;
    int fetchGeneration_ = 0;
    QVBoxLayout* list_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* empty_ = nullptr;
};

// Shows the panel in a workspace dialog; answers the dialog (deleted when closed).
// Completes when the panel has closed.
framework::Future<void> openProjectPanel(QWidget* context, FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
