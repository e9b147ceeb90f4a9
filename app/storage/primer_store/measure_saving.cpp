/*
 * Turns the live editor into a project bundle and writes it by two routes: the autosave, started
 * by a timer, and the user's save, run behind the busy state. Both build the save from the editor
 * as it stands, encode it through the bundle task and hand the bytes to the native side with one
 * shared document call. The editor's dirty, saving and busy flags decide which route may start,
 * and its saveChain keeps autosave writes in order. Continuations hold the editor weakly and look
 * it up again after a wait, so a closed screen either ends them or leaves them to finish on values
 * copied beforehand.
 */
#include "storage/primer_store/measure_saving.h"

#include <utility>

#include "embedding/encodable_value.h"
#include "framework/message_host.h"
#include "shell/common/json_text.h"
#include "shell/seams/store_saves.h"
#include "storage/core/project_id.h"
#include "storage/core/storage_errors.h"
#include "storage/files/file_writes.h"
#include "storage/files/native_method.h"
#include "storage/files/qmk_bundle_tasks.h"
#include "storage/files/storage_folders.h"
#include "storage/primer_store/pending_file_write.h"
#include "storage/primer_store/project_name_prompt.h"
#include "storage/workfolders/storage_setup.h"

namespace quillmark::primer_store {

using framework::Future;
using framework::readyFuture;
using Json = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;
using WeakEditor = std::weak_ptr<MeasureEditor>;

namespace {

// The bundle of a save, its text written on the worker a piece at a time from the editor's form
// as it now stands (a later edit changes a copy of its own, so the worker reads this one
// undisturbed).
Future<Bytes> encodeMeasureSave(MeasureProjectSave save, std::string id, std::string name) {
    // The lambda outlives this call, so the save moves into a shared const holder; a reader made
    // from it walks the same unchanging save.
    auto held = std::make_shared<const MeasureProjectSave>(std::move(save));
    return storage::encodeQmkBundlePieces([held] { return measureProjectTextReader(held); },
                                          std::move(id), std::move(name));
}

constexpr const char* kNativeFiles = "quillmark/native_files";
constexpr const char* kNotSaved = "প্রজেক্ট সেভ হয়নি";
constexpr const char* kPlacementPending = "আগে ম্যাপের জায়গা বাছুন অথবা স্থাপন বাতিল করুন";
constexpr const char* kSavingBusyText = "Quillmark ফোল্ডারে সেভ হচ্ছে…";

// Accepts a null pointer, so the result of a weak lock can be passed straight in. Callers need a
// mounted editor before they use its view for a toast or a prompt.
bool mountedMeasureEditor(const MeasureEditorPtr& editor) {
    return editor && editor->mounted();
}

// A name made only of spaces comes out empty, which the callers treat like a cancelled prompt.
std::string trimmedText(const QString& text) {
    return text.trimmed().toStdString();
}

// The message a failed task shows: the user message of a format error, else the fixed fallback.
QString taskFailureMessage(const std::exception_ptr& error) {
    // An exception_ptr has to be rethrown before its type can be told. Types other than the format
    // error end in the empty handler and, like a blank message, take the fallback below.
    try {
        std::rethrow_exception(error);
    } catch (const storage::StorageFormatError& e) {
        // A refusal without words of its own would show as an empty red toast.
        const QString own = QString::fromStdString(e.what());
        if (!own.trimmed().isEmpty()) return own;
    } catch (...) {
    }
    return QString::fromUtf8(kTaskFailedMessage);
}

// The storage folder: asks the native side (with the picker when `force`). A refusal with its
// own message is shown; every failure answers false.
Future<bool> secureProjectFolder(const WeakEditor& weak, bool force) {
    // The failure becomes an ordinary false here, so callers test one bool and need no error
    // branch of their own.
    return workfolders::askProjectFolder(force).catchError([weak](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const storage::NativeCallError& e) {
            // The folder request can end after the screen has gone; the refusal then turns into
            // false without a toast.
            if (auto editor = weak.lock(); mountedMeasureEditor(editor)) {
                framework::showToast(editor->view(), QString::fromStdString(e.what()), true);
            }
        } catch (...) {
        }
        return false;
    });
}

// A style that is not an object is written as an empty object, so the top level of the text stays
// an object.
std::string styleTextOf(const Json& style) {
    return encodeJsonText(style.is_object() ? style : Json::object());
}

Future<void> writeStyleFile(const std::string& folder, std::string styleText) {
    return storage::writeFileAtomically(folder + "/" + kMeasureStyleFile, std::move(styleText));
}

// One autosave write: the local bundle, the project's document when it has one, the style file.
Future<void> writeOneAutosave(const WeakEditor& weak, std::string key, Bytes bytes,
                              std::optional<std::string> uri, std::string id, std::string name,
                              std::string styleText) {
    // The local bundle comes first, so it is already in place if the native call fails; a failed
    // step skips the ones after it. Everything needed is captured by value, because the editor may
    // be gone before the last step.
    return storage::appDataFolder().then([=](const std::string& folder) {
        return writeThroughPending(folder, key, bytes)
            .then([=]() -> Future<void> {
                // A project without a document in the user's folder gets only the local bundle and
                // the style file.
                if (!uri) return readyFuture();
                return nativeSaveProjectDocument(bytes, measureDocumentFileName(name),
                                                 kMeasureProjectMime, id, name, uri)
                    .then([weak, uri](const SavedProjectDocument& saved) {
                        auto editor = weak.lock();
                        // The reply counts only while the editor still points at the document this
                        // write was made for. If the write began with URI A and a save as new has
                        // since set B, the reply for A must not replace B.
                        if (editor && editor->documentUri == uri) editor->documentUri = saved.uri;
                    });
            })
            .then([folder, styleText] { return writeStyleFile(folder, styleText); });
    });
}

// Sharing the source keeps its bytes alive while the files are written, even if the editor's
// layers are replaced meanwhile.
struct SourceToSave {
    std::string fileName;
    std::shared_ptr<MapSourceFile> source;
};

// Saves the map source files one after another, remembering each one's URI.
Future<void> saveSources(WeakEditor weak, std::vector<SourceToSave> sources, std::size_t next,
                         bool copy, std::string id, std::string name) {
    // End of the recursion: with two sources the calls run with next at 0, 1 and 2, and the third
    // returns here. Each call is made from the previous reply, so a failure leaves the remaining
    // files unsent.
    if (next >= sources.size()) return readyFuture();
    auto editor = weak.lock();
    if (!editor) return readyFuture();
    const SourceToSave& item = sources[next];
    std::optional<std::string> existing;
    // A copy passes no earlier URI, so its files are not aimed at those of the project it came
    // from. Otherwise a URI remembered under the same file name goes along.
    if (!copy) {
        if (auto it = editor->sourceFileUris.find(item.fileName);
            it != editor->sourceFileUris.end()) {
            existing = it->second;
        }
    }
    // `item` refers into this call's own vector, which is gone when the reply arrives, so the name
    // is copied for the continuation.
    const std::string fileName = item.fileName;
    return nativeSaveProjectDocument(item.source->bytes, fileName, mapSourceMimeType(*item.source),
                                     id, name, existing)
        .then([=](const SavedProjectDocument& saved) {
            if (auto e = weak.lock()) e->sourceFileUris[fileName] = saved.uri;
            return saveSources(weak, sources, next + 1, copy, id, name);
        });
}

// The body of the user's save, run by runMeasureSaveTask: the document, then the sources, then the
// toast and a fresh autosave. An error in one step skips the rest and reaches the wrapper, which
// shows it.
Future<void> runSaveTask(const WeakEditor& weak, bool saveAsNew, bool firstOrCopy, bool named) {
    auto editor = weak.lock();
    if (!editor) return readyFuture();
    // Taken before the save is built, so the map in the bundle and the argument of the native call
    // carry the same project id.
    const std::string id = ensureProjectId(editor->document);
    const std::string name = editor->document.name;
    // Handed over to the encoder with the drawing as the editor holds it: the text is written
    // there, a packed record at a time.
    MeasureProjectSave save = buildMeasureProjectSave(*editor);
    std::optional<std::string> existing;
    // The earlier document is named as the target only while the project keeps the name it was
    // last saved under. Saved as "A" and renamed "B", it goes out with no existing URI; an unset
    // last name compares unequal too.
    if (!saveAsNew && editor->nameAtLastDocumentSave == name) existing = editor->documentUri;
    std::vector<SourceToSave> sources;
    // The map sources travel only with a first save or a copy; later saves send the document
    // alone.
    if (firstOrCopy) {
        for (const MeasureMapLayer& layer : editor->mapLayers) {
            if (!layer.source) continue;
            // The project's name is the prefix: project "Plot" with source "map.png" gives
            // "Plot-map.png" when safeFileName leaves both as they are. The result is also the key
            // under which saveSources remembers the URI.
            sources.push_back(
                {safeFileName(name) + "-" + safeFileName(layer.source->fileName), layer.source});
        }
    }
    // Carries the path from the native reply to the toast, past the source saving step, which
    // passes no value on.
    auto path = std::make_shared<std::string>();
    return encodeMeasureSave(std::move(save), id, name)
        .then([=](const Bytes& bytes) {
            return nativeSaveProjectDocument(bytes, measureDocumentFileName(name),
                                             kMeasureProjectMime, id, name, existing);
        })
        .then([=](const SavedProjectDocument& saved) {
            *path = saved.path;
            if (auto e = weak.lock()) {
                // URI and name are recorded as a pair, because the next save reuses the URI only
                // while the name still matches.
                e->documentUri = saved.uri;
                e->nameAtLastDocumentSave = name;
            }
            return saveSources(weak, sources, 0, saveAsNew, id, name);
        })
        .then([weak, path, named] {
            auto e = weak.lock();
            if (!e) return;
            e->refresh();
            // A save whose name was supplied by the caller ends without this toast.
            if (!named && e->mounted()) {
                framework::showToast(
                    e->view(), QString::fromUtf8("সেভ হয়েছে: ") + QString::fromStdString(*path) +
                                   QString::fromUtf8(" · মূল ম্যাপের মান অপরিবর্তিত"));
            }
            // This route writes neither the local bundle nor the style file. Marking the editor
            // dirty lets the autosave bring both up to date, with the URI just recorded.
            markMeasureDirty(e);
        });
}

}  // namespace

