#pragma once
// The toolbar across the top of the Print Desk page: view controls, undo and redo, the edit-mode
// switch, the add buttons, saving and the entry to every output; and the export menu it opens.

#include <QScrollArea>
#include <functional>

#include "export/print_page/model/pd_controller.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// What the toolbar's buttons run; an empty action leaves its button out, except the view
// controls, which are always there and do nothing while the canvas is not on screen.
struct PdToolbarActions {
    std::function<void()> zoomOut;
    std::function<void()> zoomIn;
    std::function<void()> fitPage;
    std::function<void()> zoomReset;  // 100 % about the canvas centre
    std::function<void()> addPictures;
    std::function<void()> addText;
    std::function<void()> savePad;
    std::function<void()> showExportMenu;
};

class PdToolbar : public QScrollArea {
  public:
    PdToolbar(PdController& controller, const PdToolbarActions& actions, QWidget* parent = nullptr);
};

// The export menu's entries; an empty one is left out.
struct PdExportMenuActions {
    std::function<void()> printPage;
    std::function<void()> savePdf;
    std::function<void()> saveJpg;
    std::function<void()> sharePdf;
    std::function<void()> shareJpg;
    std::function<void()> plotSvg;
};

// The menu's content: the heading and the entries; choosing one runs `choose` with its action.
QWidget* buildExportMenu(const PdExportMenuActions& actions,
                         const std::function<void(QWidget* menu, std::function<void()>)>& choose,
                         QWidget* parent);

// Opens the export menu as a bottom sheet; a chosen entry closes the sheet first and then starts
// its action without waiting for it. Completes when the sheet has closed.
framework::Future<void> showPdExportMenu(QWidget* context, PdExportMenuActions actions);

}  // namespace quillmark::printdesk
