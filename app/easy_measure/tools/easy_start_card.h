#pragma once
// The start card of the empty easy workspace (no map, no survey frame, no geo background and an
// empty drawing): the offer to continue the work the autosave kept on this device, and the
// loading of a mouza map from the computer or from the cloud archive into map slot 1.

#include <QPointer>
#include <QWidget>

namespace quillmark {
class StartPanel;
class StartPanelGrid;
}  // namespace quillmark

namespace quillmark::easy {

class EasyWorkspace;

class EasyStartCard : public QWidget {
  public:
    EasyStartCard(EasyWorkspace& workspace, QWidget* parent = nullptr);

    // Follows the restore offer, the theme and the screen's height (the saved-projects list
    // takes its share of it).
    void refresh();

  private:
    void rebuild();

    EasyWorkspace& workspace_;
    StartPanelGrid* grid_ = nullptr;
    QPointer<StartPanel> savedProjects_;
    int shownHeight_ = 0;
    bool shownOffer_ = false;
    bool shownDark_ = false;
};

}  // namespace quillmark::easy
