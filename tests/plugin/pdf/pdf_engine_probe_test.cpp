// The page-region channel in the built plug-in library, driven through the channel probe: the
// plug-in finds the engine library in its own folder, and answers "PDF engine unavailable" in a
// folder without it.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "tests/plugin/core/probe_runner.h"
#include "tests/plugin/pdf/pdf_fixtures.h"

namespace {

using Json = nlohmann::ordered_json;
using quillmark::testing::probeBinDir;

// Wraps a PDF as one renderRegion call in the form the probe reads. JSON has no binary type, so
// the bytes travel as base64 under "$bytes". The 100 x 50 output shows a 200 x 100 point page at
// half a pixel per point.
Json regionCall(const std::vector<uint8_t>& pdf) {
    const QByteArray bytes(reinterpret_cast<const char*>(pdf.data()),
                           static_cast<qsizetype>(pdf.size()));
    // nlohmann reads a braced list as an object only when each element is a pair led by a string.
    // That is why "$bytes" sits in double braces: with single ones it would become an array of two
    // strings.
    return {{"channel", "quillmark/pdf_region"},
            {"method", "renderRegion"},
            {"args",
             {{"token", "probe"},
              {"bytes", {{"$bytes", bytes.toBase64().toStdString()}}},
              {"outW", 100},
              {"outH", 50}}}};
}

class PdfEngineProbeTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(home_.isValid()); }

    // The probe and the plug-in copied into a folder of their own, with the engine only when
    // asked; the copies find the program's other libraries in the build.
    std::vector<Json> runInCopy(bool withEngine, Json calls = nullptr) {
        // QFile::copy does not overwrite, so each of the two folders can be filled once per
        // fixture. Every test gets a fresh home_, and none of them asks for the same folder twice.
        const QString folder = home_.filePath(withEngine ? "with" : "without");
        const QDir bin(probeBinDir());
        EXPECT_TRUE(QDir().mkpath(folder));
        QStringList files{"channel_probe", "libquillmark_windows_plugin.so"};
        if (withEngine)
            files << "libqmrk_pdf_raster.so"
                  << "qmrk_pdf_host";
        for (const QString& file : files) {
            EXPECT_TRUE(QFile::copy(bin.filePath(file), folder + "/" + file)) << file.toStdString();
        }
        // Both programs must be executable to start, so the copies take the permissions of the
        // build's files. The host is skipped in the folder that was made without the engine.
        for (const char* program : {"channel_probe", "qmrk_pdf_host"}) {
            if (QFile::exists(folder + "/" + program)) {
                QFile::setPermissions(folder + "/" + program,
                                      QFile::permissions(bin.filePath(program)));
            }
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home_.path());
        env.insert("XDG_RUNTIME_DIR", home_.path());
        env.insert("TMPDIR", home_.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The build folder also holds the engine library and is on the loader's path in both runs.
        // The run without the engine therefore also shows that the plug-in does not fall back on
        // that path.
        env.insert("LD_LIBRARY_PATH", probeBinDir());
        QProcess process;
        process.setProcessEnvironment(env);
        PageSpec page{200, 100, ""};
        page.content = quillmark::pdftest::fillRect(page, 0, 0, 100, 100, 1, 0, 0);
        // Without calls of its own, a test gets a single region of a page whose left half is red.
        if (calls.is_null())
            calls = Json::array({regionCall(quillmark::pdftest::pagesPdf({page}))});
        // The calls go as one argument with no shell between, so the JSON needs no quoting. Linux
        // limits the length of a single argument, which keeps these documents small.
        process.start(folder + "/channel_probe",
                      QStringList{QString::fromStdString("--calls=" + calls.dump())});
        std::vector<Json> lines;
        // A probe that cannot start or runs past a minute yields no lines, and the size check in
        // the calling test reports it. The second wait collects the killed process.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return lines;
        }
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // Each answer is one line of JSON. Splitting leaves an empty piece after the last newline,
        // on which the parser would throw.
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) lines.push_back(Json::parse(line.toStdString()));
        }
        return lines;
    }

    using PageSpec = quillmark::pdftest::PageSpec;
    QTemporaryDir home_;
};

TEST_F(PdfEngineProbeTest, PluginLoadsTheEngineFromItsOwnFolder) {
    const std::vector<Json> lines = runInCopy(true);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0].contains("ok")) << lines[0];
    const QByteArray png = QByteArray::fromBase64(
        QByteArray::fromStdString(lines[0]["ok"]["$bytes"].get<std::string>()));
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_EQ(image.size(), QSize(100, 50));
    // Pixel 20 lies at point 40, inside the red box of 0 to 100, and pixel 80 at point 160, on
    // bare page. The mask drops the alpha byte.
    EXPECT_EQ(image.pixel(20, 25) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(80, 25) & 0xFFFFFF, 0xFFFFFFu);
}

// The document that once ended the program, opened as a map sheet the way georeferencing's
// preview and the map tools open one, then a region of another PDF: both answer, and the
// plug-in's process lives to say so.
TEST_F(PdfEngineProbeTest, ANegativeCrossReferenceOffsetOpensAsAMapSheet) {
    const std::vector<uint8_t> hostile = quillmark::pdftest::negativeOffsetPdf();
    const QByteArray bytes(reinterpret_cast<const char*>(hostile.data()),
                           static_cast<qsizetype>(hostile.size()));
    PageSpec page{200, 100, ""};
    page.content = quillmark::pdftest::fillRect(page, 0, 0, 100, 100, 1, 0, 0);
    const Json calls = Json::array({{{"channel", "quillmark/native_files"},
                                     {"method", "openMapSource"},
                                     {"args",
                                      {{"bytes", {{"$bytes", bytes.toBase64().toStdString()}}},
                                       {"pdf", true},
                                       {"previewMax", 16}}}},
                                    regionCall(quillmark::pdftest::pagesPdf({page}))});
    const std::vector<Json> lines = runInCopy(true, calls);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(lines[0].contains("ok")) << lines[0];
    // The page is 200 points wide and comes back as 600, three units to a point and far above the
    // previewMax of 16.
    EXPECT_EQ(lines[0]["ok"]["width"], 600.0);
    EXPECT_EQ(lines[0]["ok"]["pages"], 1);
    EXPECT_TRUE(lines[1].contains("ok")) << lines[1];
}

TEST_F(PdfEngineProbeTest, WithoutTheEngineTheChannelAnswersUnavailable) {
    // Neither the engine library nor its host program is copied here. The failure is still an
    // answer: runInCopy expects exit code 0, and one line must arrive.
    const std::vector<Json> lines = runInCopy(false);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0].contains("error")) << lines[0];
    EXPECT_EQ(lines[0]["error"]["code"], "pdf-region");
    EXPECT_EQ(lines[0]["error"]["message"], "PDF engine unavailable");
}

}  // namespace
