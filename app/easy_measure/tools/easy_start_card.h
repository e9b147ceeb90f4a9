#pragma once
// The start card of the empty easy workspace (no map, no survey frame, no geo background and an
// empty drawing): the offer to continue the work the autosave kept on this device, and the
// loading of a mouza map from the computer or from the cloud archive into map slot 1.

#include <QWidget>

namespace quillmark {
class StartPanelGrid;
}

namespace quillmark::easy {

class EasyWorkspace;

class EasyStartCard : public QWidget {
  public:
    EasyStartCard(EasyWorkspace& workspace, QWidget* parent = nullptr);

    // Follows the restore offer and the theme.
    void refresh();

  private:
    void rebuild();

    EasyWorkspace& workspace_;
    StartPanelGrid* grid_ = nullptr;
    bool shownOffer_ = false;
    bool shownDark_ = false;
};

}  // namespace quillmark::easy
