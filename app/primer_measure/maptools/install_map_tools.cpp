#include "tools/primer_measure_maptools/install_map_tools.h"

#include "tools/primer_measure_maptools/map_alignment.h"

namespace quillmark::primer {

void installMeasureMapTools() {
    installMapAlignTool();
}

}  // namespace quillmark::primer
