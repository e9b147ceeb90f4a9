/*
 * Keeps a project's survey points and what is drawn from them in step: it lists, adds, deletes and
 * exports the points and shows or hides their names. The list under "surveyPoints" in the project
 * map is the source; storeSurveyPoints writes it and, where the drawing has no stored source file,
 * rebuilds the drawing through surveyPointsAsCad. Adding, deleting and toggling names push an undo
 * step first, change the data next, and then set the hint, repaint and schedule the autosave. The
 * panel's widgets are a snapshot of the state, so their handlers call `redraw` after a change to
 * have them built again.
 */
#include "primer_measure/survey/survey_points_panel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "cad/cad_packed_points.h"
#include "framework/keys.h"
#include "framework/text_field.h"
#include "primer_measure/cadedit/cad_edit_fields.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/document/cad_edit_names.h"
#include "primer_measure/document/let_run.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/export/drawing_export.h"
#include "primer_measure/maps/measure_map_panel.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/survey/survey_boundary_picker.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/panels/kit_style.h"
#include "storage/core/storage_errors.h"
#include "storage/primer_store/survey_boundary.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> idsOf(const std::vector<SurveyPoint>& points) {
    std::vector<std::string> ids;
    for (const SurveyPoint& p : points) ids.push_back(p.id);
    return ids;
}

// A whole number written in ASCII digits, nothing else; none otherwise.
std::optional<long long> wholeNumber(const std::string& text) {
    // Eighteen characters, sign included, fit in a long long whatever the digits are, so
    // std::stoll below cannot throw for range. Longer names simply do not count as numbers.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::size_t start = text[0] == '-' || text[0] == '+' ? 1 : 0;
    // A lone "+" or "-" has no digits, and std::stoll would throw on it.
    if (start == text.size()) return std::nullopt;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    return std::stoll(text);
}

bool hasCad(const MeasureEditorState& state) {
    return state.editor().cadDrawing.has_value();
}

QLabel* panelText(const QString& text, double size, int weight, const QString& colour,
                  const char* key = nullptr) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(kitFont(nullptr, size, weight));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    if (key) framework::setKey(label, QString::fromUtf8(key));
    return label;
}

// The CSV text of one stored value.
std::string csvValueText(const Json* value) {
    // A null pointer stands for a key the entry lacks, so a missing value and a stored JSON null
    // both give an empty CSV field. Lists and maps fall through to the last line and come out as
    // JSON text, whose quote marks quoted() then doubles.
    if (!value || value->is_null()) return {};
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number_integer()) return value->dump();
    if (value->is_number_float()) return runtimeDoubleText(value->get<double>());
    if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
    return value->dump();
}

// CSV quoting: the text is wrapped in quote marks and each one inside it is doubled, so 3" pipe
// becomes "3"" pipe". Commas and line breaks in a name or description therefore stay inside their
// field.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// An export supplied by the services takes over completely. Otherwise the shared drawing export
// runs, with writeSurveyPointsCsv handed in as the writer for the points' CSV.
void runExport(MeasureEditorState& state, const std::string& kind,
               const SurveyPointServices& services) {
    if (services.exportKind) {
        services.exportKind(state, kind);
        return;
    }
    DrawingExportWriters writers;
    writers.surveyPointsCsv = [](const MeasureDocument& copy) {
        return writeSurveyPointsCsv(copy);
    };
    letRun(exportDrawingAs(state, kind, writers));
}

}  // namespace

double surveyLabelHeightFt(const MeasureDocument& document) {
    // Read as the editor reads its style, so that a style without a label height (the start
    // page's) gives the height the opened project's style has, not a smaller one of its own.
    const Json style = normalizeDrawingSettings(document.drawingStyle.is_object()
                                                    ? std::optional<Json>(document.drawingStyle)
                                                    : std::nullopt);
    // `style` is const, so operator[] cannot add a missing key: normalizeDrawingSettings has to
    // return a map with a numeric "fontHeightFt" even when it is given no style at all.
    return style["fontHeightFt"].get<double>();
}

