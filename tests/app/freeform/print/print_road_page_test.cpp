// The whole road of a divided plot out of the assembled Freeform page, with real pointer and key
// events: a plot drawn, measured and solved, divided into three named sub-plots with a road, then
// printed to the PDF printer, saved as PDF, PNG and SVG, exported as AutoCAD DXF from the project
// sheet and sent to Print Desk, which opens with the drawing. The PDF writer and the printer are
// the built plug-in's; every file is judged by a program nobody here wrote.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>
#include <variant>

#include "embedding/engine.h"
#include "embedding/method_channel.h"
#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_template_apply.h"
#include "freeform/document/plot_records.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/layers/subplot_label_layer.h"
#include "freeform/print/freeform_outputs.h"
#include "geometry/plane_point.h"
#include "shell/app_host.h"
#include "shell/app_services.h"
#include "shell/registry/tool_status.h"
#include "shell/seams/release_status.h"
#include "shell/tabs/tool_session_manager.h"
#include "storage/files/saved_exports.h"
#include "storage/files/storage_folders.h"
#include "storage/handoffs/external_file_router.h"
#include "tests/app/export/report/pdf_plugin_fixture.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/app/freeform/assembly/kept_outputs.h"
#include "tests/app/freeform/assembly/native_calls.h"
#include "tests/app/freeform/assembly/plugin_routes.h"
#include "tests/support/outside_tools.h"
#include "tests/toolkit/framework/typing.h"
#include "tools/print_desk/screen/install_print_desk.h"
#include "tools/print_desk/screen/print_desk_screen.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::runTool;
using quillmark::testing::ToolRun;
using testing::AssembledDividerPage;
using testing::findShown;
using testing::keepOutput;
using testing::waitShown;

// Adds a temporary folder, scripted replies for the native calls and the built plug-in to the
// assembled page. A save ends in the scripted saveToDownloads call, and the test takes the bytes
// and the file name from that call's arguments, not from a download folder.
class FreeformRoadToPaper : public AssembledDividerPage {
  protected:
    // The base builds its part first, because the rest changes state on top of it. A fatal failure
    // in here makes the test framework skip the test body and go on to TearDown.
    void SetUp() override {
        AssembledDividerPage::SetUp();
        ASSERT_TRUE(dir.isValid());
        storage::setSaveFeedback(nullptr);
        // Forgotten before the getFilesDir reply is scripted, so that a folder remembered from an
        // earlier test does not stand in for this test's own.
        storage::forgetAppDataFolder();
        native.reply(
            "quillmark/app_dir", "saveToDownloads",
            embedding::EncodableValue(embedding::EncodableMap{{"path", "/d/Quillmark/saved"}}));
        // Part (d) of the test builds the Print Desk folder from the same "app" path, so the two
        // must be changed together.
        native.reply("quillmark/app_dir", "getFilesDir",
                     embedding::EncodableValue(dir.filePath("app").toStdString()));
        ASSERT_TRUE(plugin.start());
    }
    // What is open on the page goes first, and the turns in between let the closing finish before
    // the base takes the page apart. The plug-in stops last, when nothing of the page is left to
    // call it.
    void TearDown() override {
        closeDialogs();
        toolSessionManager().closeAll();
        pumpTurns(4);
        AssembledDividerPage::TearDown();
        storage::forgetAppDataFolder();
        pumpTurns();
        plugin.stop();
    }

    // A call of the plug-in's own test channel, answered before it returns.
    void pluginCall(const char* method, embedding::EncodableMap arguments) {
        // All three callbacks set this flag, so the wait below also ends on an error or a missing
        // method, and the failure text then tells which of them it was. The callbacks write to
        // these locals by reference, which is why the answer is awaited here.
        bool answered = false;
        std::string failure;
        embedding::MethodChannel(plugin.engine->appMessenger(), "quillmark/windows")
            .invokeMethod(method, embedding::EncodableValue(std::move(arguments)),
                          std::make_unique<embedding::MethodResultFunctions>(
                              [&](const embedding::EncodableValue&) { answered = true; },
                              [&](const std::string& code, const std::string& message,
                                  const embedding::EncodableValue*) {
                                  failure = code + ": " + message;
                                  answered = true;
                              },
                              [&] {
                                  failure = "not implemented";
                                  answered = true;
                              }));
        // A fatal assertion leaves just this helper, not the test that called it; callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(pumpUntil([&] { return answered; }));
        ASSERT_EQ(failure, "");
    }

