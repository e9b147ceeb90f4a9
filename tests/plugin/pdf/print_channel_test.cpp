// "printPdf" on "quillmark/print" and the print test hooks of "quillmark/windows", through the
// real plug-in and its method channels. Printing goes only to the PDF printer in the test modes
// (there is no printer on a build machine); the files it writes are judged by qpdf, pdfinfo and
// the ink comparison against their source. The print dialog is shown only in the cancel mode,
// whose driver closes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "embedding/method_channel.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/pdf/pdf_engine_api.h"
#include "tests/plugin/core/plugin_test_support.h"
#include "tests/support/outside_tools.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using test::Answer;
using test::map;

constexpr char kPrint[] = "quillmark/print";
// The fixture's call() applies this limit to print jobs, test hooks and ink comparisons alike, so
// it has to cover the slowest of them.
constexpr auto kPrintTimeout = std::chrono::seconds(120);

// ---- Fixtures made here ----

// Pages with a frame and i + 1 solid bars on page i, so that every page is told apart by its ink.
QString writeSourcePdf(const QString& path, int pages, QPageSize size = QPageSize(QPageSize::A4),
                       QPageLayout::Orientation orientation = QPageLayout::Portrait) {
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the numbers below are points on the
    // page: an A4 viewport is 595 x 842. The layout must be set before the painter starts, because
    // the first page opens with it.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(size, orientation, QMarginsF()));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // The writer opens the first page itself. A newPage() on the first round would put a blank
        // page in front and move the page numbers the tests rely on.
        if (page > 0) writer.newPage();
        const QRect area = painter.viewport();
        painter.setPen(QPen(Qt::black, 6));
        painter.drawRect(area.adjusted(40, 40, -40, -40));
        for (int bar = 0; bar <= page; ++bar) {
            // Bars differ in height as well as in number. Page index 2 gets three bars at x = 80,
            // 140 and 200, each 300 + 40 * 2 = 380 points high, so two pages still differ where
            // their bars share a position.
            painter.fillRect(QRect(80 + bar * 60, 120, 30, 300 + 40 * page), Qt::black);
        }
        // Placed from the right and bottom edges, ending 80 points short of both, so its position
        // follows the page size while the bars keep theirs.
        painter.fillRect(QRect(area.width() - 200, area.height() - 160, 120, 80), Qt::darkBlue);
    }
    // Finishes the last page and the file before the path goes back to callers, who read the PDF
    // at once.
    painter.end();
    return path;
}

// A file that cannot be opened gives an empty vector, just as an empty file does. A test that
// passes the result on sees the difference only in the plug-in's answer.
std::vector<uint8_t> fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    return std::vector<uint8_t>(data.begin(), data.end());
}

// Wraps the text as a byte list and not as a string value. "printPdf" takes the document only as
// bytes; the same characters sent as a string are refused, which the first test checks.
EncodableValue bytesValue(const std::string& text) {
    return EncodableValue(std::vector<uint8_t>(text.begin(), text.end()));
}

// ---- Outside judges ----

