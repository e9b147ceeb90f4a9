#include "primer_measure/projects/measure_survey_import.h"

#include <malloc.h>

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <regex>
#include <utility>

#include "cad/cad_drawing_model.h"
#include "easy_measure/workspace/easy_survey_boundary_step.h"
#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "primer_measure/cadopen/measure_cad_opening.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/maps/measure_survey_editing.h"
#include "primer_measure/survey/survey_points_panel.h"
#include "shell/common/bengali_text.h"
#include "shell/enums/map_enums.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "storage/primer_store/measure_restore.h"
#include "storage/primer_store/measure_saving.h"
#include "storage/primer_store/survey_boundary.h"
#include "survey_points/point_column_dialog.h"
#include "survey_points/survey_point_file.h"

namespace quillmark::primer {

namespace {

// The keys an imported survey's project map is given and the project id a save adds.
constexpr std::size_t kSurveyProjectKeys = 8;

using framework::Future;
using framework::readyFuture;
using Json = nlohmann::ordered_json;
using SurveyFile = survey::ParsedPointFile;
using SurveyTable = survey::ParsedPointTable;
using PickedAnswer = std::optional<storage::PickedFile>;
using Answer = std::optional<survey::PointImportResult>;

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

const QColor kErrorRed(0xDC, 0x26, 0x26);

// The red error mark of the dialog (the material "error" glyph, else a plain red disc).
QIcon errorMark() {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red = kErrorRed;
    if (!paintFontIcon(painter, ToolIcon{0xE000, "error", false}, QRectF(4, 4, 40, 40), red)) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(pixmap.rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawEllipse(QRectF(6, 6, 36, 36));
    }
    painter.end();
    return QIcon(pixmap);
}

// The import's services with every empty entry filled by the editor's own.
MeasureSurveyImportServices resolved(MeasureSurveyImportServices services,
                                     const MeasureEditorPtr& editor) {
    std::weak_ptr<MeasureEditor> weak = editor;
    if (!services.pickFile) {
        services.pickFile = [] {
            return storage::pickSingleFile({"text/*", "application/octet-stream"});
        };
    }
    if (!services.importDialog) services.importDialog = survey::showPointColumnImportDialog;
    if (!services.askName) {
        services.askName = [weak](const QString& initial) {
            auto e = weak.lock();
            if (!e) return readyFuture(std::optional<std::string>());
            return askNewMeasureProjectName(e, initial);
        };
    }
    if (!services.saveNamed) {
        services.saveNamed = [weak](const std::string& name) {
            auto e = weak.lock();
            if (!e) return readyFuture(false);
            return saveMeasureProjectNamed(e, name);
        };
    }
    if (!services.chooseBoundary) services.chooseBoundary = easy::chooseSurveyBoundary;
    return services;
}

// What the import's steps hand on, held once for all of them: the file and its reading are each
// several times the size of the file, and each step's closure would otherwise hold its own copy.
struct ImportInputs {
    std::optional<SurveyFile> survey;
    PickedAnswer file;
};

// True while the state's editor is on screen.
std::function<bool()> liveCheck(MeasureEditorState& state) {
    std::weak_ptr<MeasureEditor> weak = state.editorPtr();
    MeasureEditorState* target = &state;
    return [weak, target] {
        auto e = weak.lock();
        return e && e->mounted() && !target->disposed();
    };
}

}  // namespace

Future<void> showNotSurveyFileDialog(QWidget* context, const std::string& detail) {
    if (context == nullptr || framework::Navigator::maybeOf(context) == nullptr) {
        return readyFuture();
    }
    auto builder = [detail](QWidget*) -> QWidget* {
        auto* ok = dialogAnswerButton(u8("ঠিক আছে"), std::any(true), DialogButtonKind::filled);
        framework::setKey(ok, "survey-not-survey-file-ok");
        auto* message = dialogText(u8(survey::kNotSurveyFileMessage));
        framework::setKey(message, "survey-not-survey-file-message");
        std::vector<QWidget*> body{message};
        if (!detail.empty()) {
            auto* why = dialogText(QString::fromStdString(detail));
            framework::setKey(why, "survey-not-survey-file-detail");
            body.push_back(why);
        }
        auto* frame = new DialogFrame(
            {u8(kNotSurveyFileTitle), QString(), errorMark(), body, {ok}, 400, kErrorRed});
        framework::setKey(frame, "survey-not-survey-file");
        return frame;
    };
    return showLightThemedDialog(context, builder).then([](const std::any&) {});
}

std::string surveyProjectNameFor(const std::optional<storage::PickedFile>& file,
                                 const std::optional<std::string>& givenName) {
    std::string name;
    if (file) {
        name = nameWithoutExtension(file->name);
    } else if (givenName) {
        name = std::regex_replace(*givenName, std::regex(R"(\.[^.]*$)"), "");
    }
    return name.empty() ? std::string(kDefaultSurveyProjectName) : name;
}

QString surveyImportedStatus(const std::string& summary, std::size_t pointCount) {
    const QString head =
        summary.empty() ? QString::fromStdString(formatBengaliDigits(pointCount)) + u8("টি পয়েন্ট")
                        : QString::fromStdString(summary);
    return head + u8(" · \"সীমানা\" দিয়ে ক্রমে প্লট বানান");
}

void applyMeasureSurveyImport(MeasureEditorState& state, const MeasureSurveyInstall& install) {
    MeasureEditor& editor = state.editor();
#ifdef __GLIBC__
    // The import dialog let its reading of the file and its table go as it answered, block by
    // block (for a file at the reader's limit some 60 MB); their pages go back to the system now,
    // before the drawing takes room of its own (the heap would keep them).
    ::malloc_trim(0);
#endif
    // The drawing is built first: nothing changes when it cannot be. It is built only to give
    // the document its stored form and extent; the CAD workspace indexes that form itself.
    cad::CadDrawing drawing = cad::buildCadDrawingToStore(
        surveyPointsAsCad(install.points, install.feetPerUnit, install.labelHeightFt));

    editor.mapLayers.clear();
    state.pdfPage = 1;
    state.pdfPageCount = 1;
    state.selectedMapLayer.reset();

    takeCadDrawingAsDocument(state, std::move(drawing));
    MeasureDocument& document = editor.document;

    Json map = Json::object();
    // Room for the keys set here and the one a first save adds: the map's entries keep their keys
    // const, so a map that grows copies its values to their new place, the list of survey points
    // (some 10 MB packed for a file of 200,000 points) among them, and holds both copies while it
    // does.
    map.get_ref<Json::object_t&>().reserve(kSurveyProjectKeys);
    // Its place in the map's order; the document shares the editor's form as its value.
    map["cadDrawing"] = nullptr;
    map["surveyPoints"] = survey::packSurveyPoints(install.points);
    map["surveyCrs"] = install.crs;
    std::string sourceName = "survey";
    if (install.file) {
        sourceName = install.file->name;
    } else if (install.givenName && !install.givenName->empty()) {
        sourceName = *install.givenName;
    }
    map["surveySourceName"] = sourceName;
    if (install.layoutName) map["surveyLayout"] = *install.layoutName;
    if (install.file) {
        map["surveySourceDataUrl"] = dataUrlOf("data:text/plain;base64,", install.file->bytes);
    }
    document.projectMap = std::move(map);
    // The previous drawing's source file goes with the map that named it.
    document.cadSource = {};
    editor.shareCadDrawingWithDocument();
    document.feetPerPixel = install.feetPerUnit;
    document.name = install.name;

    state.tool = MeasureEditorTool::pan;
    state.history.clear();
    editor.selection.clear();
    state.pickedPoints.clear();
    state.openPanelName.reset();
    state.forgetReplacedDrawing();

    state.setStatusHint(surveyImportedStatus(install.summary, install.points.size()));
    state.update();
}

Future<void> offerMeasureSurveyBoundary(MeasureEditorState& state,
                                        const MeasureSurveyImportServices& given) {
    auto live = liveCheck(state);
    if (!live()) return readyFuture();
    const MeasureEditor& editor = state.editor();
    const std::vector<SurveyPoint> points = surveyPoints(editor);
    if (!editor.cadDrawing || points.size() < 3) return readyFuture();
    const MeasureSurveyImportServices services = resolved(given, state.editorPtr());
    const BoundaryChoiceInput shown = boundaryChoiceInput(points, editor.document.feetPerPixel);
    MeasureEditorState* target = &state;
    return services.chooseBoundary(editor.view(), shown.labels, shown.ids, shown.positions)
        .then([live, target, points](const std::optional<BoundaryChoice>& choice) -> Future<void> {
            if (!choice || !live()) return readyFuture();
            if (choice->order) {
                return createSurveyPlot(*target, *choice->order, points, true).then([](bool) {});
            }
            // By hand: the user draws the boundary through the points.
            selectTool(*target, MeasureEditorTool::draw);
            if (target->tool == MeasureEditorTool::draw) {
                target->setStatusHint(u8(kDrawSurveyBoundaryHint));
            }
            target->update();
            return readyFuture();
        });
}

Future<bool> importMeasureSurveyPoints(MeasureEditorState& state, MeasureSurveyImportServices given,
                                       std::optional<SurveyFile> parsed,
                                       std::optional<std::string> name,
                                       std::optional<storage::PickedFile> file) {
    auto live = liveCheck(state);
    if (!live()) return readyFuture(false);
    const MeasureSurveyImportServices services = resolved(std::move(given), state.editorPtr());
    MeasureEditorState* target = &state;

    // 1. The file, unless the call brought the points or the file.
    const bool brought = parsed || file;
    Future<PickedAnswer> picked = readyFuture(PickedAnswer(std::move(file)));
    if (!brought) {
        picked = services.pickFile().catchError([live, target](std::exception_ptr) {
            if (live()) target->toast(u8(survey::kFileOpenFailedMessage), true);
            return PickedAnswer();
        });
    }
    return picked.then([=](const PickedAnswer& given) -> Future<bool> {
        if (!live() || (!parsed && !given)) return readyFuture(false);

        // 2. The points of the file; anything unreadable is not a point file.
        auto held = std::make_shared<ImportInputs>();
        held->file = given;
        std::optional<SurveyFile>& survey = held->survey;
        survey = parsed;
        if (!survey) {
            std::string why;
            try {
                survey = survey::readSurveyPointBytes(held->file->bytes);
            } catch (const survey::NotSurveyFileError& refused) {
                why = refused.detail();
            } catch (...) {
                survey.reset();
            }
            if (!survey) {
                return showNotSurveyFileDialog(target->editor().view(), why).then([] {
                    return false;
                });
            }
        }
        const std::string layoutName(enumName(survey->layout));

        // 3. New work replaces an open drawing only when the user says so.
        Future<bool> go = target->editor().documentOpen ? confirmOpenNewWork(target->editorPtr())
                                                        : readyFuture(true);
        return go.then([=](bool yes) -> Future<bool> {
            const PickedAnswer& chosen = held->file;
            if (!yes || !live()) return readyFuture(false);
            // 4. The project's name (the folder is secured with it).
            const QString initial = QString::fromStdString(surveyProjectNameFor(chosen, name));
            return services.askName(initial).then(
                [=](const std::optional<std::string>& projectName) -> Future<bool> {
                    const PickedAnswer& chosen = held->file;
                    if (!projectName || !live()) return readyFuture(false);
                    // 5. The columns confirmed in the import dialog, with the plain table of
                    // the file when it reads as one.
                    std::optional<SurveyTable> table;
                    std::optional<std::vector<std::uint8_t>> bytes;
                    if (chosen) {
                        bytes = chosen->bytes;
                        try {
                            table = survey::parsePointTable(chosen->bytes);
                        } catch (...) {
                            table.reset();
                        }
                    }
                    // The dialog is given the only reading of the file and the only table: the
                    // steps after it hold neither, so both are let go with the dialog, before the
                    // drawing is built.
                    SurveyFile reading = std::move(*held->survey);
                    held->survey.reset();
                    return services
                        .importDialog(target->editor().view(), std::move(table), std::move(reading),
                                      std::move(bytes))
                        .then([=](const std::optional<survey::PointImportResult>& result)
                                  -> Future<bool> {
                            if (!result || !live()) return readyFuture(false);
                            // 6. The points become the project.
                            MeasureSurveyInstall install;
                            // This step is the answer's one reader: its points are taken
                            // over, not copied (a file at the reader's limit has 30 MB).
                            install.points = std::move(const_cast<Answer&>(result)->points);
                            install.feetPerUnit = result->feetPerUnit > 0 ? result->feetPerUnit : 1;
                            install.name = *projectName;
                            install.crs = result->crsName;
                            install.summary = result->summary;
                            install.givenName = name;
                            // The file's one copy goes to the project (its data URL).
                            install.file = std::move(held->file);
                            held->file.reset();
                            install.layoutName = layoutName;
                            install.labelHeightFt = surveyLabelHeightFt(target->editor().document);
                            if (services.releaseMaps) services.releaseMaps(*target);
                            applyMeasureSurveyImport(*target, install);
                            framework::afterThisFrame([live, target] {
                                if (live()) target->zoomToFit();
                            });
                            target->scheduleAutosave();
                            // 7. Saved under its name, then the boundary is offered.
                            return services.saveNamed(*projectName)
                                .catchError([](std::exception_ptr) { return false; })
                                .then([live, target, services](bool) -> Future<bool> {
                                    if (!live()) return readyFuture(true);
                                    return offerMeasureSurveyBoundary(*target, services).then([] {
                                        return true;
                                    });
                                });
                        });
                });
        });
    });
}

}  // namespace quillmark::primer
