// The DXF with map reference: the map files beside the DXF, the IMAGE entities naming them (read
// back by ezdxf), the refusals that save nothing, and the export writers handed to the sheet.

#include "primer_measure/dxf/dxf_with_maps.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cad/cad_ac1018_map_reference.h"
#include "cad/cad_drawing_model.h"
#include "dxf_test_support.h"
#include "primer_measure/dxf/drawing_export_writers.h"
#include "primer_measure/dxf/drawing_svg.h"
#include "storage/core/storage_errors.h"
#include "tests/app/cad/cad_model_support.h"
#include "tests/app/services/client/test_await.h"
#include "tests/support/outside_tools.h"

namespace quillmark::primer {
namespace {

using namespace testing;
using testing::Json;

// Drives the DXF export with maps on small generated pictures, then the SVG, CSV and DXF writers
// handed to the export sheet. The picture helpers turn plain images into encoded source files and
// canvas layers, and drawingWithPlot gives a drawing with one plot. FolderSaves plays the save
// service: it writes into a temporary folder and records names and project id, so a test can
// compare what was saved and in which order. Each export returns a future, which a test awaits
// before it reads the value or rethrows the error. The contents of the finished DXF are checked
// through ezdxf or by searching the text.
std::vector<std::uint8_t> imageBytes(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return {out.begin(), out.end()};
}

// The JPEG with an EXIF block that holds only its orientation, right after the start marker.
std::vector<std::uint8_t> withExifOrientation(std::vector<std::uint8_t> jpeg, int orientation) {
    // Only the orientation varies between calls. It is narrowed to one byte, which is enough for
    // the 6 used here.
    const std::uint8_t exif[] = {0xFF,
                                 0xE1,
                                 0x00,
                                 34,
                                 'E',
                                 'x',
                                 'i',
                                 'f',
                                 0,
                                 0,
                                 'I',
                                 'I',
                                 0x2A,
                                 0x00,
                                 0x08,
                                 0x00,
                                 0,
                                 0,
                                 1,
                                 0,
                                 0x12,
                                 0x01,
                                 0x03,
                                 0x00,
                                 0x01,
                                 0x00,
                                 0,
                                 0,
                                 static_cast<std::uint8_t>(orientation),
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0};
    // A JPEG opens with a two-byte start marker, so the block goes in at offset 2. The input must
    // hold at least those two bytes. The vector is taken by value, so the caller's own bytes stay
    // as they were.
    jpeg.insert(jpeg.begin() + 2, std::begin(exif), std::end(exif));
    return jpeg;
}

// A fatal assertion returns only from the function it stands in, here this helper and not the
// calling test. Callers therefore still check hasError or the value themselves.
template <class T>
void await(const framework::Future<T>& future) {
    ASSERT_TRUE(quillmark::testing::awaitFuture(future));
}

// One flat opaque colour is enough, since the map tests compare sizes, names and placement but no
// pixels.
QImage filled(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 180, 120));
    return image;
}

// The drawn size is independent of the pixel size: a picture 40 pixels wide drawn 400 wide gives
// 10 canvas units a pixel. A null source means that the layer has only its picture and no file it
// came from.
MeasureMapLayer layerOf(QImage image, double x, double y, double w, double h,
                        std::shared_ptr<MapSourceFile> source = nullptr) {
    MeasureMapLayer layer;
    layer.image = std::move(image);
    layer.x = x;
    layer.y = y;
    layer.drawWidth = w;
    layer.drawHeight = h;
    layer.source = std::move(source);
    return layer;
}

// Saves into a folder and keeps the names in order.
struct FolderSaves {
    // The folder is deleted with this object, so saved files must be read while it is still in
    // scope.
    QTemporaryDir dir;
    std::vector<std::string> names;
    // Empty until the first save, then the id which the later saves of the same export must
    // repeat.
    std::string projectId;

    // The save callback holds a pointer to this object, which must therefore outlive the export.
    // An answer of false plays a user who has no project folder.
    DxfMapExportServices services(bool answer = true) {
        DxfMapExportServices s;
        s.askFolder = [answer] { return framework::readyFuture(answer); };
        s.save = [this](std::vector<std::uint8_t> bytes, std::string name, std::string,
                        std::string id, std::string) {
            // The check comes before the assignment. The first save passes because nothing is
            // stored yet, and a later save with another id fails the test.
            EXPECT_TRUE(projectId.empty() || projectId == id);
            projectId = id;
            names.push_back(name);
            const QString path = dir.filePath(QString::fromStdString(name));
            writeFile(path, std::string(bytes.begin(), bytes.end()));
            // The saved document carries the place as a file URL and as a plain path. The export
            // test expects the plain path of the DXF as its result.
            return framework::readyFuture(
                SavedProjectDocument{"file://" + path.toStdString(), path.toStdString()});
        };
        return s;
    }
};

