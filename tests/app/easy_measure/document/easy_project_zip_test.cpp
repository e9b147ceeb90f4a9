// The project ZIP: names, the bundle written and read back through the shell's checked ZIP reader
// (maps, drawing and settings), and damaged, oversized or foreign files refused with the
// workspace left as it was.
#include "easy_measure/document/easy_project_zip.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "cad/legacy_qme.h"
#include "easy_measure/model/easy_view.h"
#include "shell/common/zip_reader.h"
#include "tests/app/easy_measure/fake_map_source.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::easy;
using quillmark::easy::testing_support::FakeMapSource;

namespace {

// Takes the project ZIP through writing, reading and saving with fakes in place of the map opener,
// the project folder and the downloads. A workspace model becomes a JSON record, the record
// becomes a ZIP, and load feeds such bytes back into another model and returns the message for the
// user. Opener and FolderFake log each request and can be told to refuse, which is how the failure
// paths are reached. Asynchronous results go through await, so each test reads as a plain sequence
// of steps.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Hands pumpUntil the completion of the future as its condition, and reports an error as a test
// failure before the value is taken.
template <class T>
T await(framework::Future<T> future) {
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return future.isCompleted(); }));
    EXPECT_FALSE(future.hasError());
    return future.value();
}

// A small PNG the fake opener hands back as an image map source.
class ImageSource : public FakeMapSource {
  public:
    // The base class is initialised before the members, so the ending of the name is tested while
    // the string is still whole; only then is it moved into name_.
    ImageSource(std::string name, std::vector<std::uint8_t> bytes, int page)
        : FakeMapSource(40, 30, name.ends_with(".pdf")),
          name_(std::move(name)),
          bytes_(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))),
          page_(page) {}
    std::string fileName() const override { return name_; }
    mapfolders::SourceBytes bytes() const override { return bytes_; }
    int page() const override { return page_; }

  private:
    std::string name_;
    mapfolders::SourceBytes bytes_;
    int page_;
};

// The format is named outright because a buffer has no file ending from which the encoder could
// choose one.
std::vector<std::uint8_t> tinyPng() {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {data.begin(), data.end()};
}

// Fakes the opening of maps. The function from fn() keeps a pointer to this object, so the Opener
// has to outlive the load that uses it; load() waits for the result before it returns.
struct Opener {
    // Shared ownership keeps the sources alive after a load has dropped them, so a test can still
    // look at how often each was closed.
    std::vector<std::shared_ptr<ImageSource>> opened;
    std::vector<std::pair<std::string, int>> calls;
    // Makes the second request end in a null source: a completed future without a map, not a
    // future that carries an error.
    bool failSecond = false;

    EasyMapOpener fn() {
        return [this](const storage::PickedFile& file, int page, std::function<void()>) {
            // Logged before the refusal is decided, so a count of 2 means that this very call is
            // the second one.
            calls.emplace_back(file.name, page);
            if (failSecond && calls.size() == 2) {
                return framework::readyFuture<mapfolders::MapSourcePtr>(nullptr);
            }
            auto source = std::make_shared<ImageSource>(file.name, file.bytes, page);
            opened.push_back(source);
            return framework::readyFuture<mapfolders::MapSourcePtr>(source);
        };
    }
};

// The 100 by 50 outline is the same for each plot, so tests tell plots apart by dagNo alone.
EasyPlot square(const std::string& dag) {
    EasyPlot plot;
    plot.points = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    plot.dagNo = dag;
    return plot;
}

// Only the source and x differ between layers. The other numbers are fixed, so a round trip can
// look for them again, such as 0.75 for fpp.
mapfolders::MapImageLayer layerOf(std::shared_ptr<mapfolders::MapSource> source, double x) {
    mapfolders::MapImageLayer layer;
    layer.source = std::move(source);
    layer.x = x;
    layer.y = 5;
    layer.drawWidth = 400;
    layer.drawHeight = 300;
    layer.fpp = 0.75;
    layer.rotationDeg = 12.5;
    return layer;
}

