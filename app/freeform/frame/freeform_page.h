#pragma once
// The Freeform divider inside the launcher's page: the page's view of a `FreeformWorkspace`
// (its frame as the view, its key routing, the opening argument, the autosave on closing and
// the tear-down), and the preparer that opens the project store and builds the workspace.

#include <QWidget>
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "freeform/opening/workspace_opening.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/launcher/freeform_screen.h"

namespace quillmark::freeform {

// The toolkit key event as the workspace's tools and groups see it.
CanvasKeyEvent canvasKeyEventOf(const QKeyEvent& event);

class FreeformPageAdapter : public FreeformPageWorkspace {
  public:
    explicit FreeformPageAdapter(std::shared_ptr<FreeformWorkspace> workspace);
    ~FreeformPageAdapter() override;

    FreeformWorkspace& workspace() const { return *workspace_; }
    const std::shared_ptr<FreeformWorkspace>& sharedWorkspace() const { return workspace_; }

    // The frame rebuilds itself on every change of the workspace, keeping the canvas, so the page
    // never needs to build the view again: this notifier stays quiet.
    framework::ChangeNotifier& changes() override { return changes_; }
    // The workspace frame, which also makes the workspace known to everything under `parent`.
    QWidget* buildView(QWidget* parent) override;
    // The workspace's key routing: the active tool first, then each group in order.
    std::vector<KeyHandler> keyHandlers() override;
    // Opens the handed plots (or brings the last project back) and then hands a survey-point
    // import to its preview, after the next frame.
    void applyOpeningArgument(const std::any& argument) override;
    bool hasContent() const override;
    bool hasWork() const override;
    bool isDisposed() const override;
    void autosaveNow() override;
    void dispose() override;

    // The opening's completion (ready before the argument was applied).
    const framework::Future<OpeningOutcome>& opening() const { return opening_; }

  private:
    std::shared_ptr<FreeformWorkspace> workspace_;
    framework::ChangeNotifier changes_;
    framework::Future<OpeningOutcome> opening_ = framework::readyFuture(OpeningOutcome());
    std::shared_ptr<PendingSurveyImport> survey_;
    QWidget* context_ = nullptr;
};

// Opens the store (the app's Freeform store unless `services.openStore` is given), builds the
// groups (`freeformCommandGroups()` unless `services.buildGroups` is given) and the workspace.
// Fails when the store cannot be had; answers none when `pageShown` is given and says the page
// has gone by the time the store is open (a page closed meanwhile gets no workspace).
framework::Future<std::shared_ptr<FreeformPageWorkspace>> prepareFreeformPage(
    FreeformOpeningServices services = {}, std::function<bool()> pageShown = {});

// Makes the launcher's Freeform page use `prepareFreeformPage` with `services`.
void installFreeformPage(FreeformOpeningServices services = {});

}  // namespace quillmark::freeform
