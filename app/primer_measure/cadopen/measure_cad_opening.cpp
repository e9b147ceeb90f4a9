#include "primer_measure/cadopen/measure_cad_opening.h"

#include <malloc.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "cad/cad_drawing_model.h"
#include "cad/ui/install_cad.h"
#include "framework/background.h"
#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/store_names.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"
#include "storage/handoffs/cad_format_sniff.h"
#include "storage/primer_store/measure_restore.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::primer {

using framework::Future;
using framework::readyFuture;
using Json = nlohmann::ordered_json;
using storage::PickedFile;

namespace {

using WeakSession = std::weak_ptr<MeasureMapSession>;

bool open(const MeasureMapSessionPtr& session) {
    return session && session->editorOpen();
}

MeasureCadOpenServices resolved(MeasureCadOpenServices services) {
    if (!services.decode) services.decode = cad::decodeSharedCadFile;
    if (!services.askUnit) services.askUnit = askMeasureCadUnit;
    if (!services.askDwgPolicy) services.askDwgPolicy = showDwgPolicyDialog;
    return services;
}

double decodeWarningsOf(const cad::CadObjectList& decoded) {
    if (!decoded.is_object()) return 0;
    const auto it = decoded.find("quillmarkDecodeWarnings");
    return it != decoded.end() && it->is_number() ? it->get<double>() : 0;
}

// The keys an opened drawing's project map starts with (the drawing, its source file's data URL,
// name and format) and those a save or the survey points add to it, with some to spare.
constexpr std::size_t kOpenedProjectKeys = 8;

// The style an opened drawing's document has: filled in with every default (an editor that had
// no drawing yet holds an empty one, and without "showMap" on the CAD layer would not be painted
// at all), the grid off.
Json openedDrawingStyle(const MeasureDocument& document) {
    Json style = normalizeDrawingSettings(document.drawingStyle.is_object()
                                              ? std::optional<Json>(document.drawingStyle)
                                              : std::nullopt);
    style["showGrid"] = false;
    return style;
}

// What a project needs beside the drawing the opening gives it, for the user's plots, texts and
// names: a drawing is opened only when its project saves with this much to spare.
constexpr std::uint64_t kRoomForWork = 1u << 20;

// Refuses a drawing whose project could not be saved: the text a save writes of the document the
// opening makes (the stored drawing, the source file's data URL, the names, the style and a
// project id), with room for the user's work, must fit the bundle's limit on it. The text is
// counted a piece at a time, and only as far as the limit; the data URL is counted, not made.
void refuseDrawingTooBigToSave(const MeasureDocument& current,
                               const std::shared_ptr<const Json>& form, const PickedFile& file) {
    const std::uint64_t limit = storage::kQmkMaxDocumentBytes;
    const std::uint64_t dataUrl =
        std::string_view(kCadSourceDataUrlPrefix).size() + (file.bytes.size() + 2) / 3 * 4;
    if (dataUrl + kRoomForWork > limit) throw storage::StorageFormatError(kCadTooBigToSave);
    MeasureDocument opened;
    opened.projectMap = Json::object();
    shareCadDrawing(opened, form);
    opened.projectMap["cadSourceDataUrl"] = "";
    opened.projectMap["cadFilename"] = file.name;
    opened.projectMap["cadFormat"] = "dxf";
    ensureProjectId(opened);
    // The unit is not known yet: the longest text a unit's factor is written as.
    opened.feetPerPixel = 0.0032808398950131233;
    opened.name = nameWithoutExtension(fileNameWithoutFolders(file.name));
    opened.drawingStyle = openedDrawingStyle(current);
    // A drawing whose records alone are sure to pass the limit is known as such sooner by the
    // count of the least text they can be written as.
    try {
        refuseOversizedMeasureDocument(opened);
    } catch (const storage::StorageFormatError&) {
        throw storage::StorageFormatError(kCadTooBigToSave);
    }
    const std::uint64_t rest = limit - dataUrl - kRoomForWork;
    if (measureProjectTextBytes(opened, rest) > rest) {
        throw storage::StorageFormatError(kCadTooBigToSave);
    }
}

// Everything the editor held for the previous drawing goes; the new drawing takes its place.
void applyOpenedCad(MeasureMapSession& session, CadStoredForm&& form, const cad::CadRect& reference,
                    const std::shared_ptr<const PickedFile>& picked,
                    std::shared_ptr<const CadSourceFile> source, double feetPerUnit) {
    const PickedFile& file = *picked;
    MeasureEditorState& state = session.state();
    MeasureEditor& editor = state.editor();
    // Forgets the layers and the main map source too; the caller released nothing before.
    session.sources.releaseAll(editor);
    editor.mapLayers.clear();
    session.sources.activeSource = nullptr;
    state.pdfPage = 1;
    state.pdfPageCount = 1;

    takeCadFormAsDocument(state, std::move(form), reference);
    MeasureDocument& document = editor.document;

    document.projectMap = Json::object();
    // Room for the keys set here and by the first save: the map's entries keep their keys const,
    // so a map that grows copies its values to their new place, the data URL of tens of megabytes
    // among them, and holds both copies while it does.
    document.projectMap.get_ref<Json::object_t&>().reserve(kOpenedProjectKeys);
    editor.shareCadDrawingWithDocument();
    // The picked file, packed while it was read: a save writes its data URL.
    shareCadSource(document, kCadSourceDataUrlPrefix, std::move(source));
    document.projectMap["cadFilename"] = file.name;
    document.projectMap["cadFormat"] = "dxf";

    // One document unit is one drawing unit.
    document.feetPerPixel = feetPerUnit;
    document.name = nameWithoutExtension(fileNameWithoutFolders(file.name));
    state.tool = MeasureEditorTool::pan;

    state.history.clear();
    editor.selection.clear();
    // The new drawing is its own project: a later save must not overwrite the one it replaced.
    state.forgetReplacedDrawing();

    state.setStatusHint(QString::fromUtf8(kCadOpenedStatus));
    state.update();
}

// Runs `step` on a later turn once the editor is no longer busy; gives up after `triesLeft`
// turns of 25 ms (a task that never ends) or when the editor goes.
void startWhenIdle(const WeakSession& weak, std::function<void()> step, int triesLeft = 400) {
    auto s = weak.lock();
    if (!open(s)) return;
    QTimer::singleShot(triesLeft == 400 ? 0 : 25, s->state().editor().view(),
                       [weak, step = std::move(step), triesLeft]() mutable {
                           auto later = weak.lock();
                           if (!open(later)) return;
                           if (!later->state().editor().busy) {
                               step();
                           } else if (triesLeft > 0) {
                               startWhenIdle(weak, std::move(step), triesLeft - 1);
                           }
                       });
}

}  // namespace