// Builds a drawing source of two layers and, for each point, a point record and a text record.
// Coordinates stay in the survey's own unit, while lengths meant in feet are divided by the feet
// per unit: at 3.28084 feet per unit the label offset of 2 feet becomes about 0.61 units. An empty
// list gives just the two layers.
Json surveyPointsAsCad(const std::vector<SurveyPoint>& points, double feetPerUnit,
                       double labelHeightFt) {
    // Only the last number of a handle varies. The `layer` values 1 and 2 set on the records below
    // refer to the layers given handles 1 and 2 here, so they must change together.
    const auto handle = [](std::int64_t value) { return Json::array({0, 0, value}); };
    Json::array_t objects;
    objects.reserve(3);
    objects.push_back(
        {{"object", "LAYER"}, {"handle", handle(1)}, {"name", "SURVEY_POINTS"}, {"color", 7}});
    // This name has to stay equal to kSurveyLabelsLayer, by which toggleSurveyLabels looks for the
    // layer and switches it.
    objects.push_back(
        {{"object", "LAYER"}, {"handle", handle(2)}, {"name", "SURVEY_LABELS"}, {"color", 7}});
    // A unit with no length would put every label at infinity.
    const double f = feetPerUnit > 0 && std::isfinite(feetPerUnit) ? feetPerUnit : 1;
    // Each point and its name are packed records with the plain maps of the object list, in one
    // run: a map of a few keys for each took some 1.5 KB a point, the run about 200 bytes.
    std::size_t bytes = 0;
    // Adds up the run's size before it is created. The sum has to match what the loop below
    // appends, one point and one text per survey point, with the text sized by the name's length
    // in bytes and not in letters.
    for (const SurveyPoint& p : points) {
        bytes += sizeof(cad::CadPackedPoint) + cad::CadPackedText::bytesFor(p.id.size());
    }
    if (!points.empty()) {
        Json run = cad::newCadPointTextRun(bytes);
        // Handles count up from 100, clear of the two layer handles. A point and its label take
        // neighbouring numbers: the first pair gets 100 and 101, the second 102 and 103. They
        // follow the position in the list, so removing a point renumbers all that come after it.
        std::int64_t next = 100;
        cad::CadPackedPoint point;
        point.kind = cad::CadPackedHead::point;
        point.flag = cad::kCadPlainMapFlag;
        point.layer = 1;
        cad::CadTextFields label;
        label.flag = cad::kCadPlainMapFlag;
        label.layer = 2;
        label.height = labelHeightFt / f;
        for (const SurveyPoint& p : points) {
            point.handle = next++;
            point.x = p.easting;
            point.y = p.northing;
            // A point without a height is drawn at 0; only the drawing gets this value, the stored
            // point still has none.
            point.z = p.elevation.value_or(0);
            cad::appendCadPoint(run, point);
            label.handle = next++;
            label.x = p.easting + 2 / f;
            label.y = p.northing + 2 / f;
            cad::appendCadText(run, label.packed(), p.id);
        }
        objects.push_back(std::move(run));
    }
    // INSUNITS is the DXF unit code, 2 for feet and 6 for metres. A scale of exactly 1, or one
    // replaced by 1 above, is written as feet, any other as metres.
    return Json{{"HEADER", {{"INSUNITS", f == 1 ? 2 : 6}}}, {"OBJECTS", Json(std::move(objects))}};
}

// Asks what kind of value is stored, not how many points it holds; the CSV writer checks for an
// empty list by itself. A project map that is not an object counts as having no points.
bool projectHasSurveyPoints(const MeasureDocument& document) {
    const Json& map = document.projectMap;
    const auto it = map.is_object() ? map.find("surveyPoints") : map.end();
    return it != map.end() && survey::isSurveyPointList(*it);
}

