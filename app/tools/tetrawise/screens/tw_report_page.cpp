// The page's side of its outputs: the report sheets and the output runner bound to the page.
#include <QPointer>

#include "framework/message_host.h"
#include "tools/tetrawise/screens/tetrawise_screen.h"
#include "tools/tetrawise/screens/tw_report_outputs.h"
#include "tools/tetrawise/screens/tw_reports.h"

namespace quillmark::tetrawise {

// Builds the runner on the first call and hands back the same one afterwards. Its callbacks hold
// `this`, so they read the solver, canvas size and mounted state at the time they are called.
TwReportOutputs& TwPageState::reportOutputs() {
    if (!reportOutputs_) {
        TwOutputHost host;
        host.context = [this]() -> QWidget* { return mounted() ? screen() : nullptr; };
        host.solver = [this]() -> TwSolver& { return solver_; };
        host.setBusyLabel = [this](const std::optional<QString>& label) {
            busyLabel_ = label;
            rebuild();
        };
        host.toast = [this](const QString& text, bool error) {
            // The framework toast is used only for an error with no toastSink_ set and a screen
            // present; the rest goes through showTwPageToast.
            if (!error || toastSink_ || !screen()) {
                showTwPageToast(text);
            } else {
                framework::showToast(screen(), text, true);
            }
        };
        host.checkOutputReady = [this] { return checkTwOutputReady(); };
        host.canvasSize = [this] { return canvasSize_; };
        reportOutputs_ = std::make_unique<TwReportOutputs>(std::move(host));
    }
    return *reportOutputs_;
}

void TwPageState::showTwReportSheet(bool instant) {
    if (!screen()) return;
    // The sheet answers later, when the page may be gone. This pointer turns null with the widget,
    // and the callback tests it before it touches `this`.
    QPointer<QWidget> page(screen());
    tetrawise::showTwReportSheet(screen(), instant,
                                 [this, page, instant](const std::string& action) {
                                     if (!page) return;
                                     // "desk" goes to the print desk; other values pass unchanged
                                     // to runTwReportAction.
                                     if (action == "desk") {
                                         (void)reportOutputs().openTwPrintDesk(instant);
                                     } else {
                                         (void)reportOutputs().runTwReportAction(instant, action);
                                     }
                                 });
}

}  // namespace quillmark::tetrawise
