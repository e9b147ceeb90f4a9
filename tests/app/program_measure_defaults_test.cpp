// The service's display defaults of the measuring drawings, as a fresh Primer Measure drawing
// takes them: the program is started against a local stand-in of the service whose record
// annotates sides by dimensions placed inside and draws lines in green.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "tests/app/program_fixture.h"
#include "tests/app/program_stand_in.h"

namespace quillmark::program_test {
namespace {

using Json = nlohmann::json;

// The stand-in's record asks for dimensions placed inside and green lines.
void answerMeasureDefaults(stand_in::ServiceStandIn& service) {
    service.web().handle(
        "GET", "/wp-json/quillmark/v1/measure-defaults", [](const stand_in::RecordedRequest&) {
            const Json measure = {{"side_annotation", "dimension"},
                                  {"label_position", "outside"},
                                  {"dimension_placement", "inside"},
                                  {"line_color", "#16A34A"}};
            return stand_in::ScriptedReply::json(200, Json{{"measure", measure}}.dump());
        });
}
// Registered before the program's environment, so set up before it and torn down after it.
const ::testing::Environment* const kStandInEnvironment =
    ::testing::AddGlobalTestEnvironment(new StandInEnvironment(answerMeasureDefaults));
const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ProgramMeasureDefaultsTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryToolDiscardingWork(); }
};

// A DXF of one four-sided plot outline, in feet.
QString writeOutlineDxf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    QByteArray body =
        "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    const int xs[] = {0, 120, 130, 10};
    const int ys[] = {0, 5, 90, 80};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        body += "0\nLINE\n8\n0\n10\n" + QByteArray::number(xs[i]) + "\n20\n" +
                QByteArray::number(ys[i]) + "\n30\n0\n11\n" + QByteArray::number(xs[j]) + "\n21\n" +
                QByteArray::number(ys[j]) + "\n31\n0\n";
    }
    body += "0\nENDSEC\n0\nEOF\n";
    file.write(body);
    return path;
}

TEST_F(ProgramMeasureDefaultsTest, AFreshDrawingTakesTheServicesDisplayDefaults) {
    const QString folder = appDataFolder();
    ASSERT_FALSE(folder.isEmpty());
    // The program has fetched the service's record and keeps it.
    ASSERT_TRUE(pumpUntil(
        [&] {
            QFile cache(folder + QStringLiteral("/measure_defaults.json"));
            return cache.open(QIODevice::ReadOnly) && cache.readAll().contains("dimension");
        },
        20000));
    // No style is remembered from an earlier drawing.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/measure-style.json")));

    const QString home = Program::instance().home();
    const QString dxf = writeOutlineDxf(home + "/service-style.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_TRUE(QDir().mkpath(home + "/projects"));
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    ASSERT_NE(waitShown(QStringLiteral("measure-start-dxf")), nullptr);
    answerFileDialog(dxf);
    Program::instance().callNative(
        "quillmark/windows", "folderDialogTestMode",
        EncodableValue(EncodableMap{{"answers", embedding::EncodableList{EncodableValue(
                                                    (home + "/projects").toStdString())}}}));
    click(waitShown(QStringLiteral("measure-start-dxf")));
    auto* name = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field")));
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("service-style"));
    click(waitShown(QStringLiteral("project-name-ok")));
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr);
    ASSERT_TRUE(waitGone(QStringLiteral("measure-busy")));

    // The sides are annotated by dimensions placed inside, as the record says.
    auto* kind =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("side-annotation-kind-dimension")));
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->isChecked());
    auto* inside =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("side-annotation-place-inside")));
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(inside->isChecked());

    // The drawing's line colour is the record's, as the style sheet shows it.
    click(waitShown(QStringLiteral("measure-tab-style")));
    click(waitShown(QStringLiteral("ribbon-all-settings")));
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("style-sheet-done"))));
    click(waitShown(QStringLiteral("style-group-line-colours-header")));
    auto* colour = qobject_cast<QLabel*>(waitShown(QStringLiteral("style-lineColor-value")));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->text(), QStringLiteral("#16A34A"));
    shoot(QStringLiteral("primer-service-display-defaults"));
    click(waitShown(QStringLiteral("style-sheet-done")));
    ASSERT_TRUE(waitGone(QStringLiteral("style-sheet")));
}

}  // namespace
}  // namespace quillmark::program_test
