/*
 * Saves a sheet project as a ZIP and opens such a ZIP again, working through the callbacks of a
 * host object, so one set of flows can serve different documents. A save asks for a name, settles
 * the project id, has the host write the bytes and then stores them: in the project storage when
 * the save location is granted, else as a plain export. A load runs a byte loader, hands the bytes
 * to the host and reports the problems the host returns. The document URI ties the two together:
 * it names the stored file that the next save tries to replace. The steps are chained futures, so
 * the owner can vanish between them, and host state is touched after a wait only once the mounted
 * check has passed.
 */
#include "tools/sheet_common/sheet_project_flows.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <stdexcept>

#include "embedding/encodable_value.h"
#include "framework/keys.h"
#include "storage/core/storage_errors.h"
#include "storage/files/native_method.h"
#include "storage/files/saved_exports.h"
#include "storage/saved_projects/saved_projects_page.h"
#include "storage/saved_projects/start_panel.h"
#include "storage/workfolders/storage_setup.h"
#include "tools/sheet_common/rescaler_project_ops.h"
#include "tools/sheet_common/sheet_project_zip.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

using embedding::EncodableMap;
using embedding::EncodableValue;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kZipMime = "application/zip";
constexpr const char* kNotSaved = "প্রজেক্ট সেভ হয়নি";
constexpr const char* kSaveBusy = "প্রজেক্ট জিপ করা হচ্ছে...";
constexpr const char* kLoadBusy = "প্রজেক্ট লোড হচ্ছে...";
constexpr const char* kImportRefused = "প্রজেক্ট ইম্পোর্ট করতে সমস্যা হয়েছে!";

// A missing key and a value that is not a string both give an empty string, so callers test for
// emptiness only.
std::string textOf(const NativeDocumentRecord& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end()) return {};
    const std::string* text = it->second.getIf<std::string>();
    return text ? *text : std::string();
}

std::string joinedProblems(const std::vector<std::string>& problems) {
    std::string joined;
    for (const std::string& line : problems) joined += (joined.empty() ? "" : "\n\n") + line;
    return joined;
}

// The size test must come first: the subtraction is unsigned and would wrap for a text shorter
// than the suffix.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A host without a mounted callback counts as mounted for good.
bool isMounted(const SheetProjectFlowHost& host) {
    return !host.action.mounted || host.action.mounted();
}

// The platform's answer to a save. Either field may be none, as the reply can leave it out.
struct SavedDocument {
    std::optional<std::string> uri;
    std::optional<std::string> path;
};

// "saveProjectDocument": a null answer (or one that is no map) fails with "প্রজেক্ট সেভ হয়নি".
framework::Future<SavedDocument> saveProjectDocument(Bytes bytes, std::string fileName,
                                                     std::string projectId, std::string projectName,
                                                     std::optional<std::string> existingUri) {
    // The existingUri key is sent in every call; a null value under it stands for a save without a
    // file to replace.
    EncodableMap arguments{
        {EncodableValue("bytes"), EncodableValue(std::move(bytes))},
        {EncodableValue("filename"), EncodableValue(std::move(fileName))},
        {EncodableValue("mime"), EncodableValue(std::string(kZipMime))},
        {EncodableValue("existingUri"),
         existingUri ? EncodableValue(std::move(*existingUri)) : EncodableValue()},
        {EncodableValue("projectName"), EncodableValue(std::move(projectName))},
        {EncodableValue("projectId"), EncodableValue(std::move(projectId))},
    };
    return storage::invokeNativeMethod(workfolders::kNativeFilesChannel, "saveProjectDocument",
                                       EncodableValue(std::move(arguments)))
        .then([](const EncodableValue& reply) {
            const auto* map = reply.getIf<EncodableMap>();
            if (map == nullptr) throw storage::StorageFormatError(kNotSaved);
            // An absent key, a value of another type and an empty string all become none, so an
            // empty URI is never kept as a file to replace.
            auto text = [map](const char* key) -> std::optional<std::string> {
                const auto it = map->find(EncodableValue(key));
                if (it == map->end()) return std::nullopt;
                const std::string* value = it->second.getIf<std::string>();
                if (!value || value->empty()) return std::nullopt;
                return *value;
            };
            return SavedDocument{text("uri"), text("path")};
        });
}

}  // namespace