// The colon and the slash in the name must not reach the file system: the tests expect "Mouza_
// 12_3.dxf". The scale of 0.5 feet a unit differs from 1, so a writer that ignored it would give
// wrong pixel sizes.
MeasureDocument drawingWithPlot() {
    MeasureDocument d = blankDocument(0.5);
    d.name = "Mouza: 12/3";
    d.items.push_back(makeMeasureItem("plot", {{10, 10}, {110, 10}, {110, 60}}, Json::object()));
    return d;
}

// The four layers cover a picture without a source, an upright PNG, a JPEG turned by its EXIF
// orientation, and a page of a PDF. The first two need one file each. The last two keep the
// original and add a TIFF of the page as the canvas shows it.
TEST(DxfWithMaps, WritesTheMapFilesAndTheDxfThatReferencesThem) {
    ensureGuiApplication();
    auto png = std::make_shared<MapSourceFile>();
    png->fileName = "scan.png";
    png->bytes = imageBytes(filled(30, 10), "png");
    auto turned = std::make_shared<MapSourceFile>();
    turned->fileName = "photo.jpg";
    turned->bytes = withExifOrientation(imageBytes(filled(16, 8), "jpeg"), 6);
    // Proves that the spliced block is readable before the export relies on it. Without this, a
    // broken block would show up only as a missing TIFF page further down.
    ASSERT_EQ(imageFileOrientation(turned->bytes), 6);
    auto pdf = std::make_shared<MapSourceFile>();
    pdf->fileName = "mouza.pdf";
    // A header and an end marker are enough here. The page expected in the DXF is 12 by 6 pixels,
    // which is the size of the layer's picture.
    const std::string pdfText = "%PDF-1.4\n%%EOF\n";
    pdf->bytes.assign(pdfText.begin(), pdfText.end());
    pdf->isPdf = true;
    pdf->page = 3;
    ASSERT_EQ(imageFileOrientation(png->bytes), 1);
    std::vector<MeasureMapLayer> layers = {
        layerOf(filled(40, 20), 0, 0, 400, 200),
        layerOf(filled(30, 10), 50, 50, 300, 100, png),
        // As the canvas shows it: turned upright.
        layerOf(filled(8, 16), 500, 0, 80, 160, turned),
        // Page 3 of a PDF, as the canvas shows it.
        layerOf(filled(12, 6), 0, 300, 120, 60, pdf),
    };
    // A hidden map is still saved and referenced; only its show flag in the DXF becomes 0.
    layers[1].visible = false;
    layers[2].rotationDeg = 90;

    FolderSaves saves;
    const auto done = exportDxfWithMaps(drawingWithPlot(), layers, saves.services());
    await(done);
    ASSERT_FALSE(done.hasError());
    // Maps are numbered from 1 in layer order and the DXF is saved last. Comparing the whole list
    // also catches an extra, repeated or misplaced save. The PDF's page number 3 goes into its
    // TIFF name, while the turned photo counts as page 1.
    EXPECT_EQ(saves.names, (std::vector<std::string>{"map-1-original.png", "map-2-original.png",
                                                     "map-3-original.jpg", "map-3-page-1.tif",
                                                     "map-4-original.pdf", "map-4-page-3.tif",
                                                     "Mouza_ 12_3.dxf"}));
    // The whole PDF is kept beside its page.
    QFile kept(saves.dir.filePath("map-4-original.pdf"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll().toStdString(), pdfText);
    EXPECT_EQ(done.value(), saves.dir.filePath("Mouza_ 12_3.dxf").toStdString());
    EXPECT_EQ(saves.projectId.size(), 32u);
    // The TIFF page is a TIFF of the page as shown.
    EXPECT_EQ(QImage(saves.dir.filePath("map-3-page-1.tif")).size(), QSize(8, 16));

    // The checks above need only Qt. From here on an independent reader opens the DXF.
    QM_NEED_OUTSIDE_TOOL(hasEzdxf(), "python3 with ezdxf");
    // The script prints one line per fact, so the checks below can search plain text. Rounding to
    // six places removes the tiny remainder a 90° turn leaves in the pixel vectors. The lowest
    // flag bit tells whether the image is shown. The arguments go to the process as a list, so the
    // space in the file name needs no quoting.
    const ToolRun read = runTool(
        ::quillmark::validators::ezdxfPython(), {"-c",
                    "import sys, ezdxf\n"
                    "doc = ezdxf.readfile(sys.argv[1])\n"
                    "a = doc.audit()\n"
                    "print('errors', len(a.errors))\n"
                    "for e in doc.modelspace().query('IMAGE'):\n"
                    "    d = e.dxf\n"
                    "    print('image', d.layer, e.image_def.dxf.filename, int(d.image_size.x),\n"
                    "          int(d.image_size.y), round(d.u_pixel.x, 6), round(d.u_pixel.y, 6),\n"
                    "          d.flags & 1)\n"
                    "print('plots', len(doc.modelspace().query('LWPOLYLINE[layer==\"PLOTS\"]')))\n",
                    saves.dir.filePath("Mouza_ 12_3.dxf")});
    // A run that does not finish in time keeps the exit code of -1 and stops the test here, with
    // the output as the message.
    ASSERT_EQ(read.exitCode, 0) << read.output;
    EXPECT_NE(read.output.find("errors 0\n"), std::string::npos) << read.output;
    // Feet from the canvas origin: 400 px over 40 pixels at 0.5 ft is 5 ft a pixel; the map
    // turned by 90° on the canvas runs its rows down the DXF's y axis.
    EXPECT_NE(read.output.find("image MAP_IMAGES map-1-original.png 40 20 5.0 0.0 1"),
              std::string::npos)
        << read.output;
    // 300 units over 30 pixels is 10 units a pixel, or 5 feet at 0.5. The closing 0 is the flag of
    // the layer made invisible above.
    EXPECT_NE(read.output.find("image MAP_IMAGES map-2-original.png 30 10 5.0 0.0 0"),
              std::string::npos)
        << read.output;
    // 80 units over 8 pixels is again 5 feet a pixel. The DXF's y axis points up and the canvas's
    // down, so the quarter turn moves the 5 from x to -5 on y. The size of 8 by 16 is the upright
    // one, not the stored 16 by 8.
    EXPECT_NE(read.output.find("image MAP_IMAGES map-3-page-1.tif 8 16 0.0 -5.0 1"),
              std::string::npos)
        << read.output;
    EXPECT_NE(read.output.find("image MAP_IMAGES map-4-page-3.tif 12 6 5.0 0.0 1"),
              std::string::npos)
        << read.output;
    EXPECT_NE(read.output.find("plots 1\n"), std::string::npos) << read.output;
    // The DXF names its maps without a folder, so they must lie beside it.
    for (const std::string& name : saves.names) {
        EXPECT_TRUE(QFileInfo::exists(saves.dir.filePath(QString::fromStdString(name)))) << name;
    }
}

// Each case spoils one thing in a drawing that could otherwise be exported, and expects both its
// own message and an empty folder.
TEST(DxfWithMaps, RefusalsSaveNothing) {
    using namespace cad::test;
    ensureGuiApplication();
    // A stored CAD drawing with an IMAGE entity of its own, next to a line. The image is what the
    // second case is refused for.
    const Json liveImage =
        cad::buildCadDrawing(
            listOf(Json::array({line(10, pt(0, 0), pt(10, 10)), entity("IMAGE", 11)})))
            .toJson();
    struct Case {
        const char* name;
        bool folder;
        // Runs on a fresh document each time round, so one case cannot leak into the next.
        std::function<void(MeasureDocument&)> change;
        std::string message;
    };
    // Only the first case answers no to the folder question. The others get a folder, so their
    // refusal must come from the drawing itself.
    const std::vector<Case> cases = {
        {"no folder", false, [](MeasureDocument&) {}, noProjectFolderMessage()},
        {"live CAD image", true,
         [&](MeasureDocument& d) {
             d.projectMap["cadDrawing"] = liveImage;
             d.projectMap["cadSourceDataUrl"] = "data:application/dxf;base64,";
         },
         cad::liveCadImagesMessage()},
        {"read-only CAD", true, [](MeasureDocument& d) { d.projectMap["cadReadOnly"] = true; },
         cad::readOnlyCadExportMessage()},
        {"no scale", true, [](MeasureDocument& d) { d.feetPerPixel = 0; },
         "DXF-এর আগে স্কেল ঠিক করুন"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeasureDocument d = drawingWithPlot();
        c.change(d);
        FolderSaves saves;
        const std::vector<MeasureMapLayer> layers = {layerOf(filled(4, 4), 0, 0, 40, 40)};
        const auto done = exportDxfWithMaps(d, layers, saves.services(c.folder));
        await(done);
        ASSERT_TRUE(done.hasError());
        // Rethrowing is how the stored error's type can be examined. The specific handler stands
        // first, because the general one would otherwise take the error and report it as no user
        // message.
        try {
            std::rethrow_exception(done.error());
        } catch (const storage::StorageFormatError& e) {
            EXPECT_EQ(e.what(), c.message);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a user message: " << e.what();
        }
        // Not even a map file may be left behind, so the refusal has to come before the first
        // save.
        EXPECT_TRUE(saves.names.empty());
    }
    // A layer without any picture cannot be written.
    FolderSaves saves;
    // A null picture with no source file leaves nothing to write. Here only the error and the
    // empty folder are checked, not the message.
    const std::vector<MeasureMapLayer> blank = {layerOf(QImage(), 0, 0, 40, 40)};
    const auto done = exportDxfWithMaps(drawingWithPlot(), blank, saves.services());
    await(done);
    ASSERT_TRUE(done.hasError());
    EXPECT_TRUE(saves.names.empty());
}

TEST(DrawingExportWriters, FillTheSurveyCsvAndTheDxfWithMapsSlots) {
    const DrawingExportWriters writers = primerMeasureDrawingExportWriters();
    std::vector<std::string> kinds;
    for (const auto& k : availableDrawingExportKinds(writers)) kinds.push_back(k.id);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "survey-csv"), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "dxf-map"), kinds.end());

    MeasureDocument d = blankDocument(1);
    d.projectMap["surveyCrs"] = "EPSG:3106";
    // The two points leave out different fields, so the table has to cope with missing ones as
    // well as with whole and fractional numbers.
    d.projectMap["surveyPoints"] = Json::array(
        {Json{{"id", "P1"}, {"easting", 1000.5}, {"northing", 2000}, {"description", "a \"b\""}},
         Json{{"id", "P2"}, {"easting", 1}, {"northing", 2}, {"latitude", 23.5}}});
    // The text starts with a UTF-8 byte order mark, and rows are parted by CR LF with none after
    // the last. Missing fields become empty quoted cells, a quote inside a value is doubled, and
    // 2000 stays without decimals. The unit and the CRS are repeated on each row.
    EXPECT_EQ(
        writers.surveyPointsCsv(d),
        "\xEF\xBB\xBFPointID,Easting,Northing,Elevation,Description,Group,CRS,Unit,"
        "Latitude,Longitude\r\n"
        "\"P1\",\"1000.5\",\"2000\",\"\",\"a \"\"b\"\"\",\"\",\"EPSG:3106\",\"ft\",\"\",\"\"\r\n"
        "\"P2\",\"1\",\"2\",\"\",\"\",\"\",\"EPSG:3106\",\"ft\",\"23.5\",\"\"");
}