std::string fileNameWithoutFolders(const std::string& name) {
    const std::size_t folder = name.find_last_of("/\\");
    return folder == std::string::npos ? name : name.substr(folder + 1);
}

void takeCadDrawingAsDocument(MeasureEditorState& state, cad::CadDrawing&& drawing) {
    const cad::CadRect reference = drawing.referenceBounds();
    takeCadFormAsDocument(state, CadStoredForm(std::move(drawing).toJson()), reference);
}

void takeCadFormAsDocument(MeasureEditorState& state, CadStoredForm form,
                           const cad::CadRect& reference) {
    MeasureEditor& editor = state.editor();
    // The drawing's extent, for whoever asks before the CAD workspace has measured it (boundaries
    // through survey points are placed on it too).
    editor.cadDrawing = std::move(form);
    editor.cadReferenceBounds =
        DrawingBounds{reference.left, reference.top, reference.right, reference.bottom};
    ++state.cadRevision;

    MeasureDocument& document = editor.document;
    document.drawingStyle = openedDrawingStyle(document);
    editor.gridVisible = false;

    editor.documentOpen = true;
    editor.restoreCandidate.reset();

    document.items.clear();
    document.currentPoints.clear();
    document.nativeLineDraft.clear();
    document.nativeDraftBulge = Json::object();
    document.nativeLineDraftBulge = Json::object();
}

const std::vector<cad::CadUnitChoice>& measureCadUnitChoices() {
    static const std::vector<cad::CadUnitChoice> choices = {
        {QStringLiteral("ফুট"), 1.0},
        {QStringLiteral("মিটার"), 3.280839895013123},
        {QStringLiteral("ইঞ্চি"), 0.08333333333333333},
        {QStringLiteral("মিলিমিটার"), 0.0032808398950131233},
    };
    return choices;
}