// The latitude and longitude layout is tested before the scale, so such a project reads as local
// feet whatever its feet per pixel. Otherwise a scale of exactly 1 means feet and any other
// metres. writeSurveyPointsCsv makes the same choice with English unit names, so a new unit has to
// be added in both.
std::string surveyUnitLabel(const MeasureDocument& document) {
    const Json& map = document.projectMap;
    const auto layout = map.is_object() ? map.find("surveyLayout") : map.end();
    if (layout != map.end() && *layout == Json("latLon")) return "লোকাল ফুট";
    return document.feetPerPixel != 1 ? "মিটার" : "ফুট";
}

// Suggests one more than the larger of the highest whole-number name and the number of points.
// With "1", "2" and "BM" the highest is 2 but the count is 3, so the answer is "4"; an empty list
// gives "1". Names in Bengali digits count as numbers, names such as "A12" do not, and negative
// ones never raise the start value of 0.
std::string nextSurveyPointName(const std::vector<std::string>& ids) {
    long long largest = 0;
    for (const std::string& id : ids) {
        const QString trimmed = QString::fromStdString(id).trimmed();
        if (const auto value = wholeNumber(bengaliToAsciiDigits(trimmed.toStdString()))) {
            largest = std::max(largest, *value);
        }
    }
    // The search for a free name matters only beyond 18 digits, where wholeNumber ignores existing
    // names; a shorter number already in use has been counted in `largest`.
    long long candidate = std::max(largest, static_cast<long long>(ids.size())) + 1;
    while (std::find(ids.begin(), ids.end(), std::to_string(candidate)) != ids.end()) ++candidate;
    return std::to_string(candidate);
}

// Answers either the finished point or the message for the first field that fails, in the order
// name, E and N, then Z. It changes nothing itself, so the dialog can call it again after every
// correction.
std::variant<SurveyPoint, std::string> validateNewSurveyPoint(
    const NewSurveyPointFields& fields, const std::vector<SurveyPoint>& current) {
    const std::string name = fields.name.trimmed().toStdString();
    if (name.empty()) return std::string("পয়েন্টের নাম দিন");
    for (const SurveyPoint& p : current) {
        // Names are compared exactly, after trimming the new one only. The same number in ASCII
        // and in Bengali digits therefore makes two different names here, although
        // nextSurveyPointName counts both as one value.
        if (p.id == name) return std::string("এই নামে পয়েন্ট আগেই আছে");
    }
    const auto e = parseBengaliDecimal(fields.easting.toStdString());
    const auto n = parseBengaliDecimal(fields.northing.toStdString());
    if (!e || !n || !std::isfinite(*e) || !std::isfinite(*n)) {
        return std::string("E ও N সংখ্যায় লিখুন");
    }
    const std::string zText = fields.elevation.trimmed().toStdString();
    std::optional<double> z;
    // A blank height leaves the point without one, which is not the same as a typed 0: the panel
    // shows no Z for it and the CSV field is empty.
    if (!zText.empty()) {
        z = parseBengaliDecimal(zText);
        // A non-finite height cannot be stored in the project's JSON or written to a file.
        if (!z || !std::isfinite(*z)) return std::string("Z সংখ্যায় লিখুন বা খালি রাখুন");
    }
    SurveyPoint point;
    point.id = name;
    point.easting = *e;
    point.northing = *n;
    point.elevation = z;
    point.description = fields.code.trimmed().toStdString();
    return point;
}

// Starts from the last point in the list, since a new one is often close to it; height and code
// stay blank. The coordinates are written with six decimals, so values left unedited are the last
// point's rounded to that.
NewSurveyPointFields newSurveyPointStart(const std::vector<SurveyPoint>& current) {
    NewSurveyPointFields fields;
    fields.name = QString::fromStdString(nextSurveyPointName(idsOf(current)));
    if (!current.empty()) {
        fields.easting = QString::fromStdString(toStringAsFixed(current.back().easting, 6));
        fields.northing = QString::fromStdString(toStringAsFixed(current.back().northing, 6));
    }
    return fields;
}

