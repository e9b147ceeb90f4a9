/*
 * Builds the declarations from which channels are registered: for each method its name, its
 * executor and the error codes for failures and for bad arguments. The specs hold no handlers;
 * ChannelRegistry attaches those later by channel and method name, so a name changed here but not
 * in its binder leaves the handler unattached.
 */
#include "plugin/core/method_table.h"

#include <utility>

#include "plugin/core/executor_pool.h"

namespace quillmark {

// The handlers and the screen stay empty, so bound() is false until a handler is attached.
MethodSpec methodSpec(std::string name, int32_t executor, std::string failureCode,
                      std::string badArgsCode) {
    MethodSpec spec;
    spec.name = std::move(name);
    spec.executor = executor;
    spec.failureCode = std::move(failureCode);
    spec.badArgsCode = std::move(badArgsCode);
    return spec;
}

namespace {

constexpr int32_t kInline = kExecutorInline;
constexpr int32_t kWorker = kExecutorWorker;
constexpr int32_t kTiles = kExecutorTiles;
constexpr int32_t kPdf = kExecutorPdf;
constexpr int32_t kPdfWriter = kExecutorPdfWriter;
constexpr int32_t kPrint = kExecutorPrint;

// Gives both kinds of error the same code, so a caller cannot tell bad arguments from another
// failure by the code, only by the message.
MethodSpec nfe(const char* name, int32_t executor) {
    return methodSpec(name, executor, kNativeFileError, kNativeFileError);
}

}  // namespace

MethodTable buildMethodTable() {
    MethodTable table;
    table.push_back({"quillmark/app_dir",
                     {
                         nfe("getFilesDir", kInline),
                         nfe("getNoBackupFilesDir", kInline),
                         methodSpec("saveToDownloads", kWorker, "save-failed", kBadArgsCode),
                         methodSpec("getFreeBytes", kInline, kNativeFileError, kBadArgsCode),
                     }});
    table.push_back({"quillmark/auth_store",
                     {
                         nfe("save", kInline),
                         nfe("load", kInline),
                         nfe("clear", kInline),
                         nfe("updateAvatarUrl", kInline),
                     }});
    table.push_back({"quillmark/avatar",
                     {
                         nfe("getAvatarPath", kInline),
                         nfe("pickFromGallery", kInline),
                         nfe("captureFromCamera", kInline),
                         nfe("removeAvatar", kInline),
                     }});
    table.push_back({"quillmark/file_chooser",
                     {
                         nfe("pickFiles", kInline),
                         methodSpec("readFile", kWorker, "read-failed", kBadArgsCode),
                     }});
    table.push_back({"quillmark/external_files", {nfe("takePending", kInline)}});
    // The last string is the bad-arguments code: Outcome::badArgs from this method reaches the
    // caller as invalid-pdf, Outcome::failure as print-failed.
    table.push_back(
        {"quillmark/print", {methodSpec("printPdf", kPrint, "print-failed", "invalid-pdf")}});
    // Both methods name the one-thread pdf pool, so work posted for them runs one at a time, and a
    // close posted after a render starts when that render is done.
    table.push_back({"quillmark/pdf_region",
                     {
                         methodSpec("renderRegion", kPdf, "pdf-region", "pdf-region"),
                         nfe("close", kPdf),
                     }});
    // Opening, closing and single tiles share the one worker thread and so keep their order.
    // Batches use the tiles pool, which gives no order relative to a closeMapSource on the worker.
    // cancelMapTiles is inline, so it does not wait behind queued tiles.
    table.push_back(
        {"quillmark/native_files",
         {
             nfe("inspectPolygon", kWorker),
             nfe("convertCadText", kWorker),
             nfe("surveyHaptic", kInline),
             methodSpec("requestProjectFolder", kInline, "folder-access", "folder-access"),
             nfe("storageSetupStatus", kWorker),
             nfe("markStorageSetupShown", kInline),
             nfe("saveLocationStatus", kWorker),
             nfe("setSaveLocation", kWorker),
             nfe("openSavedLocation", kInline),
             nfe("notificationSettings", kInline),
             nfe("openMapSource", kWorker),
             nfe("renderMapTile", kWorker),
             nfe("renderMapTiles", kTiles),
             nfe("cancelMapTiles", kInline),
             nfe("closeMapSource", kWorker),
             nfe("exportMapTiff", kWorker),
             nfe("saveMapTiff", kWorker),
             nfe("listProjectDocuments", kWorker),
             nfe("deleteProjectDocument", kWorker),
             nfe("saveProjectDocument", kWorker),
         }});
    table.push_back({"quillmark/pdf", {methodSpec("render", kPdfWriter, "pdf-failed", "empty")}});
    table.push_back(
        {"quillmark/share", {methodSpec("shareBytes", kInline, "share-failed", "empty")}});
    return table;
}

ChannelSpec windowChannelSpec() {
    ChannelSpec spec{"quillmark/window", {}};
    for (const char* name : {"setTitle", "setCaption", "bringToFront", "setMinimizable"}) {
        spec.methods.push_back(methodSpec(name, kInline, "window-error", kBadArgsCode));
    }
    return spec;
}

ChannelSpec updaterChannelSpec() {
    // Inspecting goes to the worker pool while installing runs inline; both fail with
    // update-failed, so the code alone does not tell which step went wrong.
    return {"quillmark/updater",
            {
                methodSpec("inspect", kWorker, "update-failed", kBadArgsCode),
                methodSpec("installUpdate", kInline, "update-failed", kBadArgsCode),
            }};
}

}  // namespace quillmark