std::string sanitizeProjectFileName(const std::string& name) {
    QString text = QString::fromStdString(name);
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == u'\\' || u == u'/' || u == u':' || u == u'*' ||
            u == u'?' || u == u'"' || u == u'<' || u == u'>' || u == u'|') {
            c = QLatin1Char('_');
        }
    }
    text = text.trimmed();
    return text.isEmpty() ? std::string("Project") : text.toStdString();
}

// A failed listing is answered as an empty list, so callers can't tell it from a storage without
// documents.
framework::Future<std::vector<NativeDocumentRecord>> listStoredProjectDocuments(
    const std::vector<std::string>& extensions, const std::string& prefix) {
    return listNativeProjectDocuments(extensions, prefix).catchError([](std::exception_ptr) {
        return std::vector<NativeDocumentRecord>{};
    });
}

// Looks up the stored ZIP of a project whose URI is not known. Both the file name and the folder
// ending must match: for the id "1a2b3c4d5e6f" the folder has to end in "-1a2b3c4d". The file name
// alone would not do, as two projects can share a name. The first match with a URI wins; no match
// or an error gives none, which makes the caller save a new file.
framework::Future<std::optional<std::string>> findStoredProjectZip(const std::string& prefix,
                                                                   const std::string& projectId,
                                                                   const std::string& fileName) {
    // A shorter id can't supply the eight characters of the folder ending, so nothing is searched.
    if (projectId.size() < 8) return framework::readyFuture(std::optional<std::string>());
    const std::string suffix = "-" + projectId.substr(0, 8);
    return listStoredProjectDocuments({"zip"}, prefix)
        .then([suffix, fileName](const std::vector<NativeDocumentRecord>& entries) {
            for (const NativeDocumentRecord& entry : entries) {
                if (textOf(entry, "file") != fileName) continue;
                if (!endsWith(textOf(entry, "folder"), suffix)) continue;
                const std::string uri = textOf(entry, "uri");
                if (uri.empty()) continue;
                return std::optional<std::string>(uri);
            }
            return std::optional<std::string>();
        })
        .catchError([](std::exception_ptr) { return std::optional<std::string>(); });
}

