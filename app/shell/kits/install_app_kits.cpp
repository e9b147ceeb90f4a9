/*
 * Forwards to the label installer; nothing is read from the services.
 */
#include "shell/kits/install_app_kits.h"

#include "shell/kits/sheet_labels.h"
#include "shell/root_app_services.h"

namespace quillmark {

void installAppKits(RootAppServices&) {
    installTextSelectionLabels();
}

}  // namespace quillmark
