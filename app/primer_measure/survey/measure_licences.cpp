/*
 * Opens the licence page over the editor's view, or completes at once when there is none.
 */
#include "primer_measure/survey/measure_licences.h"

#include "shell/settings/licence_page.h"

namespace quillmark::primer {

framework::Future<void> showMeasureLicences(MeasureEditorState& state) {
    QWidget* view = state.editor().view();
    if (!view) return framework::readyFuture();
    return showLicencePage(view);
}

}  // namespace quillmark::primer