// Wraps the bytes as a picked file, waits for the load to end and returns its message; the model
// then holds either the loaded project or what it held before.
QString load(EasyWorkspaceModel& model, const std::string& name,
             const std::vector<std::uint8_t>& bytes, Opener& opener) {
    storage::PickedFile file;
    file.name = name;
    file.bytes = bytes;
    return await(loadEasyProjectBytes(model, file, opener.fn(), [] {}));
}

class ProjectZipTest : public ::testing::Test {
  protected:
    void SetUp() override { quillmark::testing::ensureCoreApp(); }
};

}  // namespace

TEST(ProjectZipNames, SanitizesTheTypedName) {
    // A run of forbidden characters gives one underscore: the two backslashes after "a" become
    // one, and the six signs after "b" one more. Blanks are trimmed at the ends and merged inside,
    // a name of blanks alone gets the fixed stem, and 100 letters are cut to 80.
    const struct {
        std::string typed;
        std::string stem;
    } cases[] = {
        {"  মৌজা/রামপুর:দাগ  12  ", "মৌজা_রামপুর_দাগ 12"},
        {"a\\\\b*?\"<>|c", "a_b_c"},
        {"   ", "Primer Measure Project"},
        {std::string(100, 'x'), std::string(80, 'x')},
        // Any white space counts, not only the ASCII kinds: a run of no-break, em and ideographic
        // spaces between words is one blank.
        {"\u09AE\u09CC\u099C\u09BE\u00A0\u00A0\u2003\u3000\u09E7\u09E8",
         "\u09AE\u09CC\u099C\u09BE \u09E7\u09E8"},
    };
    for (const auto& c : cases) EXPECT_EQ(sanitizeProjectFileName(c.typed), c.stem) << c.typed;
}

TEST(ProjectZipNames, RotationIsBroughtIntoHalfTurns) {
    // The result lies from -180 up to, but not including, 180. So 190 - 360 gives -170, 540 - 720
    // gives -180, and -190 + 360 gives 170, while -180 and 179.5 stay as they are.
    const std::pair<double, double> cases[] = {{190, -170}, {-180, -180},   {540, -180},
                                               {0, 0},      {179.5, 179.5}, {-190, 170}};
    for (const auto& [stored, read] : cases) EXPECT_DOUBLE_EQ(normalizeMapRotation(stored), read);
}

TEST_F(ProjectZipTest, BundleHoldsOneQmeEntryReadableByTheShellReader) {
    const auto zip = packQmeZip("রামপুর মৌজা", "{\"version\":\"qme-v2\"}");
    const ZipReader reader(zip, 10);
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(reader.entries().size(), 1u);
    EXPECT_EQ(reader.entries()[0].name, "রামপুর মৌজা.qme");
    const auto content = reader.read(reader.entries()[0]);
    EXPECT_EQ(std::string(content.begin(), content.end()), "{\"version\":\"qme-v2\"}");
    // The same text must come out through the project's own reader, which finds the entry by
    // itself.
    EXPECT_EQ(readQmeText(zip), std::optional<std::string>("{\"version\":\"qme-v2\"}"));
}

