// A DXF opened as the measuring project: its unit (read or asked), the editor's state after the
// drawing is in, the warnings shown, the DWG refusal with its offer, and new projects from a DXF.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <map>
#include <set>

#include "../../../support/address_space_cap.h"
#include "../../../support/large_dxf.h"
#include "cad/cad_object_list.h"
#include "cad/cad_packed_points.h"
#include "cad/cad_point_list.h"
#include "cad/dxf_reader.h"
#include "cad/ui/install_cad.h"
#include "framework/keys.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/cadopen/measure_cad_opening.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/store_names.h"
#include "shell/common/json_text.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_label.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"
#include "storage/primer_store/measure_restore.h"
#include "storage/primer_store/measure_saving.h"
#include "tests/app/primer_measure/maps/maps_test_support.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;

// An ASCII DXF: an optional $INSUNITS, one line and the given extra entity kinds.
std::string dxfText(std::optional<int> insUnits, const std::vector<std::string>& extraKinds = {}) {
    std::string text = "0\nSECTION\n2\nHEADER\n";
    if (insUnits) text += "9\n$INSUNITS\n70\n" + std::to_string(*insUnits) + "\n";
    text += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    text += "0\nLINE\n5\n30\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n";
    int handle = 0x40;
    for (const std::string& kind : extraKinds) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", handle++);
        text += "0\n" + kind + "\n5\n" + hex + "\n8\n0\n";
    }
    text += "0\nENDSEC\n0\nEOF\n";
    return text;
}

storage::PickedFile pickedText(const std::string& name, const std::string& text) {
    storage::PickedFile file;
    file.name = name;
    file.bytes.assign(text.begin(), text.end());
    return file;
}

class CadOpening : public MapsFixture {
  protected:
    void SetUp() override {
        MapsFixture::SetUp();
        services.decode = [this](std::shared_ptr<const storage::PickedFile> file) {
            ++decodes;
            return cad::decodeSharedCadFile(std::move(file)).then([this](const cad::DecodedDxf& drawing) {
                if (warnings) drawing->warnings = static_cast<int>(*warnings);
                return drawing;
            });
        };
        services.askUnit = [this](QWidget*) {
            ++unitQuestions;
            return framework::readyFuture(unitAnswer);
        };
        services.askDwgPolicy = [this](QWidget*, const QString& name) {
            dwgDialogs.push_back(name);
            return framework::readyFuture(pickDxfOnDwg);
        };
        session->services.confirm = [this](const primer_store::MeasureEditorPtr&) {
            ++confirms;
            return framework::readyFuture(confirmAnswer);
        };
        session->services.askName = [this](const primer_store::MeasureEditorPtr&) {
            return framework::readyFuture(nameAnswer);
        };
        session->services.pickFile = [this](std::vector<std::string> types) {
            pickedTypes = types;
            return framework::readyFuture(pickAnswer);
        };
        session->services.saveNamed = [this](const primer_store::MeasureEditorPtr&,
                                             std::string name) {
            savedNames.push_back(name);
            return framework::readyFuture(true);
        };
    }

    // An open drawing on a sourced map, with an item, history and a place in the store.
    void drawingWithOneMap() {
        ASSERT_EQ(open(pickedPicture("old.png", 10, 10), false), "");
        editor->document.items.push_back(plot({{0, 0}, {5, 0}, {5, 5}}));
        editor->document.currentPoints = {{1, 1}};
        editor->selection = {0};
        primer::pushMeasureUndo(*state, "x");
        editor->documentUri = "file:///store/old.qmk";
        editor->nameAtLastDocumentSave = "old";
        toasts.clear();
    }

    // Opens and waits: whether the drawing went in, or the failure's message.
    std::pair<bool, std::string> openCad(const storage::PickedFile& file) {
        auto done = primer::openCadFile(session, file, services);
        EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        if (done.hasError()) {
            try {
                std::rethrow_exception(done.error());
            } catch (const std::exception& e) {
                return {false, e.what()};
            }
        }
        return {done.value(), {}};
    }

    bool pick() {
        auto done = primer::pickDxfAsNewProject(session, services);
        EXPECT_TRUE(pumpUntil([&] { return done.isCompleted() && !editor->busy; }));
        return done.isCompleted() && !done.hasError() && done.value();
    }

    primer::MeasureCadOpenServices services;
    std::optional<double> warnings;
    int decodes = 0;
    int unitQuestions = 0;
    std::optional<double> unitAnswer = 3.280839895013123;
    std::vector<QString> dwgDialogs;
    bool pickDxfOnDwg = false;
    int confirms = 0;
    bool confirmAnswer = true;
    std::optional<std::string> nameAnswer = std::string("নকশা");
    std::optional<storage::PickedFile> pickAnswer;
    std::vector<std::string> pickedTypes;
    std::vector<std::string> savedNames;
};

// The document keeps the picked file as the drawing's source packed, with no base64 text beside
// it, and once the opening has ended the file's full bytes are held by nobody; the project a save
// writes holds the file's data URL.
TEST_F(CadOpening, TheDocumentKeepsThePickedFilePackedAsItsSourceAndLetsItsBytesGo) {
    auto picked = std::make_shared<const storage::PickedFile>(
        pickedText("site.dxf", dxfText(4, std::vector<std::string>(400, "POINT"))));
    const std::vector<std::uint8_t> bytes = picked->bytes;
    const std::weak_ptr<const storage::PickedFile> pickedHeld = picked;
    auto done = primer::openCadFile(session, std::move(picked), services);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_FALSE(done.hasError());
    ASSERT_TRUE(done.value());
    done = {};
    EXPECT_TRUE(pumpUntil([&] { return pickedHeld.expired(); }))
        << "the picked file's bytes are still held after the opening";
    const primer::DocumentCadSource* source = primer::sharedCadSource(editor->document);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->file->bytes(), bytes);
    EXPECT_LT(source->file->packedBytes(), bytes.size() / 4);
    EXPECT_EQ(editor->document.projectMap.at("cadSourceDataUrl"), "data:application/acad;base64,");
    const std::string text = primer::measureProjectText(
        primer::measureProjectSave(editor->document, Json::array(), kHeldSaveTime));
    const std::string url =
        encodeJsonText(Json(primer::dataUrlOf("data:application/acad;base64,", bytes)));
    EXPECT_NE(text.find("\"cadSourceDataUrl\":" + url), std::string::npos);
}

