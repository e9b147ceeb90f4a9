// The measure display defaults: validation of each key, the seed state of fresh and older
// installations, seeding from the first server record, the cache, and the user's reset.
#include "services/client/measure_defaults_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <limits>

#include "service_client_fixture.h"
#include "service_fakes.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"

using namespace quillmark;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using quillmark::testing::awaitFuture;
using quillmark::testing::FakeClock;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

namespace {

constexpr const char* kPath = "/wp-json/quillmark/v1/measure-defaults";

}  // namespace

// Each case sets just the keys it is about and asks about those fields alone. A value that is
// refused gives that field's built-in value, not the nearest allowed one.
TEST(MeasureDefaultsReadingTest, EachKeyIsCheckedOnItsOwn) {
    // The expectation is a predicate, because the cases look at different fields of different
    // types.
    struct Case {
        const char* json;
        std::function<bool(const MeasureDisplayDefaults&)> holds;
    };
    // The limits are tried from both sides: 50 is taken, while 50.5 gives the built-in 7.0 and not
    // 50; 0.25 is taken, while 0.2 gives 1.0. Colours come back in lower case and the three-digit
    // form is refused. The number 1 does not count as true for a switch, and a document that is
    // not an object gives the complete built-in record.
    const std::vector<Case> cases = {
        {R"({"text_ft_at_16":50})", [](auto& d) { return d.textFtAt16 == 50.0; }},
        {R"({"text_ft_at_16":50.5})", [](auto& d) { return d.textFtAt16 == 7.0; }},
        {R"({"plot_text_ft_at_16":80})", [](auto& d) { return d.plotTextFtAt16 == 80.0; }},
        {R"({"line_width_scale":0.25})", [](auto& d) { return d.lineWidthScale == 0.25; }},
        {R"({"line_width_scale":0.2})", [](auto& d) { return d.lineWidthScale == 1.0; }},
        {R"({"line_color":"#A1B2C3"})", [](auto& d) { return d.lineColor == "#a1b2c3"; }},
        {R"({"line_color":"#abc"})", [](auto& d) { return d.lineColor == "#dc2626"; }},
        {R"({"side_annotation":"Label"})", [](auto& d) { return d.sideAnnotation == "label"; }},
        {R"({"side_annotation":"dimension"})",
         [](auto& d) { return d.sideAnnotation == "dimension"; }},
        {R"({"dim_text_stroke":1})", [](auto& d) { return !d.dimTextStroke; }},
        {R"({"dim_text_stroke":true,"label_position":"outside"})",
         [](auto& d) { return d.dimTextStroke && d.labelPosition == "outside"; }},
        {R"([1])", [](auto& d) { return d == builtInMeasureDefaults(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_TRUE(c.holds(measureDefaultsFromJson(Json::parse(c.json))));
    }
    // JSON text has no way to write NaN, so it is put straight into the object. NaN compares false
    // with both limits, so a check that asks whether the value is too low or too high would let it
    // through.
    Json nan = Json::object();
    nan["text_ft_at_16"] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(measureDefaultsFromJson(nan).textFtAt16, 7.0);
    // The writer emits all twelve keys, numbers as reals.
    const Json written = measureDefaultsToJson(builtInMeasureDefaults());
    EXPECT_EQ(written.size(), 12u);
    // The JSON library keeps integers and reals as different types. A 7 written as an integer
    // would fail here although it compares equal to 7.0.
    EXPECT_TRUE(written["text_ft_at_16"].is_number_float());
    // What the writer emits must pass the reader's own checks, or a saved record would not come
    // back the same.
    EXPECT_EQ(measureDefaultsFromJson(written), builtInMeasureDefaults());
}

// GoogleTest builds a new fixture for each test, so folder, fake service and clock start afresh.
// The service under test is a local of the test and is therefore gone before the members it was
// made from.
class MeasureDefaultsServiceTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so no test works on a folder that
    // could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Called by the tests after they have placed their files and replies, since the stored state
    // must be there before load(). Time comes from the fixture's clock, which is how advance()
    // moves the service's idea of now.
    std::unique_ptr<MeasureDefaultsService> make() {
        MeasureDefaultsService::Collaborators c;
        c.webHost = service.origin();
        c.appDataFolder = fixedFolder(dir.path().toStdString());
        c.clock = clock.clock();
        return std::make_unique<MeasureDefaultsService>(std::move(c));
    }
    std::string file(const char* name) const { return dir.path().toStdString() + "/" + name; }
    // A missing file reads as JSON null, and with exceptions switched off broken text gives a
    // discarded value. Asking null for a key gives null again, so a file that was not written
    // shows up as a failed comparison.
    Json readJson(const char* name) const {
        return Json::parse(readWholeFile(file(name)).value_or("null"), nullptr, false);
    }

    FakeWebService service;
    QTemporaryDir dir;
    FakeClock clock;
};

// The folder is empty at the start, which is what makes the first server record the user's own as
// well.
TEST_F(MeasureDefaultsServiceTest, FreshInstallationTakesTheFirstServerDefaults) {
    service.route(
        "GET", kPath,
        ScriptedReply::json(200, R"({"measure":{"line_color":"#00FF00","text_ft_at_16":9}})"));
    auto defaults = make();
    ASSERT_TRUE(awaitFuture(defaults->load()));
    // Fatal, because the next lines index the first request.
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].query, "t=1750000000000");
    EXPECT_EQ(service.requests[0].header("accept"), "application/json");
    EXPECT_FALSE(service.requests[0].hasHeader("authorization"));

    EXPECT_EQ(defaults->seedState(), DefaultsSeedState::seeded);
    EXPECT_EQ(defaults->userMeasureDefaults().value().lineColor, "#00ff00");
    EXPECT_EQ(defaults->serverMeasureDefaults().value().textFtAt16, 9.0);
    // The save is waited for before the files are read from disk.
    ASSERT_TRUE(awaitFuture(defaults->saveUserDefaults()));
    EXPECT_EQ(readJson("measure_defaults_mine.json")["state"], "seeded");
    // The colour came as #00FF00 and is stored as #00ff00: the cache holds the checked record, not
    // the reply's text.
    EXPECT_EQ(readJson("measure_defaults.json")["measure"]["line_color"], "#00ff00");
    EXPECT_EQ(readJson("measure_defaults.json")["fetched_at"], localIsoText(clock.now));

    // Within 30 minutes nothing is asked again.
    clock.advance(29min);
    // 29 minutes lie just inside the limit. The load still completes, but from what is already
    // held, so the request count stays at one.
    ASSERT_TRUE(awaitFuture(defaults->load()));
    EXPECT_EQ(service.requests.size(), 1u);
}

TEST_F(MeasureDefaultsServiceTest, OlderInstallationKeepsTheBuiltInDefaults) {
    // This one file, even with an empty list in it, is enough for the folder to count as an older
    // installation. It has to exist before load(), which decides the seed state.
    writeFileAtomically(file("recent-tabs.json"), "[]");
    service.route("GET", kPath,
                  ScriptedReply::json(200, R"({"measure":{"line_color":"#00ff00"}})"));
    auto defaults = make();
    ASSERT_TRUE(awaitFuture(defaults->load()));
    // The two records part here: the server's green is kept as the server record while the user's
    // record stays built-in, so an existing user sees no change until asking for it.
    EXPECT_EQ(defaults->seedState(), DefaultsSeedState::existing);
    EXPECT_EQ(defaults->userMeasureDefaults().value(), builtInMeasureDefaults());
    EXPECT_EQ(defaults->serverMeasureDefaults().value().lineColor, "#00ff00");
    EXPECT_EQ(readJson("measure_defaults_mine.json")["state"], "existing");

    // The user takes the server's defaults.
    ASSERT_TRUE(awaitFuture(defaults->resetUserMeasureDefaults()));
    // Reset copies the server record over the user's and has written the file by the time its
    // future completes, so the file is read without a separate save.
    EXPECT_EQ(defaults->seedState(), DefaultsSeedState::reset);
    EXPECT_EQ(defaults->userMeasureDefaults().value().lineColor, "#00ff00");
    EXPECT_EQ(readJson("measure_defaults_mine.json")["state"], "reset");
}

TEST_F(MeasureDefaultsServiceTest, UnknownStoredStateReadsAsExistingWithBuiltIns) {
    writeFileAtomically(file("measure_defaults_mine.json"),
                        R"({"state":"odd","measure":{"line_color":"#000000"}})");
    // The refusal keeps server values out, so the result can come from the stored file or the
    // built-ins alone.
    service.route("GET", kPath, ScriptedReply::json(500, "{}"));
    auto defaults = make();
    ASSERT_TRUE(awaitFuture(defaults->load()));
    // An unknown state word takes the settings beside it down too: the stored #000000 is not used.
    EXPECT_EQ(defaults->seedState(), DefaultsSeedState::existing);
    EXPECT_EQ(defaults->userMeasureDefaults().value(), builtInMeasureDefaults());
    // Nothing was written over the user's file, and the refusal postpones the next attempt.
    EXPECT_EQ(readJson("measure_defaults_mine.json")["state"], "odd");
    ASSERT_TRUE(awaitFuture(defaults->load()));
    EXPECT_EQ(service.requests.size(), 1u);
}

// A stored state of seeded means the seeding is over. The server's later colour goes into the
// server record and must not replace #123456.
TEST_F(MeasureDefaultsServiceTest, SeededStateKeepsTheUsersOwnRecord) {
    writeFileAtomically(file("measure_defaults_mine.json"),
                        R"({"state":"seeded","measure":{"line_color":"#123456"}})");
    service.route("GET", kPath,
                  ScriptedReply::json(200, R"({"measure":{"line_color":"#00ff00"}})"));
    auto defaults = make();
    ASSERT_TRUE(awaitFuture(defaults->load()));
    EXPECT_EQ(defaults->seedState(), DefaultsSeedState::seeded);
    EXPECT_EQ(defaults->userMeasureDefaults().value().lineColor, "#123456");
    EXPECT_EQ(defaults->serverMeasureDefaults().value().lineColor, "#00ff00");
}

// A damaged own file is never taken for a missing one: it is kept aside, every setting that
// still reads stays the user's, and nothing writes the built-ins over it at the start.
TEST_F(MeasureDefaultsServiceTest, ADamagedOwnFileKeepsWhatReadsAndIsKeptAside) {
    // This file makes the folder differ from a fresh, empty one, and it stays for all rounds
    // because the clean-up below matches other names.
    writeFileAtomically(file("tool-settings.json"), "{}");
    const std::string builtInColour = builtInMeasureDefaults().lineColor;
    struct Case {
        const char* what;
        std::string bytes;
        DefaultsSeedState state;
        std::string lineColor;
        double lineWidthScale;
    };
    // The order of the settings matters, since a cut keeps what stands before it. Cutting at
    // text_ft leaves colour and width scale (2.5); cutting before line_width leaves the colour,
    // and the scale falls back to 1.0.
    const std::string whole =
        R"({"state":"reset","measure":{"line_color":"#123456","line_width_scale":2.5,"text_ft_at_16":9.0}})";
    // A wrong type costs that one value. A state that is the number 3 reads as seeded and the
    // settings survive, unlike the unknown word in the test above. The zeros need the counting
    // constructor, as a literal would end at its first zero.
    const Case cases[] = {
        {"cut inside the settings", whole.substr(0, whole.find("\"text_ft")),
         DefaultsSeedState::reset, "#123456", 2.5},
        {"cut after the first setting", whole.substr(0, whole.find(",\"line_width")),
         DefaultsSeedState::reset, "#123456", 1.0},
        {"a setting of the wrong type",
         R"({"state":"reset","measure":{"line_color":7,"line_width_scale":2.5}})",
         DefaultsSeedState::reset, builtInColour, 2.5},
        {"the state of the wrong type",
         R"({"state":3,"measure":{"line_color":"#123456","line_width_scale":2.5}})",
         DefaultsSeedState::seeded, "#123456", 2.5},
        {"zeros", std::string(40, '\0'), DefaultsSeedState::existing, builtInColour, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The trailing star also removes the copy set aside in the round before; otherwise the
        // count of one below would fail from the second round on.
        for (const auto& entry : QDir(dir.path()).entryList({"measure_defaults_mine.json*"}))
            QFile::remove(dir.filePath(entry));
        {
            // The inner block closes the stream, so all bytes are on disk before load() reads
            // them. Binary mode keeps them exactly as given.
            std::ofstream out(file("measure_defaults_mine.json"), std::ios::binary);
            out << c.bytes;
        }
        service.route("GET", kPath, ScriptedReply::json(500, "{}"));
        auto defaults = make();
        ASSERT_TRUE(awaitFuture(defaults->load()));
        EXPECT_EQ(defaults->seedState(), c.state);
        EXPECT_EQ(defaults->userMeasureDefaults().value().lineColor, c.lineColor);
        EXPECT_EQ(defaults->userMeasureDefaults().value().lineWidthScale, c.lineWidthScale);
        const QStringList aside =
            QDir(dir.path()).entryList({"measure_defaults_mine.json.damaged-*"});
        ASSERT_EQ(aside.size(), 1);
        // The copy must match byte for byte, cut end and zeros included, so nothing is lost by the
        // recovery.
        EXPECT_EQ(readWholeFile(dir.filePath(aside[0]).toStdString()).value_or(""), c.bytes);
    }
}
