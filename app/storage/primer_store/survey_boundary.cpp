#include "storage/primer_store/survey_boundary.h"

#include <QByteArray>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <regex>
#include <stdexcept>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "storage/files/native_method.h"
#include "storage/primer_store/measure_restore.h"

namespace quillmark::primer {

using framework::Future;
using framework::readyFuture;
using Json = nlohmann::ordered_json;
using WeakEditor = std::weak_ptr<MeasureEditor>;

namespace {

bool mountedEditor(const MeasureEditorPtr& editor) {
    return editor && editor->mounted();
}

// The extent of the points (a points-only drawing has no other).
DrawingBounds pointBounds(const std::vector<SurveyPoint>& points) {
    DrawingBounds bounds;
    bool first = true;
    for (const SurveyPoint& p : points) {
        if (first) {
            bounds = {p.easting, p.northing, p.easting, p.northing};
            first = false;
            continue;
        }
        bounds.minX = std::min(bounds.minX, p.easting);
        bounds.maxX = std::max(bounds.maxX, p.easting);
        bounds.minY = std::min(bounds.minY, p.northing);
        bounds.maxY = std::max(bounds.maxY, p.northing);
    }
    return bounds;
}

// The reference bounds of the drawing: the editor's when known, else those of the points.
DrawingBounds referenceBounds(const MeasureEditor& editor, const std::vector<SurveyPoint>& points) {
    return editor.cadReferenceBounds ? *editor.cadReferenceBounds : pointBounds(points);
}

std::string failureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

double labelHeightOf(const MeasureEditor& editor) {
    const Json& style = editor.document.drawingStyle;
    auto it = style.is_object() ? style.find("fontHeightFt") : style.end();
    return it != style.end() && it->is_number() ? it->get<double>() : 2.5;
}

}  // namespace

BoundaryChoiceInput boundaryChoiceInput(const std::vector<SurveyPoint>& points,
                                        double feetPerPixel) {
    const double fpp = feetPerPixel > 0 ? feetPerPixel : 1;
    BoundaryChoiceInput input;
    for (const SurveyPoint& p : points) {
        input.labels.push_back(p.description);
        input.ids.push_back(p.id);
        input.positions.emplace_back(p.easting * fpp, p.northing * fpp);
    }
    return input;
}

std::vector<SurveyPoint> measureSurveyPoints(const MeasureEditor& editor) {
    const Json& map = editor.document.projectMap;
    if (!map.is_object() || !map.contains("surveyPoints")) return {};
    return surveyPointsFromJson(map.at("surveyPoints"));
}

Future<bool> confirmInMeasureEditor(const MeasureEditorPtr& editor) {
    if (!mountedEditor(editor)) return readyFuture(false);
    auto builder = [](QWidget*) -> QWidget* {
        auto* back = dialogAnswerButton("ফিরে যান", false);
        framework::setKey(back, "new-work-back");
        auto* open = dialogAnswerButton("নতুন কাজ খুলুন", true, DialogButtonKind::filled);
        framework::setKey(open, "new-work-open");
        auto* text = dialogText(
            "বর্তমান কাজ রাখতে Project থেকে সেভ করুন। নতুন ফাইল খুললে এই "
            "canvas বদলে যাবে।");
        auto* frame = new DialogFrame({"নতুন কাজ খুলবেন?", QString(), QIcon(), {text}, {back, open}});
        framework::setKey(frame, "new-work-dialog");
        return frame;
    };
    return showLightThemedDialogFor<bool>(editor->view(), builder)
        .then([](const std::optional<bool>& answer) { return answer.value_or(false); });
}

void installSurveyProject(MeasureEditor& editor, const SurveyProjectInstall& install) {
    editor.mapLayers.clear();
    editor.document.items.clear();
    editor.cadDrawing = install.cadDrawing;
    editor.cadReferenceBounds = pointBounds(install.points);
    editor.gridVisible = false;
    editor.documentOpen = true;
    editor.restoreCandidate.reset();

    Json map = Json::object();
    map["cadDrawing"] = install.cadDrawing;
    map["surveyPoints"] = surveyPointsJson(install.points);
    map["surveyCrs"] = install.crs;
    std::string sourceName = "survey";
    if (install.file) {
        sourceName = install.file->name;
    } else if (install.sourceName && !install.sourceName->empty()) {
        sourceName = *install.sourceName;
    }
    map["surveySourceName"] = sourceName;
    if (install.layoutName) map["surveyLayout"] = *install.layoutName;
    if (install.file) {
        const QByteArray bytes(reinterpret_cast<const char*>(install.file->bytes.data()),
                               static_cast<qsizetype>(install.file->bytes.size()));
        map["surveySourceDataUrl"] = "data:text/plain;base64," + bytes.toBase64().toStdString();
    }
    editor.document.projectMap = std::move(map);
    editor.document.feetPerPixel = install.feetPerUnit;
    editor.document.name = install.name;
    editor.tool = MeasureTool::pan;
    editor.selection.clear();
    editor.documentUri.reset();
    editor.nameAtLastDocumentSave.reset();
    editor.sourceFileUris.clear();

    const QString head =
        install.summary.empty()
            ? QString::fromStdString(formatBengaliDigits(std::to_string(install.points.size()))) +
                  "টি পয়েন্ট"
            : QString::fromStdString(install.summary);
    editor.statusLine = head + " · \"সীমানা\" দিয়ে ক্রমে প্লট বানান";
}

std::optional<PlaneRing> boundaryPoints(const MeasureEditor& editor,
                                        const std::vector<SurveyPoint>& points,
                                        const std::vector<int>& order) {
    const DrawingBounds bounds = referenceBounds(editor, points);
    PlaneRing ring;
    for (int index : order) {
        if (index < 0 || static_cast<std::size_t>(index) >= points.size()) return std::nullopt;
        const SurveyPoint& p = points[static_cast<std::size_t>(index)];
        ring.emplace_back(p.easting - bounds.minX + 40, bounds.maxY - p.northing + 40);
    }
    return ring;
}

Future<bool> applySurveyBoundary(const MeasureEditorPtr& editor, const std::vector<int>& order,
                                 const std::vector<SurveyPoint>& points,
                                 const SurveyBoundaryServices& services, bool check) {
    if (!editor) return readyFuture(false);
    const std::optional<PlaneRing> ring = boundaryPoints(*editor, points, order);
    WeakEditor weak = editor;
    if (!ring) {
        if (editor->mounted()) framework::showToast(editor->view(), kBoundaryInvalid, true);
        return readyFuture(false);
    }
    std::vector<std::string> ids;
    for (int index : order) ids.push_back(points[static_cast<std::size_t>(index)].id);

    auto add = [weak, ring = *ring, ids, check]() {
        auto e = weak.lock();
        if (!e) return false;
        e->pushUndo(kBoundaryName);
        MeasureItem item;
        item.kind = check ? "plot" : "line";
        item.points = ring;
        item.data = Json{{"name", kBoundaryName}, {"surveyPointIds", ids}};
        e->document.items.push_back(std::move(item));
        e->selection = {e->document.items.size() - 1};
        e->statusLine =
            check ? "জরিপের প্লট তৈরি হয়েছে · ভাগ করতে ম্যানুয়াল কাট" : "জরিপের লাইন তৈরি হয়েছে";
        e->refresh();
        markMeasureDirty(e);
        return true;
    };
    if (!check) return readyFuture(add());

    return confirmBoundaryOutline(
               *ring, services.inspect, [weak] { return mountedEditor(weak.lock()); },
               [weak]() -> QWidget* {
                   auto e = weak.lock();
                   return e ? e->view() : nullptr;
               })
        .then([weak, add](bool confirmed) {
            return confirmed && mountedEditor(weak.lock()) && add();
        });
}

Future<bool> confirmBoundaryOutline(
    const PlaneRing& ring, const std::function<Future<PolygonInspection>(PlaneRing)>& inspect,
    std::function<bool()> shown, std::function<QWidget*()> view) {
    Future<PolygonInspection> inspection = inspect ? inspect(ring) : inspectBoundary(ring);
    framework::Promise<bool> answer;
    inspection.onComplete([shown = std::move(shown), view = std::move(view),
                           answer](const Future<PolygonInspection>& done) {
        if (!shown()) {
            answer.complete(false);
            return;
        }
        if (done.hasError()) {
            framework::showToast(view(),
                                 QString::fromUtf8("সীমানা যাচাই হয়নি: ") +
                                     QString::fromStdString(failureText(done.error())),
                                 true);
            answer.complete(false);
            return;
        }
        if (!done.value().valid) {
            framework::showToast(view(), kBoundaryInvalid, true);
            answer.complete(false);
            return;
        }
        answer.complete(true);
    });
    return answer.future();
}

Future<void> offerSurveyBoundary(const MeasureEditorPtr& editor,
                                 const SurveyBoundaryServices& services) {
    if (!mountedEditor(editor) || !editor->cadDrawing) return readyFuture();
    if (!services.chooseBoundary) {
        // A caller that forgot the chooser would drop the boundary step unseen.
        framework::showToast(editor->view(), QString::fromUtf8("সীমানা বেছে নেওয়া যায়নি"), true);
        framework::Promise<void> failed;
        failed.completeError(
            std::make_exception_ptr(std::logic_error("offerSurveyBoundary: no boundary chooser")));
        return failed.future();
    }
    const std::vector<SurveyPoint> points = measureSurveyPoints(*editor);
    if (points.size() < 3) return readyFuture();
    const BoundaryChoiceInput shown = boundaryChoiceInput(points, editor->document.feetPerPixel);
    WeakEditor weak = editor;
    return services.chooseBoundary(shown.labels, shown.ids, shown.positions)
        .then(
            [weak, points, services](const std::optional<BoundaryChoice>& choice) -> Future<void> {
                auto e = weak.lock();
                if (!mountedEditor(e) || !choice) return readyFuture();
                if (!choice->order) {
                    e->tool = MeasureTool::draw;
                    e->refresh();
                    return readyFuture();
                }
                return applySurveyBoundary(e, *choice->order, points, services).then([](bool) {});
            });
}

Future<void> importSurveyIntoMeasureEditor(const MeasureEditorPtr& editor,
                                           const SurveyBoundaryServices& services,
                                           std::optional<ParsedPointFile> parsed,
                                           std::optional<std::string> name,
                                           std::optional<storage::PickedFile> file) {
    if (!editor) return readyFuture();
    WeakEditor weak = editor;
    using PickedAnswer = std::optional<storage::PickedFile>;

    // 1. A file to read when nothing came with the call.
    Future<PickedAnswer> picked = readyFuture(file);
    if (!parsed && !file) {
        picked = services.pickFile
                     ? services.pickFile()
                     : storage::pickSingleFile({"text/*", "application/octet-stream"});
    }
    return picked.then([=](const PickedAnswer& chosen) -> Future<void> {
        auto e = weak.lock();
        if (!mountedEditor(e)) return readyFuture();
        if (!parsed && !chosen) return readyFuture();

        // 2. The point file read.
        using ParsedAnswer = std::optional<ParsedPointFile>;
        Future<ParsedAnswer> reading = readyFuture(ParsedAnswer(parsed));
        if (!parsed) {
            reading = services.readPointFile(*chosen)
                          .then([](const ParsedPointFile& p) { return ParsedAnswer(p); })
                          .catchError([weak, services](std::exception_ptr) {
                              auto e = weak.lock();
                              if (mountedEditor(e) && services.notSurveyFileDialog) {
                                  services.notSurveyFileDialog(e->view());
                              }
                              return ParsedAnswer();
                          });
        }
        return reading.then([=](const ParsedAnswer& survey) -> Future<void> {
            auto e = weak.lock();
            if (!survey || !mountedEditor(e)) return readyFuture();
            // 3. New work replaces an open document only when the user says so.
            Future<bool> go = e->documentOpen ? confirmInMeasureEditor(e) : readyFuture(true);
            return go.then([=](bool yes) -> Future<void> {
                auto e = weak.lock();
                if (!yes || !mountedEditor(e)) return readyFuture();
                // 4. The initial project name.
                std::string initial;
                if (chosen) {
                    initial = nameWithoutExtension(chosen->name);
                } else if (name) {
                    initial = std::regex_replace(*name, std::regex(R"(\.[^.]*$)"), "");
                }
                if (initial.empty()) initial = "জরিপ";
                return askNewMeasureProjectName(e, QString::fromStdString(initial))
                    .then([=](const std::optional<std::string>& projectName) -> Future<void> {
                        auto e = weak.lock();
                        if (!projectName || !mountedEditor(e)) return readyFuture();
                        std::optional<Json> table;
                        if (chosen && services.parsePointTable) {
                            try {
                                table = services.parsePointTable(*chosen);
                            } catch (...) {
                                table.reset();
                            }
                        }
                        return services.importDialog(e->view(), table, *survey, chosen)
                            .then([=](const std::optional<SurveyImportResult>& result)
                                      -> Future<void> {
                                auto e = weak.lock();
                                if (!result || !mountedEditor(e)) return readyFuture();
                                SurveyProjectInstall install;
                                install.cadDrawing = services.pointsAsCad(
                                    result->points, result->feetPerUnit, labelHeightOf(*e));
                                install.points = result->points;
                                install.feetPerUnit = result->feetPerUnit;
                                install.name = *projectName;
                                install.crs = result->crs;
                                install.summary = result->summary;
                                install.sourceName = name;
                                install.file = chosen;
                                if (!survey->layoutName.empty()) {
                                    install.layoutName = survey->layoutName;
                                }
                                installSurveyProject(*e, install);
                                e->refresh();
                                if (services.zoomToFit) {
                                    QTimer::singleShot(0, e->view(), services.zoomToFit);
                                }
                                markMeasureDirty(e);
                                return saveMeasureProjectNamed(e, *projectName)
                                    .then([weak, services](bool) -> Future<void> {
                                        auto e = weak.lock();
                                        if (!e) return readyFuture();
                                        return offerSurveyBoundary(e, services);
                                    });
                            });
                    });
            });
        });
    });
}

}  // namespace quillmark::primer
