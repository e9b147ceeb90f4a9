/*
 * Start-up hook that passes straight on to the alignment tool's own registration.
 */
#include "primer_measure/maptools/install_map_tools.h"

#include "primer_measure/maptools/map_alignment.h"

namespace quillmark::primer {

void installMeasureMapTools() {
    installMapAlignTool();
}

}  // namespace quillmark::primer