Future<SavedProjectDocument> nativeSaveProjectDocument(Bytes bytes, std::string fileName,
                                                       std::string mime, std::string projectId,
                                                       std::string projectName,
                                                       std::optional<std::string> existingUri) {
    using embedding::EncodableMap;
    using embedding::EncodableValue;
    // The "existingUri" key is present in every call; a null value stands for having no earlier
    // document.
    EncodableMap arguments{
        {EncodableValue("bytes"), EncodableValue(std::move(bytes))},
        {EncodableValue("filename"), EncodableValue(std::move(fileName))},
        {EncodableValue("mime"), EncodableValue(std::move(mime))},
        {EncodableValue("existingUri"),
         existingUri ? EncodableValue(std::move(*existingUri)) : EncodableValue()},
        {EncodableValue("projectName"), EncodableValue(std::move(projectName))},
        {EncodableValue("projectId"), EncodableValue(std::move(projectId))},
    };
    return storage::invokeNativeMethod(kNativeFiles, "saveProjectDocument",
                                       EncodableValue(std::move(arguments)))
        .then([](const EncodableValue& reply) {
            // getIf gives null for a value of another type, so a null reply and one that is not a
            // map fail alike.
            const auto* map = reply.getIf<EncodableMap>();
            if (map == nullptr) throw storage::StorageFormatError(kNotSaved);
            // A missing key and a value that is not text both give null. The pointer leads into
            // the reply, so the result below copies the strings before the reply goes.
            auto text = [map](const char* key) -> const std::string* {
                auto it = map->find(EncodableValue(key));
                return it == map->end() ? nullptr : it->second.getIf<std::string>();
            };
            const std::string* uri = text("uri");
            // Later saves address the document by this URI, so an empty one counts as a failed
            // save. The path is only shown to the user and may be missing; it then becomes an
            // empty string.
            if (uri == nullptr || uri->empty()) throw storage::StorageFormatError(kNotSaved);
            const std::string* path = text("path");
            return SavedProjectDocument{*uri, path ? *path : std::string()};
        });
}