// Writes the whole list and rebuilds the drawing from it when the drawing comes from the points.
// It takes no undo step and schedules no repaint or autosave: callers push the undo step before
// the call, while the old list is still in place, and do the rest afterwards.
void storeSurveyPoints(MeasureEditorState& state, const std::vector<SurveyPoint>& points,
                       const SurveyPointServices& services) {
    MeasureEditor& editor = state.editor();
    Json& map = editor.document.projectMap;
    if (!map.is_object()) map = Json::object();
    map["surveyPoints"] = survey::packSurveyPoints(points);
    if (!editor.cadDrawing || !editor.cadDrawing->is_object()) return;
    const auto source = map.find("cadSourceDataUrl");
    // A drawing that has a stored source file is not made from the points, so it is left alone and
    // only the list changes. A null entry counts as having no file.
    if (source != map.end() && !source->is_null()) return;
    const auto build = services.pointsAsCad ? services.pointsAsCad : surveyPointsAsCad;
    Json generated =
        build(points, editor.document.feetPerPixel, surveyLabelHeightFt(editor.document));
    // The service may answer the object list itself or a stored drawing around it.
    if (generated.is_object() && generated.contains("source")) generated = generated["source"];
    // `old` refers to the drawing that is replaced below, so everything to be kept has to be
    // copied into `stored` before that assignment. What belongs to layers, such as visibility and
    // layer colours, is carried over, because the layers keep their names. Edits tied to single
    // objects start empty, because handles are given out by position: after the first point is
    // deleted, the second one's handle 102 becomes 100, and an old edit would land on the wrong
    // object.
    const Json& old = *editor.cadDrawing;
    Json stored = Json::object();
    stored["source"] = std::move(generated);
    stored["visibility"] = old.value("visibility", Json::object());
    stored["textOverrides"] = Json::object();
    stored["textProperties"] = Json::object();
    stored["layerColors"] = old.value("layerColors", Json::object());
    stored["entityColors"] = Json::object();
    stored["geometryTransforms"] = Json::object();
    stored["referenceBounds"] = old.value("referenceBounds", Json());
    stored["deletedHandles"] = Json::array();
    stored["darkBackground"] = old.value("darkBackground", true);
    editor.cadDrawing = std::move(stored);
    // Has to follow the assignment, so that the document shares the new drawing and not the one
    // just replaced.
    editor.shareCadDrawingWithDocument();
    // The selection was made among the old objects, whose handles may now belong to other points.
    state.cadSelection.clear();
    state.selectedCadText.reset();
    ++state.cadRevision;
}