    // The number is the count of all saves since the fixture was set up, not of one format: PDF is
    // 1, PNG 2, SVG 3 and DXF 4. The count is compared for equality, so each save must be awaited
    // before the next is clicked, and a new save put in between shifts the later numbers. EXPECT
    // is used because ASSERT cannot stand in a function that returns a value.
    QByteArray saved(int n) {
        EXPECT_TRUE(pumpUntil([&] { return native.count("saveToDownloads") == n; }, 60000))
            << "save " << n << " did not happen";
        return testing::bytesArgument(native, "saveToDownloads");
    }

    // Waits until the hub is shown, so that the caller can click its buttons at once. The test
    // calls it again for each part that needs the hub, since the hub has been closed in between.
    void openHub() {
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("header-print")));
        ASSERT_NE(waitShown<QWidget>(QStringLiteral("print-hub")), nullptr);
    }

    // Proves that the names are in the PDF as readable text, which a picture or bare outlines
    // would not give. White space is taken out of the extracted text and out of each area text
    // before they are compared, so a label broken over several lines still matches.
    void expectNamesCopyBack(const QString& pdfPath) {
        // In the order the page draws its texts: the labels of a small plot crowd each other,
        // which the reading-order layout would interleave. A label turned with its plot comes
        // out a letter a line, which a viewer's copy joins back: white space is not compared.
        const ToolRun text = runTool("pdftotext", {"-raw", pdfPath, "-"});
        ASSERT_EQ(text.exitCode, 0) << text.out.toStdString();
        QString joined = text.out;
        joined.remove(QRegularExpression(QStringLiteral("\\s")));
        for (const QString& owner : owners) {
            EXPECT_TRUE(joined.contains(owner)) << owner.toStdString() << " in:\n"
                                                << text.out.toStdString();
        }
        // Each owner's share is printed with the name: the area of the plot's label.
        const std::vector<SubPlotLabelBlock> blocks = subPlotLabelBlocks(*ws, ws->zoom());
        // Without this check a missing label block would just shorten the loop below, and its area
        // would go unchecked.
        ASSERT_EQ(blocks.size(), static_cast<std::size_t>(owners.size()));
        for (const SubPlotLabelBlock& block : blocks) {
            QString area = QString::fromStdString(block.areaText);
            area.remove(QRegularExpression(QStringLiteral("\\s")));
            EXPECT_TRUE(joined.contains(area)) << block.name << ": " << block.areaText << " in:\n"
                                               << text.out.toStdString();
        }
    }

    // The order matters: the test compares the labels on the page with these names index by index.
    const QStringList owners = {QStringLiteral("রহিম"), QStringLiteral("করিম"),
                                QStringLiteral("জামাল")};
    // Declared before the native replies and the plug-in, so it is destroyed after them and the
    // folder outlives both.
    QTemporaryDir dir;
    quillmark::testing::ScriptedNative native;
    testing::BuiltPluginRoutes plugin;
};