Json encodeMeasureMapLayers(MeasureEditor& editor) {
    // preparedMeasureLayers has done this already on its way here, but this function can also be
    // called directly and must then see the latest edits itself.
    if (editor.cadDrawing) editor.shareCadDrawingWithDocument();
    Json layers = Json::array();
    for (MeasureMapLayer& layer : editor.mapLayers) {
        layers.push_back(encodeMapLayer(layer, editor.document.feetPerPixel));
    }
    return layers;
}

namespace {

// What a save makes first: the document's id, and its map layers encoded. A document whose text
// is sure to pass the bundle's limit is refused before the layers are encoded and the map is
// made: the document reads the editor's latest form for the count.
Json preparedMeasureLayers(MeasureEditor& editor) {
    ensureProjectId(editor.document);
    if (editor.cadDrawing) editor.shareCadDrawingWithDocument();
    // The refusal leaves as a plain exception, not as a failed future. That is why the autosave,
    // the closing save and the task wrapper each have a try block around the building of the save.
    refuseOversizedMeasureDocument(editor.document);
    return encodeMeasureMapLayers(editor);
}

}  // namespace

Json buildMeasureProjectMap(MeasureEditor& editor) {
    // The layers come first: preparing them also fills in the project id and shares the CAD
    // drawing into the document, which the next line reads.
    const Json layers = preparedMeasureLayers(editor);
    return measureProjectMap(editor.document, layers, editor.saveClock());
}