TEST_F(CadOpening, DxfReplacesTheDrawingAndItsMaps) {
    drawingWithOneMap();
    const storage::PickedFile file = pickedText("site.v2.dxf", dxfText(4));
    ASSERT_EQ(openCad(file), std::make_pair(true, std::string()));

    EXPECT_EQ(unitQuestions, 0);
    EXPECT_EQ(editor->document.feetPerPixel, 0.0032808398950131233);
    EXPECT_EQ(opened.front()->closed, 1);
    EXPECT_TRUE(editor->mapLayers.empty());
    EXPECT_EQ(session->sources.activeSource, nullptr);
    ASSERT_TRUE(editor->cadDrawing.has_value());
    EXPECT_EQ(editor->document.name, "site.v2");
    EXPECT_EQ(editor->document.drawingStyle["showGrid"], false);
    EXPECT_FALSE(editor->gridVisible);
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::pan);
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_TRUE(editor->document.items.empty());
    EXPECT_TRUE(editor->document.currentPoints.empty());
    EXPECT_TRUE(editor->selection.empty());
    EXPECT_FALSE(editor->documentUri.has_value());
    EXPECT_FALSE(editor->nameAtLastDocumentSave.has_value());
    EXPECT_TRUE(editor->documentOpen);
    EXPECT_TRUE(editor->dirty);

    const Json& map = editor->document.projectMap;
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"cadDrawing", "cadSourceDataUrl", "cadFilename",
                                              "cadFormat"}));
    // The drawing is held once: the document shares the editor's form, and a save writes it in
    // the key's place (its packed line as the line's map).
    EXPECT_EQ(primer::storedCadDrawing(editor->document), &*editor->cadDrawing);
    EXPECT_TRUE(cad::holdsCadPackedRecords(editor->cadDrawing->at("source").at("OBJECTS")));
    EXPECT_EQ(primer::measureProjectMap(editor->document, Json::array()).at("cadDrawing"),
              cad::writtenCadForm(*editor->cadDrawing));
    // The source file is held as the picked bytes, not as their base64 beside them; a save
    // writes its data URL in the key's place.
    const std::string prefix = "data:application/acad;base64,";
    const primer::DocumentCadSource* source = primer::sharedCadSource(editor->document);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->file->bytes(), file.bytes);
    EXPECT_EQ(map["cadSourceDataUrl"], prefix);
    const std::string url =
        primer::measureProjectMap(editor->document, Json::array()).at("cadSourceDataUrl");
    ASSERT_EQ(url.rfind(prefix, 0), 0u);
    const QByteArray back =
        QByteArray::fromBase64(QByteArray::fromStdString(url.substr(prefix.size())));
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.end()), file.bytes);
    EXPECT_EQ(map["cadFilename"], "site.v2.dxf");
    EXPECT_EQ(map["cadFormat"], "dxf");
    // The stored drawing reads back with the line it was given.
    EXPECT_EQ(cad::CadDrawing::fromJson(*editor->cadDrawing).modelSpace.size(), 1u);
    EXPECT_EQ(state->statusHint(),
              QString::fromUtf8("DXF খোলা হয়েছে · পুরো এডিট করা যাবে · Plot আঁকুন দিয়ে মাপুন"));
    EXPECT_TRUE(toasts.empty());
}

// A saved project holds the edited drawing in the place the opening gave it, exactly as the
// project map with the drawing copied into it would be written; it reads back and saves again
// unchanged, and a later edit is what the next save writes.
TEST_F(CadOpening, SavedProjectWritesTheEditedDrawingInItsPlace) {
    ASSERT_EQ(openCad(pickedText("site.dxf", dxfText(4, {"POINT", "CIRCLE"}))),
              std::make_pair(true, std::string()));
    editor->cadDrawing.edit()["visibility"]["0"] = false;
    editor->cadDrawing.edit()["entityColors"]["30"] = "#ff0000";
    editor->document.projectMap["cadUnitCodeOverride"] = 6;
    primer::MeasureItem plot;
    plot.kind = "plot";
    plot.points = {{0, 0}, {10, 0}, {10, 5}};
    editor->document.items.push_back(plot);

    // What the map would be with the drawing copied into the project map.
    const auto copiedIn = [](const primer::MeasureEditor& e) {
        primer::MeasureDocument document = e.document;
        document.cadForm.reset();
        document.projectMap["cadDrawing"] = *e.cadDrawing;
        return encodeJsonText(primer::measureProjectMap(document, Json::array(), kHeldSaveTime));
    };
    const Json saved = primer_store::buildMeasureProjectMap(*editor);
    const std::string text = encodeJsonText(saved);
    EXPECT_EQ(text, copiedIn(*editor));
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved.begin().key(), "cadDrawing");
    EXPECT_EQ(saved.at("cadDrawing").at("visibility").at("0"), false);
    EXPECT_EQ(saved.at("cadDrawing").at("entityColors").at("30"), "#ff0000");
    // The document reads the editor's form and takes no share of it, so that an edit with
    // nothing else reading the form changes it in place instead of copying it.
    EXPECT_EQ(primer::storedCadDrawing(editor->document), &*editor->cadDrawing);
    const long shares = editor->cadDrawing.shared().use_count();
    editor->shareCadDrawingWithDocument();
    EXPECT_EQ(editor->cadDrawing.shared().use_count(), shares);

    // Read back into another editor: one form, shared, and the same text when saved again.
    auto other = heldClockEditor(nullptr);
    primer_store::loadMeasureProjectMap(*other, Json::parse(text));
    ASSERT_TRUE(other->cadDrawing.has_value());
    EXPECT_EQ(primer::storedCadDrawing(other->document), &*other->cadDrawing);
    EXPECT_EQ(encodeJsonText(primer_store::buildMeasureProjectMap(*other)), text);

    // An edit after the save is what the document reads, and what the next save writes.
    editor->cadDrawing.edit()["visibility"]["0"] = true;
    ASSERT_NE(primer::storedCadDrawing(editor->document), nullptr);
    EXPECT_EQ(primer::storedCadDrawing(editor->document)->at("visibility").at("0"), true);
    const Json again = primer_store::buildMeasureProjectMap(*editor);
    EXPECT_EQ(again.at("cadDrawing").at("visibility").at("0"), true);
    EXPECT_EQ(encodeJsonText(again), copiedIn(*editor));
}

