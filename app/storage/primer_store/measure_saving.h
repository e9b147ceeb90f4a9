#pragma once
// Saving a Primer Measure project: the local autosave bundle in the app data folder (written
// through ".pending" and a rename), the QMK document in the user's storage folder (written by the
// native side), the drawing style file "measure-style.json", the save and save-as-new commands
// with their name and folder prompts, and the busy-task wrapper every open, import and save of
// the editor runs in.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor.h"

namespace quillmark::primer_store {

// The live editor the store saves, and the document records it writes, are Primer Measure's.
using primer::DrawingBounds;
using primer::kMeasureProjectMime;
using primer::mapLayerFromJson;
using primer::MapSourceFile;
using primer::mapSourceMimeType;
using primer::measureDocumentFileName;
using primer::measureDocumentFromMap;
using primer::MeasureEditor;
using primer::MeasureMapLayer;
using primer::MeasureProjectSave;
using primer::MeasureTool;
using primer::safeFileName;

using MeasureEditorPtr = std::shared_ptr<MeasureEditor>;

inline constexpr const char* kMeasureStyleFile = "measure-style.json";
inline constexpr const char* kAutosaveFailedStatus = "অটো-সেভ হয়নি—Project থেকে সেভ করুন";
inline constexpr const char* kTaskFailedMessage = "কাজটি সম্পন্ন হয়নি। ফাইল ও সংযোগ পরীক্ষা করুন।";

// Where the native side put a document.
struct SavedProjectDocument {
    std::string uri;
    std::string path;
};

// "saveProjectDocument" on "quillmark/native_files" with {"bytes", "filename", "mime",
// "existingUri", "projectName", "projectId"}. A null answer, or one without a text "uri", fails
// with StorageFormatError "প্রজেক্ট সেভ হয়নি"; native refusals pass as NativeCallError.
framework::Future<SavedProjectDocument> nativeSaveProjectDocument(
    std::vector<std::uint8_t> bytes, std::string fileName, std::string mime, std::string projectId,
    std::string projectName, std::optional<std::string> existingUri);

// The encoded map layers of the editor (caching each layer's PNG data URL); makes the open CAD
// drawing, with its latest edits, the document's "cadDrawing" (shared, not copied).
nlohmann::ordered_json encodeMeasureMapLayers(MeasureEditor& editor);

// The project map a save writes (a missing "qmkProjectId" is filled first). Throws
// StorageFormatError with the bundle's message, before the map is made, for a document whose text
// is sure to pass the bundle's limit (refuseOversizedMeasureDocument).
nlohmann::ordered_json buildMeasureProjectMap(MeasureEditor& editor);

// What a save hands to the bundle's writer: as buildMeasureProjectMap, with the drawing left in the
// form the editor holds; measureProjectText writes the same text as the map's.
MeasureProjectSave buildMeasureProjectSave(MeasureEditor& editor);

// Sets dirty and arms the autosave timer (the editor's autosave delay, 2 s).
void markMeasureDirty(const MeasureEditorPtr& editor);

// The autosave writer. Completes when this autosave has ended; never fails.
framework::Future<void> autosaveMeasureProject(const MeasureEditorPtr& editor);

// Whether the editor holds work the autosave has not yet written: a change waiting for the
// timer (or for a retry) or a save under way.
bool measureAutosaveUnwritten(const MeasureEditor& editor);

// Writes a waiting change now, after the save under way when there is one. Completes when that
// has ended; never fails.
framework::Future<void> flushMeasureAutosave(const MeasureEditorPtr& editor);

// The editor's screen goes: a change the timer was waiting to write is written now, from the
// editor as it stands, and the save runs on without the editor (the program's exit waits for
// it). From then on the editor's autosaves write nothing. Never fails.
framework::Future<void> closeMeasureAutosave(const MeasureEditorPtr& editor);

// Runs `task` behind the busy state with `busyText`. Answers true when the task ran and
// completed; never fails. A failure sets the last error and shows it as an error toast.
framework::Future<bool> runMeasureSaveTask(const MeasureEditorPtr& editor, const QString& busyText,
                                           std::function<framework::Future<void>()> task);

// The user's save (and, with `saveAsNew`, save as a new copy). Answers true when saved.
framework::Future<bool> saveMeasureProject(const MeasureEditorPtr& editor, bool saveAsNew = false,
                                           std::optional<std::string> name = std::nullopt);

// Names the document, makes sure of its project id and saves it under that name; nothing unless
// a document is open and the editor mounted.
framework::Future<bool> saveMeasureProjectNamed(const MeasureEditorPtr& editor, std::string name);

// The name prompt over the editor; none when cancelled or the editor is gone.
framework::Future<std::optional<QString>> promptProjectName(const MeasureEditorPtr& editor,
                                                            const QString& title,
                                                            const QString& initialText);

// Asks for a new project's name, then secures the storage folder; the trimmed name or none.
framework::Future<std::optional<std::string>> askNewMeasureProjectName(
    const MeasureEditorPtr& editor, const QString& initialText = "নতুন প্রজেক্ট");

// The drawing style's JSON text as "measure-style.json" holds it.
std::string measureStyleText(const MeasureEditor& editor);

}  // namespace quillmark::primer_store
