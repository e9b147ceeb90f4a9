#include "tools/primer_measure_app/measure_dxf_arguments.h"

#include <memory>

#include "framework/message_host.h"
#include "shell/handoffs/external_file_router.h"
#include "tools/primer_measure_app/measure_editor_wiring.h"
#include "tools/primer_measure_maps/measure_map_opening.h"

namespace quillmark::primer {

MeasureOpenArguments measureOpenArgumentsFrom(const PrimerMeasureArguments& arguments) {
    MeasureOpenArguments open;
    open.projectMap = arguments.projectMap;
    if (arguments.openedFile) {
        open.file = *arguments.openedFile;
    } else if (arguments.projectMap && arguments.openedFileUri) {
        // A stored project: only its place travels, for saving back in place.
        storage::PickedFile place;
        place.uri = arguments.openedFileUri;
        open.file = std::move(place);
    }
    // The hand-off decides whether the place may be written, not the file record.
    if (open.file) open.file->writable = arguments.writable;
    open.surveyBytes = arguments.surveySourceBytes;
    open.surveyImport = arguments.surveyImport.has_value();
    if (arguments.name) open.name = arguments.name->toStdString();
    return open;
}

void readMeasureLaunch(const std::any& launch, MeasureEditorScreenOptions& options) {
    const auto* arguments = std::any_cast<PrimerMeasureArguments>(&launch);
    if (!arguments) return;
    options.open = measureOpenArgumentsFrom(*arguments);
    // The map session is made while the screen wires its editor, before the start-up runs.
    auto session = std::make_shared<std::weak_ptr<MeasureMapSession>>();
    options.attach = [attach = std::move(options.attach), session](
                         MeasureEditorState& state,
                         MeasureEditorScreenParts& parts) -> std::shared_ptr<void> {
        std::shared_ptr<void> kept = attach ? attach(state, parts) : nullptr;
        if (MeasureEditorWiring* wiring = measureEditorWiring(state)) *session = wiring->maps;
        return kept;
    };
    if (!options.openHooks.openFile) {
        options.openHooks.openFile = [session](const storage::PickedFile& file) {
            const MeasureMapSessionPtr maps = session->lock();
            // The editor went away meanwhile: nothing to open the file in.
            if (!maps) return framework::readyFuture();
            return openMapFile(maps, file, false);
        };
    }
    if (!options.openHooks.importSurvey) {
        // Until the editor takes point files handed in, say so rather than open an empty editor
        // as if the points had been placed.
        options.openHooks.importSurvey = [session](const std::optional<std::string>&,
                                                   const std::optional<storage::PickedFile>&) {
            if (const MeasureMapSessionPtr maps = session->lock(); maps && maps->editorOpen()) {
                framework::showToast(maps->state().editor().view(), handoffUnavailableMessage(),
                                     true);
            }
            return framework::readyFuture();
        };
    }
}

}  // namespace quillmark::primer
