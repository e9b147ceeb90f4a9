/*
 * Carries survey points from an install into the project map and on to a checked boundary outline.
 * installSurveyProject replaces the editor's drawing and stores the points under "surveyPoints",
 * where surveyPoints reads them back. boundaryPoints turns chosen indexes into a ring in drawing
 * coordinates, and confirmBoundaryOutline has a ring inspected and answers whether it passed. The
 * install asks nothing itself, so confirmOpenNewWork has to be answered before it if open work is
 * to be protected.
 */
#include "storage/primer_store/survey_boundary.h"

#include <QByteArray>
#include <QPushButton>
#include <algorithm>
#include <stdexcept>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "storage/files/native_method.h"
#include "storage/primer_store/measure_restore.h"

namespace quillmark::primer_store {

using framework::Future;
using framework::readyFuture;
using Json = nlohmann::ordered_json;

namespace {

bool mountedEditor(const MeasureEditorPtr& editor) {
    return editor && editor->mounted();
}

// The extent of the points (a points-only drawing has no other).
DrawingBounds pointBounds(const std::vector<survey::SurveyPoint>& points) {
    DrawingBounds bounds;
    // The first point seeds all four sides. Growing from a zero extent instead would stretch a
    // drawing at easting 5000 back to 0. Without points the default bounds are returned.
    bool first = true;
    for (const survey::SurveyPoint& p : points) {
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
DrawingBounds referenceBounds(const MeasureEditor& editor,
                              const std::vector<survey::SurveyPoint>& points) {
    return editor.cadReferenceBounds ? *editor.cadReferenceBounds : pointBounds(points);
}

std::string failureText(const std::exception_ptr& error) {
    // A stored exception can be read only by rethrowing it; one not derived from std::exception
    // gets a fixed text.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

BoundaryChoiceInput boundaryChoiceInput(const std::vector<survey::SurveyPoint>& points,
                                        double feetPerPixel) {
    // Zero or a negative scale would collapse or mirror the positions, so it counts as 1, as does
    // NaN, for which the comparison is false. With 0.5, an easting of 200 becomes 100.
    const double fpp = feetPerPixel > 0 ? feetPerPixel : 1;
    // The three lists grow in step, so one index names the same point in labels, ids and
    // positions.
    BoundaryChoiceInput input;
    for (const survey::SurveyPoint& p : points) {
        input.labels.push_back(p.description);
        input.ids.push_back(p.id);
        input.positions.emplace_back(p.easting * fpp, p.northing * fpp);
    }
    return input;
}

std::vector<survey::SurveyPoint> surveyPoints(const MeasureEditor& editor) {
    const Json& map = editor.document.projectMap;
    // A document without survey data gives an empty list, not an error.
    if (!map.is_object() || !map.contains("surveyPoints")) return {};
    return survey::surveyPointsFromJson(map.at("surveyPoints"));
}

Future<bool> confirmOpenNewWork(const MeasureEditorPtr& editor) {
    // Without a mounted editor there is no view to ask on, which counts as a refusal.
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
    // Dismissing the dialog gives no answer and is treated like going back.
    return showLightThemedDialogFor<bool>(editor->view(), builder)
        .then([](const std::optional<bool>& answer) { return answer.value_or(false); });
}

void installSurveyProject(MeasureEditor& editor, const SurveyProjectInstall& install) {
    editor.mapLayers.clear();
    editor.document.items.clear();
    editor.cadDrawing = install.cadDrawing;
    // boundaryPoints prefers these bounds over ones computed from its own points, so they must be
    // replaced along with the survey or new outlines would be placed by the old extent.
    editor.cadReferenceBounds = pointBounds(install.points);
    editor.gridVisible = false;
    editor.documentOpen = true;
    editor.restoreCandidate.reset();

    Json map = Json::object();
    // Its place in the map's order; the document shares the editor's form as its value.
    map["cadDrawing"] = nullptr;
    map["surveyPoints"] = survey::packSurveyPoints(install.points);
    map["surveyCrs"] = install.crs;
    // The file's name wins, then a non-empty sourceName, then "survey".
    std::string sourceName = "survey";
    if (install.file) {
        sourceName = install.file->name;
    } else if (install.sourceName && !install.sourceName->empty()) {
        sourceName = *install.sourceName;
    }
    map["surveySourceName"] = sourceName;
    if (install.layoutName) map["surveyLayout"] = *install.layoutName;
    // Embeds the source bytes in the map itself, so the project keeps them without the original
    // file; base64 turns every 3 bytes into 4 characters.
    if (install.file) {
        const QByteArray bytes(reinterpret_cast<const char*>(install.file->bytes.data()),
                               static_cast<qsizetype>(install.file->bytes.size()));
        map["surveySourceDataUrl"] = "data:text/plain;base64," + bytes.toBase64().toStdString();
    }
    editor.document.projectMap = std::move(map);
    // The previous drawing's source file goes with the map that named it.
    editor.document.cadSource = {};
    // Comes after both the editor's drawing and the project map are replaced, so that the document
    // shares the new drawing.
    editor.shareCadDrawingWithDocument();
    editor.document.feetPerPixel = install.feetPerUnit;
    editor.document.name = install.name;
    editor.tool = MeasureTool::pan;
    editor.selection.clear();
    // The new project has no stored document yet; keeping the old URI would tie it to the document
    // it replaced.
    editor.documentUri.reset();
    editor.nameAtLastDocumentSave.reset();
    editor.sourceFileUris.clear();

    // Without a summary the count is shown instead: 12 points give "১২টি পয়েন্ট".
    const QString head =
        install.summary.empty()
            ? QString::fromStdString(formatBengaliDigits(std::to_string(install.points.size()))) +
                  "টি পয়েন্ট"
            : QString::fromStdString(install.summary);
    editor.statusLine = head + " · \"সীমানা\" দিয়ে ক্রমে প্লট বানান";
}

// Shifts the points to the bounds' left and top edges plus 40 and flips the vertical axis, so a
// larger northing gets a smaller y. With minX 100 and maxY 500, easting 130 and northing 480 land
// at (70, 60). The ring follows the given order, is not closed here, and keeps repeated indexes.
// One index out of range voids the whole ring, while an empty order gives an empty ring.
std::optional<PlaneRing> boundaryPoints(const MeasureEditor& editor,
                                        const std::vector<survey::SurveyPoint>& points,
                                        const std::vector<int>& order) {
    const DrawingBounds bounds = referenceBounds(editor, points);
    PlaneRing ring;
    for (int index : order) {
        if (index < 0 || static_cast<std::size_t>(index) >= points.size()) return std::nullopt;
        const survey::SurveyPoint& p = points[static_cast<std::size_t>(index)];
        ring.emplace_back(p.easting - bounds.minX + 40, bounds.maxY - p.northing + 40);
    }
    return ring;
}

// An empty inspect falls back to inspectBoundary. A failed inspection future is answered with
// false after a toast, not passed on as an error. Both shown and view are kept until the
// inspection completes, so what they capture must still be usable then.
Future<bool> confirmBoundaryOutline(
    const PlaneRing& ring, const std::function<Future<PolygonInspection>(PlaneRing)>& inspect,
    std::function<bool()> shown, std::function<QWidget*()> view) {
    Future<PolygonInspection> inspection = inspect ? inspect(ring) : inspectBoundary(ring);
    framework::Promise<bool> answer;
    inspection.onComplete([shown = std::move(shown), view = std::move(view),
                           answer](const Future<PolygonInspection>& done) {
        // The editor may have gone while the check ran, so this comes before any use of view();
        // the answer is then false without a toast.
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

}  // namespace quillmark::primer_store