// Shows the entry dialog and adds the point once it is confirmed. The future completes when the
// dialog has been answered, also on cancel; without a drawing or a point list it shows a toast and
// is complete at once.
framework::Future<void> addSurveyPoint(MeasureEditorState& state,
                                       const SurveyPointServices& services) {
    if (!hasCad(state) || !projectHasSurveyPoints(state.editor().document)) {
        state.toast(QString::fromUtf8(kImportSurveyFirst), false);
        return framework::readyFuture();
    }
    const std::vector<SurveyPoint> current = surveyPoints(state.editor());
    // Shared, because the dialog's handlers go on reading and writing these fields after this
    // function has returned.
    auto fields = std::make_shared<NewSurveyPointFields>(newSurveyPointStart(current));
    const std::string unit = surveyUnitLabel(state.editor().document);
    framework::ContentBuilder builder = [fields, current, unit](QWidget*) -> QWidget* {
        std::vector<QWidget*> content;
        content.push_back(panelText(
            QString::fromStdString("একক: " + unit + " · আগের পয়েন্টের মান বসানো আছে, বদলে দিন"), 12,
            kitweight::semibold, QStringLiteral("#6B7280"), "survey-point-note"));
        // Each field under its own name, which stays in view while the field holds a value.
        const auto field = [&content](const char* label, const char* key, QString* text,
                                      bool numeric) {
            framework::TextField* edit = nullptr;
            content.push_back(labelledField(QString::fromUtf8(label), {}, {},
                                            QString::fromUtf8(key), *text, &edit));
            edit->setAccessibleName(QString::fromUtf8(label));
            if (numeric) edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            // The handler holds a plain pointer into `fields`. The copy of the shared pointer held
            // by the add button's click handler keeps the target alive while the dialog is open.
            QObject::connect(edit, &QLineEdit::textChanged,
                             [text](const QString& value) { *text = value; });
        };
        field("পয়েন্টের নাম / নং", "survey-point-name", &fields->name, false);
        field("E · ইস্টিং (X)", "survey-point-e", &fields->easting, true);
        field("N · নর্দিং (Y)", "survey-point-n", &fields->northing, true);
        field("Z · উচ্চতা (ঐচ্ছিক)", "survey-point-z", &fields->elevation, true);
        field("কোড / বিবরণ (ঐচ্ছিক)", "survey-point-code", &fields->code, false);
        auto* error = panelText(QString(), 13, kitweight::regular, QStringLiteral("#DC2626"),
                                "survey-point-error");
        error->setVisible(false);
        content.push_back(error);
        // Cancel answers an empty std::any, which the cast to a SurveyPoint at the end turns into
        // null, so nothing is changed.
        auto* cancel = dialogAnswerButton(QString::fromUtf8("বাতিল"), std::any());
        framework::setKey(cancel, QStringLiteral("survey-point-cancel"));
        auto* add = dialogButton(QString::fromUtf8("যোগ করুন"), DialogButtonKind::filled);
        framework::setKey(add, QStringLiteral("survey-add-point"));
        QPointer<QLabel> errorLine = error;
        // The dialog closes only with a valid point as its answer. Otherwise it stays open with
        // what was typed, and the new message replaces the previous one.
        QObject::connect(add, &QPushButton::clicked, [fields, current, add, errorLine] {
            auto answer = validateNewSurveyPoint(*fields, current);
            if (auto* point = std::get_if<SurveyPoint>(&answer)) {
                framework::closeModal(add, *point);
            } else if (errorLine) {
                errorLine->setText(QString::fromStdString(std::get<std::string>(answer)));
                errorLine->setVisible(true);
            }
        });
        // The content scrolls inside the frame when the window is too low for all of it.
        auto* frame = new DialogFrame({QString::fromUtf8("নতুন পয়েন্ট · কো-অর্ডিনেট দিয়ে"),
                                       QString(),
                                       QIcon(),
                                       std::move(content),
                                       {cancel, add},
                                       432});
        framework::setKey(frame, QStringLiteral("survey-point-dialog"));
        return frame;
    };
    MeasureEditorState* s = &state;
    // Held weakly, so that an open dialog does not keep the editor alive.
    std::weak_ptr<MeasureEditor> editor = state.editorPtr();
    return showEditorDialog(state, builder).then([s, editor, services](std::any answer) {
        auto e = editor.lock();
        const SurveyPoint* point = std::any_cast<SurveyPoint>(&answer);
        // The checks run from left to right: the answer must hold a point, then the editor must
        // still exist and be shown, and only then is the state asked whether it is disposed.
        if (!point || !e || !e->mounted() || s->disposed()) return;
        // The undo step comes before the change, so that it holds the list without the new point.
        // The list is then read afresh instead of reusing `current`, which dates from before the
        // dialog opened.
        pushMeasureUndo(*s, kUndoAddSurveyPoint);
        std::vector<SurveyPoint> points = surveyPoints(*e);
        points.push_back(*point);
        storeSurveyPoints(*s, points, services);
        s->setStatusHint(QString::fromStdString("পয়েন্ট " + point->id + " যোগ হয়েছে"));
        s->repaint();
        s->update();
        s->scheduleAutosave();
    });
}

// Removes every point with this name. An unknown name returns before the undo step, so undo never
// gets a step that changes nothing.
void deleteSurveyPoint(MeasureEditorState& state, const std::string& id,
                       const SurveyPointServices& services) {
    std::vector<SurveyPoint> points = surveyPoints(state.editor());
    const auto gone = std::erase_if(points, [&id](const SurveyPoint& p) { return p.id == id; });
    if (gone == 0) return;
    pushMeasureUndo(state, kUndoDeleteSurveyPoint);
    storeSurveyPoints(state, points, services);
    state.setStatusHint(
        QString::fromStdString("পয়েন্ট " + id + " মুছে ফেলা হয়েছে · Undo দিয়ে ফেরত আনুন"));
    state.repaint();
    state.update();
    state.scheduleAutosave();
}

