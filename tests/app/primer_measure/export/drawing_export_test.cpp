// The drawing export by kind: the export copy (selected items, else the visible ones), the
// measurement list CSV, file names, every kind's file opened by its outside checker, the kinds
// offered without the writers built elsewhere, and the read-only CAD guard of the command.

#include "primer_measure/export/drawing_export.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include "export_fixture.h"
#include "primer_measure/document/measure_editor.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/export/export_texts.h"
#include "storage/core/storage_errors.h"

namespace quillmark::primer {
namespace {

using testing::awaitValue;
using testing::fixtureDocument;
using testing::Json;
using testing::runCommandLine;

// Exports a fixture drawing in each kind and checks what reaches the save callback, from the
// export copy up to the editor command. The capturing writers put bytes, name, type and hint into
// a list owned by the test, and nothing goes to a real download folder. Tests of the file kinds
// write the captured bytes to a temporary file and run an outside checker on it. Tests of the
// command look at the saved list, the toasts and the busy flag, which together show whether an
// export ran or was refused.
struct SavedFile {
    ExportBytes bytes;
    std::string name;
    std::string mime;
    std::optional<std::string> hint;
};

// The list is held by reference and must outlive the writers and any export still running.
DrawingExportWriters capturingWriters(std::vector<SavedFile>& saved) {
    DrawingExportWriters writers;
    writers.save = [&saved](ExportBytes bytes, std::string name, std::string mime,
                            std::optional<std::string> hint) {
        // The bytes are moved, but the name is copied because the returned path still needs it.
        saved.push_back({std::move(bytes), name, mime, hint});
        return framework::readyFuture("/downloads/" + name);
    };
    return writers;
}

std::vector<std::string> kindsOfCopy(const MeasureDocument& copy) {
    std::vector<std::string> kinds;
    for (const MeasureItem& item : copy.items) kinds.push_back(item.kind);
    return kinds;
}

// The fixture holds a visible plot, a line and a hidden plot, in that order. Picking items 0 and 2
// therefore gives two plots, while an empty selection gives the plot and the line.
TEST(DrawingExportCopy, HoldsTheSelectionElseTheVisibleItems) {
    const MeasureDocument document = fixtureDocument();
    // The selection takes the hidden plot too; without one only visible items come.
    EXPECT_EQ(kindsOfCopy(drawingExportCopy(document, 0, {0, 2})),
              (std::vector<std::string>{"plot", "plot"}));
    EXPECT_EQ(kindsOfCopy(drawingExportCopy(document, 0, {})),
              (std::vector<std::string>{"plot", "line"}));

    MeasureDocument empty = fixtureDocument();
    empty.items.clear();
    try {
        drawingExportCopy(empty, 0, {});
        // Reached only when nothing was thrown; without it a missing refusal would pass unnoticed.
        ADD_FAILURE() << "an empty drawing exported";
    } catch (const storage::StorageFormatError& e) {
        EXPECT_STREQ(e.what(), kNothingToExport);
    }
    // An empty drawing is still worth exporting when the second argument is not 0 or a CAD drawing
    // is stored. A null entry counts as no CAD drawing, an empty object as one.
    EXPECT_NO_THROW(drawingExportCopy(empty, 1, {}));
    empty.projectMap["cadDrawing"] = nullptr;
    EXPECT_THROW(drawingExportCopy(empty, 0, {}), storage::StorageFormatError);
    empty.projectMap["cadDrawing"] = Json::object();
    EXPECT_NO_THROW(drawingExportCopy(empty, 0, {}));
}

TEST(MeasurementListCsv, QuotesNamesAndWritesSixDecimals) {
    const MeasureDocument copy = drawingExportCopy(fixtureDocument(), 0, {});
    const std::string csv = measurementListCsv(copy);
    // The quotes inside the first name are doubled. The line has no number and no area, so it gets
    // an empty cell and zeros but keeps its length of 50. The hidden plot is missing because the
    // list is made from the export copy.
    const std::string expected = std::string("\xEF\xBB\xBF") + kMeasurementCsvHeader +
                                 "\r\n\"North \"\"A\"\"\",\"101\",20000.000000,45.913682,600.000000"
                                 "\r\n\"line\",\"\",0.000000,0.000000,50.000000";
    EXPECT_EQ(csv, expected);
}

// Each forbidden character becomes one underscore, and the Bengali letters and digits stay as they
// are.
TEST(DrawingExportFileName, ReplacesTheCharactersAFileNameCannotHold) {
    EXPECT_EQ(drawingExportFileName("প্লট/১:২", "png"), "প্লট_১_২.png");
    EXPECT_EQ(drawingExportFileName("a\\b*c?d\"e<f>g|h", "csv"), "a_b_c_d_e_f_g_h.csv");
}

TEST(DrawingExport, EveryKindGivesAFileItsCheckerAccepts) {
    quillmark::testing::ensureApp();
    QTemporaryDir dir;
    MeasureDocument document = fixtureDocument();
    document.name = "Export: one";
    const std::vector<MeasureMapLayer> layers = {
        testing::colourLayer(300, 0, 100, 100, QColor(255, 0, 0))};
    struct Case {
        const char* kind;
        const char* mime;
        std::string checker;  // with the file's path at "%"
    };
    // The checkers are command lines. The SVG has to be well-formed and also drawable, while the
    // CSV is only checked for not being empty, since its text has a test of its own.
    const std::vector<Case> cases = {
        {"png-transparent", "image/png", "pngcheck '%'"},
        {"png-white", "image/png", "pngcheck '%'"},
        {"png-map", "image/png", "pngcheck '%'"},
        {"jpg", "image/jpeg", "djpeg -outfile /dev/null '%'"},
        {"svg", "image/svg+xml", "xmllint --noout '%' && rsvg-convert -o '%.png' '%'"},
        {"dxf", "application/dxf", "ogrinfo -ro -al -so '%'"},
        {"pdf", "application/pdf", "qpdf --check '%'"},
        {"csv", "text/csv", "test -s '%'"},
    };
    // Keeps the raster results beyond the loop, because the pixel checks below compare kinds with
    // each other.
    std::map<std::string, QImage> images;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<SavedFile> saved;
        const std::string path =
            awaitValue(buildDrawingExport(document, layers, {}, c.kind, capturingWriters(saved)));
        ASSERT_EQ(saved.size(), 1u);
        const std::string extension = drawingExportKind(c.kind)->extension;
        EXPECT_EQ(saved[0].name, "Export_ one." + extension);
        EXPECT_EQ(path, "/downloads/" + saved[0].name);
        EXPECT_EQ(saved[0].mime, c.mime);
        EXPECT_FALSE(saved[0].hint.has_value());
        const std::string file =
            testing::writeTemp(dir, std::string(c.kind) + "." + extension, saved[0].bytes);
        std::string command = c.checker;
        // Replaces each placeholder, three of them in the SVG command. The search starts again
        // from the front every time, so the file's path must not contain a percent sign or the
        // loop would not end.
        for (std::size_t at; (at = command.find('%')) != std::string::npos;) {
            command.replace(at, 1, file);
        }
        const auto run = runCommandLine(command);
        EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
        if (extension == "png" || extension == "jpg")
            images[c.kind].load(QString::fromStdString(file));
        if (extension == "svg") {
            // Vector strokes (labels are outlined as paths), not a picture.
            const std::string svg(saved[0].bytes.begin(), saved[0].bytes.end());
            EXPECT_TRUE(svg.find("<polyline") != std::string::npos ||
                        svg.find("<path") != std::string::npos);
            EXPECT_EQ(svg.find("<image"), std::string::npos);
        }
    }
    // The drawing's bounds with maps reach the layer at (300, 0)–(400, 100); without maps they end
    // at the line and the plot. At 2 pixels per unit the map's centre (350, 50) lies at (820, 220).
    const QImage& map = images["png-map"];
    // Looking up a kind that was never loaded gives a null image, so this stops the test before
    // any pixel is read.
    ASSERT_FALSE(map.isNull());
    // 820 / 2 = 410 = 350 + 60 and 220 / 2 = 110 = 50 + 60, so the picture starts 60 units left of
    // and above the origin. A change of margin or scale moves this point.
    EXPECT_EQ(map.pixelColor(820, 220), QColor(255, 0, 0));
    // JPEG is lossy, so the red is checked within limits and not exactly.
    const QColor jpgRed = images["jpg"].pixelColor(820, 220);
    EXPECT_GT(jpgRed.red(), 240);
    EXPECT_LT(jpgRed.green(), 20);
    // Without maps: the same size and items, white against transparent paper.
    const QImage& white = images["png-white"];
    const QImage& clear = images["png-transparent"];
    ASSERT_EQ(white.size(), clear.size());
    EXPECT_LT(white.width(), map.width());
    // A pixel close to the corner is bare paper, which is where the two kinds differ.
    EXPECT_EQ(white.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(clear.pixelColor(2, 2).alpha(), 0);
}

TEST(DrawingExport, KindsWithoutTheirWritersAreNotOffered) {
    std::vector<std::string> offered;
    for (const auto& kind : availableDrawingExportKinds({})) offered.push_back(kind.id);
    EXPECT_EQ(offered, (std::vector<std::string>{"pdf", "png-transparent", "png-white", "png-map",
                                                 "jpg", "svg", "dxf", "csv"}));
    DrawingExportWriters writers;
    writers.surveyPointsCsv = [](const MeasureDocument&) { return std::string("x"); };
    // One writer filled in adds exactly one kind to the eight offered without any. The full list
    // of ten counts kinds whether or not they can be offered.
    EXPECT_EQ(availableDrawingExportKinds(writers).size(), 9u);
    EXPECT_EQ(drawingExportKinds().size(), 10u);

    quillmark::testing::ensureApp();
    // The kind is known but its writer is not set. The refusal arrives through the future, so the
    // event loop has to run until it completes.
    auto refused = buildDrawingExport(fixtureDocument(), {}, {}, "survey-csv");
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return refused.isCompleted(); }));
    EXPECT_TRUE(refused.hasError());
}

