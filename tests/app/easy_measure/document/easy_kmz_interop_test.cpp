// KMZ files written by GDAL read back with what they hold: a vector KMZ of GDAL's LIBKML driver
// (its features in a linked layer file) and a raster super-overlay of gdal_translate (a tree of
// linked tile documents, each with its own picture), both made at test time from inputs of the
// test's own.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "easy_measure/document/easy_geo_kmz.h"
#include "shell/common/zip_reader.h"
#include "tests/support/outside_tools.h"

namespace quillmark::easy {
namespace {

// Drives the installed GDAL command-line tools on small inputs written to a temporary directory,
// then reads the KMZ they make through readKmlOrKmz and compares the result with the input.
// runProgram serves both the driver probe and the conversion itself. Each test asks for its driver
// first, so without it no input is written and no conversion is tried. What is expected comes from
// the input or from the archive's own entry list, not from a stored sample file.
struct ProgramRun {
    // Stays -1 for a tool that did not start, ran out of time or crashed, so none of these can
    // pass for the exit code 0 that callers test for.
    int exitCode = -1;
    std::string output;
};

ProgramRun runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Error text joins the normal output, so a failed conversion prints its reason through the
    // assertion message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The limit is in milliseconds, two minutes for the whole run; past it the caller gets the
    // default result with empty output.
    if (!process.waitForStarted() || !process.waitForFinished(120000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll().toStdString()};
}

// Whether GDAL's tools are installed with the named driver.
bool gdalHasDriver(const QString& tool, const QString& driver) {
    const ProgramRun formats = runProgram(tool, {QStringLiteral("--formats")});
    // The blanks on both sides make the driver name match as a whole word, not as part of a longer
    // one.
    return formats.exitCode == 0 &&
           formats.output.find(" " + driver.toStdString() + " ") != std::string::npos;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

class EasyKmzInterop : public ::testing::Test {
  protected:
    // A fatal failure here makes the framework skip the test body, so no test writes to a
    // directory that was not created.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    // Each test gets a fixture object of its own, and with it a fresh directory that is deleted
    // when the object goes.
    QTemporaryDir dir_;
};

TEST_F(EasyKmzInterop, AVectorKmzOfGdalsLibkmlDriverKeepsItsPlacemarks) {
    QM_NEED_OUTSIDE_TOOL(gdalHasDriver(QStringLiteral("ogr2ogr"), QStringLiteral("LIBKML")),
                         "ogr2ogr with the LIBKML driver");
    QFile input(path("plots.geojson"));
    ASSERT_TRUE(input.open(QIODevice::WriteOnly));
    // GeoJSON puts longitude before latitude, and the polygon's ring repeats its first point to
    // close itself.
    input.write(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"দাগ ১২৩"},"geometry":{"type":"Polygon",
 "coordinates":[[[90.26,23.85],[90.261,23.85],[90.261,23.851],[90.26,23.851],[90.26,23.85]]]}},
{"type":"Feature","properties":{"name":"খুঁটি"},"geometry":{"type":"Point",
 "coordinates":[90.2605,23.8505]}},
{"type":"Feature","properties":{"name":"রাস্তা"},"geometry":{"type":"LineString",
 "coordinates":[[90.259,23.849],[90.262,23.852]]}}]})");
    // Closing flushes the buffered text to disk before another process opens the file.
    input.close();
    const ProgramRun made = runProgram(
        QStringLiteral("ogr2ogr"),
        {QStringLiteral("-f"), QStringLiteral("LIBKML"), path("plots.kmz"), path("plots.geojson")});
    ASSERT_EQ(made.exitCode, 0) << made.output;

    const KmlDocument doc = readKmlOrKmz(readAll(path("plots.kmz")));
    std::map<std::string, std::string> kinds;
    for (const KmlFeature* f : doc.allFeatures()) {
        if (f->kind != KmlFeature::Kind::placemark) continue;
        const KmlGeometry* g = f->geometry.get();
        // A cast of a null geometry is null too, so a placemark without one ends as "none" and
        // shows up in the comparison.
        kinds[f->name] = dynamic_cast<const KmlPolygon*>(g)      ? "polygon"
                         : dynamic_cast<const KmlPoint*>(g)      ? "point"
                         : dynamic_cast<const KmlLineString*>(g) ? "line"
                                                                 : "none";
    }
    EXPECT_EQ(kinds, (std::map<std::string, std::string>{
                         {"দাগ ১২৩", "polygon"}, {"খুঁটি", "point"}, {"রাস্তা", "line"}}));
    const std::vector<GeoPoint> points = doc.allPoints();
    ASSERT_FALSE(points.empty());
    for (const GeoPoint& p : points) {
        // The input's latitudes run from 23.849 to 23.852, at most 0.0015 from this middle, and
        // its longitudes lie as close to theirs. Swapped coordinates would miss by far.
        EXPECT_NEAR(p.latitude, 23.8505, 0.0016);
        EXPECT_NEAR(p.longitude, 90.2605, 0.0016);
    }
}