void toggleSurveyLabels(MeasureEditorState& state, const SurveyPointServices& services) {
    if (!hasCad(state) || !projectHasSurveyPoints(state.editor().document)) return;
    // Read before anything is changed, since the new visibility is the opposite of this value even
    // if the drawing is rebuilt in between.
    const bool before = surveyLabelsVisible(state);
    pushMeasureUndo(state, kUndoSurveyLabels);
    // The model goes before the drawing is changed, so that the change needs no copy of it.
    const bool hasLabelLayer = [&] {
        const auto model = measureCadModel(state);
        return model &&
               std::any_of(model->layerIndex.begin(), model->layerIndex.end(), [](const auto& e) {
                   return e.second && e.second->value("name", Json()) == Json(kSurveyLabelsLayer);
               });
    }();
    // A drawing without the label layer has nothing to switch, so it is rebuilt from the points,
    // which adds the layer. No readable model counts as no layer. storeSurveyPoints still leaves a
    // drawing with a stored source file as it is.
    if (!hasLabelLayer) {
        storeSurveyPoints(state, surveyPoints(state.editor()), services);
    }
    // Taken after the possible rebuild, which puts a new drawing in place of the old one; a
    // reference taken earlier would not reach it.
    Json& drawing = state.editor().cadDrawing.edit();
    if (!drawing.is_object()) drawing = Json::object();
    Json& visibility = drawing["visibility"];
    if (!visibility.is_object()) visibility = Json::object();
    visibility[kSurveyLabelsLayer] = !before;
    ++state.cadRevision;
    state.setStatusHint(QString::fromUtf8(!before ? kSurveyNamesShown : kSurveyNamesHidden));
    state.repaint();
    state.update();
    state.scheduleAutosave();
}