TEST_F(ProjectZipTest, BareJsonAndForeignZipAndDamagedZip) {
    // Text that is not a ZIP is taken as the project JSON itself and returned unchanged.
    EXPECT_EQ(readQmeText(bytesOf("{}")), std::optional<std::string>("{}"));
    // A ZIP whose only entry is no ".qme" has no project text.
    auto zip = packQmeZip("x", "{}");
    {
        // Opening the archive untouched shows that it is sound before its name is altered; an
        // exception here would fail the test.
        const ZipReader reader(zip, 10);
        (void)reader;
    }
    // Rename the entry in both headers: "x.qme" -> "x.jsn".
    std::string raw(zip.begin(), zip.end());
    // A ZIP stores the name beside the data and again in its central directory, so the loop runs
    // until no copy is left. The new name has the same length, which keeps the stored lengths and
    // offsets right, and the checksum covers the content only.
    for (std::size_t at = raw.find("x.qme"); at != std::string::npos; at = raw.find("x.qme")) {
        raw.replace(at, 5, "x.jsn");
    }
    // A sound archive without a project gives no value, while damaged input below throws; callers
    // have to handle both.
    EXPECT_EQ(readQmeText(bytesOf(raw)), std::nullopt);
    // A cut archive and text that is not UTF-8 are refused.
    std::vector<std::uint8_t> cut(zip.begin(), zip.begin() + static_cast<long>(zip.size() / 2));
    // The central directory sits at the end of a ZIP, so the first half alone has lost it.
    EXPECT_THROW(readQmeText(cut), EasyProjectZipError);
    // The bytes 0xff and 0xfe never occur in UTF-8.
    EXPECT_THROW(readQmeText(std::vector<std::uint8_t>{'{', 0xff, 0xfe, '}'}), EasyProjectZipError);
}

TEST_F(ProjectZipTest, OversizedFileIsRefusedBeforeReading) {
    // One byte over the limit, the smallest size that must be refused. The first two bytes are
    // then set to those of a ZIP.
    std::vector<std::uint8_t> huge(cad::kLegacyMaxInputBytes + 1, ' ');
    huge[0] = 'P';
    huge[1] = 'K';
    EXPECT_THROW(readQmeText(huge), EasyProjectZipError);
}

TEST_F(ProjectZipTest, ExportedRecordCarriesTwoMapsAndNoDeviceKeys) {
    EasyWorkspaceModel model;
    // Both device keys are set so that their absence from the record shows they were left out, not
    // merely empty.
    model.project.deviceUri = "content://doc/1";
    model.project.deviceFile = "old";
    model.drawing().plots.push_back(square("12"));
    const auto png = tinyPng();
    model.maps.push_back(layerOf(std::make_shared<ImageSource>("m1.png", png, 1), 0));
    model.maps.push_back(
        layerOf(std::make_shared<ImageSource>("m2.pdf", bytesOf("%PDF-1.4"), 3), 400));
    // One map more than the record keeps: the model has three, yet both lists below must hold two.
    model.maps.push_back(layerOf(std::make_shared<ImageSource>("m3.png", png, 1), 800));
    // An empty name is filled in when the record is written, from the map's position: the second
    // map gets the name with the number two.
    model.maps[1].name = "";

    // The last argument supplies a project id. The model has none yet, so the function's id goes
    // into the record and also back into the model.
    const Json record = buildProjectZipJson(model, " আমার প্রজেক্ট ", QDateTime::currentDateTimeUtc(),
                                            [] { return std::string("pid-1"); });
    EXPECT_EQ(record["version"], "qme-v2");
    // The record keeps the name as typed, blanks included; only names of files go through
    // sanitizeProjectFileName.
    EXPECT_EQ(record["projectName"], " আমার প্রজেক্ট ");
    EXPECT_EQ(record["projectId"], "pid-1");
    EXPECT_EQ(model.project.projectId, std::optional<std::string>("pid-1"));
    EXPECT_FALSE(record.contains("deviceUri"));
    EXPECT_FALSE(record.contains("deviceFile"));
    EXPECT_FALSE(record.contains("expiresAt"));
    ASSERT_EQ(record["mapLayersData"].size(), 2u);
    ASSERT_EQ(record["nativeMapSources"].size(), 2u);
    const std::string firstUrl = record["mapLayersData"][0]["imageDataUrl"];
    EXPECT_TRUE(firstUrl.starts_with("data:image/png;base64,"));
    // The first picture is repeated at the top level, the one place where a record without a list
    // of layers keeps its map.
    EXPECT_EQ(record["imageDataUrl"], firstUrl);
    // The PDF map writes its preview as the picture and its own bytes with its page.
    EXPECT_TRUE(record["mapLayersData"][1]["imageDataUrl"].get<std::string>().starts_with(
        "data:image/png;base64,"));
    EXPECT_EQ(record["mapLayersData"][1]["name"], "২ নং ম্যাপ");
    EXPECT_EQ(record["nativeMapSources"][1]["filename"], "m2.pdf");
    EXPECT_EQ(record["nativeMapSources"][1]["page"], 3);
    // The base64 of the eight bytes "%PDF-1.4", which shows that the source carries the original
    // document and not the preview picture.
    EXPECT_EQ(record["nativeMapSources"][1]["data"], "JVBERi0xLjQ=");
}

