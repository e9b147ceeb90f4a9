// printPdf in the built plug-in library, driven through the channel probe: the deliverable binds
// the method and prints to the PDF printer in the skip mode; without a window a dialog mode
// cannot show its dialog.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <optional>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "tests/plugin/core/probe_runner.h"

namespace {

using Json = nlohmann::ordered_json;

Json call(const char* channel, const char* method, const Json& args = nullptr) {
    Json entry = {{"channel", channel}, {"method", method}};
    if (!args.is_null()) entry["args"] = args;
    return entry;
}

// A two-page A4 document in the probe's byte notation.
Json pdfBytes(const QString& path) {
    {
        QPdfWriter writer(path);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
        QPainter painter(&writer);
        painter.fillRect(QRect(500, 500, 3000, 2000), Qt::black);
        writer.newPage();
        painter.fillRect(QRect(800, 4000, 2000, 3000), Qt::black);
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return Json{{"$bytes", file.readAll().toBase64().toStdString()}};
}

TEST(PrintProbe, TheDeliverablePrintsToThePdfPrinter) {
    int argc = 1;
    char name[] = "print_probe";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application when it has one, else one for this case.
    std::optional<QGuiApplication> app;
    if (QGuiApplication::instance() == nullptr) app.emplace(argc, argv);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string output = home.filePath("printed.pdf").toStdString();
    const Json bytes = pdfBytes(home.filePath("source.pdf"));

    const quillmark::testing::ProbeRun run = quillmark::testing::runChannelProbe(
        home.path(),
        Json::array({
            call("quillmark/windows", "printTestMode",
                 {{"mode", "skip"}, {"output", output}, {"pages", Json::array({{2, 2}, {1, 1}})}}),
            call("quillmark/print", "printPdf",
                 {{"bytes", bytes}, {"jobName", "Probe"}, {"paper", "A4"}}),
            call("quillmark/windows", "lastPrint"),
            call("quillmark/windows", "printTestMode", {{"mode", "cancel"}, {"output", output}}),
            call("quillmark/print", "printPdf", {{"bytes", bytes}}),
        }));
    ASSERT_EQ(run.exitCode, 0) << run.error;
    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.lines[1].value("ok", Json()), Json(true)) << run.lines[1].dump();
    const Json report = run.lines[2].at("ok");
    EXPECT_EQ(report.at("result"), "printed");
    EXPECT_EQ(report.at("jobName"), "Probe");
    EXPECT_EQ(report.at("pages"), Json::array({2, 1}));
    EXPECT_EQ(report.at("placed").size(), 2u);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(output)));
    // The probe has no window to show a dialog over.
    EXPECT_EQ(run.lines[4].dump(),
              R"({"error":{"code":"print-failed","message":"no app window","details":null}})")
        << run.lines[4].dump();
}

}  // namespace