// Picks where the ZIP goes. The result carries a URI only when the file went into the project
// storage and the platform reported one; callers use its presence to tell such a save from an
// export.
framework::Future<ProjectZipStoreResult> storeProjectZip(Bytes bytes,
                                                         std::optional<std::string> existingUri,
                                                         const std::string& projectName,
                                                         const std::string& prefix,
                                                         const std::string& projectId) {
    const std::string fileName = prefix + sanitizeProjectFileName(projectName) + ".zip";
    // The bytes are shared because the later steps run after this call has returned and a failed
    // replacement sends them a second time. Each save attempt takes its own copy.
    auto data = std::make_shared<const Bytes>(std::move(bytes));
    return workfolders::fetchSaveLocationStatus()
        .then([](const workfolders::SaveLocationInfo& info) { return info.granted; })
        .catchError([](std::exception_ptr) { return false; })
        .then([=](bool granted) -> framework::Future<ProjectZipStoreResult> {
            if (!granted) {
                return storage::saveExportFile(*data, fileName, kZipMime)
                    .then([](const std::string& path) {
                        return ProjectZipStoreResult{path, std::nullopt};
                    });
            }
            // A URI given by the caller is used without a search; the lookup runs only when there
            // is none.
            framework::Future<std::optional<std::string>> existing =
                existingUri ? framework::readyFuture(existingUri)
                            : findStoredProjectZip(prefix, projectId, fileName);
            return existing
                .then([=](const std::optional<std::string>& replace)
                          -> framework::Future<SavedDocument> {
                    auto save = [=](std::optional<std::string> uri) {
                        return saveProjectDocument(*data, fileName, projectId, projectName,
                                                   std::move(uri));
                    };
                    if (!replace) return save(std::nullopt);
                    // A stored file that can no longer be replaced (moved, deleted, read-only)
                    // does not lose the save: it goes into a new file instead, and only that
                    // second failure reaches the user.
                    framework::Promise<SavedDocument> outcome;
                    // The outcome is completed by hand because both results of the first attempt
                    // matter here: success passes its value on, while an error is dropped and
                    // replaced by whatever the second attempt yields, error included.
                    save(replace).onComplete(
                        [outcome, save](const framework::Future<SavedDocument>& first) {
                            if (!first.hasError()) {
                                outcome.complete(first.value());
                            } else {
                                outcome.completeFrom(save(std::nullopt));
                            }
                        });
                    return outcome.future();
                })
                .then([fileName](const SavedDocument& saved) {
                    // When the reply names no path, a path is put together from the file name so
                    // that the caller has something to show.
                    return ProjectZipStoreResult{saved.path.value_or("Quillmark/" + fileName),
                                                 saved.uri};
                });
        });
}

// Delivers the bytes in the form a loader of loadSheetProject must return.
framework::Future<std::vector<std::uint8_t>> readListedDocumentBytes(const std::string& uri) {
    return storage::readPickedFile(uri).then(
        [](const storage::PickedFile& file) { return file.bytes; });
}

// Answers true once the ZIP is stored, by either route, and false when the name prompt is
// cancelled, the name is blank, the owner is gone or the action yields no result.
framework::Future<bool> saveSheetProjectZip(const SheetProjectFlowHost& host) {
    const QString title = QString::fromUtf8("প্রজেক্টের নাম দিন:");
    const QString initial = QString::fromStdString(host.projectName());
    framework::Future<std::optional<std::string>> asked =
        host.promptName ? host.promptName(title, initial)
                        : promptForName(host.context, title, initial);
    // The host is captured by value here and in the later steps, since the caller's reference may
    // have ended by the time the prompt is answered.
    return asked.then([host](const std::optional<std::string>& answer) -> framework::Future<bool> {
        const std::string name =
            answer ? QString::fromStdString(*answer).trimmed().toStdString() : std::string();
        if (name.empty() || !isMounted(host)) return framework::readyFuture(false);
        const std::function<framework::Future<ProjectZipStoreResult>()> action = [host, name] {
            std::optional<std::string> id = host.projectId();
            // This comparison has to precede the rename below, which would hide the difference.
            // Saving "Plan A" as "Plan B" gives a new id and clears the URI, so the store step
            // neither replaces the file of "Plan A" nor finds it by its id. An unchanged name
            // keeps both id and URI.
            if (!id || id->empty() || name != host.projectName()) {
                // Another name makes another project with a file of its own; the file of the
                // old name stays as it is.
                id = newSheetProjectId();
                host.setDocumentUri(std::nullopt);
            }
            // The rename comes before the ZIP is written, so that writeZip runs on a project that
            // already has its final name and id.
            host.renameProject(name, *id);
            Bytes bytes = host.writeZip();
            return storeProjectZip(std::move(bytes), host.documentUri(), name, host.prefix, *id)
                .then([host](const ProjectZipStoreResult& stored) {
                    // An export has no URI and leaves the remembered one untouched.
                    if (stored.uri && isMounted(host)) host.setDocumentUri(stored.uri);
                    return stored;
                });
        };
        return runSheetToolAction<ProjectZipStoreResult>(host.action, kSaveBusy, action)
            .then([host](const std::optional<ProjectZipStoreResult>& stored) {
                if (!stored) return false;
                // A file that went through the downloads save was announced by that save.
                if (stored->uri && isMounted(host)) {
                    showSheetToolToast(host.context, QString::fromUtf8("প্রজেক্ট সেভ হয়েছে: ") +
                                                         QString::fromStdString(stored->path));
                }
                return true;
            });
    });
}

