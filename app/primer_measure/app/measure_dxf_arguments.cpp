#include "primer_measure/app/measure_dxf_arguments.h"

#include <memory>
#include <optional>

#include "primer_measure/app/measure_editor_wiring.h"
#include "primer_measure/app/measure_projects_wiring.h"
#include "primer_measure/cadopen/measure_cad_opening.h"
#include "primer_measure/maps/measure_map_opening.h"
#include "survey_points/survey_point_file.h"

namespace quillmark::primer {

namespace {

using framework::Future;
using framework::readyFuture;
using SessionSlot = std::shared_ptr<std::weak_ptr<MeasureMapSession>>;

// The points the router already read from a handed point file; none when the hand-off carries
// something else (the file's bytes are read again then).
std::optional<survey::ParsedPointFile> parsedPointsOf(const PrimerMeasureArguments& arguments) {
    if (!arguments.surveyImport) return std::nullopt;
    const auto* parsed =
        std::any_cast<survey::ParsedPointFile>(&arguments.surveyImport->parsedFile);
    if (!parsed) return std::nullopt;
    return *parsed;
}

// The start-up of a launched editor. A project map (no point file with it) brings back only the
// drawing style, never an autosave over the handed work, and then opens with every map layer
// reopened natively; everything else is the store's own start-up.
Future<void> startLaunchedEditor(const SessionSlot& session, const MeasureEditorPtr& editor,
                                 MeasureOpenArguments open, MeasureOpenHooks hooks) {
    const bool survey = open.surveyBytes.has_value() || open.surveyImport;
    if (survey || !open.projectMap || !session->lock()) {
        return openMeasureEditorArguments(editor, std::move(open), std::move(hooks));
    }
    std::weak_ptr<MeasureEditor> weak = editor;
    return restoreMeasureEditorState(editor, false)
        .then([weak, session, map = *open.projectMap, place = open.file]() -> Future<void> {
            auto e = weak.lock();
            const MeasureMapSessionPtr maps = session->lock();
            if (!e || !e->mounted() || !maps) return readyFuture();
            return openLaunchProjectMap(maps, map, place);
        });
}

}  // namespace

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
    // The hand-off decides whether the place may be written, not the file record. The project
    // is named after the file, never after the folders it lies in.
    if (open.file) {
        open.file->writable = arguments.writable;
        open.file->name = fileNameWithoutFolders(open.file->name);
    }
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
    if (!options.startUp) {
        options.startUp = [session](const MeasureEditorPtr& editor, MeasureOpenArguments open,
                                    MeasureOpenHooks hooks) {
            return startLaunchedEditor(session, editor, std::move(open), std::move(hooks));
        };
    }
    if (!options.openHooks.openFile) {
        options.openHooks.openFile = [session](const storage::PickedFile& file) {
            const MeasureMapSessionPtr maps = session->lock();
            // The editor went away meanwhile: nothing to open the file in.
            if (!maps) return readyFuture();
            return openMapFile(maps, file, false);
        };
    }
    if (!options.openHooks.importSurvey) {
        options.openHooks.importSurvey =
            [session, parsed = parsedPointsOf(*arguments)](
                const std::optional<std::string>& name,
                const std::optional<storage::PickedFile>& file) -> Future<void> {
            const MeasureMapSessionPtr maps = session->lock();
            if (!maps || !maps->editorOpen()) return readyFuture();
            MeasureEditorState& state = maps->state();
            MeasureEditorWiring* wiring = measureEditorWiring(state);
            MeasureSurveyImportServices services =
                wiring ? measureSurveyImportServices(*wiring) : MeasureSurveyImportServices{};
            return importMeasureSurveyPoints(state, std::move(services), parsed, name, file)
                .then([](bool) {});
        };
    }
}

}  // namespace quillmark::primer