// A drawing of every bulk kind the reader holds compactly, and a 2D POLYLINE of old-style vertices.
std::string bulkKindsDxf() {
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n";
    text += "0\nSECTION\n2\nENTITIES\n";
    text += "0\nPOINT\n5\n41\n8\nPTS\n10\n12.5\n20\n-3.25\n30\n7\n";
    text += "0\nLINE\n5\n42\n8\n0\n62\n3\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n";
    text += "0\nCIRCLE\n5\n43\n8\n0\n10\n5\n20\n5\n30\n0\n40\n2.5\n";
    text += "0\nARC\n5\n44\n8\n0\n10\n1\n20\n2\n30\n0\n40\n3\n50\n15\n51\n200\n";
    text +=
        "0\nLWPOLYLINE\n5\n45\n8\nPLOT\n90\n3\n70\n1\n10\n0\n20\n0\n10\n40\n20\n0\n"
        "42\n0.5\n10\n40\n20\n30\n";
    text += "0\nPOLYLINE\n5\n46\n8\n0\n66\n1\n70\n0\n";
    text += "0\nVERTEX\n5\n47\n8\n0\n10\n50\n20\n5\n";
    text += "0\nVERTEX\n5\n48\n8\n0\n10\n70\n20\n25\n42\n0.25\n";
    text += "0\nSEQEND\n5\n49\n8\n0\n";
    text += "0\nENDSEC\n0\nEOF\n";
    return text;
}