TEST(DrawingExportWriters, TheSheetsSvgAndDxfKindsSaveTheseWriters) {
    // The export sheet runs "svg" and "dxf" through these writers: the SVG document and the
    // annotation DXF are what is saved, under the drawing's name, with no hint.
    DrawingExportWriters writers = primerMeasureDrawingExportWriters();
    struct Saved {
        std::string name, mime, text;
        std::optional<std::string> hint;
    };
    // Shared ownership lets the callback and its copies keep the list alive, however long the
    // writers hold on to it.
    auto saved = std::make_shared<std::vector<Saved>>();
    writers.save = [saved](ExportBytes bytes, std::string name, std::string mime,
                           std::optional<std::string> hint) {
        saved->push_back({name, mime, std::string(bytes.begin(), bytes.end()), hint});
        return framework::readyFuture(std::string("saved/") + name);
    };
    const MeasureDocument d = drawingWithPlot();
    for (const std::string kind : {"svg", "dxf"}) {
        const auto done = buildDrawingExport(d, {}, {}, kind, writers);
        await(done);
        ASSERT_FALSE(done.hasError()) << kind;
    }
    ASSERT_EQ(saved->size(), 2u);
    // Rebuilds the expected text from the same export copy and compares it whole. This holds only
    // while the SVG writer gives the same text for the same drawing.
    EXPECT_EQ(saved->at(0).text, writeDrawingSvg(drawingExportCopy(d, 0, {})));
    EXPECT_EQ(saved->at(0).name, drawingExportFileName(d.name, "svg"));
    // The version code tells the two DXF writers apart: AC1027 comes from the annotation writer,
    // AC1018 from the one that handles a CAD source.
    EXPECT_NE(saved->at(1).text.find("AC1027"), std::string::npos);
    EXPECT_EQ(saved->at(1).mime, "application/dxf");
    EXPECT_FALSE(saved->at(1).hint.has_value());
}

