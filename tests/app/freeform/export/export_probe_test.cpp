// An exported file saved by the built plug-in, through the channel probe: the bytes land whole
// in the Downloads save folder under the export's name and the file still passes the DXF audit.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "export_fixture.h"
#include "freeform/export/export_file.h"
#include "tests/plugin/core/probe_runner.h"

namespace quillmark::testing {
namespace {

using ProbeJson = nlohmann::ordered_json;

// Builds the file in the test process, hands its bytes to the plug-in in a probe run, then reads
// the saved file back from disk. The temporary home keeps the save away from the real Downloads
// folder.
TEST(ExportProbe, TheAutocadFileIsSavedWholeByThePlugIn) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const auto scene = sceneOf(rectangleProjectJson());
    const auto file =
        freeform::exportFreeformFile(*scene, freeform::ExportFormat::acad, {}, "দাগ ১২");
    const QByteArray bytes(reinterpret_cast<const char*>(file.bytes.data()),
                           static_cast<qsizetype>(file.bytes.size()));
    // One scripted channel call. JSON cannot hold raw bytes, so they travel as base64 under the
    // "$bytes" key.
    const ProbeJson calls =
        ProbeJson::array({{{"channel", "quillmark/app_dir"},
                           {"method", "saveToDownloads"},
                           {"args",
                            {{"bytes", {{"$bytes", bytes.toBase64().toStdString()}}},
                             {"filename", file.fileName},
                             {"mime", file.mime}}}}});
    const ProbeRun run = runChannelProbe(home.path(), calls);
    ASSERT_EQ(run.exitCode, 0) << run.error;
    ASSERT_EQ(run.lines.size(), 1u) << run.error;
    ASSERT_TRUE(run.lines[0].contains("ok")) << run.lines[0].dump();
    // The space in the project name becomes an underscore, while the Bengali letters and digits
    // stay.
    EXPECT_EQ(run.lines[0]["ok"]["name"], "দাগ_১২-autocad.dxf");

    const QString path =
        home.path() + "/Downloads/Quillmark/" + QString::fromStdString(file.fileName);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << path.toStdString();
    // Comparing whole contents catches a cut or altered save that a size check could miss.
    EXPECT_EQ(saved.readAll(), bytes);

    QProcess audit;
    audit.setProcessChannelMode(QProcess::MergedChannels);
    audit.start("/usr/bin/python3", {"-m", "ezdxf", "audit", path});
    // Waits up to two minutes for the audit, since starting Python and loading ezdxf can be slow.
    ASSERT_TRUE(audit.waitForFinished(120000));
    const QString output = QString::fromUtf8(audit.readAll());
    EXPECT_TRUE(output.contains("No errors found.")) << output.toStdString();
}

}  // namespace
}  // namespace quillmark::testing
