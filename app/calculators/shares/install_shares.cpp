/*
 * Registers one factory for each of two tool names; a page is created only when its factory runs,
 * with the given widget as its parent.
 */
#include "calculators/shares/install_shares.h"

#include "calculators/shares/ana_ganda_screen.h"
#include "calculators/shares/dag_share_screen.h"
#include "shell/registry/tool_registry.h"

namespace quillmark::calc {

void installShares() {
    registerToolScreen("ana-gonda", [](QWidget* context) -> QWidget* {
        return new AnaGandaConverterPage(context);
    });
    registerToolScreen("dag-portion",
                       [](QWidget* context) -> QWidget* { return new DagSharePage(context); });
}

}  // namespace quillmark::calc