bool haveProgram(const char* name) {
    // Searches the PATH of the test process, so a tool installed elsewhere counts as missing.
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// An exit code of -1 stands for a program that did not start, did not finish in time or crashed,
// so a check against 0 fails in these cases too.
struct ProgramRun {
    int exitCode = -1;
    QString out;
};

ProgramRun runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ProgramRun run;
    // The wait also returns false when the program could not be started. The run then keeps its -1
    // and empty output.
    if (!process.waitForFinished(60000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Standard error follows standard output in one string, so a failed check can show the tool's
    // complaint whichever stream it used.
    run.out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return run;
}

struct PageSizePts {
    double width = 0;
    double height = 0;
};

// Every page size that pdfinfo reads, in order.
std::vector<PageSizePts> pdfinfoPageSizes(const QString& path) {
    // Naming a page range makes pdfinfo print one size line per page instead of a single line for
    // the document. It cuts the end of the range to the real page count, so the large number means
    // "to the last page".
    const ProgramRun run = runProgram("pdfinfo", {"-f", "1", "-l", "100000", path});
    std::vector<PageSizePts> sizes;
    // The page number is required, so only the lines for single pages match. "Page    2 size:
    // 595.276 x 841.89 pts (A4)" gives 595.276 and 841.89. If pdfinfo fails, nothing matches and
    // the list stays empty, which the callers' size checks catch.
    const QRegularExpression line(R"(Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+) pts)");
    auto matches = line.globalMatch(run.out);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        sizes.push_back({match.captured(1).toDouble(), match.captured(2).toDouble()});
    }
    return sizes;
}

// qpdf ends with a code other than 0 for warnings as well as for errors, so a file that it can
// merely repair fails here too.
void expectQpdfClean(const QString& path) {
    const ProgramRun run = runProgram("qpdf", {"--check", path});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
}

// ---- Report access ----

EncodableValue fieldOf(const EncodableValue& value, const std::string& key) {
    const EncodableValue* found = embedding::findStringKey(value, key);
    return found ? *found : EncodableValue("<missing>");
}

// Reads 32-bit integers only. A missing field, or one of another type such as a 64-bit integer,
// gives -99999, a number that no expected value in these tests comes near.
int32_t intAt(const EncodableValue& value, const std::string& key) {
    const EncodableValue found = fieldOf(value, key);
    const auto* i = found.getIf<int32_t>();
    return i ? *i : -99999;
}

// The counterpart of intAt for 64-bit integers, used for the ink counts. The two don't stand in
// for each other: a 32-bit value read here gives -99999.
int64_t longAt(const EncodableValue& value, const std::string& key) {
    const EncodableValue found = fieldOf(value, key);
    if (const auto* l = found.getIf<int64_t>()) return *l;
    return -99999;
}

// Builds a list of 32-bit integers, used both for arguments (page ranges, page indexes) and for
// the lists expected in a report.
EncodableValue intList(std::initializer_list<int32_t> values) {
    EncodableList list;
    for (int32_t v : values) list.emplace_back(v);
    return EncodableValue(std::move(list));
}

// A missing field and a field that is no list both give an empty list, so callers check the size
// or take an element before they rely on a loop over it.
EncodableList listAt(const EncodableValue& value, const std::string& key) {
    const EncodableValue found = fieldOf(value, key);
    const auto* list = found.getIf<EncodableList>();
    return list ? *list : EncodableList();
}

// Gives the page numbers in the order in which they were laid on sheets, counted from 1 and with
// copies repeated: two collated copies of three pages read 1, 2, 3, 1, 2, 3. The report's own
// "pages" field names each chosen page once.
std::vector<int32_t> placedPages(const EncodableValue& report) {
    std::vector<int32_t> pages;
    const EncodableValue placed = fieldOf(report, "placed");
    if (const auto* list = placed.getIf<EncodableList>()) {
        for (const EncodableValue& item : *list) pages.push_back(intAt(item, "page"));
    }
    return pages;
}

// A test gets a fresh folder from the fixture and makes its own PluginHost, so the files and the
// last print report of one test don't reach the next. Only the engine folder is set for the whole
// suite. The usual order is testMode, print, then lastPrint on the same host.
class PrintChannel : public ::testing::Test {
  protected:
    // Runs once, before the first test, so the engine folder is known before a PDF is loaded.
    // QM_BIN_DIR wins if it is set; otherwise a test program in build/tests looks in
    // build/tests/../bin. The application object must exist by then, since its folder is asked
    // for.
    static void SetUpTestSuite() {
        // The tests are linked statically; the engine library lies with the program's binaries.
        const QString bin = qEnvironmentVariable("QM_BIN_DIR");
        setPdfEngineFolderForTesting(
            (bin.isEmpty() ? QCoreApplication::applicationDirPath() + "/../bin" : bin)
                .toStdString());
    }

    // A fatal failure here keeps the test body from running, so no test writes to paths in a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Only joins the path and creates nothing, which lets a test name a file that must not exist
    // or a folder that is missing.
    QString file(const QString& name) const { return dir_.filePath(name); }

    Answer call(test::PluginHost& host, const std::string& channel, const std::string& method,
                const EncodableValue& arguments = EncodableValue()) {
        return test::callMethod(host.appSide(), channel, method, arguments, kPrintTimeout);
    }
    // Goes to the diagnostics channel, not to the print channel. The mode stays set in the
    // plug-in, so it must come before the print call that it is meant for.
    Answer testMode(test::PluginHost& host, const EncodableValue& arguments) {
        return call(host, kDiagnosticsChannel, "printTestMode", arguments);
    }
    Answer print(test::PluginHost& host, const EncodableValue& arguments) {
        return call(host, kPrint, "printPdf", arguments);
    }
    // Fetches the report of the latest printPdf call. A failed fetch is recorded but does not stop
    // the test; the field checks that follow then fail as well.
    EncodableValue lastPrint(test::PluginHost& host) {
        const Answer answer = call(host, kDiagnosticsChannel, "lastPrint");
        EXPECT_TRUE(answer.ok()) << answer.message;
        return answer.value;
    }
    Answer inkDiff(test::PluginHost& host, const EncodableValue& arguments) {
        return call(host, kDiagnosticsChannel, "pdfInkDiff", arguments);
    }

    // Skip mode into `output` and a printPdf of `source` with the extra arguments.
    Answer printSkipped(test::PluginHost& host, const QString& source, const QString& output,
                        EncodableMap extra = {}, EncodableMap mode = {}) {
        // The helper's mode and output replace entries of the same name from the caller, while
        // other entries such as "pages", "copies" and "collate" go through unchanged.
        mode.insert_or_assign(EncodableValue("mode"), EncodableValue("skip"));
        mode.insert_or_assign(EncodableValue("output"), EncodableValue(output.toStdString()));
        const Answer set = testMode(host, EncodableValue(mode));
        // A refused mode is recorded as a failure, but the print is still sent, since the helper
        // has to return an answer.
        EXPECT_TRUE(set.ok()) << set.message;
        extra.insert_or_assign(EncodableValue("bytes"), EncodableValue(fileBytes(source)));
        return print(host, EncodableValue(extra));
    }

    // Removes the folder and the files in it when the fixture of the test is destroyed.
    QTemporaryDir dir_;
};

// ---- Arguments ----

TEST_F(PrintChannel, BytesThatAreNoPdfAreBadArguments) {
    test::PluginHost host;
    // No map entry, no arguments at all, text instead of bytes, and bytes with a wrong start. The
    // signature is five bytes long: "%PDF" is too short and "%PDFx" has the wrong fifth byte,
    // while the "%PDF-1.4" of the next test gets past this check.
    const EncodableValue cases[] = {
        map({}),
        EncodableValue(),
        map({{"bytes", EncodableValue("%PDF-1.7 as text")}}),
        map({{"bytes", bytesValue("%PDF")}}),
        map({{"bytes", bytesValue("%PDFx")}}),
        map({{"bytes", bytesValue("GIF89a-not a pdf")}}),
    };
    for (const EncodableValue& arguments : cases) {
        const Answer answer = print(host, arguments);
        EXPECT_EQ(answer.kind, Answer::Kind::error);
        EXPECT_EQ(answer.code, "invalid-pdf");
        EXPECT_EQ(answer.message, "PDF data missing");
    }
    // Nothing reached the pipeline: the report is still empty.
    EXPECT_EQ(lastPrint(host), EncodableValue(EncodableMap{}));
}

TEST_F(PrintChannel, MillimetresBelowOneMilFail) {
    test::PluginHost host;
    Answer answer = print(host, map({{"bytes", bytesValue("%PDF-1.4")},
                                     {"paperWidthMm", EncodableValue(0.01)},
                                     {"paperHeightMm", EncodableValue(100)}}));
    EXPECT_EQ(answer.code, "print-failed");
    EXPECT_EQ(answer.message, "widthMils cannot be less than or equal to zero.");
    // The width now passes as a 64-bit integer where the height passed as a 32-bit one above, so
    // the failure must come from the height.
    answer = print(host, map({{"bytes", bytesValue("%PDF-1.4")},
                              {"paperWidthMm", EncodableValue(int64_t{100})},
                              {"paperHeightMm", EncodableValue(0.02)}}));
    EXPECT_EQ(answer.code, "print-failed");
    EXPECT_EQ(answer.message, "heightMils cannot be less than or equal to zero.");
}

TEST_F(PrintChannel, TestModeArgumentsAreCheckedAndChangeNothingOnError) {
    test::PluginHost host;
    struct Case {
        EncodableValue arguments;
        const char* message;
    };
    // An empty output counts as none, and "cancel" needs one just as "skip" does. A page range
    // must be a list of two integers: a single number in the list, a fraction as its end and a
    // bare 3 are each refused.
    const Case cases[] = {
        {map({}), "mode: off, skip, cancel or dialog"},
        {map({{"mode", EncodableValue("print")}}), "mode: off, skip, cancel or dialog"},
        {map({{"mode", EncodableValue("skip")}}), "output file required"},
        {map({{"mode", EncodableValue("cancel")}, {"output", EncodableValue("")}}),
         "output file required"},
        {map({{"mode", EncodableValue("skip")},
              {"output", EncodableValue("/tmp/x.pdf")},
              {"pages", EncodableValue(EncodableList{intList({1})})}}),
         "pages: [[from, to], ...]"},
        {map({{"mode", EncodableValue("skip")},
              {"output", EncodableValue("/tmp/x.pdf")},
              {"pages", EncodableValue(EncodableList{EncodableValue(
                            EncodableList{EncodableValue(1), EncodableValue(2.5)})})}}),
         "pages: [[from, to], ...]"},
        {map({{"mode", EncodableValue("skip")},
              {"output", EncodableValue("/tmp/x.pdf")},
              {"pages", EncodableValue(EncodableList{EncodableValue(3)})}}),
         "pages: [[from, to], ...]"},
    };
    for (const Case& c : cases) {
        const Answer answer = testMode(host, c.arguments);
        EXPECT_EQ(answer.code, "bad-args") << c.message;
        EXPECT_EQ(answer.message, c.message);
    }
    // After a valid mode, a faulty call leaves it as it was.
    const QString output = file("kept.pdf");
    // The first round had no earlier mode that it could spoil. Several faulty calls name "skip"
    // with another output file, so if one of them were applied in part, the print below would not
    // land in kept.pdf.
    ASSERT_TRUE(testMode(host, map({{"mode", EncodableValue("skip")},
                                    {"output", EncodableValue(output.toStdString())}}))
                    .ok());
    for (const Case& c : cases) EXPECT_EQ(testMode(host, c.arguments).code, "bad-args");
    const Answer answer = print(
        host, map({{"bytes", EncodableValue(fileBytes(writeSourcePdf(file("one.pdf"), 1)))}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    const EncodableValue report = lastPrint(host);
    EXPECT_EQ(fieldOf(report, "dialog"), EncodableValue("skip"));
    EXPECT_EQ(fieldOf(report, "result"), EncodableValue("printed"));
    EXPECT_TRUE(QFile::exists(output));
}

// The answer is a successful empty map, neither null nor an error, so callers can look up fields
// in it without a special case.
TEST_F(PrintChannel, LastPrintIsEmptyBeforeTheFirstCall) {
    test::PluginHost host;
    EXPECT_EQ(lastPrint(host), EncodableValue(EncodableMap{}));
}

TEST_F(PrintChannel, UnreadablePdfFailsWithTheEngineMessage) {
    test::PluginHost host;
    const QString output = file("never.pdf");
    ASSERT_TRUE(testMode(host, map({{"mode", EncodableValue("skip")},
                                    {"output", EncodableValue(output.toStdString())}}))
                    .ok());
    // The signature is right, so the bytes pass the argument check and fail only when the engine
    // loads them. By then the report has its job name and dialog mode, and both remain readable
    // after the error.
    const Answer answer = print(host, map({{"bytes", bytesValue("%PDF-1.4 this is no document")},
                                           {"jobName", EncodableValue("Broken")}}));
    EXPECT_EQ(answer.code, "print-failed");
    EXPECT_EQ(answer.message, "Unable to load the document!");
    const EncodableValue report = lastPrint(host);
    EXPECT_EQ(fieldOf(report, "result"), EncodableValue("error"));
    EXPECT_EQ(fieldOf(report, "jobName"), EncodableValue("Broken"));
    EXPECT_EQ(fieldOf(report, "dialog"), EncodableValue("skip"));
    EXPECT_FALSE(QFile::exists(output));
}

// ---- Printing to the PDF printer ----

TEST_F(PrintChannel, SkipModePrintsTheChosenPagesAtFullSize) {
    test::PluginHost host;
    const QString source = writeSourcePdf(file("five.pdf"), 5);
    const QString output = file("printed.pdf");
    EncodableMap mode;
    // The argument is a list of ranges with both ends included and pages counted from 1. The
    // report's "pages" is the flat list of pages that results. For [[2, 3]] that is [2, 3], which
    // looks alike but means two single pages.
    mode.emplace(EncodableValue("pages"), EncodableValue(EncodableList{intList({2, 3})}));
    const Answer answer = printSkipped(host, source, output, {}, mode);
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value, EncodableValue(true));

    const EncodableValue report = lastPrint(host);
    // No job name was sent, so the default appears. An empty name that is sent is kept as it is;
    // APrintReplacesAnOlderFileWhole checks that.
    EXPECT_EQ(fieldOf(report, "jobName"), EncodableValue("Quillmark Model"));
    EXPECT_EQ(fieldOf(report, "dialog"), EncodableValue("skip"));
    EXPECT_EQ(intAt(report, "pageCount"), 5);
    EXPECT_EQ(fieldOf(report, "printer"), EncodableValue("Microsoft Print to PDF"));
    EXPECT_EQ(fieldOf(report, "pages"), intList({2, 3}));
    EXPECT_EQ(fieldOf(report, "copies"), EncodableValue(1));
    EXPECT_EQ(fieldOf(report, "collate"), EncodableValue(true));
    EXPECT_EQ(fieldOf(report, "result"), EncodableValue("printed"));
    EXPECT_EQ(fieldOf(fieldOf(report, "prefilled"), "printer"),
              EncodableValue("Microsoft Print to PDF"));
    // "form" means that the paper was found among the printer's own sizes; the other outcome,
    // "custom", appears in the table of SheetsMatchThePdfPrintersPapers, where A4 also has paper
    // size 9.
    EXPECT_EQ(fieldOf(fieldOf(report, "prefilled"), "match"), EncodableValue("form"));
    EXPECT_EQ(intAt(fieldOf(fieldOf(report, "prefilled"), "devmode"), "paperSize"), 9);
    // The sheet is measured in tenths of a millimetre: 2101 x 2969 is A4's 210 x 297 mm to within
    // one tenth.
    EXPECT_EQ(fieldOf(fieldOf(report, "sheet"), "width"), EncodableValue(2101));
    EXPECT_EQ(fieldOf(fieldOf(report, "sheet"), "height"), EncodableValue(2969));
    EXPECT_EQ(fieldOf(report, "dialogDevmode"), EncodableValue("<missing>"));  // no dialog in skip
    EXPECT_EQ(intAt(fieldOf(report, "devmode"), "copies"), 1);
    EXPECT_EQ(intAt(fieldOf(report, "devmode"), "scale"), 100);
    EXPECT_EQ(intAt(fieldOf(report, "devmode"), "orientation"), 1);

    const EncodableValue device = fieldOf(report, "device");
    EXPECT_EQ(intAt(device, "dpiX"), 600);
    EXPECT_EQ(intAt(device, "dpiY"), 600);
    EXPECT_EQ(intAt(device, "offsetX"), 0);
    EXPECT_EQ(intAt(device, "offsetY"), 0);
    const int32_t sheetWidth = intAt(device, "sheetWidth");
    const int32_t sheetHeight = intAt(device, "sheetHeight");
    // 210 mm at 600 dpi is 4961 dots and 297 mm is 7016. The tolerance takes in the tenth of a
    // millimetre by which the sheet may differ, about 2.4 dots.
    EXPECT_NEAR(sheetWidth, 4961, 4);
    EXPECT_NEAR(sheetHeight, 7016, 4);

    // 100 %: the A4 page of 595 x 842 points at 600 dpi, centred.
    const EncodableValue placed = fieldOf(report, "placed");
    ASSERT_TRUE(placed.is<EncodableList>());
    ASSERT_EQ(placed.as<EncodableList>().size(), 2u);
    EXPECT_EQ(placedPages(report), (std::vector<int32_t>{2, 3}));
    for (const EncodableValue& item : placed.as<EncodableList>()) {
        // 595 * 600 / 72 = 4958.3 and 842 * 600 / 72 = 7016.7, each rounded to the nearest dot.
        EXPECT_EQ(intAt(item, "width"), 4958);
        EXPECT_EQ(intAt(item, "height"), 7017);
        // Half the free width, rounded down. C++ division cuts towards zero, so the last term
        // takes one off when the difference is negative and odd. A sheet of 4961 leaves 3 and
        // gives 1; a sheet of 4957 would leave -1 and give 0 - 1 = -1.
        EXPECT_EQ(intAt(item, "x"), (sheetWidth - 4958) / 2 - ((sheetWidth - 4958) % 2 < 0));
        EXPECT_LE(std::abs(intAt(item, "y")), 2);
    }

    // The checks above need nothing but the report. From here on the written file itself is
    // judged, for which both programs are needed.
    if (!haveProgram("qpdf") || !haveProgram("pdfinfo")) QM_OUTSIDE_TOOL_MISSING("qpdf or pdfinfo");
    expectQpdfClean(output);
    const std::vector<PageSizePts> sizes = pdfinfoPageSizes(output);
    ASSERT_EQ(sizes.size(), 2u);
    for (const PageSizePts& size : sizes) {
        EXPECT_NEAR(size.width, 595.3, 0.6);
        EXPECT_NEAR(size.height, 841.9, 0.6);
    }

    // Printed pages 1 and 2 are the source's pages 2 and 3, ink for ink.
    const Answer same = inkDiff(host, map({{"a", EncodableValue(source.toStdString())},
                                           {"b", EncodableValue(output.toStdString())},
                                           {"pages", intList({1, 2})}}));
    ASSERT_TRUE(same.ok()) << same.message;
    EXPECT_EQ(intAt(same.value, "pagesA"), 5);
    EXPECT_EQ(intAt(same.value, "pagesB"), 2);
    const EncodableList pages = listAt(same.value, "pages");
    ASSERT_EQ(pages.size(), 2u);
    for (size_t i = 0; i < pages.size(); ++i) {
        const EncodableValue& page = pages[i];
        // Page indexes in the ink comparison count from 0, unlike those in the print report. Entry
        // i belongs to printed page i, and the "pages" argument names the source page to hold
        // against it: index 1 for the first, index 2 for the second.
        EXPECT_EQ(intAt(page, "sourcePage"), static_cast<int32_t>(i + 1));
        // The comparison draws at 300 dpi unless told otherwise: 595 * 300 / 72 = 2479 and 842 *
        // 300 / 72 = 3508.
        EXPECT_EQ(intAt(page, "width"), 2479);
        EXPECT_EQ(intAt(page, "height"), 3508);
        const int64_t ink = longAt(page, "sourceInk");
        // The bounds below are fractions of this count, so it must first be shown that the page
        // holds a fair amount of ink. With 1,000,000 the totals may differ by 50,000, but less
        // than 5,000 may be missing or extra.
        EXPECT_GT(ink, 10000);
        EXPECT_NEAR(static_cast<double>(longAt(page, "printedInk")), static_cast<double>(ink),
                    ink * 0.05);
        EXPECT_LT(longAt(page, "sourceMissing"), ink / 200);
        EXPECT_LT(longAt(page, "printedExtra"), ink / 200);
    }
    // Against the source's first pages instead, bars are missing.
    const Answer shifted = inkDiff(host, map({{"a", EncodableValue(source.toStdString())},
                                              {"b", EncodableValue(output.toStdString())}}));
    ASSERT_TRUE(shifted.ok()) << shifted.message;
    const EncodableValue first = listAt(shifted.value, "pages").at(0);
    // Without "pages", printed page i is held against source page i. The first printed page is the
    // source's second, which has two bars of 340 points where the source's first page has one of
    // 300, so the printed side shows extra ink.
    EXPECT_EQ(intAt(first, "sourcePage"), 0);
    EXPECT_GT(longAt(first, "printedExtra"), 1000);
}

TEST_F(PrintChannel, CopiesRepeatPagesCollatedOrNot) {
    test::PluginHost host;
    const QString source = writeSourcePdf(file("three.pdf"), 3);
    struct Case {
        bool collate;
        std::vector<int32_t> order;
    };
    // Collated copies repeat the whole run of pages; uncollated ones repeat each page before going
    // on to the next.
    for (const Case& c : {Case{true, {1, 2, 3, 1, 2, 3}}, Case{false, {1, 1, 2, 2, 3, 3}}}) {
        const QString output = file(c.collate ? "collated.pdf" : "uncollated.pdf");
        EncodableMap mode;
        mode.emplace(EncodableValue("copies"), EncodableValue(2));
        mode.emplace(EncodableValue("collate"), EncodableValue(c.collate));
        const Answer answer = printSkipped(host, source, output, {}, mode);
        ASSERT_TRUE(answer.ok()) << answer.message;
        const EncodableValue report = lastPrint(host);
        // The choice of pages and the number of copies are reported apart. Only "placed" holds the
        // product of both, here six entries for three pages.
        EXPECT_EQ(fieldOf(report, "pages"), intList({1, 2, 3}));
        EXPECT_EQ(fieldOf(report, "copies"), EncodableValue(2));
        EXPECT_EQ(fieldOf(report, "collate"), EncodableValue(c.collate));
        EXPECT_EQ(placedPages(report), c.order);

        // Moves on to the next case instead of ending the test, so the report of the uncollated
        // print is still checked on a machine without pdfinfo.
        if (!haveProgram("pdfinfo")) continue;
        EXPECT_EQ(pdfinfoPageSizes(output).size(), 6u);
        // Page by page, the printed file follows the print order.
        EncodableList sourcePages;
        // Print order counts from 1, the comparison from 0: {1, 1, 2, 2, 3, 3} becomes {0, 0, 1,
        // 1, 2, 2}.
        for (int32_t page : c.order) sourcePages.emplace_back(page - 1);
        const Answer diff = inkDiff(host, map({{"a", EncodableValue(source.toStdString())},
                                               {"b", EncodableValue(output.toStdString())},
                                               {"dpi", EncodableValue(72)},
                                               {"pages", EncodableValue(sourcePages)}}));
        ASSERT_TRUE(diff.ok()) << diff.message;
        for (const EncodableValue& page : listAt(diff.value, "pages")) {
            const int64_t ink = longAt(page, "sourceInk");
            // At 72 dpi a page has about a seventeenth of the pixels it has at 300, so edges weigh
            // more and the bound is one percent. The added 1 keeps the bound above zero when the
            // division gives 0.
            EXPECT_LT(longAt(page, "sourceMissing"), ink / 100 + 1);
            EXPECT_LT(longAt(page, "printedExtra"), ink / 100 + 1);
        }
    }
}

TEST_F(PrintChannel, SheetsMatchThePdfPrintersPapers) {
    if (!haveProgram("pdfinfo")) QM_OUTSIDE_TOOL_MISSING("pdfinfo");
    test::PluginHost host;
    struct Case {
        // Also becomes part of the names of the source and output files, so it must be unique in
        // the table and valid in a file name.
        const char* name;
        EncodableMap arguments;
        QPageSize sourceSize;
        QPageLayout::Orientation sourceOrientation;
        const char* match;
        int32_t paperSize;  // 256: a user size
        int32_t orientation;
        // The size expected in the written file, as seen after any rotation. Landscape A4 keeps
        // paper size 9 with orientation 2, and its page measures 841.9 x 595.3. For the sizes in
        // millimetres, 300 * 72 / 25.4 = 850.4 and 400 * 72 / 25.4 = 1133.9.
        double widthPt;
        double heightPt;
    };
    const Case cases[] = {
        {"A3 form",
         {{EncodableValue("paper"), EncodableValue("A3")}},
         QPageSize(QPageSize::A3),
         QPageLayout::Portrait,
         "form",
         8,
         1,
         841.9,
         1190.6},
        {"landscape A4 on the portrait paper",
         {{EncodableValue("paper"), EncodableValue("A4")},
          {EncodableValue("landscape"), EncodableValue(true)}},
         QPageSize(QPageSize::A4),
         QPageLayout::Landscape,
         "form",
         9,
         2,
         841.9,
         595.3},
        {"Letter form",
         {{EncodableValue("paper"), EncodableValue("Letter")}},
         QPageSize(QPageSize::Letter),
         QPageLayout::Portrait,
         "form",
         1,
         1,
         612,
         792},
        {"A2 as a user size",
         {{EncodableValue("paper"), EncodableValue("A2")}},
         QPageSize(QPageSize::A2),
         QPageLayout::Portrait,
         "custom",
         256,
         1,
         1190.8,
         1683.8},
        {"millimetres as a user size",
         {{EncodableValue("paperWidthMm"), EncodableValue(300.0)},
          {EncodableValue("paperHeightMm"), EncodableValue(400)}},
         QPageSize(QSizeF(300, 400), QPageSize::Millimeter),
         QPageLayout::Portrait,
         "custom",
         256,
         1,
         850.4,
         1133.9},
    };
    for (const Case& c : cases) {
        // The source has the same size and orientation as the sheet asked for, so a placement near
        // 0, 0 shows that the sheet really took that size.
        const QString source = writeSourcePdf(file(QString("src-%1.pdf").arg(c.name)), 1,
                                              c.sourceSize, c.sourceOrientation);
        const QString output = file(QString("out-%1.pdf").arg(c.name));
        const Answer answer = printSkipped(host, source, output, c.arguments);
        ASSERT_TRUE(answer.ok()) << c.name << ": " << answer.message;
        const EncodableValue report = lastPrint(host);
        EXPECT_EQ(fieldOf(report, "result"), EncodableValue("printed")) << c.name;
        EXPECT_EQ(fieldOf(fieldOf(report, "prefilled"), "match"), EncodableValue(c.match))
            << c.name;
        const EncodableValue devmode = fieldOf(report, "devmode");
        EXPECT_EQ(intAt(devmode, "paperSize"), c.paperSize) << c.name;
        EXPECT_EQ(intAt(devmode, "orientation"), c.orientation) << c.name;
        const std::vector<PageSizePts> sizes = pdfinfoPageSizes(output);
        ASSERT_EQ(sizes.size(), 1u) << c.name;
        EXPECT_NEAR(sizes[0].width, c.widthPt, 1.0) << c.name;
        EXPECT_NEAR(sizes[0].height, c.heightPt, 1.0) << c.name;
        // The page fills the sheet it was made for.
        const EncodableValue placed = listAt(report, "placed").at(0);
        EXPECT_LE(std::abs(intAt(placed, "x")), 2) << c.name;
        EXPECT_LE(std::abs(intAt(placed, "y")), 2) << c.name;
    }
}

TEST_F(PrintChannel, APageLargerThanTheSheetIsCutEvenly) {
    test::PluginHost host;
    const QString source = writeSourcePdf(file("a3.pdf"), 1, QPageSize(QPageSize::A3));
    const QString output = file("a3-on-a4.pdf");
    const Answer answer = printSkipped(host, source, output);  // the default A4 sheet
    ASSERT_TRUE(answer.ok()) << answer.message;
    const EncodableValue report = lastPrint(host);
    const EncodableValue placed = listAt(report, "placed").at(0);
    const EncodableValue device = fieldOf(report, "device");
    EXPECT_EQ(intAt(placed, "width"), 7017);  // 842 points at 600 dpi, not shrunk
    // The page is wider than the sheet, so the difference is negative. Taking off 1 before the
    // division, which cuts towards zero, rounds the result down for odd and even differences
    // alike: 4961 - 7017 = -2056 gives -2057 / 2 = -1028, so equal strips are lost left and right.
    EXPECT_EQ(intAt(placed, "x"), (intAt(device, "sheetWidth") - 7017 - 1) / 2);
    // A3 is about 1191 points high, or 9925 dots at 600 dpi. On a sheet of 7016 dots that puts the
    // top near -1455.
    EXPECT_LT(intAt(placed, "y"), -1000);
    if (haveProgram("qpdf")) expectQpdfClean(output);
}

// Pages 7 to 9 lie beyond the two pages of the document. That is no error: the call still answers
// true, the report says "noPages", and no output file is created.
TEST_F(PrintChannel, EmptyPageSelectionPrintsNothing) {
    test::PluginHost host;
    const QString output = file("nothing.pdf");
    EncodableMap mode;
    mode.emplace(EncodableValue("pages"), EncodableValue(EncodableList{intList({7, 9})}));
    const Answer answer = printSkipped(host, writeSourcePdf(file("two.pdf"), 2), output, {}, mode);
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value, EncodableValue(true));
    const EncodableValue report = lastPrint(host);
    EXPECT_EQ(fieldOf(report, "result"), EncodableValue("noPages"));
    EXPECT_EQ(fieldOf(report, "pages"), EncodableValue(EncodableList{}));
    EXPECT_FALSE(QFile::exists(output));
}

// The PDF itself is fine, but the folder of the output does not exist, so the failure comes only
// when the print job starts. The report must then say "error".
TEST_F(PrintChannel, AnUnwritableOutputFailsTheDocumentStart) {
    test::PluginHost host;
    const QString output = file("missing-folder/out.pdf");
    const Answer answer = printSkipped(host, writeSourcePdf(file("one.pdf"), 1), output);
    EXPECT_EQ(answer.code, "print-failed");
    EXPECT_EQ(answer.message, "StartDoc failed (error 2)");
    EXPECT_EQ(fieldOf(lastPrint(host), "result"), EncodableValue("error"));
    // Hidden files are listed too, because a part file whose name begins with a dot would
    // otherwise go unnoticed.
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(PrintChannel, APrintReplacesAnOlderFileWhole) {
    test::PluginHost host;
    const QString output = file("again.pdf");
    {
        // The inner scope closes the old file before the print begins, so its contents are on disk
        // and no open handle stands in the way of the replacement.
        QFile old(output);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    const Answer answer = printSkipped(host, writeSourcePdf(file("one.pdf"), 1), output,
                                       {{EncodableValue("jobName"), EncodableValue("")}});
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(fieldOf(lastPrint(host), "jobName"), EncodableValue(""));
    // The old file held 12 bytes, so a size above 1000 can only come from the new document.
    EXPECT_TRUE(fileBytes(output).size() > 1000);
    // No part file is left beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(".part").size(), 0);
}

// ---- The dialog ----

TEST_F(PrintChannel, CancelModeCancelsTheDialog) {
    test::PluginHost host;
    const QString output = file("cancelled.pdf");
    // Cancel mode asks for an output file although a cancelled print must not write one. The name
    // is checked at the end to show that nothing appeared there.
    ASSERT_TRUE(testMode(host, map({{"mode", EncodableValue("cancel")},
                                    {"output", EncodableValue(output.toStdString())}}))
                    .ok());
    const Answer answer = print(
        host, map({{"bytes", EncodableValue(fileBytes(writeSourcePdf(file("one.pdf"), 1)))}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    // A user who cancels is not an error for the caller: the answer is the same true as after a
    // print, and only the report tells the two apart.
    EXPECT_EQ(answer.value, EncodableValue(true));
    const EncodableValue report = lastPrint(host);
    EXPECT_EQ(fieldOf(report, "dialog"), EncodableValue("cancel"));
    EXPECT_EQ(fieldOf(report, "seenDialog"), EncodableValue("classic"));
    EXPECT_EQ(fieldOf(report, "seenTitle"), EncodableValue("Print"));
    EXPECT_EQ(fieldOf(report, "result"), EncodableValue("cancelled"));
    // Present here because a dialog was shown; in skip mode the same field is missing.
    EXPECT_TRUE(fieldOf(report, "dialogDevmode").is<EncodableMap>());
    EXPECT_FALSE(QFile::exists(output));
}

// The host is made without a main window, so a mode that shows a dialog has no parent for it and
// the call fails with "no app window".
TEST_F(PrintChannel, DialogModesNeedTheMainWindow) {
    test::PluginHost host(false);
    ASSERT_TRUE(testMode(host, map({{"mode", EncodableValue("cancel")},
                                    {"output", EncodableValue(file("x.pdf").toStdString())}}))
                    .ok());
    const Answer answer = print(
        host, map({{"bytes", EncodableValue(fileBytes(writeSourcePdf(file("one.pdf"), 1)))}}));
    EXPECT_EQ(answer.code, "print-failed");
    EXPECT_EQ(answer.message, "no app window");
    // "off" after a test mode: the default printer (there is none here) and the real dialog.
    ASSERT_TRUE(testMode(host, map({{"mode", EncodableValue("off")}})).ok());
    // Reads the file that the call above has written. The answer is not looked at, because only
    // the report matters here: the dialog mode and the chosen printer are recorded even though no
    // dialog can be shown.
    print(host, map({{"bytes", EncodableValue(fileBytes(file("one.pdf")))}}));
    const EncodableValue report = lastPrint(host);
    EXPECT_EQ(fieldOf(report, "dialog"), EncodableValue("real"));
    EXPECT_NE(fieldOf(fieldOf(report, "prefilled"), "printer"),
              EncodableValue("Microsoft Print to PDF"));
}

// Sends a call without waiting; the answer lands in `answer`.
void callLater(embedding::BinaryMessenger* appSide, const std::string& channel,
               const std::string& method, const EncodableValue& arguments,
               std::shared_ptr<Answer> answer) {
    // Each handler keeps its own share of the answer, so a reply that comes after the calling test
    // has moved on still writes to live memory. Until one of them runs, the kind stays "none",
    // which the tests read as "not answered yet".
    auto result = std::make_unique<embedding::MethodResultFunctions>(
        [answer](const EncodableValue& value) {
            answer->kind = Answer::Kind::success;
            answer->value = value;
        },
        [answer](const std::string& code, const std::string& message, const EncodableValue*) {
            answer->kind = Answer::Kind::error;
            answer->code = code;
            answer->message = message;
        },
        [answer] { answer->kind = Answer::Kind::notImplemented; });
    // The channel object lives only for this statement. The pending reply belongs to the result
    // handed over with it.
    embedding::MethodChannel(appSide, channel).invokeMethod(method, arguments, std::move(result));
}

// The dialog opens in the test's own process, so it is found among the application's top-level
// widgets. Visibility counts as well, because a closed dialog can exist for a while before it is
// deleted.
bool printDialogShown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QPrintDialog*>(widget) != nullptr && widget->isVisible()) return true;
    }
    return false;
}

TEST_F(PrintChannel, ASecondPrintWhileTheDialogIsOpenPrintsNothing) {
    test::PluginHost host;
    const QString output = file("busy.pdf");
    // The driver waits 800 ms before it closes the dialog. The poll below looks every 20 ms, which
    // leaves it time to find the dialog and send the second call while the first is still open.
    ASSERT_TRUE(testMode(host, map({{"mode", EncodableValue("cancel")},
                                    {"output", EncodableValue(output.toStdString())},
                                    {"cancelAfterMs", EncodableValue(800)}}))
                    .ok());
    const EncodableValue pdf = EncodableValue(fileBytes(writeSourcePdf(file("one.pdf"), 1)));
    auto first = std::make_shared<Answer>();
    auto second = std::make_shared<Answer>();
    bool secondBeforeFirst = false;
    callLater(host.appSide(), kPrint, "printPdf",
              map({{"bytes", pdf}, {"jobName", EncodableValue("first")}}), first);
    // Runs inside the dialog's modal loop.
    QTimer poll;
    poll.setInterval(20);
    // Captures by reference, which holds because the timer is declared after the variables it uses
    // and is therefore destroyed before them.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!printDialogShown()) return;
        // Stops before sending, so that one second call goes out and not another one with each
        // later tick.
        poll.stop();
        callLater(host.appSide(), kPrint, "printPdf",
                  map({{"bytes", pdf}, {"jobName", EncodableValue("second")}}), second);
    });
    poll.start();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // The order of the answers can't be read from the two results afterwards, so the
            // condition notes it on the way, at a moment when only the second call has been
            // answered.
            if (second->kind != Answer::Kind::none && first->kind == Answer::Kind::none) {
                secondBeforeFirst = true;
            }
            return first->kind != Answer::Kind::none && second->kind != Answer::Kind::none;
        },
        std::chrono::seconds(60)));
    EXPECT_TRUE(secondBeforeFirst);
    // The second caller also gets true, with nothing printed and no error to handle.
    EXPECT_EQ(second->value, EncodableValue(true));
    EXPECT_EQ(first->value, EncodableValue(true));
    const EncodableValue report = lastPrint(host);
    // The report left at the end names the second call, although the first one was answered later.
    EXPECT_EQ(fieldOf(report, "jobName"), EncodableValue("second"));
    EXPECT_EQ(fieldOf(report, "result"), EncodableValue("cancelled"));
    EXPECT_FALSE(QFile::exists(output));
}