MeasureProjectSave buildMeasureProjectSave(MeasureEditor& editor) {
    const Json layers = preparedMeasureLayers(editor);
    return measureProjectSave(editor.document, layers, editor.saveClock());
}

std::string measureStyleText(const MeasureEditor& editor) {
    return styleTextOf(editor.document.drawingStyle);
}

void markMeasureDirty(const MeasureEditorPtr& editor) {
    if (!editor) return;
    editor->dirty = true;
    // The timer's callback holds the editor weakly, so a waiting change does not keep a closed
    // editor alive.
    WeakEditor weak = editor;
    editor->armAutosave(editor->autosaveDelay, [weak] {
        if (auto e = weak.lock()) autosaveMeasureProject(e);
    });
}

Future<void> autosaveMeasureProject(const MeasureEditorPtr& editor) {
    // An early return leaves dirty as it was. An edit made during a running save is therefore
    // still marked when that save ends, and `ended` below arms the timer for it.
    if (!editor || editor->autosaveClosed || !editor->dirty || editor->busy || !editor->mounted() ||
        editor->saving) {
        return readyFuture();
    }
    // This is the save the timer was waiting to make.
    editor->cancelAutosave();
    WeakEditor weak = editor;
    // Taken before the first wait, so the style file and the bundle show the same moment of the
    // editor.
    std::string styleText = measureStyleText(*editor);
    if (!editor->documentOpen) {
        // Only the drawing style to keep; a failure stays silent until the next change.
        return processStoreSaves().track(storage::appDataFolder()
                                             .then([styleText](const std::string& folder) {
                                                 return writeStyleFile(folder, styleText);
                                             })
                                             .then([weak] {
                                                 if (auto e = weak.lock()) e->dirty = false;
                                             })
                                             .catchError([](std::exception_ptr) {}));
    }

    // Lowered before the save is built, not after the write: an edit made while the worker encodes
    // raises it again, and `ended` then knows that this save lacks it.
    editor->dirty = false;
    editor->saving = true;
    // Copied now, because the write may come much later, when the editor holds another URI or
    // name.
    const std::optional<std::string> uri = editor->documentUri;
    const std::string name = editor->document.name;
    Future<void> done;
    // Building can throw, for instance for an oversized document. Turned into a failed future, the
    // error still passes through `failed` and `ended`; otherwise saving would stay true and block
    // later autosaves.
    try {
        const std::string id = ensureProjectId(editor->document);
        MeasureProjectSave save = buildMeasureProjectSave(*editor);
        const std::string key = editor->autosaveKey;
        // The autosave runs on after the editor has moved on or closed: from the encoding to
        // the style file it counts among the store saves the program's exit and tests wait for.
        done = processStoreSaves().track(
            encodeMeasureSave(std::move(save), id, name)
                .then([=](const Bytes& bytes) -> Future<void> {
                    auto e = weak.lock();
                    // Once the screen has gone, its closing save holds newer work than this.
                    if (!e || e->autosaveClosed) return readyFuture();
                    // Strictly after the previous write, whatever became of it.
                    Future<void> write =
                        e->saveChain.catchError([](std::exception_ptr) {}).then([=] {
                            return writeOneAutosave(weak, key, bytes, uri, id, name, styleText);
                        });
                    // Stored at once, so the next writer, perhaps the closing save, queues behind
                    // this one. The stored future may fail, which is why those who wait on it
                    // swallow its error first.
                    e->saveChain = write;
                    return write;
                }));
    } catch (...) {
        done = Future<void>::failed(std::current_exception());
    }
    const auto failed = [weak](std::exception_ptr) {
        auto e = weak.lock();
        if (!e) return;
        // Marks the work as unwritten again. This must happen before `ended` runs, since that is
        // what makes it arm the retry.
        e->dirty = true;
        e->statusLine = QString::fromUtf8(kAutosaveFailedStatus);
        e->refresh();
    };
    const auto ended = [weak] {
        auto e = weak.lock();
        if (!e) return;
        e->saving = false;
        // dirty is true here after a failure or after an edit made during the save; both wait the
        // retry delay, not the ordinary one.
        if (e->dirty && e->mounted() && !e->autosaveClosed) {
            e->armAutosave(e->autosaveRetryDelay, [weak] {
                if (auto again = weak.lock()) autosaveMeasureProject(again);
            });
        }
    };
    // Kept for flushMeasureAutosave to wait on. It completes after `ended`, when saving is already
    // false.
    editor->autosaveRun = done.catchError(failed).whenComplete(ended);
    return editor->autosaveRun;
}