// One long pass in which each part builds on the one before: the same divided plot feeds all
// outputs, and the save numbers run on from part to part.
TEST_F(FreeformRoadToPaper, ADividedPlotWithARoadReachesEveryOutputIntact) {
    // The outside programs are looked up before the page is opened, so a machine without them does
    // not get halfway through the outputs.
    const QString missing = quillmark::testing::missingTool(
        {"qpdf", "pdftotext", "pdffonts", "pngcheck", "rsvg-convert", "xmllint", "ogrinfo"});
    QM_NEED_OUTSIDE_TOOL(missing.isEmpty(), missing.toStdString());
    const QString ezdxf = validators::ezdxfPython();
    QM_NEED_OUTSIDE_TOOL(!ezdxf.isEmpty(), "ezdxf");

    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ASSERT_NO_FATAL_FAILURE(divideInThree(owners));
    ASSERT_NO_FATAL_FAILURE(drawRoad());
    const std::vector<std::string> labels = plotLabels();
    ASSERT_EQ(labels.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(labels[i], owners[i].toStdString());

    // (a) Quick Print to the PDF printer.
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    // The output file has to be named before the print button is clicked, because the job that
    // follows is to land in it.
    ASSERT_NO_FATAL_FAILURE(
        pluginCall("printTestMode", {{"mode", "skip"}, {"output", printed.toStdString()}}));
    ASSERT_NO_FATAL_FAILURE(openHub());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("print-start-button")));
    // The file may exist before anything is written to it, so its size is checked as well.
    ASSERT_TRUE(
        pumpUntil([&] { return QFile::exists(printed) && QFile(printed).size() > 0; }, 60000))
        << "nothing reached the PDF printer";
    // Part (b) opens the hub again; without this wait it could find the old hub still closing and
    // click in that.
    ASSERT_TRUE(
        pumpUntil([] { return findShown<QWidget>(QStringLiteral("print-hub")) == nullptr; }));
    // qpdf ends with 0 when it finds neither errors nor warnings, so a damaged file that a viewer
    // would silently repair fails here.
    const ToolRun printedCheck = runTool("qpdf", {"--check", printed});
    EXPECT_EQ(printedCheck.exitCode, 0) << printedCheck.out.toStdString();

    // (b) PDF, PNG and SVG files from the hub.
    ASSERT_NO_FATAL_FAILURE(openHub());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("print-save-pdf")));
    const QByteArray pdf = saved(1);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // DCTDecode is the PDF filter for JPEG data, so its name would stand in the file if the page
    // had been stored as a photograph.
    EXPECT_FALSE(pdf.contains("/DCTDecode")) << "the vector page, not the picture fallback";
    const QString pdfPath = keepOutput(dir, "freeform.pdf", pdf);
    if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty()) {
        // QFile::copy does not overwrite, so a picture from an earlier run has to be removed
        // first.
        QFile::remove(shots + "/freeform-print-page.pdf");
        QFile::copy(pdfPath, shots + "/freeform-print-page.pdf");
    }
    const ToolRun pdfCheck = runTool("qpdf", {"--check", pdfPath});
    EXPECT_EQ(pdfCheck.exitCode, 0) << pdfCheck.out.toStdString();
    const ToolRun fonts = runTool("pdffonts", {pdfPath});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.out.toStdString();
    // The first two lines of pdffonts are the column titles and a row of dashes. If there are no
    // fonts nothing is left after them, and the next check fails.
    const QStringList fontRows = fonts.out.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontRows.isEmpty()) << "the names are text: " << fonts.out.toStdString();
    for (const QString& row : fontRows) {
        const QStringList columns = row.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 5) << row.toStdString();
        // Counted from the end, because a font type such as "CID TrueType" holds a space and
        // shifts the columns after it. A row ends in "yes yes yes 12 0": embedded, subset, Unicode
        // map, then the two numbers of the object. The fifth from the end is thus the embedded
        // column and the fourth the subset column.
        EXPECT_EQ(columns[columns.size() - 5], "yes") << "embedded: " << row.toStdString();
        EXPECT_EQ(columns[columns.size() - 4], "yes") << "subset: " << row.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(expectNamesCopyBack(pdfPath));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("print-save-png")));
    const QString pngPath = keepOutput(dir, "freeform.png", saved(2));
    const ToolRun png = runTool("pngcheck", {pngPath});
    EXPECT_EQ(png.exitCode, 0) << png.out.toStdString();
    // The page at 1.5 pixels a unit, the drawing on it: much of the middle is not white.
    const QImage page(pngPath);
    // 2400 rows at 1.5 pixels a unit are 1600 units, and 1697 / 2400 is 0.707, the proportion of
    // an A4 sheet. The check also keeps the pixel reads below inside the picture.
    ASSERT_EQ(page.size(), QSize(1697, 2400));
    if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty())
        page.save(shots + "/freeform-printed.png");
    // Each fourth pixel is looked at in both directions: 400 rows of 325 columns, 130,000 samples.
    // The limit of 2000 is about 1.5 % of them, which a blank page with a few specks does not
    // reach.
    int inked = 0;
    for (int y = 400; y < 2000; y += 4) {
        for (int x = 200; x < 1500; x += 4)
            inked += page.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    EXPECT_GT(inked, 2000) << "the drawing is on the page";

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("print-save-svg")));
    const QByteArray svg = saved(3);
    const QString svgPath = keepOutput(dir, "freeform.svg", svg);
    // xmllint shows that the file is well-formed XML; rsvg-convert below shows that a renderer can
    // also draw it.
    const ToolRun lint = runTool("xmllint", {"--noout", svgPath});
    EXPECT_EQ(lint.exitCode, 0) << lint.out.toStdString();
    const ToolRun render =
        runTool("rsvg-convert", {"-o", dir.filePath(QStringLiteral("svg.png")), svgPath});
    EXPECT_EQ(render.exitCode, 0) << render.out.toStdString();
    EXPECT_NE(svg.indexOf("<path"), -1) << "the outlines are vector paths";
    // The hub has to be gone before the header of the page is clicked again.
    closeDialogs();

    // (c) AutoCAD DXF from the project sheet.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("header-project")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("project-export-dxf")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("survey-export-sheet")), nullptr)
        << "the export sheet opens over the page";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("survey-export-save")));
    const QByteArray dxf = saved(4);
    const std::string dxfName = testing::textArgument(native, "saveToDownloads", "filename");
    EXPECT_TRUE(QString::fromStdString(dxfName).endsWith(QStringLiteral("-autocad.dxf")))
        << dxfName;
    const QString dxfPath = keepOutput(dir, "freeform-autocad.dxf", dxf);
    // A file that ezdxf cannot read raises an exception, which also ends Python with a code other
    // than 0. The layers are gathered from the entities of the model space and not from the layer
    // table, so a layer that is declared but empty does not count.
    const ToolRun audit = runTool(ezdxf, {"-c",
                                          "import sys, ezdxf\n"
                                          "doc = ezdxf.readfile(sys.argv[1])\n"
                                          "auditor = doc.audit()\n"
                                          "layers = {e.dxf.layer for e in doc.modelspace()}\n"
                                          "print('errors', len(auditor.errors))\n"
                                          "print('layers', ' '.join(sorted(layers)))\n"
                                          "sys.exit(1 if auditor.has_errors else 0)\n",
                                          dxfPath});
    EXPECT_EQ(audit.exitCode, 0) << audit.out.toStdString();
    EXPECT_TRUE(audit.out.contains(QStringLiteral("SUBPLOTS"))) << audit.out.toStdString();
    EXPECT_TRUE(audit.out.contains(QStringLiteral("ROADS"))) << audit.out.toStdString();
    const ToolRun ogr = runTool("ogrinfo", {"-ro", "-al", "-so", dxfPath});
    EXPECT_EQ(ogr.exitCode, 0) << ogr.out.toStdString();
    // The first digit must not be 0: "Feature Count: 12" matches, "Feature Count: 0" does not.
    EXPECT_TRUE(ogr.out.contains(QRegularExpression(QStringLiteral("Feature Count: [1-9]"))))
        << ogr.out.toStdString();
    closeDialogs();

    // (d) Print Desk, opened by the launcher as the program does, receives the drawing.
    installPrintDesk();
    // Release control, tool statuses and open sessions are all emptied, so that the Print Desk
    // found below is the one opened by the send.
    releaseControlHolder().setValue(std::nullopt);
    toolStatusService().setStatuses({});
    toolSessionManager().closeAll();
    // Read from the folder that the getFilesDir reply names, to work out the expected size of the
    // drawing independently of the element that arrives.
    const std::optional<print_page::PdBodySize> body = print_page::printDeskPageBodySize(
        print_page::printDeskFolder(dir.filePath("app").toStdString()));
    ASSERT_TRUE(body.has_value());
    ASSERT_NO_FATAL_FAILURE(openHub());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("send-print-desk-v2-button")));
    ASSERT_TRUE(pumpUntil(
        [&] { return testing::toastShown(*ws, "Freeform ভেক্টর Print Desk-তে পাঠানো হয়েছে।"); }));
    printdesk::PrintDeskScreen* desk = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            // The screen may sit in any top-level window. One without a state or a controller is
            // passed over, because the next wait reads the document through both.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                for (auto* screen : top->findChildren<printdesk::PrintDeskScreen*>()) {
                    if (screen->printDeskState() && screen->printDeskState()->controller())
                        desk = screen;
                }
            }
            return desk != nullptr;
        },
        30000))
        << "Print Desk did not open";
    // Points into the live document, not to a copy, so the checks read it straight after the wait,
    // with no more events handled in between.
    const print_page::PdElement* drawing = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (const print_page::PdElement& element :
                 desk->printDeskState()->controller()->document.elements) {
                if (element.id() == "pd2-freeform-vector") drawing = &element;
            }
            return drawing != nullptr;
        },
        30000))
        << "the drawing did not arrive";
    const nlohmann::ordered_json* raw = drawing->rawPayload();
    ASSERT_NE(raw, nullptr);
    // Sized for the body of the Print Desk page with its design template, not a whole A4 page.
    EXPECT_EQ((*raw)["W"].get<double>(), std::round(body->width - 72));
    EXPECT_EQ((*raw)["H"].get<double>(), std::round(body->height - 32));
    const std::string vector = (*raw)["vectorSvg"].get<std::string>();
    // Searching backwards from position 0 can match just at the start, so this tests the beginning
    // of the text.
    EXPECT_EQ(vector.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(vector.find("<path"), std::string::npos) << "the outlines are vector paths";
    // Three plots for the three owners and one road from drawRoad.
    EXPECT_EQ(drawing->at("freeformMeta")["plotCount"], 3);
    EXPECT_EQ(drawing->at("freeformMeta")["roadCount"], 1);
}

}  // namespace
}  // namespace quillmark::freeform