TEST(DrawingExportWriters, TheDxfKindIsTheAnnotationDxfWithoutACadSource) {
    MeasureDocument d = drawingWithPlot();
    const auto plain = writeDrawingDxf(d);
    await(plain);
    const std::string text(plain.value().bytes.begin(), plain.value().bytes.end());
    EXPECT_EQ(plain.value().skipped, 0);
    EXPECT_NE(text.find("AC1027"), std::string::npos);
    using namespace cad::test;
    // Adding the CAD drawing and its source to the same document is the only change between the
    // two runs, so it alone switches the writer.
    d.projectMap["cadDrawing"] =
        cad::buildCadDrawing(listOf(Json::array({line(10, pt(0, 0), pt(10, 10))}))).toJson();
    d.projectMap["cadSourceDataUrl"] = "data:application/dxf;base64,";
    const auto cad = writeDrawingDxf(d);
    await(cad);
    ASSERT_FALSE(cad.hasError());
    const std::string merged(cad.value().bytes.begin(), cad.value().bytes.end());
    EXPECT_NE(merged.find("AC1018"), std::string::npos);
    // The plot layer must appear in the CAD writer's file too, which shows that the annotations
    // were merged and not dropped.
    EXPECT_NE(merged.find("PLOTS"), std::string::npos);
}

}  // namespace
}  // namespace quillmark::primer

