// The DXF decoder and the plots-and-lines service as the routing of files opened from outside
// uses them: refusals with their messages, units from the drawing or the user's answer, and a
// DXF handed in from outside reaching the simple workspace's arguments.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "cad/dxf_reader.h"
#include "cad/ui/install_cad.h"
#include "dxf_test_support.h"
#include "tests/app/storage/handoffs/handoff_test_support.h"
#include "tests/support/outside_tools.h"

namespace quillmark::cad {
namespace {

using testing::pumpUntil;

using test::fixtureText;
using test::kFeetPerMetre;

// Turns every outcome into a string, so that one table can compare refusals and successes alike. A
// file that decodes gives "decoded", and only a StorageFormatError gives its own message; any
// other exception becomes "other error".
std::string decodeFailure(const std::string& name, const std::string& content) {
    testing::ensureApp();
    storage::PickedFile file;
    file.name = name;
    file.bytes.assign(content.begin(), content.end());
    const auto decoded = decodeCadFile(file);
    // The result may arrive through the event loop, so events are pumped until it does. Giving up
    // yields a text of its own, which can't be mistaken for a refusal.
    if (!pumpUntil([&] { return decoded.isCompleted(); })) return "not completed";
    if (!decoded.hasError()) return "decoded";
    try {
        // The error is held as an exception_ptr, and rethrowing it is the way to get back its type
        // and message.
        std::rethrow_exception(decoded.error());
    } catch (const storage::StorageFormatError& e) {
        return e.what();
    } catch (...) {
        return "other error";
    }
}

TEST(DecodeCadFile, RefusesWhatIsNotADxf) {
    // A DWG file starts with a version tag of this form. The zero bytes make it look binary, and
    // they survive because the content travels as a std::string with its length.
    std::string dwg = "AC1027";
    dwg.append(200, '\0');
    struct Case {
        const char* name;
        std::string fileName;
        std::string content;
        std::string message;
    };
    // Content decides before the name does: DWG bytes are refused under a .dxf name, and DXF text
    // is accepted under .txt. The name only selects the wording when the content is neither.
    const std::vector<Case> cases = {
        {"dwg_by_content_whatever_its_name", "site.dxf", dwg,
         "DWG ফাইল খোলা যায় না · AutoCAD-এ ফাইলটি খুলে \"Save As → AutoCAD DXF (*.dxf)\" "
         "দিয়ে সেভ করুন, তারপর DXF খুলুন"},
        {"neither_by_content_nor_name", "notes.txt", "Plot 12\nRampur\n", "DXF ফাইল নয়"},
        {"dxf_name_without_dxf_content", "broken.dxf", "Plot 12\nRampur\n", "এটি DXF ফাইল নয়"},
        {"readable_dxf", "plots.txt", fixtureText("plots_feet.dxf"), "decoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeFailure(c.fileName, c.content), c.message);
    }
}

TEST(DxfPlotsAndLinesFor, ReportsTheScaleItUsed) {
    // The drawing as the decoder hands it over, read again for each scale.
    const DxfDrawing metres = readDxfDrawing(test::readFixture("plots_metres.dxf"));
    const DxfDrawing unitless = readDxfDrawing(test::readFixture("nothing_drawable.dxf"));
    // Without a given scale the drawing's own unit is used; a given one takes precedence over it,
    // as the 1.0 below shows. A drawing that states no unit reports none, which leaves room for
    // asking the user.
    EXPECT_EQ(dxfPlotsAndLinesFor(metres, std::nullopt).feetPerUnit, kFeetPerMetre);
    EXPECT_EQ(dxfPlotsAndLinesFor(metres, 1.0).feetPerUnit, 1.0);
    EXPECT_EQ(dxfPlotsAndLinesFor(unitless, std::nullopt).feetPerUnit, std::nullopt);
    const DxfPlotsAndLines given = dxfPlotsAndLinesFor(metres, 1.0);
    // Stops the test before the indexing below if the plot is missing. With scale 1 the points
    // keep the drawing's own numbers.
    ASSERT_EQ(given.plots.size(), 1u);
    EXPECT_EQ(given.plots[0].points[2], (DxfPoint{10, -8}));
    EXPECT_EQ(given.plots[0].layer, "PLOTS");
    EXPECT_EQ(given.lines.size(), 2u);
}

class CadHandIn : public testing::HandoffFixture {
  protected:
    void SetUp() override {
        HandoffFixture::SetUp();
        installCadFileServices();
        ExternalFileServices& s = externalFileServices();
        // Both questions are answered at once by ready futures, so no dialog waits for a user.
        // They are set after the install so that these are the ones in force.
        s.chooseDxfTarget = [](QWidget*, const storage::PickedFile&) {
            return framework::readyFuture(std::optional<std::string>(kEasyMeasureSlug));
        };
        s.askCadUnit = [this](QWidget*) {
            // The count lets a test check whether the user was asked at all. The answer is read at
            // the time of the question, so a test may still change it after SetUp.
            ++unitQuestions_;
            return framework::readyFuture(std::optional<double>(unitAnswer_));
        };
    }
    // Null unless exactly one workspace was opened, it is the simple one, and its arguments have
    // the expected type; the pointer form of any_cast returns null on a mismatch instead of
    // throwing. The result points into opened_.
    const EasyMeasureArguments* easyArguments() const {
        if (opened_.size() != 1 || opened_[0].slug != kEasyMeasureSlug) return nullptr;
        return std::any_cast<EasyMeasureArguments>(&opened_[0].arguments);
    }
    int unitQuestions_ = 0;
    double unitAnswer_ = 1.0;
};

TEST_F(CadHandIn, ADxfInMetresReachesTheEasyWorkspaceInFeet) {
    handIn("site.v2.dxf", fixtureText("plots_metres.dxf"));
    ASSERT_TRUE(drain());
    // Waits for either outcome, so a refusal ends the wait at once and the checks below can report
    // it.
    ASSERT_TRUE(pumpUntil([this] { return !opened_.empty() || !messages_.empty(); }));
    const EasyMeasureArguments* arguments = easyArguments();
    ASSERT_NE(arguments, nullptr);
    EXPECT_TRUE(messages_.empty());
    // The drawing names its unit, so the user must not be asked.
    EXPECT_EQ(unitQuestions_, 0);
    // The name is cut at the first dot, not only at the extension: "site.v2.dxf" gives "site".
    EXPECT_EQ(arguments->name, QStringLiteral("site"));
    ASSERT_TRUE(arguments->dxfImport);
    const DxfPlotsAndLines& transfer = *arguments->dxfImport;
    EXPECT_EQ(transfer.feetPerUnit, kFeetPerMetre);
    ASSERT_EQ(transfer.plots.size(), 1u);
    EXPECT_DOUBLE_EQ(transfer.plots[0].points[2].x, 10 * kFeetPerMetre);
    EXPECT_DOUBLE_EQ(transfer.plots[0].points[2].y, -8 * kFeetPerMetre);
    EXPECT_EQ(transfer.lines.size(), 2u);
}

// A drawing written by ezdxf with a shown, a switched-off and a frozen layer: what lies on the
// two hidden layers travels marked so, the rest not.
TEST_F(CadHandIn, WhatTheFileSwitchedOffOrFrozeTravelsMarkedHidden) {
    QM_NEED_OUTSIDE_TOOL(!validators::ezdxfPython().isEmpty(), "python3 with ezdxf");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("layers.dxf");
    QProcess python;
    // Each layer gets one closed square and one separate line, 100 units apart. In DXF an
    // $INSUNITS of 2 means feet, so the drawing brings its own unit.
    python.start(validators::ezdxfPython(),
                 {"-c",
                  "import sys, ezdxf\n"
                  "doc = ezdxf.new('R2010')\n"
                  "doc.header['$INSUNITS'] = 2\n"
                  "msp = doc.modelspace()\n"
                  "doc.layers.add('SHOWN')\n"
                  "doc.layers.add('SWITCHED_OFF').off()\n"
                  "doc.layers.add('FROZEN').freeze()\n"
                  "for i, layer in enumerate(('SHOWN', 'SWITCHED_OFF', 'FROZEN')):\n"
                  "    x = 100 * i\n"
                  "    msp.add_lwpolyline([(x, 0), (x + 50, 0), (x + 50, 50), (x, 50)],\n"
                  "                       close=True, dxfattribs={'layer': layer})\n"
                  "    msp.add_line((x, 80), (x + 50, 80), dxfattribs={'layer': layer})\n"
                  "doc.saveas(sys.argv[1])\n",
                  path});
    ASSERT_TRUE(python.waitForFinished(60000));
    // The script's error output is attached, so a failure inside Python can be told from one in
    // the import.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    handIn("layers.dxf", bytes.toStdString());
    ASSERT_TRUE(drain());
    ASSERT_TRUE(pumpUntil([this] { return !opened_.empty() || !messages_.empty(); }));
    const EasyMeasureArguments* arguments = easyArguments();
    ASSERT_NE(arguments, nullptr);
    ASSERT_TRUE(arguments->dxfImport);
    const DxfPlotsAndLines& transfer = *arguments->dxfImport;
    // Three of each means that entities on the hidden layers are carried along and not dropped.
    ASSERT_EQ(transfer.plots.size(), 3u);
    ASSERT_EQ(transfer.lines.size(), 3u);
    // Plots and lines are both lists of the same polyline type, so one loop checks the mark on
    // both.
    for (const auto* group : {&transfer.plots, &transfer.lines}) {
        for (const DxfPolyline& polyline : *group) {
            SCOPED_TRACE(polyline.layer);
            EXPECT_EQ(polyline.hiddenInFile, polyline.layer != "SHOWN");
        }
    }
}

TEST_F(CadHandIn, ADrawingWithoutUnitsTakesTheUsersAnswer) {
    unitAnswer_ = 0.0032808398950131233;
    // There is only an ENTITIES section and no header, so nothing states a unit. The line runs
    // from (1000, 0) to (2000, 0).
    const std::string text =
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1000\n20\n0\n11\n2000\n21\n0\n"
        "0\nENDSEC\n0\nEOF\n";
    handIn("line.dxf", text);
    ASSERT_TRUE(drain());
    ASSERT_TRUE(pumpUntil([this] { return !opened_.empty() || !messages_.empty(); }));
    // Asked exactly once; the answer then serves as the scale. The end point becomes 2000 ×
    // 0.00328…, about 6.56.
    EXPECT_EQ(unitQuestions_, 1);
    const EasyMeasureArguments* arguments = easyArguments();
    ASSERT_NE(arguments, nullptr);
    ASSERT_EQ(arguments->dxfImport->lines.size(), 1u);
    EXPECT_DOUBLE_EQ(arguments->dxfImport->lines[0].points[1].x, 2000 * unitAnswer_);
}

TEST_F(CadHandIn, ADrawingWithNothingToTakeIsReportedNotOpened) {
    handIn("empty.dxf", fixtureText("nothing_drawable.dxf"));
    ASSERT_TRUE(drain());
    ASSERT_TRUE(pumpUntil([this] { return !opened_.empty() || !messages_.empty(); }));
    // The user gets one message and no empty workspace, so a drawing without plots or lines ends
    // here.
    EXPECT_TRUE(opened_.empty());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], QStringLiteral("DXF-এ কোনো প্লট বা লাইন পাওয়া যায়নি"));
}

}  // namespace
}  // namespace quillmark::cad