Future<std::optional<double>> askMeasureCadUnit(QWidget* context) {
    if (!context) return readyFuture(std::optional<double>());
    return showLightThemedDialogFor<double>(context, [](QWidget* parent) -> QWidget* {
        // The light dialog gives its content no room of its own: the question keeps the white
        // dialog's padding, so that its title and first unit do not touch the dialog's edges.
        auto* padded = new QWidget(parent);
        framework::setKey(padded, QStringLiteral("dxf-open-unit"));
        auto* column = new QVBoxLayout(padded);
        column->setContentsMargins(22, 20, 22, 14);
        column->addWidget(cad::cadUnitQuestion(measureCadUnitChoices(), padded));
        return padded;
    });
}

Future<bool> showDwgPolicyDialog(QWidget* context, const QString& fileName) {
    if (!context) return readyFuture(false);
    auto builder = [fileName](QWidget*) -> QWidget* {
        auto* name = new QLabel(fileName);
        framework::setKey(name, QStringLiteral("dwg-policy-file"));
        QFont bold = name->font();
        bold.setWeight(QFont::Bold);
        name->setFont(bold);
        name->setWordWrap(true);
        auto* cancel = dialogAnswerButton(QStringLiteral("ঠিক আছে"), false, DialogButtonKind::text);
        framework::setKey(cancel, QStringLiteral("dwg-policy-cancel"));
        auto* pick = dialogAnswerButton(QStringLiteral("DXF বাছুন"), true, DialogButtonKind::filled);
        framework::setKey(pick, QStringLiteral("dwg-pick-dxf"));
        DialogFrameOptions options;
        options.title = QStringLiteral("DWG ফাইল খোলা যাবে না");
        // The blocked sign, tinted by the frame's icon square.
        options.icon = namedFontIcon("block", Qt::black, 18);
        options.content = {
            name,
            dialogText(QStringLiteral("DWG হলো Autodesk-এর নিজস্ব ফরম্যাট — এই অ্যাপ DWG খোলে না।")),
            dialogText(QStringLiteral(
                "যা করবেন: ফাইলটি AutoCAD-এ (বা যে সফটওয়্যারে বানানো) খুলে \"Save As → AutoCAD DXF "
                "(*.dxf)\" দিয়ে সেভ করুন, তারপর এখানে DXF খুলুন — পুরো এডিট করা যাবে।")),
        };
        options.actions = {cancel, pick};
        auto* frame = new DialogFrame(options);
        framework::setKey(frame, QStringLiteral("dwg-policy-dialog"));
        return frame;
    };
    return showLightThemedDialogFor<bool>(context, builder)
        .then([](const std::optional<bool>& answer) { return answer.value_or(false); });
}

std::optional<QString> undrawnKindsMessage(const cad::CadDrawing& drawing) {
    if (drawing.skippedKinds.empty()) return std::nullopt;
    // The model counts by kind; the order is the one in which the kinds first occur.
    std::vector<std::string> order;
    for (const cad::CadRecordRef& ref : drawing.modelSpace) {
        // A packed record is drawn: never among the skipped kinds.
        const Json* record = ref.mapRecord();
        if (!record) continue;
        const auto kind = record->find("entity");
        if (kind == record->end() || !kind->is_string()) continue;
        const std::string& name = kind->get_ref<const std::string&>();
        if (drawing.skippedKinds.count(name) &&
            std::find(order.begin(), order.end(), name) == order.end()) {
            order.push_back(name);
        }
    }
    for (const auto& [name, count] : drawing.skippedKinds) {
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    }
    QStringList entries;
    for (const std::string& name : order) {
        entries << QString::fromStdString(name) + QStringLiteral(" ") +
                       QString::number(drawing.skippedKinds.at(name));
    }
    return QStringLiteral("দেখানো হয়নি: ") + entries.join(QStringLiteral(", ")) +
           QStringLiteral(" · মূল ডেটা সংরক্ষিত");
}

Future<bool> openCadFile(const MeasureMapSessionPtr& session, const PickedFile& file,
                         const MeasureCadOpenServices& given) {
    // A DWG is refused before its bytes are copied.
    if (sniffCadFormat(file) == std::optional<std::string>("dwg")) {
        return offerDxfForDwg(session, QString::fromStdString(file.name), resolved(given))
            .then([] { return false; });
    }
    // The file's bytes once for both steps, which read them after this call has returned (a
    // copy of tens of megabytes each step would otherwise keep).
    return openCadFile(session, std::make_shared<const PickedFile>(file), given);
}