// A scale of 0 cannot turn canvas units into feet. This function throws directly, where the
// exports above report through their future.
TEST(DrawingExport, DxfNeedsAScale) {
    MeasureDocument copy = fixtureDocument();
    copy.feetPerPixel = 0;
    try {
        measureDrawingDxf(copy);
        ADD_FAILURE() << "a DXF without a scale";
    } catch (const storage::StorageFormatError& e) {
        EXPECT_STREQ(e.what(), kDxfNeedsScale);
    }
}

// The fixture drawing open in an editor as a CAD project that may not be written.
auto readOnlyCadEditor(QWidget& view) {
    quillmark::testing::ensureApp();
    auto editor = MeasureEditor::create(&view);
    editor->documentOpen = true;
    editor->document = fixtureDocument();
    editor->document.projectMap["cadReadOnly"] = true;
    return editor;
}

TEST(ExportDrawingAs, AReadOnlyCadProjectRefusesVectorKindsOnly) {
    QWidget view;
    MeasureEditorState state(readOnlyCadEditor(view));
    auto& editor = state.editor();
    std::vector<SavedFile> saved;
    for (const char* kind : {"svg", "dxf", "csv"}) {
        // The command's future carries no value, so the added step supplies a 0 for awaitValue to
        // return.
        awaitValue(exportDrawingAs(state, kind, capturingWriters(saved)).then([] { return 0; }));
    }
    // Three kinds are asked for and one file arrives: the measurement list holds no drawing and
    // stays allowed.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].mime, "text/csv");
    // A refusal must not leave the editor marked as busy, or later exports would be turned away.
    EXPECT_FALSE(editor.busy);
}