// Takes the plug-in away from inside the dialog's event loop, while a print step is still waiting
// on the dialog. That step must then end without touching the plug-in and without answering the
// call.
TEST_F(PrintChannel, DestroyingThePluginWhileTheDialogIsOpenLeavesTheCallUnanswered) {
    test::PluginHost host;
    const QString output = file("gone.pdf");
    ASSERT_TRUE(testMode(host, map({{"mode", EncodableValue("cancel")},
                                    {"output", EncodableValue(output.toStdString())},
                                    {"cancelAfterMs", EncodableValue(600)}}))
                    .ok());
    auto answer = std::make_shared<Answer>();
    callLater(host.appSide(), kPrint, "printPdf",
              map({{"bytes", EncodableValue(fileBytes(writeSourcePdf(file("one.pdf"), 1)))}}),
              answer);
    bool released = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!printDialogShown()) return;
        poll.stop();
        // Runs while the dialog is open. The flag is set only afterwards, so the wait below ends
        // when the release has returned.
        host.releasePlugin();
        released = true;
    });
    poll.start();
    ASSERT_TRUE(test::waitUntil([&] { return released; }, std::chrono::seconds(30)));
    // The driver closes the dialog; the step that showed it finds the plug-in gone.
    ASSERT_TRUE(test::waitUntil([] { return !printDialogShown(); }, std::chrono::seconds(30)));
    // A condition that never holds, so this just keeps events running for 300 ms. A late answer
    // would arrive in that time and fail the next check; the result of the wait itself has no
    // meaning.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(answer->kind, Answer::Kind::none);
    EXPECT_FALSE(QFile::exists(output));
}