Future<bool> openCadFile(const MeasureMapSessionPtr& session,
                         std::shared_ptr<const PickedFile> picked,
                         const MeasureCadOpenServices& given) {
    const MeasureCadOpenServices services = resolved(given);
    if (sniffCadFormat(*picked) == std::optional<std::string>("dwg")) {
        return offerDxfForDwg(session, QString::fromStdString(picked->name), services).then([] {
            return false;
        });
    }
    if (!open(session)) return readyFuture(false);
    WeakSession weak = session;
    // The drawing keeps the decoded list as its source; no other copy is held: the decoder's
    // compact drawing is this opening's alone and becomes the list in place.
    struct Decoded {
        CadStoredForm form;
        cad::CadRect reference;
        std::optional<QString> warning;
        std::optional<QString> undrawn;
        std::shared_ptr<const CadSourceFile> source;
    };
    auto decoded = std::make_shared<Decoded>();
    // The reader in its worker reads the file the opening holds for its data URL: a copy of its
    // own would add the file's size to the opening's peak.
    // The opening's own hold on the picked file, let go as soon as the document has the file
    // packed.
    auto held = std::make_shared<std::shared_ptr<const PickedFile>>(picked);
    return services.decode(std::move(picked))
        .then([weak, decoded, services,
               held](const cad::DecodedDxf& read) -> Future<std::optional<double>> {
            if (!read) throw std::invalid_argument("the decoder answered no drawing");
            // The compact drawing turns into the object list as the model takes its records
            // over, each record made once (its points packed, as the model reads them). The model
            // only gives the document its stored form, so it is indexed no further than that
            // form and the messages below need (the CAD workspace makes its own model from it).
            cad::CadObjectList list = std::move(*read).toPackedObjectList();
            *read = cad::DxfDrawing();
            cad::CadDrawing model = cad::buildCadDrawingToStore(std::move(list));
            const std::optional<double> known =
                cad::feetPerCadUnit(cad::insUnits(model.source()));
            // What the messages tell is read before the model's records become the stored form.
            if (decodeWarningsOf(model.source()) != 0) {
                decoded->warning = QString::fromUtf8(kCadDecodeWarning);
            }
            decoded->undrawn = undrawnKindsMessage(model);
            decoded->reference = model.referenceBounds();
            decoded->form = CadStoredForm(std::move(model).toJson());
            // The document keeps the file packed, made on a worker while the size check below
            // reads the drawing; once the opening ends, the file's full bytes are held no more.
            // Packed only now, past the reading's peak, so that the two are never held together.
            const Future<std::shared_ptr<const CadSourceFile>> packing = framework::runInBackground(
                [file = *held] { return std::make_shared<const CadSourceFile>(file->bytes); });
            auto s = weak.lock();
            if (!open(s)) return readyFuture(std::optional<double>());
            // Before the unit is asked: a drawing its project could not hold is refused with the
            // editor as it was, rather than opened to fail every save the user then tries.
            refuseDrawingTooBigToSave(s->state().editor().document, decoded->form.shared(), **held);
            return packing.then(
                [weak, decoded, services, known](const std::shared_ptr<const CadSourceFile>& source)
                    -> Future<std::optional<double>> {
                    decoded->source = source;
                    auto later = weak.lock();
                    if (!open(later)) return readyFuture(std::optional<double>());
                    if (known) return readyFuture(known);
                    return services.askUnit(later->state().editor().view());
                });
        })
        .then([weak, decoded, held](const std::optional<double>& factor) {
            auto s = weak.lock();
            if (!factor || !open(s)) return false;
            applyOpenedCad(*s, std::move(decoded->form), decoded->reference, *held,
                           std::move(decoded->source), *factor);
            decoded->form.reset();
            held->reset();
#ifdef __GLIBC__
            // The file's full bytes and the reading's leftovers are gone: their pages go back to
            // the system now, before the workspace's model and the first save take room of their
            // own (the heap would keep them, and the save's bundle would come on top).
            ::malloc_trim(0);
#endif
            framework::afterThisFrame([weak] {
                if (auto later = weak.lock(); open(later)) later->state().zoomToFit();
            });
            s->state().scheduleAutosave();
            MeasureEditorState& state = s->state();
            if (decoded->warning) state.toast(*decoded->warning, true);
            // Being the later message, it takes the place of the warning above.
            if (decoded->undrawn) state.toast(*decoded->undrawn, true);
            return true;
        });
}

