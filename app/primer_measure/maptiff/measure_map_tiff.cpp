/*
 * Saves the native source behind a map layer as a TIFF file, or fetches its page as TIFF bytes, by
 * sending the source's id to the native side. The save command finds the layers with a native
 * source, asks for the project folder, runs saveTiff behind the busy text and shows the path. Each
 * of these steps may end after the editor has closed, so the closures hold the session weakly and
 * check it again before using it. Failures travel inside the returned futures rather than as
 * throws.
 */
#include "primer_measure/maptiff/measure_map_tiff.h"

#include <QString>
#include <any>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "embedding/encodable_value.h"
#include "maps/sources/map_source.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/partition/editor_sheets.h"
#include "shell/kits/sheet_labels.h"
#include "storage/core/storage_errors.h"
#include "storage/primer_store/measure_saving.h"
#include "storage/workfolders/storage_setup.h"

namespace quillmark::primer {

using embedding::EncodableMap;
using embedding::EncodableValue;
using framework::Future;

namespace {

// Lets a refusal found before the native call reach the caller the same way as a later failure:
// through the future.
template <class T>
Future<T> failedWith(const std::string& message) {
    return Future<T>::failed(std::make_exception_ptr(storage::StorageFormatError(message)));
}

// A refusal of the native side reaches the busy runner as a message the user reads; anything
// else (no native side at all, a broken channel) stays a general failure.
EncodableValue rethrowNativeMessage(std::exception_ptr error) {
    // No path returns a value: the rethrown error either passes through or is replaced. The return
    // type is there so that the function fits catchError on a Future<EncodableValue>.
    try {
        std::rethrow_exception(error);
    } catch (const storage::NativeCallError& e) {
        // With no words to show, the native error goes on unchanged and counts as a general
        // failure.
        if (std::string(e.what()).empty()) throw;
        throw storage::StorageFormatError(e.what());
    }
}

// The storage folder, as the save commands ask for it; a refusal with its own words is shown.
Future<bool> askFolder(const std::weak_ptr<MeasureMapSession>& weak) {
    Future<bool> asked;
    // Covers a throw from the call itself; a failure that comes later through the future is
    // handled by catchError below.
    try {
        asked = workfolders::askProjectFolder();
    } catch (...) {
        return framework::readyFuture(false);
    }
    return asked.catchError([weak](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const storage::NativeCallError& e) {
            auto session = weak.lock();
            if (session && session->editorOpen()) {
                session->state().toast(QString::fromStdString(e.what()), true);
            }
        } catch (...) {
        }
        // A failed question counts as a folder not granted, so the save stops without a further
        // message.
        return false;
    });
}

}  // namespace

std::string mapTiffFileName(const std::string& sourceName) {
    // Emptiness is tested on the bare stem, before the extension is added. "sheet.final.pdf" has
    // the stem "sheet" and gives "sheet.tif".
    const std::string stem = fileNameStem(QString::fromStdString(sourceName)).toStdString();
    return (stem.empty() ? std::string("map") : safeFileName(stem)) + ".tif";
}

Future<std::string> saveTiff(const mapsources::MapSource& source, const std::string& fileName,
                             mapsources::MapNativeCall call) {
    if (source.closed()) return failedWith<std::string>(kMapSourceClosedMessage);
    if (!call) call = mapsources::hostMapNativeCall();
    const EncodableMap arguments{
        {EncodableValue("id"), EncodableValue(source.id())},
        {EncodableValue("filename"), EncodableValue(fileName)},
    };
    Future<EncodableValue> reply;
    try {
        reply = call("saveMapTiff", EncodableValue(arguments));
    } catch (...) {
        return Future<std::string>::failed(std::current_exception());
    }
    // The native failure is translated before the answer is read, so the error thrown below for a
    // missing path does not pass through that translation.
    return reply.catchError(rethrowNativeMessage).then([](const EncodableValue& answer) {
        const EncodableValue* path = embedding::findStringKey(answer, "path");
        if (path == nullptr || !path->is<std::string>()) {
            throw storage::StorageFormatError(kMapTiffNotSavedMessage);
        }
        return path->as<std::string>();
    });
}

