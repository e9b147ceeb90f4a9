/*
 * Saves an easy workspace as one project zip and reads such a file back into a workspace. Saving
 * turns the model into a JSON record with its map pictures inside, packs it in the background, and
 * writes it to the project folder or, when that gives no document, hands it to the export service.
 * Loading runs the other way: the record is read and checked, its maps are decoded and opened one
 * after another, and the workspace is replaced only in the last step. Outcomes travel as messages
 * to show; an empty one shows nothing. The project's id, device address and device file name link
 * one save to the next.
 */
#include "easy_measure/document/easy_project_zip.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>

#include "easy_measure/model/easy_json_rules.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_map_manager.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "easy_measure/workspace/easy_project_loading.h"
#include "framework/background.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/json_limits.h"
#include "shell/common/zip_reader.h"
#include "storage/core/project_id.h"
#include "storage/files/saved_exports.h"

namespace quillmark::easy {

namespace {

const QString kNothingToSave = QStringLiteral("কিছু নেই সেভ করার জন্য!");
const QString kAskName = QStringLiteral("প্রজেক্টের নাম লিখুন");
const QString kNameNeeded = QStringLiteral("প্রজেক্টের নাম দেওয়া প্রয়োজন");
const QString kSaving = QStringLiteral("প্রজেক্ট সেভ হচ্ছে...");
const QString kSaved = QStringLiteral("✓ প্রজেক্ট সেভ হয়েছে: ");
const QString kSaveFailed = QStringLiteral("✗ প্রজেক্ট সেভ ব্যর্থ হয়েছে!");
const QString kZipOnly = QStringLiteral("Import Project-এর জন্য ZIP ফাইল নির্বাচন করুন!");
const QString kOnlyOurZip = QStringLiteral("শুধু Primer Measure-এর ZIP প্রজেক্ট নির্বাচন করুন!");
const QString kLoading = QStringLiteral("প্রজেক্ট লোড হচ্ছে...");
const QString kNoQme = QStringLiteral("ZIP-এ কোনো .qme ফাইল নেই!");
const QString kZipReadFailed = QStringLiteral("ZIP পড়তে সমস্যা!");
const QString kFileReadFailed = QStringLiteral("ফাইল পড়তে সমস্যা!");
const QString kInvalidFile = QStringLiteral("অবৈধ ফাইল!");
const QString kMapLoadFailed = QStringLiteral("প্রজেক্টের ম্যাপ লোড করা যায়নি");
// This text and the one built at the end of loading both begin with the check mark, which
// openProjectFile tests to tell a loaded project from a failed one. A success text without it
// would leave the project unlinked from its device document.
const QString kLoadedNoMap = QStringLiteral("✓ প্রজেক্ট লোড হয়েছে (ম্যাপ ছাড়া)!");
// Carries no check mark of its own, because the loader puts the mark and the project name in front
// of it.
const QString kLoaded = QStringLiteral("প্রজেক্ট লোড হয়েছে!");
const std::string kHistoryLabel = "প্রজেক্ট লোড";
// Holds for both directions: the writer stores at most this many maps and the reader opens at most
// this many, so a file listing five layers yields two.
constexpr int kMaxBundleMaps = 2;

// Positions count from zero and names from one, so position 0 gives "১ নং ম্যাপ".
std::string mapNumberName(int position) {
    return (formatBengaliDigits(QString::number(position + 1)) + QStringLiteral(" নং ম্যাপ"))
        .toStdString();
}

std::string base64Of(const std::vector<std::uint8_t>& bytes) {
    // The length is passed explicitly because picture bytes may contain zeros, which would
    // otherwise end the string early.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()))
        .toBase64()
        .toStdString();
}

// Strict standard Base64; none for anything else.
std::optional<std::vector<std::uint8_t>> decodeBase64(const std::string& text) {
    const auto result = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    // A decoding error gives none, but empty text decodes to an empty list, so callers that need
    // content must test for that as well.
    if (!result) return std::nullopt;
    return std::vector<std::uint8_t>(result.decoded.begin(), result.decoded.end());
}

// Looks at the first two bytes only, after asking for at least four. Whatever fails the test is
// labelled JPEG by the callers, an empty list included.
bool startsPng(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 0x50;
}

// A value of another type counts as missing: "12" written as a string gives the fallback, not 12.
double numberOr(const Json& entry, const char* key, double fallback) {
    const auto found = entry.find(key);
    return found != entry.end() && found->is_number() ? found->get<double>() : fallback;
}

// Used when a load is given up after some maps were opened, since those layers have not reached
// the model and nothing there will close them.
void closeLayers(const std::vector<mapfolders::MapImageLayer>& layers) {
    for (const auto& layer : layers) {
        if (layer.source) layer.source->close();
    }
}

// One map of a project file, ready to be opened.
struct BundleMap {
    storage::PickedFile file;
    // Counted from one; the loader raises smaller values to 1 before opening.
    int page = 1;
    Json entry;
    // The map's index in the file, kept because skipped maps make it differ from the index in the
    // list of opened maps. It numbers a map that has no name of its own.
    int position = 0;
};

}  // namespace

// Gives a picture that can be shown without the source's own reader. JPEG and PNG files go in byte
// for byte; a PDF, a TIFF or another type, or a source without bytes, is drawn at preview size and
// encoded as PNG.
std::string mapImageDataUrl(const mapfolders::MapSource& source) {
    const std::string type = mapfolders::sourceMediaType(source);
    const auto bytes = source.bytes();
    if (!source.isPdf() && !source.isTiff() && (type == "image/jpeg" || type == "image/png") &&
        bytes) {
        return "data:" + type + ";base64," + base64Of(*bytes);
    }
    const int width = source.previewWidth();
    const int height = source.previewHeight();
    std::vector<std::uint8_t> png;
    if (width > 0 && height > 0) {
        const std::vector<std::uint8_t> rgba = source.rgba(width, height);
        // QImage wraps this buffer without copying it, so a buffer shorter than four bytes per
        // pixel would be read past its end. The product is taken in size_t because a large preview
        // could overflow an int.
        if (rgba.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
            const QImage image(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
            QByteArray encoded;
            QBuffer sink(&encoded);
            sink.open(QIODevice::WriteOnly);
            image.save(&sink, "PNG");
            png.assign(encoded.begin(), encoded.end());
        }
    }
    // With no preview the list is empty and the address carries no data after its comma; the
    // loader skips a map whose picture address decodes to nothing.
    const std::string previewType = startsPng(png) ? "image/png" : "image/jpeg";
    return "data:" + previewType + ";base64," + base64Of(png);
}

// Besides building the record this changes the model: the current underlay view is stored and a
// missing project id is filled in. The view must be stored before the project is turned into JSON,
// or the record would carry the older one.
Json buildProjectZipJson(EasyWorkspaceModel& model, const std::string& typedName, QDateTime now,
                         const std::function<std::string()>& makeId) {
    // The underlay is saved where the surveyor sees it now, not where the last autosave found it.
    if (model.project.geoOverlay) storeGeoView(model.view, *model.project.geoOverlay);
    Json record = easyProjectToJson(model.project, typedName);
    record["version"] = "qme-v2";
    record["projectName"] = typedName;
    record["savedAt"] = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    record.erase("expiresAt");
    // The address and name of the device document describe where this copy was saved, so they stay
    // out of the file; openProjectFile sets them from the entry it was given.
    record.erase("deviceUri");
    record.erase("deviceFile");
    if (!model.project.projectId || model.project.projectId->empty()) {
        // The new id is kept in the model, not only in the record, so a second save carries the
        // same id and saveZipToProjectFolder can pass it on.
        model.project.projectId = makeId ? makeId() : storage::newProjectId();
    }
    record["projectId"] = *model.project.projectId;

    Json layers = Json::array();
    Json sources = Json::array();
    const int count = std::min<int>(kMaxBundleMaps, static_cast<int>(model.maps.size()));
    for (int i = 0; i < count; ++i) {
        const mapfolders::MapImageLayer& layer = model.maps[static_cast<std::size_t>(i)];
        // A layer without a source is left out of both lists at once. The loader pairs the two
        // lists by index, so an entry in only one of them would give the following map the wrong
        // file.
        if (!layer.source) continue;
        Json entry = Json::object();
        entry["imageDataUrl"] = mapImageDataUrl(*layer.source);
        entry["name"] = layer.name.empty() ? mapNumberName(i) : layer.name;
        entry["fpp"] = layer.fpp;
        entry["x"] = layer.x;
        entry["y"] = layer.y;
        entry["drawWidth"] = layer.drawWidth;
        entry["drawHeight"] = layer.drawHeight;
        entry["rotationDisplayDeg"] = layer.rotationDeg;
        layers.push_back(std::move(entry));
        const auto bytes = layer.source->bytes();
        // The source file itself goes in beside the picture, because for a PDF or TIFF the picture
        // is only a preview. The page matters for a PDF alone; other sources are written as page
        // 1.
        Json native = Json::object();
        native["filename"] = layer.source->fileName();
        native["page"] = layer.source->isPdf() ? layer.source->page() : 1;
        native["data"] = bytes ? base64Of(*bytes) : std::string();
        sources.push_back(std::move(native));
    }
    // Repeats the first map's picture at the top level, where the loader looks when the layer list
    // is empty or its first entry has no picture. It must be copied before the list is moved into
    // the record.
    record["imageDataUrl"] = layers.empty() ? Json(nullptr) : layers[0]["imageDataUrl"];
    record["mapLayersData"] = std::move(layers);
    record["nativeMapSources"] = std::move(sources);
    return record;
}

// Brings an angle into the range from -180 up to but not including 180; a value that is not finite
// becomes 0. For example 270 gives 450, then 90, and returns -90, while 180 returns -180.
double normalizeMapRotation(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    double r = std::fmod(degrees + 180.0, 360.0);
    // The remainder keeps the sign of its input, so a second turn is added for negative angles:
    // -190 gives -10 above, 350 here, and 170 as the result.
    r = std::fmod(r + 360.0, 360.0);
    return r - 180.0;
}

// Answers with a message for failures as well as success, and leaves the model alone until the
// last step. The steps hold a plain pointer to the model, so the caller must keep it alive until
// the future is done.
framework::Future<QString> loadEasyProjectBytes(EasyWorkspaceModel& model,
                                                const storage::PickedFile& file,
                                                EasyMapOpener openMap,
                                                std::function<void()> repaint) {
    using Text = std::optional<std::string>;
    auto modelRef = &model;
    return framework::runInBackground(
               file.bytes,
               [](std::vector<std::uint8_t>& bytes) -> Text { return readQmeText(bytes); })
        .then([modelRef, openMap, repaint](const Text& text) -> framework::Future<QString> {
            if (!text) return framework::readyFuture(kNoQme);
            Json record;
            try {
                record = parseJsonLimited<Json>(*text);
            } catch (const std::exception&) {
                return framework::readyFuture(kFileReadFailed);
            }
            if (!record.is_object()) return framework::readyFuture(kFileReadFailed);
            const auto version = record.find("version");
            // Only the beginning is compared, so "qme-v2" as written by buildProjectZipJson
            // passes, and so does another version with the same prefix. A missing or non-text
            // version is refused.
            if (version == record.end() || !version->is_string() ||
                !version->get<std::string>().starts_with("qme")) {
                return framework::readyFuture(kInvalidFile);
            }
            const auto layersIt = record.find("mapLayersData");
            const auto sourcesIt = record.find("nativeMapSources");
            const Json layers =
                layersIt != record.end() && layersIt->is_array() ? *layersIt : Json::array();
            const Json sources =
                sourcesIt != record.end() && sourcesIt->is_array() ? *sourcesIt : Json::array();
            const auto topUrl = record.find("imageDataUrl");
            const bool hasTopUrl = topUrl != record.end() && topUrl->is_string();
            int mapCount = std::min<int>(kMaxBundleMaps, static_cast<int>(layers.size()));
            // A record without layers but with a top-level picture still counts as one map; its
            // entry is then an empty object, and placement and scale come from the fallbacks
            // below.
            if (mapCount == 0) mapCount = hasTopUrl ? 1 : 0;

            // Every map is decoded before any is opened, so that a bad one opens nothing.
            std::vector<BundleMap> maps;
            for (int j = 0; j < mapCount; ++j) {
                BundleMap map;
                map.position = j;
                map.entry = j < static_cast<int>(layers.size()) &&
                                    layers[static_cast<std::size_t>(j)].is_object()
                                ? layers[static_cast<std::size_t>(j)]
                                : Json::object();
                const Json* native = j < static_cast<int>(sources.size()) &&
                                             sources[static_cast<std::size_t>(j)].is_object()
                                         ? &sources[static_cast<std::size_t>(j)]
                                         : nullptr;
                // The empty iterator only fills the place when there is no native entry. The next
                // condition must test the pointer first, so that this iterator is never compared
                // or read.
                const auto data = native ? native->find("data") : Json::const_iterator{};
                if (native && data != native->end() && data->is_string()) {
                    auto bytes = decodeBase64(data->get<std::string>());
                    // Broken data in the source file ends the whole load, whereas a picture
                    // address that cannot be decoded only causes its map to be skipped.
                    if (!bytes) return framework::readyFuture(kMapLoadFailed);
                    map.file.bytes = std::move(*bytes);
                    const auto name = native->find("filename");
                    map.file.name = name != native->end() && !name->is_null()
                                        ? rules::textForm(*name)
                                        : "map" + std::to_string(j) + ".jpg";
                    map.page = static_cast<int>(numberOr(*native, "page", 1));
                } else {
                    const Json* url = nullptr;
                    const auto own = map.entry.find("imageDataUrl");
                    if (own != map.entry.end() && own->is_string()) {
                        url = &*own;
                    } else if (j == 0 && hasTopUrl) {
                        // The top-level picture belongs to the first map, so the second one never
                        // falls back to it.
                        url = &*topUrl;
                    }
                    std::optional<std::vector<std::uint8_t>> bytes;
                    if (url) {
                        const std::string text = url->get<std::string>();
                        const auto comma = text.find(',');
                        // Everything after the first comma is taken as Base64:
                        // "data:image/png;base64,AAAA" leaves "AAAA". The media type in the
                        // address is not consulted; the file ending below is chosen from the
                        // bytes.
                        if (text.starts_with("data:") && comma != std::string::npos) {
                            bytes = decodeBase64(text.substr(comma + 1));
                        }
                    }
                    if (!bytes || bytes->empty()) continue;
                    map.file.name =
                        "map" + std::to_string(j + 1) + (startsPng(*bytes) ? ".png" : ".jpg");
                    map.file.bytes = std::move(*bytes);
                    map.page = 1;
                }
                maps.push_back(std::move(map));
            }

            // Shared by the steps of the chain, which run after this function has returned. The
            // maps are opened one at a time, so the opened list keeps the order of the file.
            auto opened = std::make_shared<std::vector<mapfolders::MapImageLayer>>();
            auto failed = std::make_shared<bool>(false);
            framework::Future<void> chain = framework::readyFuture();
            for (const BundleMap& map : maps) {
                chain = chain.then([openMap, repaint, map, opened, failed, record] {
                    // After one failure the remaining steps do nothing, and the last step closes
                    // what was already opened.
                    if (*failed) return framework::readyFuture();
                    return openMap(map.file, std::max(1, map.page), repaint)
                        .then([map, opened, failed,
                               record](const mapfolders::MapSourcePtr& source) {
                            if (!source) {
                                *failed = true;
                                return;
                            }
                            mapfolders::MapImageLayer layer;
                            const auto name = map.entry.find("name");
                            layer.name = name != map.entry.end() && !name->is_null()
                                             ? rules::textForm(*name)
                                             : mapNumberName(map.position);
                            layer.x = numberOr(map.entry, "x", 0);
                            layer.y = numberOr(map.entry, "y", 0);
                            layer.drawWidth =
                                numberOr(map.entry, "drawWidth", source->sourceWidth());
                            layer.drawHeight =
                                numberOr(map.entry, "drawHeight", source->sourceHeight());
                            // The map's own scale comes first, then the project's feetPerPixel,
                            // then the constant.
                            layer.fpp =
                                numberOr(map.entry, "fpp", numberOr(record, "feetPerPixel", 1.1));
                            layer.rotationDeg =
                                normalizeMapRotation(numberOr(map.entry, "rotationDisplayDeg", 0));
                            layer.visible = true;
                            layer.source = source;
                            opened->push_back(std::move(layer));
                        })
                        .catchError([failed](std::exception_ptr) { *failed = true; });
                });
            }
            return chain.then([modelRef, opened, failed, record]() -> QString {
                if (*failed) {
                    closeLayers(*opened);
                    return kMapLoadFailed;
                }
                EasyWorkspaceModel& model = *modelRef;
                // The record is read into a copy first: a record that the reading rules refuse
                // leaves the workspace, maps included, as it was.
                EasyProject loaded = model.project;
                try {
                    loadEasyProjectJson(loaded, record);
                } catch (const std::exception&) {
                    closeLayers(*opened);
                    return kFileReadFailed;
                }
                // The old sources are closed while the model still lists them; after the next line
                // it holds the new maps instead.
                model.closeMapSources();
                model.maps = std::move(*opened);
                model.loadProjectJson(record);
                // The history restarts with the loaded drawing as its first state, so undo cannot
                // step back into the project that was open before.
                model.history.clear();
                model.history.push(model.drawing(), kHistoryLabel);
                model.setToolMode(toolmode::kPan);
                if (model.maps.empty()) return kLoadedNoMap;
                QString message = QStringLiteral("✓ ");
                const auto name = record.find("projectName");
                if (name != record.end() && name->is_string() &&
                    !name->get<std::string>().empty()) {
                    message += QStringLiteral("“") +
                               QString::fromStdString(name->get<std::string>()) +
                               QStringLiteral("” ");
                }
                return message + kLoaded;
            });
        })
        .catchError([](std::exception_ptr) { return kZipReadFailed; });
}

// Fills only the services the caller left empty, so one can be replaced while the others keep
// their defaults.
EasyProjectZipServices resolvedProjectZipServices(EasyProjectZipServices services) {
    if (!services.saveLocation)
        services.saveLocation = [] { return workfolders::fetchSaveLocationStatus(); };
    if (!services.saveProjectDocument)
        services.saveProjectDocument = primer_store::nativeSaveProjectDocument;
    if (!services.saveExport) {
        services.saveExport = [](std::vector<std::uint8_t> bytes, std::string name,
                                 std::string mime) {
            return storage::saveExportFile(std::move(bytes), std::move(name), std::move(mime));
        };
    }
    return services;
}

// Answers the path to show, or none when no document was written, which buildProjectZip takes as
// the sign to export instead. The model must outlive the returned future, because the last step
// writes to it.
framework::Future<std::optional<std::string>> saveZipToProjectFolder(
    EasyWorkspaceModel& model, const std::string& typedName, const std::string& stem,
    std::vector<std::uint8_t> bytes, const EasyProjectZipServices& services) {
    using Answer = std::optional<std::string>;
    auto modelRef = &model;
    const std::string projectId = model.project.projectId.value_or("");
    std::optional<std::string> existing;
    // The earlier document is overwritten only while the name is unchanged. A project saved as "A"
    // and now named "B" gets a new document, and "A" stays as it was.
    if (model.project.deviceFile && *model.project.deviceFile == stem) {
        existing = model.project.deviceUri;
    }
    const std::string fileName = "PrimerEasy-" + stem + ".zip";
    auto save = services.saveProjectDocument;
    return services.saveLocation()
        .then([save, bytes, fileName, projectId, typedName,
               existing](const workfolders::SaveLocationInfo& info)
                  -> framework::Future<std::optional<primer_store::SavedProjectDocument>> {
            using Saved = std::optional<primer_store::SavedProjectDocument>;
            if (!info.granted) {
                return framework::readyFuture<Saved>(std::nullopt);
            }
            // A refused save answers none; one that had a document to overwrite is tried once
            // more as a new document.
            auto attempt = [save, bytes, fileName, projectId,
                            typedName](std::optional<std::string> over) {
                return save(bytes, fileName, "application/zip", projectId, typedName, over)
                    .then([](const primer_store::SavedProjectDocument& doc) { return Saved(doc); })
                    .catchError([](std::exception_ptr) { return Saved(); });
            };
            return attempt(existing).then(
                [attempt, existing](const Saved& first) -> framework::Future<Saved> {
                    // The second try is for a stored address that no longer accepts the save.
                    // Without such an address the first try was already for a new document, so
                    // repeating it would change nothing.
                    if (first || !existing) return framework::readyFuture(first);
                    return attempt(std::nullopt);
                });
        })
        .then([modelRef,
               stem](const std::optional<primer_store::SavedProjectDocument>& doc) -> Answer {
            if (!doc) return std::nullopt;
            // Address and stem are stored together, and only after success, so the next save under
            // the same name finds the document to overwrite.
            modelRef->project.deviceUri = doc->uri;
            modelRef->project.deviceFile = stem;
            // A fixed name stands in for an empty path, so the caller still sees a success and has
            // something to show.
            return doc->path.empty() ? std::string("Quillmark") : doc->path;
        })
        .catchError([](std::exception_ptr) { return Answer(); });
}

// The shared pointer is held by the later steps, which keeps the model alive while packing and
// saving are under way.
framework::Future<QString> buildProjectZip(std::shared_ptr<EasyWorkspaceModel> model,
                                           const std::string& typedName,
                                           EasyProjectZipServices services) {
    services = resolvedProjectZipServices(std::move(services));
    try {
        // The record is built before the background work starts, and the task gets only the stem
        // and the text, so packing never reads the model while it may be edited. Exceptions thrown
        // here come before there is a future to carry them, hence the surrounding try.
        const Json record = buildProjectZipJson(*model, typedName);
        const std::string stem = sanitizeProjectFileName(typedName);
        const std::string text = record.dump();
        return framework::runInBackground([stem, text] { return packQmeZip(stem, text); })
            .then([model, typedName, stem, services](const std::vector<std::uint8_t>& bytes) {
                return saveZipToProjectFolder(*model, typedName, stem, bytes, services)
                    .then([bytes, stem, services](const std::optional<std::string>& path)
                              -> framework::Future<QString> {
                        if (path)
                            return framework::readyFuture(kSaved + QString::fromStdString(*path));
                        // An export that succeeds answers with an empty message, so saveProjectZip
                        // shows no hint; one that fails reaches the handler below and gives the
                        // failure text.
                        return services.saveExport(bytes, stem + ".zip", "application/zip")
                            .then([](const std::string&) { return QString(); });
                    });
            })
            .catchError([](std::exception_ptr) { return kSaveFailed; });
    } catch (const std::exception&) {
        return framework::readyFuture(kSaveFailed);
    }
}

framework::Future<void> saveProjectZip(EasyWorkspace& workspace, EasyProjectZipServices services) {
    EasyWorkspaceModel& model = workspace.model();
    if (model.maps.empty() && model.drawing().plots.empty()) {
        workspace.showHint(kNothingToSave);
        return framework::readyFuture();
    }
    // The device file name wins over the uploaded file name whenever it is set, even if blank; a
    // blank result after trimming is replaced by the default name.
    QString offered =
        QString::fromStdString(model.project.deviceFile.value_or(model.project.uploadedFileName))
            .trimmed();
    if (offered.isEmpty()) offered = QString::fromUtf8(kEasyDefaultProjectName);
    auto ws = &workspace;
    auto alive = mountedProbe(workspace);
    return promptText(workspace.screen(), kAskName, offered)
        .then(
            [ws, alive, services](const std::optional<QString>& typed) -> framework::Future<void> {
                // A dismissed prompt ends quietly, while an empty name gets a hint. The probe
                // comes before the workspace is used, because the workspace may have gone while
                // the prompt was open.
                if (!typed || !alive()) return framework::readyFuture();
                if (typed->trimmed().isEmpty()) {
                    ws->showHint(kNameNeeded);
                    return framework::readyFuture();
                }
                const std::string name = typed->toStdString();
                auto model = ws->sharedModel();
                return ws
                    ->runBusy<QString>(
                        [model, name, services] { return buildProjectZip(model, name, services); },
                        kSaving)
                    .then([ws, alive](const QString& message) {
                        if (alive() && !message.isEmpty()) ws->showHint(message);
                    });
            });
}

framework::Future<void> openProjectFile(EasyWorkspace& workspace, const storage::PickedFile& file,
                                        std::optional<EasyProjectEntry> entry) {
    auto ws = &workspace;
    auto alive = mountedProbe(workspace);
    const EasyMapLoadingOptions maps = resolvedMapLoadingOptions(workspace.options().maps);
    // Maps may ask for a repaint after the workspace is gone, so the callback is wrapped. The
    // counter goes up by one on each call, giving its listeners a changed value every time.
    auto repaint = workspace.guarded([ws] {
        ws->repaintCounter().setValue(ws->repaintCounter().value() + 1);
        ws->model().notifyListeners();
    });
    auto model = workspace.sharedModel();
    return workspace
        .runBusy<QString>(
            [model, file, maps, repaint] {
                // The lambda holds the shared model, while the loader itself works through a
                // reference.
                return loadEasyProjectBytes(*model, file, maps.openMapSource, repaint);
            },
            kLoading)
        .catchError([](std::exception_ptr) { return kZipReadFailed; })
        .then([ws, alive, entry](const QString& message) {
            if (!alive()) return;
            if (!message.isEmpty()) {
                ws->showHint(message);
                // Only a successful load links the project to the entry. After a failure the model
                // still holds the previous project, and linking it would make a later save
                // overwrite the wrong document.
                if (entry && message.startsWith(QStringLiteral("✓"))) {
                    ws->model().project.deviceUri = entry->uri;
                    ws->model().project.deviceFile = entry->name;
                }
            }
            fitMapToView(ws->model(), 100);
            ws->withdrawRestoreOffer();
            ws->markNeedsRebuild();
            ws->autosave(true);
        });
}

// The picker also admits the general binary type, so the file's kind is settled by its name. The
// name is lowered first, so "Plan.ZIP" passes; a .qme file passes only when zipOnly is false.
framework::Future<void> importProjectZip(EasyWorkspace& workspace, bool zipOnly) {
    auto ws = &workspace;
    auto alive = mountedProbe(workspace);
    const EasyMapLoadingOptions maps = resolvedMapLoadingOptions(workspace.options().maps);
    return maps.pickFile({"application/zip", "application/octet-stream"})
        .then([ws, alive, zipOnly](
                  const std::optional<storage::PickedFile>& picked) -> framework::Future<void> {
            if (!picked || !alive()) return framework::readyFuture();
            const QString name = QString::fromStdString(picked->name).toLower();
            const bool zip = name.endsWith(QStringLiteral(".zip"));
            if (zipOnly && !zip) {
                ws->showHint(kZipOnly);
                return framework::readyFuture();
            }
            if (!zip && !name.endsWith(QStringLiteral(".qme"))) {
                ws->showHint(kOnlyOurZip);
                return framework::readyFuture();
            }
            // No entry is passed, so the imported project is not linked here to the picked file.
            return openProjectFile(*ws, *picked);
        });
}

}  // namespace quillmark::easy