// ---- Ink comparison ----

TEST_F(PrintChannel, InkDiffOfAFileWithItselfFindsNothingMissing) {
    test::PluginHost host;
    const QString source = writeSourcePdf(file("three.pdf"), 3);
    const Answer answer = inkDiff(host, map({{"a", EncodableValue(source.toStdString())},
                                             {"b", EncodableValue(source.toStdString())}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(intAt(answer.value, "pagesA"), 3);
    EXPECT_EQ(intAt(answer.value, "pagesB"), 3);
    const EncodableList pages = listAt(answer.value, "pages");
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(intAt(pages[i], "sourcePage"), static_cast<int32_t>(i));
        EXPECT_EQ(intAt(pages[i], "width"), 2479);  // 595 points at 300 dpi
        EXPECT_GT(longAt(pages[i], "sourceInk"), 0);
        // Both sides are the same file drawn the same way, so the counts must be equal, with no
        // tolerance as in the print tests.
        EXPECT_EQ(longAt(pages[i], "sourceInk"), longAt(pages[i], "printedInk"));
        EXPECT_EQ(longAt(pages[i], "sourceMissing"), 0);
        EXPECT_EQ(longAt(pages[i], "printedExtra"), 0);
    }
    // Shifted by 20 points, with no tolerance, ink goes missing.
    EncodableList offsets(3,
                          EncodableValue(EncodableList{EncodableValue(20.0), EncodableValue(0)}));
    // At 72 dpi the 20 points are 20 pixels, and radius 0 forgives no displacement. A bar 30 wide
    // then overlaps its copy by only 10, so ink is missing on one side and extra on the other.
    const Answer moved = inkDiff(host, map({{"a", EncodableValue(source.toStdString())},
                                            {"b", EncodableValue(source.toStdString())},
                                            {"dpi", EncodableValue(72)},
                                            {"radius", EncodableValue(0)},
                                            {"offsets", EncodableValue(offsets)}}));
    ASSERT_TRUE(moved.ok()) << moved.message;
    const EncodableValue page = listAt(moved.value, "pages").at(0);
    EXPECT_EQ(intAt(page, "width"), 595);
    EXPECT_GT(longAt(page, "sourceMissing"), 0);
    EXPECT_GT(longAt(page, "printedExtra"), 0);
}

TEST_F(PrintChannel, InkDiffArgumentErrors) {
    test::PluginHost host;
    const QString source = writeSourcePdf(file("three.pdf"), 3);
    Answer answer = inkDiff(host, map({{"a", EncodableValue(source.toStdString())}}));
    EXPECT_EQ(answer.code, "bad-args");
    EXPECT_EQ(answer.message, "a and b are required");
    // Three pages have the indexes 0 to 2. Index 0 is valid, so the message must name the 5.
    answer = inkDiff(host, map({{"a", EncodableValue(source.toStdString())},
                                {"b", EncodableValue(source.toStdString())},
                                {"pages", intList({0, 5})}}));
    EXPECT_EQ(answer.code, "bad-args");
    EXPECT_EQ(answer.message, "no page 5");
    // A missing file gives the same engine message as unreadable contents, but under the code
    // "native-file-error", which sets it apart from faulty arguments.
    answer = inkDiff(host, map({{"a", EncodableValue(file("none.pdf").toStdString())},
                                {"b", EncodableValue(source.toStdString())}}));
    EXPECT_EQ(answer.code, "native-file-error");
    EXPECT_EQ(answer.message, "Unable to load the document!");
}

}  // namespace
}  // namespace quillmark