bool measureAutosaveUnwritten(const MeasureEditor& editor) {
    // An armed timer covers both the first delay and a retry. Once the autosave is closed the
    // answer is false, whatever the other two say.
    return !editor.autosaveClosed && (editor.autosaveArmed() || editor.saving);
}

Future<void> flushMeasureAutosave(const MeasureEditorPtr& editor) {
    if (!editor) return readyFuture();
    WeakEditor weak = editor;
    // A save under way may have left newer changes behind it: they are written once it ends.
    return editor->autosaveRun.catchError([](std::exception_ptr) {}).then([weak] {
        auto e = weak.lock();
        // The run just awaited has lowered saving, so that flag does not turn this call away. If
        // it also armed a retry, this save cancels the timer and does the work now; a clean editor
        // returns at once.
        return e ? autosaveMeasureProject(e) : readyFuture();
    });
}

Future<void> closeMeasureAutosave(const MeasureEditorPtr& editor) {
    if (!editor || editor->autosaveClosed) return readyFuture();
    // What the timer was waiting to write, or what a save still being encoded holds (that save
    // now writes nothing): both are in the editor as it stands.
    const bool pending = editor->dirty || editor->saving;
    // Raised before the new save is built, so an autosave still encoding finds it in its
    // continuation and leaves the writing to this one.
    editor->autosaveClosed = true;
    editor->cancelAutosave();
    // A task under way (an open, an import, the user's save) has the document in hand.
    if (!pending || editor->busy) return readyFuture();
    editor->dirty = false;
    const WeakEditor weak = editor;
    std::string styleText = measureStyleText(*editor);
    // Without an open document the style is the only thing to keep; with one, writeOneAutosave
    // writes it as its last step.
    if (!editor->documentOpen) {
        return processStoreSaves().track(storage::appDataFolder()
                                             .then([styleText](const std::string& folder) {
                                                 return writeStyleFile(folder, styleText);
                                             })
                                             .catchError([](std::exception_ptr) {}));
    }
    const std::optional<std::string> uri = editor->documentUri;
    const std::string name = editor->document.name;
    const std::string key = editor->autosaveKey;
    std::string id;
    MeasureProjectSave save;
    try {
        id = ensureProjectId(editor->document);
        save = buildMeasureProjectSave(*editor);
    } catch (...) {
        // A document the bundle refuses: the timer's save would have met the same refusal.
        return readyFuture();
    }
    // After every write already queued; everything it needs is taken now, so it runs on without
    // the editor and its screen.
    const Future<void> previous = editor->saveChain.catchError([](std::exception_ptr) {});
    // The encoding starts right away and only the write waits for `previous`, so a slow earlier
    // write does not hold up the worker.
    Future<void> write = encodeMeasureSave(std::move(save), id, name).then([=](const Bytes& bytes) {
        return previous.then(
            [=] { return writeOneAutosave(weak, key, bytes, uri, id, name, styleText); });
    });
    editor->saveChain = write;
    // The write is tracked until it ends, and its error is dropped because no screen is left to
    // show it.
    return processStoreSaves().track(write).catchError([](std::exception_ptr) {});
}