// Whatever form the editor holds a drawing's records in, a project writes each record as the
// object list has it, polyline points as [x, y] lists, and reads back into the same text.
TEST_F(CadOpening, SavedProjectWritesEveryBulkKindAsTheObjectListHasIt) {
    const std::string file = bulkKindsDxf();
    ASSERT_EQ(openCad(pickedText("bulk.dxf", file)), std::make_pair(true, std::string()));
    const Json read =
        cad::readDxf({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
    const Json expected = cad::storedCadRecords(read.at("OBJECTS"));

    // The editor holds the POINT, VERTEX_2D, SEQEND, LINE, CIRCLE, ARC, LWPOLYLINE and POLYLINE
    // header records packed (the polyline with its bulges, the header with its points flat, two
    // numbers a point); no record is left a map with points.
    std::size_t flat = 0;
    std::map<std::string, std::size_t> packed;
    for (const Json& record : editor->cadDrawing->at("source").at("OBJECTS")) {
        if (cad::isCadPointRun(record)) {
            for (const cad::CadPackedPoint& point : cad::cadPointRun(record)) {
                ++packed[cad::cadPackedKind(point)];
            }
        }
        if (cad::isCadShapeRun(record)) {
            for (const cad::CadPackedShape& shape : cad::cadShapeRun(record)) {
                ++packed[cad::cadPackedKind(shape)];
            }
        }
        if (cad::isCadPolylineRun(record)) {
            cad::forEachCadPolyline(record, [&](const cad::CadPackedPolyline& polyline) {
                EXPECT_EQ(polyline.withBulges, 1u);
                ++packed[cad::cadPackedKind(polyline)];
            });
        }
        if (cad::isCadPolyline2dRun(record)) {
            cad::forEachCadPolyline2d(record, [&](const cad::CadPackedPolyline2d& header) {
                EXPECT_EQ(header.points().size(), 4u);
                EXPECT_EQ(header.vertexHandles().size(), 2u);
                ++packed[cad::cadPackedKind(header)];
            });
        }
        if (record.is_object() && record.contains("points")) ++flat;
    }
    EXPECT_EQ(flat, 0u);
    EXPECT_EQ(packed, (std::map<std::string, std::size_t>{{"POINT", 1},
                                                          {"VERTEX_2D", 2},
                                                          {"SEQEND", 1},
                                                          {"LINE", 1},
                                                          {"CIRCLE", 1},
                                                          {"ARC", 1},
                                                          {"LWPOLYLINE", 1},
                                                          {"POLYLINE_2D", 1}}));

    const Json saved = primer_store::buildMeasureProjectMap(*editor);
    const Json& objects = saved.at("cadDrawing").at("source").at("OBJECTS");
    ASSERT_EQ(objects.size(), expected.size());
    std::set<std::string> kinds;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(encodeJsonText(objects[i]), encodeJsonText(expected[i])) << i;
        if (objects[i].contains("entity")) kinds.insert(objects[i]["entity"].get<std::string>());
    }
    for (const char* kind :
         {"POINT", "LINE", "CIRCLE", "ARC", "LWPOLYLINE", "POLYLINE_2D", "VERTEX_2D", "SEQEND"}) {
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    }
    const auto recordOf = [&](const char* kind) {
        for (const Json& record : objects) {
            if (record.value("entity", "") == kind) return record;
        }
        return Json();
    };
    EXPECT_EQ(recordOf("LWPOLYLINE").at("points"), Json::parse("[[0,0],[40,0],[40,30]]"));
    EXPECT_EQ(recordOf("POLYLINE_2D").at("points"), Json::parse("[[50,5],[70,25]]"));

    // Read back into another editor: the same text when saved again.
    const std::string text = encodeJsonText(saved);
    auto other = heldClockEditor(nullptr);
    primer_store::loadMeasureProjectMap(*other, Json::parse(text));
    ASSERT_TRUE(other->cadDrawing.has_value());
    EXPECT_EQ(encodeJsonText(primer_store::buildMeasureProjectMap(*other)), text);
    // An edit of the drawing after the save is written in the same form.
    other->cadDrawing.edit()["entityColors"]["45"] = "#00ff00";
    const Json edited = primer_store::buildMeasureProjectMap(*other);
    EXPECT_EQ(edited.at("cadDrawing").at("entityColors").at("45"), "#00ff00");
    EXPECT_EQ(encodeJsonText(edited.at("cadDrawing").at("source")),
              encodeJsonText(saved.at("cadDrawing").at("source")));
}

// A save writes the drawing's text a record at a time: the text is the whole project map's to the
// byte, for every kind the editor packs, whichever form the document holds the drawing in, and
// after an edit.
TEST_F(CadOpening, SavedTextIsTheProjectMapsTextWrittenRecordByRecord) {
    struct Case {
        const char* name;
        std::string file;
        bool packed;
    };
    const std::vector<Case> cases = {
        {"bulk.dxf", bulkKindsDxf(), true},
        {"mix.dxf", largeDxfText(400, LargeDxfShape::ac1018Mix), true},
        {"points.dxf", largeDxfText(300, LargeDxfShape::pointEntities), true},
        {"lines.dxf", largeDxfText(900, LargeDxfShape::polylineVertices, 30), true},
        {"r12.dxf", largeDxfText(400, LargeDxfShape::r12Polylines, 20), true},
        {"text.dxf",
         "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
         "0\nTEXT\n5\n40\n8\n0\n10\n1\n20\n2\n40\n2.5\n1\nদাগ \"7\"\n0\nENDSEC\n0\nEOF\n",
         true},
        {"mtext.dxf",
         "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
         "0\nMTEXT\n5\n40\n8\n0\n10\n1\n20\n2\n40\n2.5\n1\nদাগ \"7\"\\Pদুই\n0\nENDSEC\n0\nEOF\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(openCad(pickedText(c.name, c.file)), std::make_pair(true, std::string()));
        std::size_t runs = 0;
        for (const Json& record : editor->cadDrawing->at("source").at("OBJECTS")) {
            runs += cad::isCadRecordRun(record) ? 1 : 0;
        }
        EXPECT_EQ(runs > 0, c.packed);
        const std::string expected = encodeJsonText(primer_store::buildMeasureProjectMap(*editor));
        const primer::MeasureProjectSave save = primer_store::buildMeasureProjectSave(*editor);
        EXPECT_TRUE(save.map.at("cadDrawing").is_null());
        EXPECT_EQ(primer::measureProjectText(save), expected);

        // The drawing a copy in the project map, as a document once held it.
        primer::MeasureDocument copied = editor->document;
        copied.projectMap["cadDrawing"] = *primer::storedCadDrawing(editor->document);
        copied.cadForm.reset();
        EXPECT_EQ(primer::measureProjectText(
                      primer::measureProjectSave(copied, Json::array(), kHeldSaveTime)),
                  encodeJsonText(primer::measureProjectMap(copied, Json::array(), kHeldSaveTime)));

        // A project read back holds the written form; saved again, and edited.
        auto other = heldClockEditor(nullptr);
        primer_store::loadMeasureProjectMap(*other, Json::parse(expected));
        EXPECT_EQ(primer::measureProjectText(primer_store::buildMeasureProjectSave(*other)),
                  expected);
        other->cadDrawing.edit()["entityColors"]["45"] = "#00ff00";
        const std::string edited = encodeJsonText(primer_store::buildMeasureProjectMap(*other));
        EXPECT_NE(edited, expected);
        EXPECT_EQ(primer::measureProjectText(primer_store::buildMeasureProjectSave(*other)),
                  edited);
    }
}

// A packed line moved where it stands becomes a map, is saved moved, and an undo brings back the
// drawing the opening gave, saved to the byte as before.
TEST_F(CadOpening, AMovedPackedLineIsSavedMovedAndUndoneToTheSameText) {
    ASSERT_EQ(openCad(pickedText("bulk.dxf", bulkKindsDxf())), std::make_pair(true, std::string()));
    const std::string before = encodeJsonText(primer_store::buildMeasureProjectMap(*editor));
    const auto lineOf = [](const Json& saved) {
        for (const Json& record : saved.at("cadDrawing").at("source").at("OBJECTS")) {
            if (record.value("entity", "") == "LINE") return record;
        }
        return Json();
    };
    EXPECT_EQ(lineOf(Json::parse(before)).at("end"), Json::parse("[100.0, 50.0, 0.0]"));

    primer::pushMeasureUndo(*state, "move");
    // The line's handle 42 (hex) is 66.
    primer::transformMeasureCadEntities(*state, {"66"}, {0, 0}, 2.0, std::nullopt);
    const Json moved = primer_store::buildMeasureProjectMap(*editor);
    EXPECT_EQ(lineOf(moved).at("end"), Json::parse("[200.0, 100.0, 0.0]"));
    EXPECT_NE(encodeJsonText(moved), before);

    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(encodeJsonText(primer_store::buildMeasureProjectMap(*editor)), before);
}

// The early size check counts a packed record as the least text its map can be written as, so a
// drawing of records at their shortest (one-digit colours, numbers of 3 characters) whose text is
// the limit to the byte is not refused.
TEST_F(CadOpening, PackedRecordsAtTheirShortestAreNotCountedPastTheLimit) {
    std::string file = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n";
    file += "0\nSECTION\n2\nENTITIES\n";
    int handle = 0x40;
    const std::string common = "\n8\n0\n62\n1\n10\n0\n20\n0\n30\n0\n";
    for (int i = 0; i < 50; ++i) {
        for (const char* kind : {"POINT", "LINE", "CIRCLE", "ARC", "TEXT"}) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%X", handle++);
            file += std::string("0\n") + kind + "\n5\n" + hex + common;
            if (std::string(kind) == "LINE") file += "11\n0\n21\n0\n31\n0\n";
            if (std::string(kind) == "CIRCLE") file += "40\n0\n";
            if (std::string(kind) == "ARC") file += "40\n0\n50\n0\n51\n0\n";
            // A text of no characters, its height, width and angles of 3 characters.
            if (std::string(kind) == "TEXT") file += "40\n0\n1\n\n";
        }
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", handle++);
        // A polyline of two vertices at 0, with a bulge of 1 (its numbers are at 3 characters).
        file += std::string("0\nLWPOLYLINE\n5\n") + hex +
                "\n8\n0\n62\n1\n90\n2\n70\n0\n10\n0\n20\n0\n42\n1\n10\n0\n20\n0\n";
    }
    file += "0\nENDSEC\n0\nEOF\n";
    ASSERT_EQ(openCad(pickedText("least.dxf", file)), std::make_pair(true, std::string()));
    std::size_t packed = 0;
    for (const Json& record : editor->cadDrawing->at("source").at("OBJECTS")) {
        if (cad::isCadRecordRun(record)) packed += cad::cadRunRecordCount(record);
    }
    EXPECT_EQ(packed, 300u);

    primer::ensureProjectId(editor->document);
    editor->document.projectMap["cadSourceDataUrl"] = "";
    const std::size_t rest = encodeJsonText(primer_store::buildMeasureProjectMap(*editor)).size();
    editor->document.projectMap["cadSourceDataUrl"] =
        std::string(storage::kQmkMaxDocumentBytes - rest, 'A');
    EXPECT_NO_THROW(primer::refuseOversizedMeasureDocument(editor->document));
}

// A project whose document would pass the bundle's limit is refused with the bundle's message
// before the document is made (a drawing of a million points once took gigabytes and many seconds
// to be refused), and one just within the limit is not.
TEST_F(CadOpening, AProjectTooBigToSaveIsRefusedBeforeItsTextIsMade) {
    if (!quillmark::test::kAddressSpaceCapUsable)
        GTEST_SKIP() << "sanitizers reserve address space";
    ASSERT_EQ(openCad(pickedText("site.dxf", dxfText(4, {"POINT", "CIRCLE"}))),
              std::make_pair(true, std::string()));
    const std::string tooBig = storage::qmkDocumentTooBigMessage();
    EXPECT_EQ(QString::fromStdString(tooBig).normalized(QString::NormalizationForm_C),
              QString::fromUtf8("প্রজেক্ট ডেটা অতিরিক্ত বড়").normalized(QString::NormalizationForm_C));
    const auto saveUnderCap = [&] {
        return quillmark::test::runUnderAddressSpaceCap(48u << 20, [&]() -> std::string {
            try {
                return std::to_string(
                    encodeJsonText(primer_store::buildMeasureProjectMap(*editor)).size());
            } catch (const storage::StorageFormatError& refused) {
                return refused.what();
            }
        });
    };
    // A project saved before: it has its id (the map is not to grow under the cap).
    primer::ensureProjectId(editor->document);
    // The source file as the project map keeps it: with the drawing beside it, past the limit.
    editor->document.projectMap["cadSourceDataUrl"] =
        std::string(storage::kQmkMaxDocumentBytes, 'A');
    EXPECT_EQ(saveUnderCap().answer, tooBig);

    // The save command tells the user, and the project is still to be saved.
    editor->documentUri = "file:///store/site.qmk";
    editor->nameAtLastDocumentSave = editor->document.name;
    editor->dirty = true;
    auto saved = primer_store::saveMeasureProject(editor, false, std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return saved.isCompleted() && !editor->busy; }));
    EXPECT_FALSE(saved.value());
    EXPECT_EQ(editor->lastError, QString::fromStdString(tooBig));
    EXPECT_TRUE(editor->dirty);

    // A document whose text is the limit to the byte is not refused: the text of the rest of
    // the map, then the data URL's characters.
    editor->document.projectMap["cadSourceDataUrl"] = "";
    const std::size_t rest = encodeJsonText(primer_store::buildMeasureProjectMap(*editor)).size();
    editor->document.projectMap["cadSourceDataUrl"] =
        std::string(storage::kQmkMaxDocumentBytes - rest, 'A');
    EXPECT_NO_THROW(primer::refuseOversizedMeasureDocument(editor->document));
}

