/*
 * Gives the output menu one callback that lists map layers and one that saves a chosen layer, both
 * working through the editor's map session.
 */
#include "primer_measure/app/measure_maptiff_wiring.h"

#include <memory>

#include "primer_measure/app/measure_editor_wiring.h"
#include "primer_measure/layouts/export_menu.h"
#include "primer_measure/maptiff/measure_map_tiff.h"

namespace quillmark::primer {

void fillMapTiffServices(MeasureEditorWiring& wiring, ExportMenuServices& services) {
    MeasureMapSessionPtr session = wiring.maps;
    if (!session) return;
    // The callbacks hold the session weakly so that the menu cannot keep it alive; once it has
    // ended, the list is empty and a save does nothing.
    std::weak_ptr<MeasureMapSession> weak = session;
    services.sourceMaps = [weak](const MeasureEditorState&) {
        auto live = weak.lock();
        return live ? mapTiffChoices(live->state().editor(), live->sources)
                    : std::vector<SourceMapChoice>{};
    };
    services.saveSourceMapTiff = [weak](MeasureEditorState&, std::size_t layer) {
        auto live = weak.lock();
        return live ? saveMapLayerTiff(live, layer) : framework::readyFuture();
    };
}

}  // namespace quillmark::primer