TEST_F(ProjectZipTest, TheSavedRecordKeepsTheGeoUnderlayWhereItIsShownNow) {
    EasyWorkspaceModel model;
    // The frame is made at 23.69, 90.35 and the view is later moved to 23.75, 90.45, so a record
    // that wrote the frame's position in place of the view's would miss the tolerance.
    model.project.geoOverlay = GeoOverlay(*GeoFrame::create(23.69, 90.35, 1));
    model.project.mapType = "geo";
    model.view.viewWidth = 900;
    model.view.viewHeight = 700;
    // The surveyor has moved and zoomed over the underlay since anything was last written.
    setGeoView(model.view, *model.project.geoOverlay, 23.75, 90.45, 15);
    const Json record = buildProjectZipJson(model, "রামপুর");
    ASSERT_TRUE(record.contains("background"));
    const Json& view = record["background"]["view"];
    ASSERT_TRUE(view.is_object()) << record["background"].dump();
    EXPECT_NEAR(view["lat"].get<double>(), 23.75, 1e-9);
    EXPECT_NEAR(view["lon"].get<double>(), 90.45, 1e-9);
    EXPECT_NEAR(view["zoom"].get<double>(), 15, 1e-9);
}

TEST_F(ProjectZipTest, MapNamesAndFileNamesStoredAsNumbersReadAsTheirText) {
    // A bundle written by hand or by another tool may keep a numbered map's name as a number.
    Json record = Json::object();
    record["version"] = "qme-v2";
    record["mapLayersData"] = Json::array({Json{{"name", 7}}, Json{{"x", 5}}});
    // Four base64 letters hold three bytes. They need not form a picture, since the fake opener
    // does not decode what it is given.
    record["nativeMapSources"] =
        Json::array({Json{{"filename", 2024}, {"page", 1}, {"data", "AAAA"}},
                     Json{{"filename", nullptr}, {"data", "AAAA"}}});
    EasyWorkspaceModel model;
    Opener opener;
    EXPECT_EQ(load(model, "p.qme", bytesOf(record.dump()), opener),
              QStringLiteral("✓ প্রজেক্ট লোড হয়েছে!"));
    // Fatal, because the calls are indexed below; they come in the order of the sources in the
    // record.
    ASSERT_EQ(opener.calls.size(), 2u);
    EXPECT_EQ(opener.calls[0].first, "2024");
    // A null file name is replaced by a made-up one, just as the layer without a name is given its
    // number as a name further down.
    EXPECT_EQ(opener.calls[1].first, "map1.jpg");
    ASSERT_EQ(model.maps.size(), 2u);
    EXPECT_EQ(model.maps[0].name, "7");
    EXPECT_EQ(model.maps[1].name, "২ নং ম্যাপ");
}