// A metre drawing of `points` POINTs with comment lines after its header that make the file
// `fileBytes` long: the comments cost the drawing nothing, but the project keeps the whole file as
// a data URL, so the file's size sets how near the project comes to the bundle's limit.
std::string paddedPointDrawing(int points, std::size_t fileBytes) {
    const std::string head = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n";
    std::string body = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < points; ++i) {
        body += "0\nPOINT\n8\n0\n10\n" + std::to_string(i % 90) + "\n20\n" +
                std::to_string(i / 90 % 40) + "\n";
    }
    body += "0\nENDSEC\n0\nEOF\n";
    std::string file = head;
    const std::size_t comments = fileBytes - head.size() - body.size();
    // One comment line of the length left: its code, its line ends and its characters.
    file += "999\n" + std::string(comments - 5, 'c') + "\n";
    return file + body;
}

// A drawing whose project could not be saved within the bundle's limit is refused before the unit
// is asked, with its message, and the editor keeps its map, items, history and place in the
// store; one whose project just fits opens, and its save's text is within the limit. The two
// files are as long: the first has 3,000 POINTs more, whose records' text passes the limit.
TEST_F(CadOpening, ADrawingWhoseProjectCannotBeSavedIsRefusedUpFront) {
    if (!quillmark::test::kAddressSpaceCapUsable)
        GTEST_SKIP() << "sanitizers reserve address space";
    const std::uint64_t limit = storage::kQmkMaxDocumentBytes;
    // A data URL that leaves 1.25 MiB of the limit: 1 MiB the opening keeps for the user's work.
    const std::size_t fileBytes = (limit - (5 << 18)) / 4 * 3;
    drawingWithOneMap();
    // The opening of a large file may outlast the autosave's delay, whose write would move the
    // project's place in the store.
    editor->cancelAutosave();
    const std::size_t undoBefore = state->history.undoEntries.size();
    unitAnswer = std::nullopt;
    EXPECT_EQ(openCad(pickedText("big.dxf", paddedPointDrawing(3'010, fileBytes))),
              std::make_pair(false, std::string(primer::kCadTooBigToSave)));
    EXPECT_EQ(unitQuestions, 0);
    EXPECT_EQ(opened.front()->closed, 0);
    ASSERT_EQ(editor->mapLayers.size(), 1u);
    EXPECT_FALSE(editor->cadDrawing.has_value());
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_EQ(state->history.undoEntries.size(), undoBefore);
    EXPECT_EQ(editor->documentUri, std::optional<std::string>("file:///store/old.qmk"));

    unitAnswer = 3.280839895013123;
    ASSERT_EQ(openCad(pickedText("big.dxf", paddedPointDrawing(10, fileBytes))),
              std::make_pair(true, std::string()));
    const std::size_t text =
        primer::measureProjectText(primer_store::buildMeasureProjectSave(*editor)).size();
    EXPECT_LE(text, limit);
    EXPECT_GT(text, limit - (2u << 20));
}

TEST_F(CadOpening, UnknownUnitsAskAndTheAnswerIsTheScale) {
    const std::pair<std::optional<int>, int> cases[] = {{0, 1}, {14, 1}, {21, 1}, {std::nullopt, 1},
                                                        {6, 0}, {2, 0}};
    for (const auto& [code, asked] : cases) {
        unitQuestions = 0;
        unitAnswer = 0.08333333333333333;
        ASSERT_TRUE(openCad(pickedText("a.dxf", dxfText(code))).first);
        EXPECT_EQ(unitQuestions, asked) << code.value_or(-1);
        const double expected = asked ? 0.08333333333333333 : *cad::feetPerCadUnit(*code);
        EXPECT_EQ(editor->document.feetPerPixel, expected) << code.value_or(-1);
    }
}

TEST(CadUnitCode, IsTheHeadersWholeNumberAndElseZero) {
    using Json = nlohmann::ordered_json;
    const std::pair<Json, std::int64_t> cases[] = {
        {Json{{"HEADER", {{"INSUNITS", 6}}}}, 6},
        {Json{{"HEADER", {{"INSUNITS", 4.0}}}}, 4},
        {Json{{"HEADER", {{"INSUNITS", "6"}}}}, 0},
        {Json{{"HEADER", {{"INSUNITS", nullptr}}}}, 0},
        {Json{{"HEADER", {{"ACADVER", "AC1015"}}}}, 0},
        {Json{{"HEADER", Json::array()}}, 0},
        {Json{{"OBJECTS", Json::array()}}, 0},
        {Json::array(), 0},
    };
    for (const auto& [drawing, code] : cases) EXPECT_EQ(cad::insUnits(drawing), code) << drawing.dump();
}

TEST_F(CadOpening, DismissedUnitQuestionLeavesTheEditorAsItWas) {
    drawingWithOneMap();
    unitAnswer = std::nullopt;
    const std::size_t undoBefore = state->history.undoEntries.size();
    EXPECT_EQ(openCad(pickedText("a.dxf", dxfText(0))), std::make_pair(false, std::string()));
    EXPECT_EQ(unitQuestions, 1);
    EXPECT_EQ(opened.front()->closed, 0);
    ASSERT_EQ(editor->mapLayers.size(), 1u);
    EXPECT_EQ(session->sources.activeSource, opened.front());
    EXPECT_FALSE(editor->cadDrawing.has_value());
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_EQ(state->history.undoEntries.size(), undoBefore);
    EXPECT_EQ(editor->documentUri, std::optional<std::string>("file:///store/old.qmk"));
    EXPECT_TRUE(toasts.empty());
}

TEST_F(CadOpening, DecodeWarningsAndUndrawnKindsAreToldAfterwards) {
    struct Case {
        std::optional<double> warnings;
        std::vector<std::string> kinds;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {3, {}, {"CAD ডিকোডে সতর্কতা আছে · মূল ফাইল অক্ষত রাখা হয়েছে"}},
        {3,
         {"HATCH", "SPLINE", "HATCH"},
         {"CAD ডিকোডে সতর্কতা আছে · মূল ফাইল অক্ষত রাখা হয়েছে",
          "দেখানো হয়নি: HATCH 2, SPLINE 1 · মূল ডেটা সংরক্ষিত"}},
        {std::nullopt, {"SPLINE", "HATCH"}, {"দেখানো হয়নি: SPLINE 1, HATCH 1 · মূল ডেটা সংরক্ষিত"}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        toasts.clear();
        warnings = c.warnings;
        ASSERT_TRUE(openCad(pickedText("w.dxf", dxfText(1, c.kinds))).first);
        std::vector<std::string> shown;
        for (const ShownToast& toast : toasts) {
            EXPECT_TRUE(toast.error);
            shown.push_back(toast.text.toStdString());
        }
        EXPECT_EQ(shown, c.messages);
        ASSERT_TRUE(editor->cadDrawing.has_value());  // the drawing is in either way
    }
}

// A drawing the reader could not read to its end is told with the one warning; what was read is
// in the editor.
TEST_F(CadOpening, DecodeWarningsAreToldWithTheOneWarning) {
    const std::string cut =
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n"
        "0\nLINE\n1e20\n0\n10\n5\n20\n5\n11\n9\n21\n9\n";
    const cad::CadObjectList read = cad::readDxf(std::vector<std::uint8_t>(cut.begin(), cut.end()));
    EXPECT_EQ(read["quillmarkDecodeWarnings"], 1);
    ASSERT_TRUE(openCad(pickedText("cut.dxf", cut)).first);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts.front().error);
    EXPECT_EQ(toasts.front().text.toStdString(), std::string(primer::kCadDecodeWarning));
    ASSERT_TRUE(editor->cadDrawing.has_value());
}

TEST_F(CadOpening, ReaderFailuresPassThroughWithNothingChanged) {
    drawingWithOneMap();
    // Comments only: "dxf" by its upper-case extension, then refused by the reader.
    const auto result = openCad(pickedText("notes.DXF", "999\nonly a comment\n"));
    EXPECT_FALSE(result.first);
    EXPECT_FALSE(result.second.empty());
    // No tag at all: the opening's own refusal.
    EXPECT_EQ(openCad(pickedText("notes.txt", "999\nonly a comment\n")).second, "DXF ফাইল নয়");
    EXPECT_EQ(editor->mapLayers.size(), 1u);
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_FALSE(editor->cadDrawing.has_value());
}

TEST_F(CadOpening, DwgIsRefusedWithTheOfferToPickADxf) {
    drawingWithOneMap();
    std::string dwg = "AC1032";
    dwg.append(40, '\0');
    const storage::PickedFile file = pickedText("plan.dxf", dwg);

    // "ঠিক আছে": nothing else happens.
    EXPECT_EQ(openCad(file), std::make_pair(false, std::string()));
    EXPECT_EQ(dwgDialogs, std::vector<QString>{QStringLiteral("plan.dxf")});
    EXPECT_EQ(decodes, 0);
    pumpTurns();
    EXPECT_EQ(confirms, 0);

    // "DXF বাছুন" over open work asks first; declining leaves everything.
    pickDxfOnDwg = true;
    confirmAnswer = false;
    pickAnswer = pickedText("new.dxf", dxfText(6));
    EXPECT_EQ(openCad(file), std::make_pair(false, std::string()));
    ASSERT_TRUE(pumpUntil([&] { return confirms == 1; }));
    pumpTurns();
    EXPECT_TRUE(pickedTypes.empty());
    EXPECT_EQ(editor->mapLayers.size(), 1u);
    EXPECT_FALSE(editor->cadDrawing.has_value());

    // Accepting goes on to the new project.
    confirmAnswer = true;
    EXPECT_EQ(openCad(file), std::make_pair(false, std::string()));
    ASSERT_TRUE(pumpUntil([&] { return !savedNames.empty() && !editor->busy; }));
    EXPECT_EQ(savedNames, std::vector<std::string>{"নকশা"});
    EXPECT_TRUE(editor->cadDrawing.has_value());
    EXPECT_EQ(editor->document.name, "new");

    // Refused behind a running task (a file handed to the editor at start): the pick waits for
    // the task to end instead of being turned away as overlapping work.
    editor->busy = true;
    pickAnswer = pickedText("later.dxf", dxfText(6));
    EXPECT_EQ(openCad(file), std::make_pair(false, std::string()));
    pumpTurns();
    EXPECT_EQ(confirms, 2);
    editor->busy = false;
    ASSERT_TRUE(pumpUntil([&] { return savedNames.size() == 2 && !editor->busy; }));
    EXPECT_EQ(editor->document.name, "later");
}

TEST_F(CadOpening, NewProjectFromADxfIsSavedUnderItsName) {
    pickAnswer = pickedText("survey.dxf", dxfText(2));
    EXPECT_TRUE(pick());
    EXPECT_EQ(confirms, 0);  // nothing open yet
    EXPECT_EQ(pickedTypes, (std::vector<std::string>{"application/octet-stream", "application/dxf",
                                                     "image/vnd.dxf"}));
    EXPECT_EQ(savedNames, std::vector<std::string>{"নকশা"});
    EXPECT_EQ(editor->document.feetPerPixel, 1.0);
    EXPECT_FALSE(editor->lastError.has_value());

    // A refused file: its message is the task's error and nothing is saved.
    pickAnswer = pickedText("points.txt", "1,2,3\n");
    EXPECT_FALSE(pick());
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(editor->lastError, std::optional<QString>(QStringLiteral("DXF ফাইল নয়")));
    EXPECT_EQ(savedNames.size(), 1u);

    // A dismissed unit question keeps the open project, which is not saved under the new name.
    pickAnswer = pickedText("other.dxf", dxfText(0));
    unitAnswer = std::nullopt;
    EXPECT_FALSE(pick());
    EXPECT_EQ(savedNames.size(), 1u);
    EXPECT_EQ(editor->document.name, "survey");

    // No name, or no file: nothing at all.
    const int decodesBefore = decodes;
    nameAnswer = std::nullopt;
    EXPECT_FALSE(pick());
    nameAnswer = "x";
    pickAnswer = std::nullopt;
    EXPECT_FALSE(pick());
    EXPECT_EQ(decodes, decodesBefore);
}

TEST_F(CadOpening, MapOpeningAndTheStartPanelHandDxfFilesHere) {
    primer_store::MeasureStartPanelActions actions;
    primer::installMeasureCadOpening(session, &actions, services);
    ASSERT_EQ(open(pickedText("from-outside.dxf", dxfText(6)), false), "");
    EXPECT_EQ(editor->document.name, "from-outside");
    EXPECT_EQ(editor->document.feetPerPixel, 3.280839895013123);

    ASSERT_TRUE(static_cast<bool>(actions.openDxfFile));
    pickAnswer = pickedText("card.dxf", dxfText(6));
    actions.openDxfFile();
    ASSERT_TRUE(pumpUntil([&] { return !savedNames.empty() && !editor->busy; }));
    EXPECT_EQ(editor->document.name, "card");
    EXPECT_EQ(confirms, 1);
}

// A map added to the opened drawing lies beside it or over it, and the scale panel opens.
TEST_F(CadOpening, MapsAddedToAnOpenedDrawingGoBesideOrOverIt) {
    // The drawing's reference rectangle (its line's extent, slightly padded) starts at (40, 40).
    ASSERT_TRUE(openCad(pickedText("site.dxf", dxfText(6))).first);
    const cad::CadRect reference = cad::CadDrawing::fromJson(*editor->cadDrawing).referenceBounds();
    const double width = reference.right - reference.left;
    ASSERT_GE(width, 100);
    ASSERT_LT(width, 101);
    const std::pair<primer::MapPlacementChoice, QPointF> cases[] = {
        {primer::MapPlacementChoice::rightOfTemplate, QPointF(40 + width + 40, 40)},
        {primer::MapPlacementChoice::overlay, QPointF(40, 40)},
    };
    for (const auto& [choice, corner] : cases) {
        ASSERT_TRUE(openCad(pickedText("site.dxf", dxfText(6))).first);
        state->openPanelName.reset();
        placementAnswer = choice;
        ASSERT_EQ(open(pickedPicture("mouza.png", 20, 10), true), "");
        ASSERT_EQ(editor->mapLayers.size(), 1u);
        const primer::MeasureMapLayer& layer = editor->mapLayers.front();
        EXPECT_NEAR(layer.x, corner.x(), 1e-6);
        EXPECT_NEAR(layer.y, corner.y(), 1e-6);
        EXPECT_EQ(layer.extra.contains("nativeOpacity"),
                  choice == primer::MapPlacementChoice::overlay);
        EXPECT_TRUE(editor->cadDrawing.has_value());  // the drawing stays
        ASSERT_TRUE(pumpUntil([&] { return state->openPanelName.has_value(); }));
        EXPECT_EQ(state->openPanelName, std::optional<std::string>("scale"));
    }
}

// The dialogs themselves, answered by their keys.
TEST_F(CadOpening, DwgDialogAndUnitQuestionAnswerByTheirButtons) {
    for (const char* key : {"dwg-policy-cancel", "dwg-pick-dxf"}) {
        auto answer = primer::showDwgPolicyDialog(editor->view(), QStringLiteral("ঘর.dwg"));
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
        auto* frame = framework::findByKey<QWidget>(dialogPage(), "dwg-policy-dialog");
        ASSERT_NE(frame, nullptr);
        auto* title = static_cast<DialogFrame*>(frame)->titleLabel();
        EXPECT_EQ(title->text(), QStringLiteral("DWG ফাইল খোলা যাবে না"));
        auto* name = framework::findByKey<QLabel>(frame, "dwg-policy-file");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("ঘর.dwg"));
        EXPECT_EQ(name->font().weight(), QFont::Bold);
        auto* button = framework::findByKey<QPushButton>(frame, key);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        EXPECT_EQ(answer.value(), std::string(key) == "dwg-pick-dxf") << key;
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    }

    const double feet[] = {1.0, 3.280839895013123, 0.08333333333333333, 0.0032808398950131233};
    for (int row = 0; row < 4; ++row) {
        auto answer = primer::askMeasureCadUnit(editor->view());
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
        EXPECT_EQ(framework::findByKey<QWidget>(dialogPage(), "dxf-open-unit-4"), nullptr);
        auto* button = framework::findByKey<QWidget>(
            dialogPage(), QStringLiteral("dxf-open-unit-") + QString::number(row));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        EXPECT_EQ(answer.value(), std::optional<double>(feet[row]));
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    }
}

}  // namespace
}  // namespace quillmark::testing