// Builds the panel's rows from the points as they are now and returns them in display order,
// without parents, for the sheet to place. The handlers outlive this call, so they capture the
// state pointer and copies of `redraw` and `services`, never the local list.
std::vector<QWidget*> surveyPointsPanelElements(MeasureEditorState& state,
                                                const std::function<void()>& redraw,
                                                const SurveyPointServices& services) {
    MeasureEditorState* s = &state;
    const MeasureDocument& document = state.editor().document;
    const std::vector<SurveyPoint> points = surveyPoints(state.editor());
    std::vector<QWidget*> out;

    const Json& map = document.projectMap;
    const auto crs = map.is_object() ? map.find("surveyCrs") : map.end();
    const std::string crsText = crs != map.end() && crs->is_string() ? crs->get<std::string>() : "";
    out.push_back(panelText(
        QString::fromStdString(formatBengaliDigits(static_cast<long long>(points.size())) +
                               "টি পয়েন্ট · " + surveyUnitLabel(document) + " · " + crsText),
        13, kitweight::regular, QStringLiteral("#6B7280"), "survey-panel-summary"));

    auto* actions = new QWidget();
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    // The sheet stays open under the dialog and is redrawn once adding has finished, which
    // includes a cancelled dialog. A failure ends in the empty handler, without a redraw.
    auto* add = dialogButton(QString::fromUtf8("পয়েন্ট যোগ"), DialogButtonKind::filled,
                             [s, redraw, services] {
                                 addSurveyPoint(*s, services)
                                     .then([redraw] { redraw(); })
                                     .catchError([](std::exception_ptr) {});
                             });
    framework::setKey(add, QStringLiteral("survey-panel-add"));
    add->setIcon(namedFontIcon("add_location", Qt::white, 18));
    add->setIconSize(QSize(18, 18));
    auto* boundary = dialogButton(QString::fromUtf8("সীমানা"), DialogButtonKind::outlined);
    framework::setKey(boundary, QStringLiteral("survey-panel-boundary"));
    boundary->setIcon(namedFontIcon("route", QColor(0x4F, 0x46, 0xE5), 18));
    boundary->setIconSize(QSize(18, 18));
    // Unlike adding, this closes the sheet first and opens the boundary dialog after it, so there
    // is no panel left to redraw.
    QObject::connect(boundary, &QPushButton::clicked, [s, boundary] {
        framework::closeModal(boundary);
        letRun(pickSurveyBoundary(*s));
    });
    row->addWidget(add, 1);
    row->addWidget(boundary, 1);
    out.push_back(actions);

    // The switch's own value is ignored, because toggleSurveyLabels flips the stored visibility.
    // The redraw then sets the switch from the state, also when the toggle returned without doing
    // anything.
    out.push_back(editorSwitchRow(QString::fromUtf8("নকশায় পয়েন্টের নাম দেখান"),
                                  QStringLiteral("survey-panel-names"), surveyLabelsVisible(state),
                                  [s, redraw, services](bool) {
                                      toggleSurveyLabels(*s, services);
                                      redraw();
                                  }));

    auto* exports = new QWidget();
    auto* exportRow = new QHBoxLayout(exports);
    exportRow->setContentsMargins(0, 0, 0, 0);
    const auto exportButton = [s, services](const char* label, const char* key, std::string kind) {
        auto* button = dialogButton(QString::fromUtf8(label), DialogButtonKind::text);
        framework::setKey(button, QString::fromUtf8(key));
        QObject::connect(button, &QPushButton::clicked, [s, services, button, kind] {
            framework::closeModal(button);
            runExport(*s, kind, services);
        });
        return button;
    };
    exportRow->addWidget(exportButton("CSV এক্সপোর্ট", "survey-panel-csv", "survey-csv"));
    exportRow->addWidget(exportButton("DXF · পয়েন্ট + প্লট", "survey-panel-dxf", "dxf"));
    exportRow->addStretch(1);
    out.push_back(exports);

    auto* divider = new QFrame();
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E0E3DE;"));
    out.push_back(divider);

    const std::size_t shown = std::min(points.size(), kSurveyPanelRowLimit);
    for (std::size_t i = 0; i < shown; ++i) {
        const SurveyPoint& p = points[i];
        auto* line = new QWidget();
        // Row keys use the position and not the name, so after a deletion the next point takes
        // over the key of the removed one.
        framework::setKey(line, QStringLiteral("survey-point-row-%1").arg(i));
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 2, 0, 2);
        auto* pin = new QLabel(line);
        pin->setPixmap(namedFontIcon("location_on", QColor(0x4F, 0x46, 0xE5), 20).pixmap(20, 20));
        framework::setKey(pin, QStringLiteral("survey-point-icon-%1").arg(i));
        h->addWidget(pin, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout();
        std::string title = p.id;
        if (!p.description.empty()) title += " · " + p.description;
        texts->addWidget(panelText(QString::fromStdString(title), 15, kitweight::semibold,
                                   QStringLiteral("#0F1B2D")));
        std::string subtitle = "E " + formatGroupedBengali(3, p.easting) + " · N " +
                               formatGroupedBengali(3, p.northing);
        if (p.elevation) subtitle += " · Z " + formatGroupedBengali(3, *p.elevation);
        texts->addWidget(panelText(QString::fromStdString(subtitle), 12, kitweight::regular,
                                   QStringLiteral("#6B7280")));
        h->addLayout(texts, 1);
        auto* remove = new QToolButton(line);
        remove->setAutoRaise(true);
        remove->setIcon(namedFontIcon("delete", QColor(0xDC, 0x26, 0x26), 20));
        remove->setIconSize(QSize(20, 20));
        remove->setToolTip(QString::fromStdString("পয়েন্ট " + p.id + " মুছুন"));
        framework::setKey(remove, QStringLiteral("survey-point-delete-%1").arg(i));
        // Copied, because `p` belongs to the local list, which is gone by the time the button is
        // clicked.
        const std::string id = p.id;
        QObject::connect(remove, &QToolButton::clicked, [s, redraw, services, id] {
            deleteSurveyPoint(*s, id, services);
            redraw();
        });
        h->addWidget(remove);
        out.push_back(line);
    }
    // The message states the limit as fixed text, 500, so it has to be changed along with
    // kSurveyPanelRowLimit. Points past the limit are only left out of the panel; deleting a shown
    // one moves the next into view.
    if (points.size() > kSurveyPanelRowLimit) {
        out.push_back(panelText(QString::fromUtf8("প্রথম ৫০০টি দেখানো হচ্ছে"), 12,
                                kitweight::semibold, QStringLiteral("#6B7280"),
                                "survey-panel-more"));
    }
    return out;
}