Future<bool> runMeasureSaveTask(const MeasureEditorPtr& editor, const QString& busyText,
                                std::function<Future<void>()> task) {
    if (!editor) return readyFuture(false);
    // Checked before the busy state is touched, so a refused command leaves the last error and the
    // busy text as they were.
    if (editor->mapPlacementPending) {
        if (editor->mounted()) {
            framework::showToast(editor->view(), QString::fromUtf8(kPlacementPending));
        }
        return readyFuture(false);
    }
    // One task at a time: a second command answers false without a message while the first runs.
    if (editor->busy) return readyFuture(false);
    // Raised before the task is called, so autosaves are turned away from its very first step.
    editor->busy = true;
    editor->busyText = busyText;
    editor->lastError.reset();
    editor->refresh();
    Future<void> run;
    try {
        // An empty task counts as completed and answers true.
        run = task ? task() : readyFuture();
    } catch (...) {
        // A task that throws before it returns a future joins the same path as one that fails
        // later, so busy is lowered for it as well.
        run = Future<void>::failed(std::current_exception());
    }
    WeakEditor weak = editor;
    return run.then([] { return true; })
        .catchError([weak](std::exception_ptr error) {
            if (auto e = weak.lock(); mountedMeasureEditor(e)) {
                const QString message = taskFailureMessage(error);
                e->lastError = message;
                framework::showToast(e->view(), message, true);
            }
            return false;
        })
        .whenComplete([weak] {
            // Runs after either outcome and behind the error handler, so one refresh shows the
            // last error together with the ended busy state.
            if (auto e = weak.lock(); mountedMeasureEditor(e)) {
                e->busy = false;
                e->busyText.clear();
                e->refresh();
            }
        });
}

Future<std::optional<QString>> promptProjectName(const MeasureEditorPtr& editor,
                                                 const QString& title, const QString& initialText) {
    // An editor that is gone looks to the caller like a cancelled prompt.
    if (!mountedMeasureEditor(editor)) return readyFuture(std::optional<QString>());
    return showProjectNamePrompt(editor->view(), title, initialText);
}

