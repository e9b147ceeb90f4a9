#pragma once
// The body of a workspace sheet that follows the workspace while it is open: its content is
// built from the workspace when the sheet opens and again after every notification of the
// workspace (and of any further notifier it is told to follow). A rebuild waits for the event
// loop's next turn, so a control of the old content may finish the click that changed the
// workspace; many notifications in one turn rebuild once.

#include <QPointer>
#include <QWidget>
#include <any>
#include <functional>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "freeform/workspace/workspace_ref.h"

class QVBoxLayout;

namespace quillmark::freeform {

class LiveSheet : public QWidget {
    Q_OBJECT
  public:
    using Builder = std::function<QWidget*(FreeformWorkspace&, QWidget* parent)>;

    LiveSheet(FreeformWorkspace& workspace, Builder build, QWidget* parent = nullptr);
    ~LiveSheet() override;

    // Rebuilds on the notifications of `notifier` too (it must outlive the sheet).
    void follow(framework::ChangeNotifier& notifier);
    // The content built last.
    QWidget* content() const { return content_; }
    int builds() const { return builds_; }

  private:
    void schedule();
    void rebuild();

    WorkspaceRef workspace_;
    Builder build_;
    QVBoxLayout* column_ = nullptr;
    QPointer<QWidget> content_;
    bool pending_ = false;
    int builds_ = 0;
    std::vector<framework::ListenerHandle> listeners_;
};

// A workspace dialog (`showWorkspaceDialog`) whose content is a LiveSheet of `build`, following
// the notifiers of `alsoFollow` too (each must live as long as the workspace).
framework::Future<std::any> showLiveWorkspaceDialog(
    QWidget* context, FreeformWorkspace& workspace, LiveSheet::Builder build,
    double heightFactor = 0.88, int maxWidth = 560,
    std::vector<framework::ChangeNotifier*> alsoFollow = {});

}  // namespace quillmark::freeform