TEST_F(ProjectZipTest, WrittenAndReadBackRestoresMapsDrawingAndSettings) {
    EasyWorkspaceModel source;
    source.drawing().plots.push_back(square("১২"));
    source.drawing().feetPerPixel = 0.5;
    source.settings().visualScale = 1.7;
    source.maps.push_back(layerOf(std::make_shared<ImageSource>("m1.png", tinyPng(), 1), 0));
    source.maps.push_back(
        layerOf(std::make_shared<ImageSource>("m2.pdf", bytesOf("%PDF"), 2), 400));
    // Replaces the 12.5 that layerOf sets. It is already within the half turns, so reading it back
    // must not change it.
    source.maps[1].rotationDeg = -170;
    const Json record = buildProjectZipJson(source, "রামপুর");
    const auto zip = packQmeZip(sanitizeProjectFileName("রামপুর"), record.dump());

    EasyWorkspaceModel target;
    Opener opener;
    // A record with a project name is greeted by that name; the records without one in other tests
    // get the plain message.
    EXPECT_EQ(load(target, "রামপুর.zip", zip, opener),
              QStringLiteral("✓ “রামপুর” প্রজেক্ট লোড হয়েছে!"));
    ASSERT_EQ(target.maps.size(), 2u);
    // The page has to travel with the bytes, or the PDF would open at another page than the one
    // that was placed.
    EXPECT_EQ(opener.calls[1], (std::pair<std::string, int>("m2.pdf", 2)));
    EXPECT_DOUBLE_EQ(target.maps[0].x, 0);
    EXPECT_DOUBLE_EQ(target.maps[1].x, 400);
    EXPECT_DOUBLE_EQ(target.maps[1].fpp, 0.75);
    EXPECT_DOUBLE_EQ(target.maps[1].rotationDeg, -170);
    ASSERT_EQ(target.drawing().plots.size(), 1u);
    EXPECT_EQ(target.drawing().plots[0].dagNo, "১২");
    EXPECT_DOUBLE_EQ(target.drawing().feetPerPixel, 0.5);
    EXPECT_DOUBLE_EQ(target.settings().visualScale, 1.7);
    EXPECT_EQ(target.toolMode, toolmode::kPan);
    // The load itself is the one entry in the history, under its own label.
    ASSERT_EQ(target.history.size(), 1);
    EXPECT_EQ(target.history.entries()[0].label, "প্রজেক্ট লোড");
}

TEST_F(ProjectZipTest, RecordWithOnlyTopDataUrlRestoresOneMap) {
    const std::string url =
        "data:image/png;base64," + QByteArray(reinterpret_cast<const char*>(tinyPng().data()),
                                              static_cast<qsizetype>(tinyPng().size()))
                                       .toBase64()
                                       .toStdString();
    // The older form: no list of layers and no list of sources, just a picture and a scale at the
    // top level. The file name in capitals must be accepted too.
    const Json record = {{"version", "qme-v1"}, {"imageDataUrl", url}, {"feetPerPixel", 2.5}};
    EasyWorkspaceModel model;
    Opener opener;
    EXPECT_EQ(load(model, "OLD.QME", bytesOf(record.dump()), opener),
              QStringLiteral("✓ প্রজেক্ট লোড হয়েছে!"));
    ASSERT_EQ(model.maps.size(), 1u);
    EXPECT_EQ(opener.calls[0].first, "map1.png");
    // With no layer to carry a scale of its own, the map takes the record's feetPerPixel.
    EXPECT_DOUBLE_EQ(model.maps[0].fpp, 2.5);
    EXPECT_EQ(model.maps[0].name, "১ নং ম্যাপ");
}

