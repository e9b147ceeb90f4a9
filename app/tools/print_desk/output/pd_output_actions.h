#pragma once
// The export and print actions of the Print Desk screen: the page as a vector PDF (saved or
// shared; a saved PDF is read back and the user told when it is no vector PDF), as a JPEG, the
// main drawing as an SVG, and printing with the page's paper and orientation, one print at a
// time. Progress and failures are shown in the controller's status line; the actions never fail
// their callers. Answers that arrive after the actions' owner is gone are dropped.

#include <memory>
#include <string_view>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/render/pd_image_cache.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

class PdOutputActions {
  public:
    // Both must outlive this object.
    PdOutputActions(PdController& controller, PdImageCache& images);
    ~PdOutputActions();
    PdOutputActions(const PdOutputActions&) = delete;
    PdOutputActions& operator=(const PdOutputActions&) = delete;

    framework::Future<void> exportPdf(bool share = false);
    framework::Future<void> exportJpg(bool share = false);
    framework::Future<void> exportPlotSvg();
    // "jpg" shares the JPEG page, any other format the PDF.
    framework::Future<void> shareAs(std::string_view format);
    // Prints the page; while a print is being prepared or spooled, another request only shows
    // that one is running.
    framework::Future<void> printPage();

    bool printing() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace quillmark::printdesk