Future<void> offerDxfForDwg(const MeasureMapSessionPtr& session, const QString& fileName,
                            const MeasureCadOpenServices& given) {
    if (!open(session)) return readyFuture();
    const MeasureCadOpenServices services = resolved(given);
    WeakSession weak = session;
    return services.askDwgPolicy(session->state().editor().view(), fileName)
        .then([weak, services](bool pick) {
            auto s = weak.lock();
            if (!pick || !open(s)) return;
            // The refusal may have come from a step running behind the busy veil; the pick
            // starts once that step has ended.
            startWhenIdle(weak, [weak, services] {
                if (auto later = weak.lock(); open(later)) {
                    pickDxfAsNewProject(later, services).catchError([](std::exception_ptr) {
                        return false;
                    });
                }
            });
        });
}

Future<bool> pickDxfAsNewProject(const MeasureMapSessionPtr& session,
                                 const MeasureCadOpenServices& given) {
    if (!open(session) || session->state().editor().busy) return readyFuture(false);
    const MeasureCadOpenServices services = resolved(given);
    WeakSession weak = session;
    const MeasureEditorPtr editor = session->state().editorPtr();
    Future<bool> confirmed =
        editor->documentOpen ? session->services.confirm(editor) : readyFuture(true);
    auto name = std::make_shared<std::string>();
    return confirmed
        .then([weak](bool yes) -> Future<std::optional<std::string>> {
            auto s = weak.lock();
            if (!yes || !open(s)) return readyFuture(std::optional<std::string>());
            return s->services.askName(s->state().editorPtr());
        })
        .then([weak, name](
                  const std::optional<std::string>& chosen) -> Future<std::optional<PickedFile>> {
            auto s = weak.lock();
            if (!chosen || !open(s)) return readyFuture(std::optional<PickedFile>());
            *name = *chosen;
            return s->services.pickFile(
                {"application/octet-stream", "application/dxf", "image/vnd.dxf"});
        })
        .then([weak, name, services](const std::optional<PickedFile>& file) -> Future<bool> {
            auto s = weak.lock();
            if (!file || !open(s)) return readyFuture(false);
            // A DWG is refused before any busy step: the refusal's own pick must be free to run.
            if (sniffCadFormat(*file) == std::optional<std::string>("dwg")) {
                return offerDxfForDwg(s, QString::fromStdString(file->name), services).then([] {
                    return false;
                });
            }
            auto installed = std::make_shared<bool>(false);
            // The picked file is held once, by the task and the opening it starts together.
            auto task = [weak, file = std::make_shared<const PickedFile>(*file), services,
                         installed]() -> Future<void> {
                auto inner = weak.lock();
                if (!open(inner)) return readyFuture();
                return openCadFile(inner, file, services).then([installed](bool done) {
                    *installed = done;
                });
            };
            return runMeasureSaveTask(s->state().editorPtr(), QString::fromUtf8(kDxfLoadingBusy),
                                      task)
                .then([weak, name, installed](bool ran) -> Future<bool> {
                    auto alive = weak.lock();
                    // Saved only when the new drawing is in: a dismissed unit question leaves
                    // the previous work, which must not be saved under the new name.
                    if (!ran || !*installed || !open(alive)) return readyFuture(false);
                    return alive->services.saveNamed(alive->state().editorPtr(), *name)
                        .then([](bool) { return true; });
                });
        });
}

void installMeasureCadOpening(const MeasureMapSessionPtr& session,
                              MeasureStartPanelActions* startActions,
                              MeasureCadOpenServices services) {
    if (!session) return;
    WeakSession weak = session;
    session->services.openCadFile = [weak, services](const PickedFile& file) -> Future<void> {
        auto s = weak.lock();
        if (!s) return readyFuture();
        return openCadFile(s, file, services).then([](bool) {});
    };
    if (startActions) startActions->openDxfFile = measureDxfPickCommand(session, services);
}

std::function<void()> measureDxfPickCommand(const MeasureMapSessionPtr& session,
                                            MeasureCadOpenServices services) {
    WeakSession weak = session;
    return [weak, services] {
        if (auto s = weak.lock()) {
            pickDxfAsNewProject(s, services).catchError([](std::exception_ptr) { return false; });
        }
    };
}

}  // namespace quillmark::primer