TEST_F(ProjectZipTest, RefusedFilesLeaveTheWorkspaceAsItWas) {
    // Valid base64 but no picture, which is enough here: the case that uses it fails because the
    // opener refuses, not because of the bytes.
    const std::string goodMap = QByteArray("abc").toBase64().toStdString();
    const Json twoMaps = {
        {"version", "qme-v2"},
        {"mapLayersData", Json::array({Json::object(), Json::object()})},
        {"nativeMapSources", Json::array({{{"filename", "a.png"}, {"data", goodMap}},
                                          {{"filename", "b.png"}, {"data", goodMap}}})}};
    // The sign @ is outside the base64 alphabet, so this map fails while its data is decoded.
    const Json badBase64 = {{"version", "qme-v2"},
                            {"mapLayersData", Json::array({Json::object()})},
                            {"nativeMapSources", Json::array({{{"data", "@@not base64@@"}}})}};
    // Sound JSON with a known version but text where a list belongs, so the refusal comes from
    // reading the drawing.
    const Json wrongKind = {{"version", "qme-v2"}, {"plots", "not a list"}};
    // The message tells the stages apart: the archive, the JSON, the version and the maps each
    // have their own wording, and a record of the wrong shape shares the one for unreadable JSON.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool failSecondMap;
        QString message;
    } cases[] = {
        {"no version", bytesOf("{\"plots\":[]}"), false, QStringLiteral("অবৈধ ফাইল!")},
        {"not an object", bytesOf("[1,2]"), false, QStringLiteral("ফাইল পড়তে সমস্যা!")},
        {"not JSON", bytesOf("{oops"), false, QStringLiteral("ফাইল পড়তে সমস্যা!")},
        {"damaged zip", bytesOf("PK\x03\x04garbage"), false, QStringLiteral("ZIP পড়তে সমস্যা!")},
        {"second map fails", bytesOf(twoMaps.dump()), true,
         QStringLiteral("প্রজেক্টের ম্যাপ লোড করা যায়নি")},
        {"bad map bytes", bytesOf(badBase64.dump()), false,
         QStringLiteral("প্রজেক্টের ম্যাপ লোড করা যায়নি")},
        {"record of the wrong shape", bytesOf(wrongKind.dump()), false,
         QStringLiteral("ফাইল পড়তে সমস্যা!")},
    };
    // Each case starts from a fresh model with one plot and one map, so damage done by one refusal
    // cannot hide in the next.
    for (const auto& c : cases) {
        EasyWorkspaceModel model;
        model.drawing().plots.push_back(square("7"));
        auto kept = std::make_shared<FakeMapSource>(10, 10);
        model.maps.push_back(layerOf(kept, 0));
        Opener opener;
        opener.failSecond = c.failSecondMap;
        // The file is called p.zip each time, even for bare JSON, so the outcome rests on the
        // content and not on the ending.
        EXPECT_EQ(load(model, "p.zip", c.bytes, opener), c.message) << c.what;
        ASSERT_EQ(model.drawing().plots.size(), 1u) << c.what;
        EXPECT_EQ(model.drawing().plots[0].dagNo, "7") << c.what;
        ASSERT_EQ(model.maps.size(), 1u) << c.what;
        // The very same source object must remain, not a reopened copy, and the next check asks
        // that it was not closed on the way.
        EXPECT_EQ(model.maps[0].source, kept) << c.what;
        EXPECT_EQ(kept->closed, 0) << c.what;
        // Sources opened before the failure must be closed again. When the second map fails, the
        // first is already open; a case that opened none passes through without a check.
        for (const auto& opened : opener.opened) EXPECT_GE(opened->closed, 1) << c.what;
    }
}

namespace {

// The project folder: granted or not, each save answered in turn (a refusal, or a document).
struct FolderFake {
    bool granted = true;
    // Indexed by the number of the save, counted from zero; saves beyond the end of the list
    // succeed.
    std::vector<bool> refuse;
    struct Call {
        std::string fileName;
        std::optional<std::string> existing;
    };
    std::vector<Call> calls;
    std::vector<std::string> exported;