TEST(ExportDrawingAs, AReadOnlyCadProjectNamesTheRefusedCadKind) {
    QWidget view;
    MeasureEditorState state(readOnlyCadEditor(view));
    auto& editor = state.editor();
    std::vector<std::pair<QString, bool>> toasts;
    state.onToast = [&toasts](const QString& text, bool error) { toasts.emplace_back(text, error); };
    std::vector<SavedFile> saved;
    const QString refusal = QString::fromUtf8(kReadOnlyCadMessage);
    struct Case {
        const char* kind;
        const char* action;
    };
    // The DWG kinds are not among those offered above, yet the guard still answers for them by
    // name. The label is the kind in capitals.
    for (const Case& c : {Case{"dwg", "DWG"}, Case{"dwg-map", "DWG-MAP"}, Case{"dxf-map", "DXF-MAP"},
                          Case{"svg", "SVG"}}) {
        SCOPED_TRACE(c.kind);
        // Emptied for each kind, so the count of one below belongs to that kind alone.
        toasts.clear();
        awaitValue(exportDrawingAs(state, c.kind, capturingWriters(saved)).then([] { return 0; }));
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0].first, QString::fromUtf8(c.action) + QString::fromUtf8(" বানানো হবে না · ") +
                                       refusal);
        EXPECT_TRUE(toasts[0].second);
        EXPECT_FALSE(editor.busy);
    }
    EXPECT_TRUE(saved.empty());
}

TEST(ExportDrawingAs, AnExportWhileAnotherTaskRunsSaysSoAndSavesNothing) {
    quillmark::testing::ensureApp();
    QWidget view;
    auto editor = MeasureEditor::create(&view);
    editor->documentOpen = true;
    editor->document = fixtureDocument();
    // Stands for a task already under way. Its own text is what the refused export must show, as
    // an error.
    editor->busy = true;
    editor->busyText = QStringLiteral("মডেল PDF তৈরি হচ্ছে…");
    MeasureEditorState state(editor);
    std::vector<std::pair<QString, bool>> toasts;
    state.onToast = [&toasts](const QString& text, bool error) { toasts.emplace_back(text, error); };
    std::vector<SavedFile> saved;
    awaitValue(exportDrawingAs(state, "csv", capturingWriters(saved)).then([] { return 0; }));
    EXPECT_TRUE(saved.empty());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].first, QStringLiteral("মডেল PDF তৈরি হচ্ছে…"));
    EXPECT_TRUE(toasts[0].second);
    // The running task keeps its busy state; once it has ended the same export saves.
    EXPECT_TRUE(editor->busy);
    editor->busy = false;
    awaitValue(exportDrawingAs(state, "csv", capturingWriters(saved)).then([] { return 0; }));
    EXPECT_EQ(saved.size(), 1u);
    // Still only the toast from the refused attempt: the export that saved added none.
    EXPECT_EQ(toasts.size(), 1u);
}

}  // namespace
}  // namespace quillmark::primer