framework::Future<void> importSheetProjectZip(const SheetProjectFlowHost& host) {
    auto pick = host.pickFile ? host.pickFile : storage::pickSingleFile;
    return pick({"application/zip", "application/octet-stream"})
        .then([host](const std::optional<storage::PickedFile>& file) -> framework::Future<void> {
            if (!file || !isMounted(host)) return framework::readyFuture();
            // The picker also admits the generic binary type, so the file extension decides
            // whether the file is taken for a project.
            if (storage::fileExtensionOf(*file) != "zip") {
                return host.action.showMessage(kImportRefused);
            }
            auto bytes = std::make_shared<const Bytes>(file->bytes);
            return loadSheetProject(host, [bytes] { return framework::readyFuture(*bytes); })
                .then([](bool) {});
        });
}

// Answers true when the load went through, even if the host reported problems; false means the
// action gave no result. Problems are shown after the busy action has ended, and the returned
// future waits for that message.
framework::Future<bool> loadSheetProject(const SheetProjectFlowHost& host,
                                         std::function<framework::Future<Bytes>()> loader,
                                         std::optional<std::string> documentUri) {
    using Problems = std::vector<std::string>;
    const std::function<framework::Future<Problems>()> action = [host, loader, documentUri] {
        return loader()
            .then([host](const Bytes& bytes) -> framework::Future<Problems> {
                // With the owner gone the bytes are dropped and an empty problem list ends the
                // chain quietly.
                if (!isMounted(host)) return framework::readyFuture(Problems{});
                return host.openZip(bytes);
            })
            .then([host, documentUri](const Problems& problems) {
                if (isMounted(host)) {
                    // The URI is set only after openZip has delivered, so a load that fails before
                    // this point leaves the former URI in place. Passing none detaches the project
                    // from any stored file, and its next save searches by id or creates one.
                    host.setDocumentUri(documentUri);
                    showSheetToolToast(host.context, QString::fromUtf8("প্রজেক্ট লোড সম্পন্ন!"));
                }
                return problems;
            });
    };
    return runSheetToolAction<Problems>(host.action, kLoadBusy, action)
        .then([host](const std::optional<Problems>& problems) -> framework::Future<bool> {
            if (!problems) return framework::readyFuture(false);
            if (problems->empty() || !isMounted(host)) return framework::readyFuture(true);
            return host.action.showMessage(joinedProblems(*problems)).then([] { return true; });
        });
}

framework::Future<void> showMoreSheetProjects(QWidget* context, const QString& sectionKey,
                                              std::function<void(const SavedProjectItem&)> open,
                                              std::shared_ptr<SavedProjectSource> source) {
    // The page may stay open longer than the widget lives; QPointer turns null when the widget is
    // destroyed, which the check after closing relies on.
    const QPointer<QWidget> owner(context);
    return showSavedProjectsPage(context, std::move(open), std::move(source))
        .then([owner, sectionKey]() -> framework::Future<void> {
            // The tool rebuilds its start panel: the list is looked up afresh.
            if (!owner) return framework::readyFuture();
            // The panel is searched by key only now, because one found before the page opened
            // could have been replaced meanwhile. A panel that is absent, hidden or without state
            // needs no reload.
            auto* section = framework::findByKey<StartPanel>(owner.data(), sectionKey);
            if (!section || !section->isVisible() || !section->panelState()) {
                return framework::readyFuture();
            }
            return loadSavedProjectList(*section->panelState());
        });
}

}  // namespace quillmark::sheets