// Without a point list this starts the import, if the services offer one, and returns a completed
// future without waiting for it. Otherwise the sheet builds its content through
// surveyPointsPanelElements, reading the points afresh at each redraw, and the future completes
// when the sheet is closed.
framework::Future<void> openSurveyPointsPanel(MeasureEditorState& state,
                                              const SurveyPointServices& services) {
    if (!projectHasSurveyPoints(state.editor().document)) {
        if (services.importSurvey) services.importSurvey(state);
        return framework::readyFuture();
    }
    MeasureEditorState* s = &state;
    return showToolSheet(state, QString::fromUtf8("জরিপের পয়েন্ট"),
                         [s, services](QWidget*, const std::function<void()>& redraw) {
                             return surveyPointsPanelElements(*s, redraw, services);
                         })
        .then([](std::any) {});
}

std::string writeSurveyPointsCsv(const MeasureDocument& document) {
    const Json& map = document.projectMap;
    const auto list = map.is_object() ? map.find("surveyPoints") : map.end();
    // A missing, null or empty list is reported as having nothing to export, a value of another
    // kind as a type error. The size is asked only once the value is known to be a list.
    if (list == map.end() || list->is_null() ||
        (survey::isSurveyPointList(*list) && survey::surveyPointListSize(*list) == 0)) {
        throw storage::StorageFormatError(kNoSurveyPointsToExport);
    }
    if (!survey::isSurveyPointList(*list)) {
        throw MeasureTypeError("\"surveyPoints\" is not a list");
    }
    // A first pass over the points, because the header precedes the rows and every row needs the
    // same number of columns. One point with a latitude gives all rows the two extra columns,
    // empty where a point has none. The pass also rejects entries that are not maps before any
    // text is written.
    bool latitude = false;
    survey::forEachSurveyPointEntry(*list, [&latitude](const Json& entry) {
        if (!entry.is_object()) throw MeasureTypeError("a survey point is not a map");
        const auto it = entry.find("latitude");
        if (it != entry.end() && !it->is_null()) latitude = true;
    });
    const auto layout = map.find("surveyLayout");
    const std::string unit = layout != map.end() && *layout == Json("latLon")
                                 ? "ft (local)"
                                 : (document.feetPerPixel == 1 ? "ft" : "m");
    const auto crs = map.find("surveyCrs");
    const std::string crsText = crs != map.end() ? csvValueText(&*crs) : "";
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding; without it
    // Bengali names can come out garbled.
    std::string out = "\xEF\xBB\xBF";
    out += "PointID,Easting,Northing,Elevation,Description,Group,CRS,Unit";
    if (latitude) out += ",Latitude,Longitude";
    survey::forEachSurveyPointEntry(*list, [&](const Json& entry) {
        // The line break goes before each row, so the text ends with the last point and no blank
        // line follows.
        out += "\r\n";
        const auto field = [&entry](const char* key) {
            const auto it = entry.find(key);
            return quoted(csvValueText(it == entry.end() ? nullptr : &*it));
        };
        // The order has to match the header above: eight columns, or ten with latitude and
        // longitude. The coordinate system and unit belong to the project and repeat on every row.
        out += field("id") + "," + field("easting") + "," + field("northing") + "," +
               field("elevation") + "," + field("description") + "," + field("group") + "," +
               quoted(crsText) + "," + quoted(unit);
        if (latitude) out += "," + field("latitude") + "," + field("longitude");
    });
    return out;
}

}  // namespace quillmark::primer
