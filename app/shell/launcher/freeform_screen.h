#pragma once
// The page the launcher opens for the Freeform divider: a plain page with a progress indicator
// while the workspace is prepared, then the workspace's view, with every key the page receives
// routed to the workspace (unless the user is typing in a text field).
//
// The workspace itself belongs to the Freeform subsystems; the page reaches it through
// `FreeformPageWorkspace` and gets it from the preparer they install.

#include <QPointer>
#include <QWidget>
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"

class QKeyEvent;

namespace quillmark {

// What the page needs of a prepared workspace.
class FreeformPageWorkspace {
  public:
    using KeyHandler = std::function<bool(QKeyEvent*)>;
    virtual ~FreeformPageWorkspace() = default;
    // Notifies when the view must be rebuilt.
    virtual framework::ChangeNotifier& changes() = 0;
    // Builds the workspace view inside `parent`; the workspace keeps `parent` as its context.
    virtual QWidget* buildView(QWidget* parent) = 0;
    // The workspace's own key handler, asked first (none: empty).
    virtual KeyHandler ownKeyHandler() { return {}; }
    // The handlers registered with the workspace, in registration order.
    virtual std::vector<KeyHandler> keyHandlers() { return {}; }
    // Applies the page's opening argument (a hand-off), once, after the workspace is shown.
    virtual void applyOpeningArgument(const std::any& argument) { (void)argument; }
    // The one-time work after the first frame with the workspace.
    virtual void afterFirstFrame() {}

    // For closing the page. Whether the project document holds anything worth keeping.
    virtual bool hasContent() const = 0;
    // For leaving the foreground: whether the document holds drawn points, exact points, CAD
    // boundaries, mouza plots, sub-plots or map layers.
    virtual bool hasWork() const = 0;
    // Whether the workspace was torn down already (a save asked for then answers false).
    virtual bool isDisposed() const = 0;
    // Writes the autosave at once, without the force flag. The write must have taken its copy of
    // the project before this returns: the page tears the workspace down right after, and the
    // write runs on without the page (its result is not awaited).
    virtual void autosaveNow() = 0;
    // Tears the workspace down: its timers, its modules, its listeners.
    virtual void dispose() = 0;
};

// Opens the project store and, when `pageShown` still answers true once it is open, creates the
// workspace; none when it cannot or when the page has gone meanwhile.
using FreeformWorkspacePreparer =
    std::function<framework::Future<std::shared_ptr<FreeformPageWorkspace>>(
        std::function<bool()> pageShown)>;
void setFreeformWorkspacePreparer(FreeformWorkspacePreparer preparer);

// The key routing: ignored without a workspace or while `focused` is a text input; else the
// workspace's own handler first, then each registered handler in order; the first that answers
// true handles the key.
bool routeFreeformKey(FreeformPageWorkspace* workspace, const QWidget* focused, QKeyEvent* event);

class FreeformScreen : public QWidget {
  public:
    // `openingArgument` is the launcher's or a hand-off's argument (empty: none).
    explicit FreeformScreen(std::any openingArgument = {}, QWidget* parent = nullptr);
    // Closing the page keeps the work: a project with content is autosaved at once, then the
    // workspace the page prepared is torn down. While the page is open, the application turning
    // inactive or paused autosaves a document that has work at once (not forced).
    ~FreeformScreen() override;

    FreeformPageWorkspace* workspace() const { return workspace_.get(); }
    bool prepared() const { return prepared_; }
    // The keyboard area of the page (key "freeform"); it takes focus once the workspace is shown.
    QWidget* focusNode() const { return focusNode_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void prepare();
    void showWorkspace();
    void rebuildView();

    std::any openingArgument_;
    std::shared_ptr<FreeformPageWorkspace> workspace_;
    bool prepared_ = false;
    bool started_ = false;
    bool afterFrameScheduled_ = false;
    QPointer<QWidget> body_;
    QWidget* focusNode_ = nullptr;
    framework::ListenerHandle changes_;
    framework::ListenerHandle lifecycle_;
};

}  // namespace quillmark