Future<bool> saveMeasureProject(const MeasureEditorPtr& editor, bool saveAsNew,
                                std::optional<std::string> name) {
    if (!editor || editor->busy) return readyFuture(false);
    // A pending map placement stops the command before any prompt (the task wrapper says why).
    if (editor->mapPlacementPending) {
        // The empty task does not run: the wrapper shows its message and answers false before
        // reaching it.
        return runMeasureSaveTask(editor, QString::fromUtf8(kSavingBusyText), {});
    }
    WeakEditor weak = editor;
    const bool named = name.has_value();
    Future<std::optional<QString>> chosen;
    // A given name and the present name are wrapped as finished futures, so all three cases
    // continue in the one chain below. The prompt appears only for a first save or a copy.
    if (name) {
        chosen = readyFuture(std::optional<QString>(QString::fromStdString(*name)));
    } else if (!editor->documentUri || saveAsNew) {
        chosen = promptProjectName(editor, "প্রজেক্টের নাম",
                                   QString::fromStdString(editor->document.name));
    } else {
        chosen = readyFuture(std::optional<QString>(QString::fromStdString(editor->document.name)));
    }
    return chosen.then([weak, saveAsNew,
                        named](const std::optional<QString>& text) -> Future<bool> {
        auto e = weak.lock();
        if (!text || !mountedMeasureEditor(e)) return readyFuture(false);
        const std::string trimmed = trimmedText(*text);
        // This also holds for a name the caller passed in: a blank one ends the save before the
        // folder or the document is touched.
        if (trimmed.empty()) return readyFuture(false);
        const bool firstOrCopy = saveAsNew || !e->documentUri;
        // A save over an existing document asks for no folder; a copy forces the picker, a first
        // save does not.
        Future<bool> folder =
            firstOrCopy ? secureProjectFolder(weak, saveAsNew) : readyFuture(true);
        return folder.then([weak, saveAsNew, named, firstOrCopy, trimmed](bool ok) -> Future<bool> {
            auto e = weak.lock();
            if (!ok || !mountedMeasureEditor(e)) return readyFuture(false);
            // A copy that fails keeps the project it was copied from.
            const Json previousId = e->document.projectMap.is_object()
                                        ? e->document.projectMap.value("qmkProjectId", Json())
                                        : Json();
            // Taken before the id and the URIs are changed below, so that a failed copy can be
            // undone.
            const auto previousSources = e->sourceFileUris;
            if (saveAsNew) {
                if (!e->document.projectMap.is_object()) e->document.projectMap = Json::object();
                // The copy gets an id of its own. The source URIs are dropped as well, since they
                // lead to the files of the original.
                e->document.projectMap["qmkProjectId"] = storage::newProjectId();
                e->sourceFileUris.clear();
            }
            // Set before the task starts, because runSaveTask reads the name from the document.
            e->document.name = trimmed;
            return runMeasureSaveTask(e, QString::fromUtf8(kSavingBusyText),
                                      [weak, saveAsNew, firstOrCopy, named] {
                                          return runSaveTask(weak, saveAsNew, firstOrCopy, named);
                                      })
                .then([weak, saveAsNew, previousId, previousSources](bool saved) {
                    auto e = weak.lock();
                    if (!saved && saveAsNew && e) {
                        // A null here means there was no id before, so the key is removed instead
                        // of being set to null.
                        if (previousId.is_null()) {
                            e->document.projectMap.erase("qmkProjectId");
                        } else {
                            e->document.projectMap["qmkProjectId"] = previousId;
                        }
                        e->sourceFileUris = previousSources;
                    }
                    return saved;
                });
        });
    });
}

Future<bool> saveMeasureProjectNamed(const MeasureEditorPtr& editor, std::string name) {
    if (!mountedMeasureEditor(editor) || !editor->documentOpen) return readyFuture(false);
    editor->document.name = name;
    ensureProjectId(editor->document);
    // With a URI already present this takes neither prompt nor folder request. Without one the
    // folder is still secured, while the given name stands in for the prompt.
    return saveMeasureProject(editor, false, std::move(name));
}

Future<std::optional<std::string>> askNewMeasureProjectName(const MeasureEditorPtr& editor,
                                                            const QString& initialText) {
    using Answer = std::optional<std::string>;
    WeakEditor weak = editor;
    return promptProjectName(editor, "নতুন প্রজেক্টের নাম", initialText)
        .then([weak](const std::optional<QString>& text) -> Future<Answer> {
            if (!text) return readyFuture(Answer());
            const std::string trimmed = trimmedText(*text);
            if (trimmed.empty() || !mountedMeasureEditor(weak.lock())) return readyFuture(Answer());
            return secureProjectFolder(weak, false).then([weak, trimmed](bool ok) {
                // The screen may have gone during the folder request, so the editor is tested once
                // more. A refused folder gives no name, and the caller starts no project.
                return ok && mountedMeasureEditor(weak.lock()) ? Answer(trimmed) : Answer();
            });
        });
}

}  // namespace quillmark::primer_store