TEST_F(EasyKmzInterop, ARasterSuperOverlayKeepsEveryTileWithItsPicture) {
    QM_NEED_OUTSIDE_TOOL(
        gdalHasDriver(QStringLiteral("gdal_translate"), QStringLiteral("KMLSUPEROVERLAY")),
        "gdal_translate with the KMLSUPEROVERLAY driver");
    // Large enough for a second level of tiles below the first.
    QImage scan(1024, 768, QImage::Format_RGB888);
    // Red follows the column and green the row, both wrapping at 256: column 300 has red 44.
    for (int y = 0; y < scan.height(); ++y) {
        for (int x = 0; x < scan.width(); ++x)
            scan.setPixelColor(x, y, QColor(x % 256, y % 256, 90));
    }
    ASSERT_TRUE(scan.save(path("scan.png")));
    const double north = 23.86, south = 23.84, east = 90.27, west = 90.25;
    const ProgramRun made =
        runProgram(QStringLiteral("gdal_translate"),
                   {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("KMLSUPEROVERLAY"),
                    QStringLiteral("-a_srs"), QStringLiteral("EPSG:4326"),
                    QStringLiteral("-a_ullr"), QString::number(west), QString::number(north),
                    QString::number(east), QString::number(south), QStringLiteral("-co"),
                    QStringLiteral("FORMAT=PNG"), path("scan.png"), path("scan.kmz")});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::vector<std::uint8_t> kmz = readAll(path("scan.kmz"));

    // Taken straight from the archive's entries, so the list does not depend on the KML reader
    // under test.
    std::set<std::string> pictures;
    ZipReader zip(kmz, 10000);
    for (const ZipEntry& entry : zip.entries()) {
        if (entry.name.ends_with(".png")) pictures.insert(entry.name);
    }
    // It also keeps the later comparison from passing on two empty sets.
    ASSERT_GT(pictures.size(), 1u) << "more than one level of tiles";

    const KmlDocument doc = readKmlOrKmz(kmz);
    std::set<std::string> overlays;
    // Each bound starts at the far end of its range, so the first overlay replaces it; with no
    // overlay the checks on the extent fail.
    double n = -90, s = 90, e = -180, w = 180;
    for (const KmlFeature* f : doc.allFeatures()) {
        if (f->kind != KmlFeature::Kind::groundOverlay) continue;
        overlays.insert(f->href);
        ASSERT_NE(f->image, nullptr) << f->href;
        // The comparison below reads four bytes from the picture's start, so the length has to be
        // settled first.
        ASSERT_GE(f->image->size(), 8u);
        const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G'};
        EXPECT_TRUE(std::equal(signature.begin(), signature.end(), f->image->begin())) << f->href;
        ASSERT_TRUE(f->box.has_value()) << f->href;
        n = std::max(n, f->box->north);
        s = std::min(s, f->box->south);
        e = std::max(e, f->box->east);
        w = std::min(w, f->box->west);
    }
    EXPECT_EQ(overlays, pictures) << "every tile, by its path in the archive";
    // The boxes of all levels together must span the extent given to the tool; 1e-5 of a degree of
    // latitude is about a metre.
    EXPECT_NEAR(n, north, 1e-5);
    EXPECT_NEAR(s, south, 1e-5);
    EXPECT_NEAR(e, east, 1e-5);
    EXPECT_NEAR(w, west, 1e-5);
}

}  // namespace
}  // namespace quillmark::easy
