#pragma once
// The Freeform workspace's first screen (shown while the phase is start; key
// "freeform-start-page", at most 680 wide): the saved projects, the tiles "নতুন প্রজেক্ট" and
// "প্রজেক্ট খুলুন", and the cards that lead to the ways of making a plot. The list comes from the
// page's saved-project source for its workspace, read again whenever the workspace's revision
// moves on; the source's count of listed projects decides whether the list is held to its
// height limit. Given another workspace, the page drops that source with its count and makes new
// ones.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/panels/saved_projects.h"

class QLabel;
class QVBoxLayout;

namespace quillmark {
class FreeformWorkspace;
class StartPanel;
struct ToolCatalogEntry;
}  // namespace quillmark

namespace quillmark::freeform {

class FreeformStoreSource;

// Opens a catalogue entry as the home screen does; installed by the app (the launcher). Without
// one, tools cannot be opened from the start page and the unavailable toast shows.
using CatalogToolLauncher =
    std::function<framework::Future<void>(QWidget* context, const ToolCatalogEntry& entry)>;
void setCatalogToolLauncher(CatalogToolLauncher launcher);

// Finds `slug` in the tool catalogue and launches it; otherwise the toast
// "এই টুলটি এখনো পাওয়া যাচ্ছে না।".
void openCatalogToolBySlug(QWidget* context, FreeformWorkspace& workspace, const std::string& slug);

// Asks for a name ("create-project") and starts a new project under it.
framework::Future<void> promptNewProject(QWidget* context, FreeformWorkspace& workspace);

class FreeformStartPage : public QWidget {
    Q_OBJECT
  public:
    explicit FreeformStartPage(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~FreeformStartPage() override;

    FreeformWorkspace& workspace() const { return *workspace_; }
    // Shows `workspace` from now on: the old source and its count are let go (the count
    // disposed), a new pair is made for this workspace and the list is read from it. The same
    // workspace again changes nothing.
    void setWorkspace(FreeformWorkspace& workspace);

    const std::shared_ptr<FreeformStoreSource>& source() const { return source_; }
    // The number of projects the source listed last; 0 until it has listed.
    const std::shared_ptr<framework::ValueNotifier<int>>& listedCount() const { return count_; }

    std::int64_t fetchedRevision() const { return fetchedRevision_; }
    // Whether the latest reading of the list has yet to answer.
    bool fetching() const;
    // The list's height limit while it holds entries: 45 % of the window, kept in 200..520.
    static int listHeightLimit(int windowHeight);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void attach(FreeformWorkspace& workspace);
    void placeSurveyCard();
    void workspaceChanged();
    void fetch();
    void applyListHeight();
    void showLandHowTo();

    FreeformWorkspace* workspace_;
    framework::ListenerHandle listener_;
    std::shared_ptr<framework::ValueNotifier<int>> count_;
    std::shared_ptr<FreeformStoreSource> source_;
    std::int64_t fetchedRevision_ = -1;
    QVBoxLayout* column_ = nullptr;
    QWidget* surveyCard_ = nullptr;
    QWidget* beforeSurveyCard_ = nullptr;
    StartPanel* panel_ = nullptr;
};

}  // namespace quillmark::freeform
