#pragma once
// The Freeform workspace's first screen (shown while the phase is start; key
// "freeform-start-page", at most 680 wide): the saved projects, the tiles "নতুন প্রজেক্ট" and
// "প্রজেক্ট খুলুন", and the cards that lead to the ways of making a plot. The list is read
// again whenever the workspace's revision moves on.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "freeform/store/project_index.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillmark {
class FreeformWorkspace;
struct ToolCatalogEntry;
}  // namespace quillmark

namespace quillmark::freeform {

// Opens a catalogue entry as the home screen does; installed by the app (the launcher). Without
// one, tools cannot be opened from the start page and the unavailable toast shows.
using CatalogToolLauncher =
    std::function<framework::Future<void>(QWidget* context, const ToolCatalogEntry& entry)>;
void setCatalogToolLauncher(CatalogToolLauncher launcher);

// Finds `slug` in the tool catalogue and launches it; otherwise the toast
// "এই টুলটি এখনো পাওয়া যাচ্ছে না।".
void openCatalogToolBySlug(QWidget* context, FreeformWorkspace& workspace, const std::string& slug);

// Asks for a name ("create-project") and starts a new project under it.
framework::Future<void> promptNewProject(QWidget* context, FreeformWorkspace& workspace);

class FreeformStartPage : public QWidget {
    Q_OBJECT
  public:
    explicit FreeformStartPage(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~FreeformStartPage() override;

    std::int64_t fetchedRevision() const { return fetchedRevision_; }
    bool fetching() const { return fetching_; }
    // The list's height limit while it holds entries: 45 % of the window, kept in 200..520.
    static int listHeightLimit(int windowHeight);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void workspaceChanged();
    void fetch();
    void showList(const std::vector<SavedProject>& projects);
    void applyListHeight();
    void showLandHowTo();

    FreeformWorkspace* workspace_;
    framework::ListenerHandle listener_;
    std::int64_t fetchedRevision_ = -1;
    bool fetching_ = false;
    int generation_ = 0;
    std::size_t entries_ = 0;
    QScrollArea* listArea_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QLabel* empty_ = nullptr;
};

}  // namespace quillmark::freeform