    // The functions keep a pointer to this fake, so it has to outlive the save that uses them.
    EasyProjectZipServices services() {
        EasyProjectZipServices s;
        s.saveLocation = [this] {
            workfolders::SaveLocationInfo info;
            info.granted = granted;
            return framework::readyFuture(info);
        };
        s.saveProjectDocument = [this](std::vector<std::uint8_t>, std::string fileName, std::string,
                                       std::string, std::string,
                                       std::optional<std::string> existing) {
            const std::size_t n = calls.size();
            calls.push_back({fileName, existing});
            if (n < refuse.size() && refuse[n]) {
                // The refusal arrives as a failed future, not as an exception thrown from the
                // call.
                return framework::Future<primer_store::SavedProjectDocument>::failed(
                    std::make_exception_ptr(std::runtime_error("refused")));
            }
            primer_store::SavedProjectDocument doc;
            doc.uri = "content://doc/" + std::to_string(n);
            doc.path = "Quillmark/Projects/" + fileName;
            return framework::readyFuture(doc);
        };
        s.saveExport = [this](std::vector<std::uint8_t>, std::string name, std::string) {
            exported.push_back(name);
            return framework::readyFuture<std::string>("/downloads/" + name);
        };
        return s;
    }
};

}  // namespace

TEST_F(ProjectZipTest, SavesIntoTheProjectFolderAndOverwritesUnderTheSameName) {
    auto model = std::make_shared<EasyWorkspaceModel>();
    model->drawing().plots.push_back(square("1"));
    FolderFake folder;
    // The typed name loses its outer blanks and its slash. The stored file also gets a prefix,
    // which deviceFile below does not have.
    EXPECT_EQ(await(buildProjectZip(model, " রামপুর/১ ", folder.services())),
              QStringLiteral("✓ প্রজেক্ট সেভ হয়েছে: Quillmark/Projects/PrimerEasy-রামপুর_১.zip"));
    ASSERT_EQ(folder.calls.size(), 1u);
    EXPECT_EQ(folder.calls[0].existing, std::nullopt);
    EXPECT_EQ(model->project.deviceFile, std::optional<std::string>("রামপুর_১"));
    // The same name overwrites the stored document; another name makes a new one.
    await(buildProjectZip(model, "রামপুর/১", folder.services()));
    // Without the blanks the name still gives the same stem, so the address kept from the first
    // save is passed on for overwriting.
    EXPECT_EQ(folder.calls[1].existing, std::optional<std::string>("content://doc/0"));
    await(buildProjectZip(model, "অন্য", folder.services()));
    EXPECT_EQ(folder.calls[2].existing, std::nullopt);
    // A save that reaches the project folder leaves no second copy in the downloads.
    EXPECT_TRUE(folder.exported.empty());
}

TEST_F(ProjectZipTest, RefusedOrUngrantedFolderFallsBackToDownloads) {
    auto model = std::make_shared<EasyWorkspaceModel>();
    model->drawing().plots.push_back(square("1"));
    // The name and address together make the model remember a stored document, so saving under "p"
    // begins as an overwrite.
    model->project.deviceFile = "p";
    model->project.deviceUri = "content://gone";
    FolderFake folder;
    folder.refuse = {true};
    // The overwrite is refused; the second try as a new document succeeds.
    EXPECT_TRUE(
        await(buildProjectZip(model, "p", folder.services())).startsWith(QStringLiteral("✓")));
    ASSERT_EQ(folder.calls.size(), 2u);
    // The second try must not carry the old address, or it would ask for the same refused
    // overwrite again.
    EXPECT_EQ(folder.calls[1].existing, std::nullopt);

    FolderFake refusing;
    refusing.refuse = {true, true};
    // Set again because the save above succeeded and left the model with the address of its new
    // document.
    model->project.deviceUri = "content://gone";
    // Both tries fail, so the ZIP goes to the downloads. The returned message is empty, and the
    // exported file has no prefix.
    EXPECT_EQ(await(buildProjectZip(model, "p", refusing.services())), QString());
    EXPECT_EQ(refusing.exported, std::vector<std::string>{"p.zip"});

    FolderFake ungranted;
    ungranted.granted = false;
    EXPECT_EQ(await(buildProjectZip(model, "q", ungranted.services())), QString());
    // Without a grant the folder is not tried at all; the export comes at once.
    EXPECT_TRUE(ungranted.calls.empty());
    EXPECT_EQ(ungranted.exported, std::vector<std::string>{"q.zip"});
}
