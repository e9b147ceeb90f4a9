#pragma once
// The saved-projects section of a start page: a card that lists the projects of a storage, opens
// one with a tap, and selects several for deletion.
//
// It loads the list when it starts, when its revision number changes or it is given another
// storage, after a folder has been chosen and after a deletion. While the first load runs it
// shows a progress circle; a later load keeps the shown list until its result replaces it.

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "framework/future.h"
#include "framework/screen.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/saved_projects.h"

class QScrollArea;
class QVBoxLayout;

namespace quillmark {

struct StartPanelConfig {
    std::shared_ptr<SavedProjectSource> storage;
    std::function<void(const SavedProjectItem&)> onOpen;
    QString title;
    // Only this many projects show while selection is off (none: all).
    std::optional<int> displayLimit;
    std::function<void()> onShowAll;
    // The projects scroll in a list of this height (none: a plain column).
    std::optional<int> listHeight;
    // The list height is the most the list takes: shorter rows leave it shorter.
    bool listHeightIsLimit = false;
    // Elements shown above the projects (the panel takes them).
    std::vector<QWidget*> leadingRows;
    int revision = 0;
    QString emptyText;
    // How long each storage answer may take before the load counts as failed.
    std::chrono::milliseconds loadTimeLimit{8000};
};

class StartPanel;

class StartPanelState : public framework::ScreenState {
  public:
    const StartPanelConfig& config() const;
    const std::shared_ptr<SavedProjectSource>& storage() const { return config().storage; }

    // Unset while the first load runs.
    const std::optional<std::vector<SavedProjectItem>>& projects() const { return projects_; }
    bool needsFolder() const { return needsFolder_; }
    const std::optional<QString>& loadError() const { return loadError_; }
    const std::set<QString>& selection() const { return selection_; }
    bool selecting() const { return selecting_; }
    // Whether the latest load of the list has yet to answer.
    bool loading() const { return finishedGeneration_ != loadGeneration_; }
    // The loaded projects whose identifiers are selected, in list order.
    std::vector<SavedProjectItem> selectedProjects() const;

    // Turns selecting on (adding `project` to the selection when given) or off (clearing it).
    void startSelecting(const std::optional<QString>& project = std::nullopt);
    void stopSelecting();
    // A tap on a row: opens the project, or toggles it while selecting.
    void tapProject(const SavedProjectItem& project);
    // The all box: clears the selection when every project is selected, else selects all.
    void toggleAll();

  protected:
    void initState() override;
    void didUpdateScreen() override;
    void build() override;
    void dispose() override;

  private:
    friend framework::Future<void> loadSavedProjectList(StartPanelState& panel);
    friend framework::Future<void> deleteSelectedProjects(StartPanelState& panel);
    void takeLoaded(bool needsFolder, std::vector<SavedProjectItem> projects);
    void takeFailure(const QString& error);
    void ensureFrame();
    void buildHeader();
    void buildBody();
    void buildFooter();
    void placeLeadingRows();

    std::optional<std::vector<SavedProjectItem>> projects_;
    bool needsFolder_ = false;
    std::optional<QString> loadError_;
    std::set<QString> selection_;
    bool selecting_ = false;
    int loadGeneration_ = 0;
    int finishedGeneration_ = 0;
    int shownRevision_ = 0;
    std::shared_ptr<SavedProjectSource> shownStorage_;
    std::vector<QWidget*> placedLeading_;

    QWidget* card_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* leadingHost_ = nullptr;
    QWidget* projectsHost_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* footerLine_ = nullptr;
    QWidget* footer_ = nullptr;
};

class StartPanel : public framework::Screen {
    Q_OBJECT
  public:
    explicit StartPanel(StartPanelConfig config, QWidget* parent = nullptr);

    const StartPanelConfig& config() const { return config_; }
    // New inputs: a changed revision or another storage reloads the list.
    void setConfig(StartPanelConfig config);
    StartPanelState* panelState() const { return stateAs<StartPanelState>(); }

  private:
    StartPanelConfig config_;
};

// One saved project in a list ("saved-project-" + name): a tap runs on-tap; a long press or a
// secondary click runs on-long-press; a selected row is tinted. In selection mode it leads with
// a check box (whose change runs on-tap) and has no chevron; otherwise a document icon box and a
// trailing chevron. The second line joins the save time and the detail that exist with " · ".
QWidget* makeSavedProjectRow(const SavedProjectItem& entry, bool selectionMode, bool selected,
                             std::function<void()> onTap, std::function<void()> onLongPress,
                             QWidget* parent = nullptr);

// The message where a list has nothing to show: the icon and the centred text, and, when a
// button label is given, a text button ("saved-projects-folder") that runs on-button.
QWidget* makeSavedProjectsEmptyState(QWidget* parent, KitGlyph icon, const QString& text,
                                     const QString& buttonLabel = QString(),
                                     std::function<void()> onButton = nullptr);

// Loads the panel's list: asks the storage whether a folder is needed, then lists the projects,
// each answer within the panel's time limit. When the panel is still shown it takes the result:
// needs-folder and the projects (none when a folder is needed), the error cleared, selected
// identifiers no longer listed dropped, and selecting off when the list is empty. On a failure
// the list becomes empty and the error is kept; needs-folder and the selection stay as they were.
// A result overtaken by a later load is dropped.
framework::Future<void> loadSavedProjectList(StartPanelState& panel);

// Deletes the selected projects after the confirmation ("saved-projects-delete-confirm"), one
// after the other; then, when the panel is still shown, clears the selection, leaves selecting,
// reports in a 4-second message and reloads the list.
framework::Future<void> deleteSelectedProjects(StartPanelState& panel);

// Asks the storage for its folder; when granted, reloads the list.
framework::Future<void> chooseProjectFolder(StartPanelState& panel);

}  // namespace quillmark