Future<std::vector<std::uint8_t>> exportMapTiffPage(const mapsources::MapSource& source,
                                                    mapsources::MapNativeCall call) {
    using Bytes = std::vector<std::uint8_t>;
    if (source.closed()) {
        return Future<Bytes>::failed(
            std::make_exception_ptr(std::runtime_error(kMapSourceClosedMessage)));
    }
    if (!call) call = mapsources::hostMapNativeCall();
    const EncodableMap arguments{
        {EncodableValue("id"), EncodableValue(source.id())},
        {EncodableValue("pageOnly"), EncodableValue(true)},
    };
    Future<EncodableValue> reply;
    try {
        reply = call("exportMapTiff", EncodableValue(arguments));
    } catch (...) {
        return Future<Bytes>::failed(std::current_exception());
    }
    // No translation of native messages here, unlike saveTiff: the failure reaches the caller as
    // it came.
    return reply.then([](const EncodableValue& answer) {
        const auto* bytes = answer.getIf<Bytes>();
        // Only type and length are checked: 7 bytes fail, 8 pass, and the content is not parsed.
        if (bytes == nullptr || bytes->size() < 8) throw std::runtime_error(kMapTiffNotMadeMessage);
        return *bytes;
    });
}

std::vector<MapTiffCandidate> mapTiffCandidates(const MeasureEditor& editor,
                                                const MeasureMapSources& sources) {
    std::vector<MapTiffCandidate> candidates;
    for (std::size_t i = 0; i < editor.mapLayers.size(); ++i) {
        // The cast gives null for a layer without a source or with one of another kind, and that
        // layer is skipped. layerIndex therefore counts in editor.mapLayers, not in this list: if
        // only layers 1 and 2 of three are native, the two candidates carry 1 and 2.
        auto native =
            std::dynamic_pointer_cast<mapsources::MapSource>(sources.sourceOf(editor.mapLayers[i]));
        if (native) candidates.push_back({.layerIndex = i, .source = std::move(native)});
    }
    return candidates;
}

std::vector<SourceMapChoice> mapTiffChoices(const MeasureEditor& editor,
                                            const MeasureMapSources& sources) {
    std::vector<SourceMapChoice> choices;
    for (const MapTiffCandidate& candidate : mapTiffCandidates(editor, sources)) {
        const mapsources::MapSource& source = *candidate.source;
        choices.push_back({.layer = candidate.layerIndex,
                           .name = source.name(),
                           .width = source.sourceWidth(),
                           .height = source.sourceHeight()});
    }
    return choices;
}

Future<void> saveMapLayerTiff(const MeasureMapSessionPtr& session, std::size_t layerIndex,
                              mapsources::MapNativeCall call) {
    if (!session || !session->editorOpen()) return framework::readyFuture();
    std::shared_ptr<mapsources::MapSource> source;
    // The candidates are gathered anew, so an index picked earlier that no longer has a native
    // source ends below with nothing done.
    for (const MapTiffCandidate& candidate :
         mapTiffCandidates(session->state().editor(), session->sources)) {
        if (candidate.layerIndex == layerIndex) source = candidate.source;
    }
    if (!source) return framework::readyFuture();
    std::weak_ptr<MeasureMapSession> weak = session;
    // The source is held strongly, so it outlives the removal of its layer while the folder
    // question is open. If it has been closed by then, saveTiff refuses it with its own message.
    return askFolder(weak).then([weak, source, call](bool granted) {
        auto s = weak.lock();
        if (!granted || !s || !s->editorOpen()) return framework::readyFuture();
        auto task = [weak, source, call]() {
            return saveTiff(*source, mapTiffFileName(source->name()), call)
                .then([weak](const std::string& path) {
                    // By now the file is written; with the editor closed, only the toast is left
                    // out.
                    auto shown = weak.lock();
                    if (!shown || !shown->editorOpen()) return;
                    shown->state().toast(
                        QString::fromUtf8(kMapTiffSavedPrefix) + QString::fromStdString(path),
                        false);
                });
        };
        // The runner's bool is dropped, so the caller learns that the command has ended, not
        // whether it saved.
        return runMeasureSaveTask(s->state().editorPtr(), QString::fromUtf8(kMapTiffBusyText), task)
            .then([](bool) {});
    });
}

Future<void> saveMapTiffAtSourceResolution(const MeasureMapSessionPtr& session,
                                           mapsources::MapNativeCall call) {
    if (!session || !session->editorOpen()) return framework::readyFuture();
    MeasureEditorState& state = session->state();
    std::weak_ptr<MeasureMapSession> weak = session;
    return saveSourceMapOf(state, mapTiffChoices(state.editor(), session->sources),
                           [weak, call](MeasureEditorState&, std::size_t layer) {
                               // The layer may be chosen long after the sheet opened, so the
                               // session is looked up again at that moment.
                               auto live = weak.lock();
                               return live ? saveMapLayerTiff(live, layer, call)
                                           : framework::readyFuture();
                           });
}

}  // namespace quillmark::primer