namespace quillmark::primer {
namespace {

// A project that names a CAD source goes through the CAD writer even when no drawing of it is
// stored: the drawing is then left out, the unit code falls back to feet, and a read-only DWG
// source is refused as it is with its drawing.
TEST(DrawingExportWriters, TheDxfKindOfANamedCadSourceGoesThroughTheCadWriter) {
    struct Case {
        const char* name;
        Json source;
        bool readOnly;
        const char* refusal;  // the user message, or null when the DXF is written
    };
    const Case cases[] = {
        {"a source without its drawing", "data:application/dxf;base64,", false, nullptr},
        {"a source that is not a text", 7, false, nullptr},
        {"a read-only DWG without its drawing", "data:application/acad;base64,QUMxMDE4", true,
         "DWG শুধু দেখা যায় · DXF ব্যবহার করুন"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeasureDocument d = drawingWithPlot();
        // Sets the source alone and leaves the stored drawing out, so the choice of writer can
        // rest only on the source being named.
        d.projectMap["cadSourceDataUrl"] = c.source;
        if (c.readOnly) d.projectMap["cadReadOnly"] = true;
        const auto done = writeDrawingDxf(d);
        await(done);
        if (c.refusal) {
            ASSERT_TRUE(done.hasError());
            try {
                std::rethrow_exception(done.error());
            } catch (const storage::StorageFormatError& e) {
                EXPECT_EQ(e.what(), std::string(c.refusal));
            } catch (const std::exception& e) {
                ADD_FAILURE() << "not a user message: " << e.what();
            }
            // A refused export has no bytes, so the checks on the text are skipped.
            continue;
        }
        ASSERT_FALSE(done.hasError());
        const std::string text(done.value().bytes.begin(), done.value().bytes.end());
        EXPECT_NE(text.find("AC1018"), std::string::npos) << "not the CAD writer's DXF";
        EXPECT_NE(text.find("PLOTS"), std::string::npos) << "the plot's annotations are merged";
        // The header variable's group 70 holds the unit code: 2, feet.
        const auto units = text.find("$INSUNITS");
        ASSERT_NE(units, std::string::npos);
        // The variable's name and its line break take 10 of the 40 characters, which leaves 30 for
        // the group code and the value. Both may be padded with spaces, hence the trimming below.
        const QStringList lines =
            QString::fromStdString(text.substr(units, 40)).split(QLatin1Char('\n'));
        // Fatal, because the next lines index up to the third line.
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[1].trimmed(), QStringLiteral("70"));
        EXPECT_EQ(lines[2].trimmed(), QStringLiteral("2"));
    }
}

}  // namespace
}  // namespace quillmark::primer
