// The projects of the hand sketch: the check of a project map, project files read from bytes,
// the saved time, the "Project ও Recovery" sheet over the store (list of the 20 newest, open,
// save, keep on the device, delete, a damaged file), opening a device file and the drawing
// check sheet.
#include "tools/hand_sketch/editor/sketch_projects.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <vector>

#include "outputs_test_support.h"

using namespace hsout;
using Json = nlohmann::ordered_json;
using quillmark::testing::pumpUntil;

namespace {

Json pointJson(double x, double y) {
    return Json{{"x", x}, {"y", y}};
}

Json pointsJson(int n, double x = 0) {
    Json list = Json::array();
    // x rises by one per point and y alternates between 0 and 1, so neighbours never coincide and
    // three points form a real triangle: (0, 0), (1, 1), (2, 0).
    for (int i = 0; i < n; ++i) list.push_back(pointJson(x + i, i % 2));
    return list;
}

Json baseProject() {
    return Json{{"version", 7},
                {"plots", Json::array()},
                {"lines", Json::array()},
                {"dims", Json::array()},
                {"texts", Json::array()}};
}

// The check's message, or "ok".
std::string verdict(const Json& value) {
    // Only the check's own exception is turned into text. Any other exception passes through and
    // fails the test, so an unexpected error is not mistaken for a refusal.
    try {
        validateSketchJson(value);
        return "ok";
    } catch (const SketchProjectError& e) {
        return e.what();
    }
}

std::string fileFor(const SketchDocument& doc) {
    // The indent of 2 matters to the recovery tests: they find the end of a plot by its closing
    // brace on a line indented by four spaces.
    return nlohmann::ordered_json(doc.toJson()).dump(2);
}

SketchDocument storedProject(const std::string& key, const std::string& title,
                             const std::string& updatedAt, double dx = 0) {
    SketchDocument doc;
    // The order is key, title, saved time. The key also names the project's file in the store, so
    // tests write it under projects/<key>.json.
    doc.project = {key, title, updatedAt};
    doc.plots.push_back(measuredTriangle(dx));
    return doc;
}

}  // namespace

TEST(ValidateSketchJson, VersionsAndTheShapeOfTheMap) {
    struct Case {
        const char* name;
        Json value;
        const char* verdict;
    };
    auto with = [](const char* key, Json v) {
        // Each case starts from a map that passes and alters one entry, so the message can only
        // come from that entry.
        Json p = baseProject();
        p[key] = std::move(v);
        return p;
    };
    auto without = [](const char* key) {
        Json p = baseProject();
        p.erase(key);
        return p;
    };
    // Whole versions from 2 to 7 are accepted. Missing plots make the whole project invalid, while
    // the other lists are reported as invalid objects. The coordinate limit includes 1e7 itself,
    // and a null pending point counts as none. NaN and infinity are put into the map directly,
    // since JSON text has no form for them.
    const Case cases[] = {
        {"not a map", Json::array(), "Invalid project"},
        {"version 1", with("version", 1), "Invalid project"},
        {"version 8", with("version", 8), "Invalid project"},
        {"version text", with("version", "7"), "Invalid project"},
        {"version 2.5", with("version", 2.5), "Invalid project"},
        {"version 2", with("version", 2), "ok"},
        {"version 7", baseProject(), "ok"},
        {"plots missing", without("plots"), "Invalid project"},
        {"lines a map", with("lines", Json::object()), "Invalid objects"},
        {"texts absent", without("texts"), "Invalid objects"},
        {"dims absent", without("dims"), "Invalid objects"},
        {"plot not a map", with("plots", Json::array({1})), "Invalid object"},
        {"plot of two corners", with("plots", Json::array({{{"points", pointsJson(2)}}})),
         "Invalid length"},
        {"plot points a map", with("plots", Json::array({{{"points", Json::object()}}})),
         "Invalid points"},
        {"dimension of four points", with("dims", Json::array({{{"points", pointsJson(4)}}})),
         "Invalid length"},
        {"dimension of three points", with("dims", Json::array({{{"points", pointsJson(3)}}})),
         "ok"},
        {"line of three points", with("lines", Json::array({{{"points", pointsJson(3)}}})),
         "Invalid length"},
        {"text needs only x and y", with("texts", Json::array({pointJson(1, 2)})), "ok"},
        {"text without y", with("texts", Json::array({{{"x", 1}}})), "Invalid coordinates"},
        {"coordinate at the limit",
         with("lines",
              Json::array({{{"points", Json::array({pointJson(1e7, 0), pointJson(-1e7, 0)})}}})),
         "ok"},
        {"coordinate past the limit",
         with("lines", Json::array({{{"points",
                                      Json::array({pointJson(10000000.5, 0), pointJson(0, 0)})}}})),
         "Invalid coordinates"},
        {"coordinate not a number",
         with("lines", Json::array({{{"points", Json::array({Json{{"x", "1"}, {"y", 0}},
                                                             pointJson(0, 0)})}}})),
         "Invalid coordinates"},
        {"coordinate NaN",
         with("lines", Json::array({{{"points", Json::array({pointJson(std::nan(""), 0),
                                                             pointJson(0, 0)})}}})),
         "Invalid coordinates"},
        {"coordinate infinite",
         with("texts", Json::array({pointJson(std::numeric_limits<double>::infinity(), 0)})),
         "Invalid coordinates"},
        {"curve not a map",
         with("plots", Json::array({{{"points", pointsJson(3)}, {"curves", {{"0", 5}}}}})),
         "Invalid curve"},
        {"curve without y",
         with("plots", Json::array({{{"points", pointsJson(3)}, {"curves", {{"0", {{"x", 1}}}}}}})),
         "Invalid curve"},
        {"curve fine",
         with("plots",
              Json::array({{{"points", pointsJson(3)}, {"curves", {{"1", pointJson(1, 2)}}}}})),
         "ok"},
        {"draft not a list", with("draft", Json::object()), "Invalid points"},
        {"pending bad", with("pending", Json{{"x", 1}}), "Invalid coordinates"},
        {"pending null", with("pending", nullptr), "ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(verdict(c.value), c.verdict) << c.name;
}

TEST(ValidateSketchJson, ObjectAndPointLimits) {
    Json plots = baseProject();
    plots["plots"] = Json::array();
    // Triangles keep the total at 5000 * 3 = 15,000 points, well under the point limit, so it is
    // the number of objects in the list that refuses the next one.
    for (int i = 0; i < 5000; ++i) plots["plots"].push_back({{"points", pointsJson(3)}});
    EXPECT_EQ(verdict(plots), "ok");
    plots["plots"].push_back({{"points", pointsJson(3)}});
    EXPECT_EQ(verdict(plots), "Invalid objects");

    // 20,000 points in all pass; one more in the draft or as the pending point does not.
    Json big = baseProject();
    for (int i = 0; i < 4000; ++i) big["plots"].push_back({{"points", pointsJson(4)}});
    for (int i = 0; i < 1999; ++i) big["lines"].push_back({{"points", pointsJson(2)}});
    big["draft"] = pointsJson(1);
    big["pending"] = pointJson(0, 0);
    EXPECT_EQ(verdict(big), "ok");  // 16000 + 3998 + 1 + 1
    // One more draft corner makes 20,001 points. The limit covers all lists together, so no single
    // list has to be long for the project to be refused.
    big["draft"] = pointsJson(2);
    EXPECT_EQ(verdict(big), "Project too large");
    big["draft"] = pointsJson(1);
    // The draft is back to one point, so the map would pass again; the text then adds its own
    // position to the total and brings it to 20,001.
    big["texts"].push_back(pointJson(1, 1));
    EXPECT_EQ(verdict(big), "Project too large");
}

TEST(SketchProjectBytes, OnlyStrictUtf8JsonThatPassesIsRead) {
    SketchDocument doc = storedProject("hs-a", "ক", "2026-01-01T10:00:00.000");
    const std::string good = fileFor(doc);
    const auto read = readSketchProjectBytes(good);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->plots.size(), 1u);
    EXPECT_EQ(read->project.key, "hs-a");
    std::string badUtf8 = good;
    // 0xC3 opens a two-byte character, but 0x28 cannot continue it. The pair goes inside the
    // title, where the JSON around it stays well formed, so the refusal comes from the encoding
    // alone.
    badUtf8.insert(badUtf8.find("ক"), "\xC3\x28");
    EXPECT_FALSE(readSketchProjectBytes(badUtf8));
    EXPECT_FALSE(readSketchProjectBytes("{not json"));
    EXPECT_FALSE(readSketchProjectBytes(R"({"version": 9, "plots": []})"));
}

TEST(SketchSavedTime, LocalDayMonthYearAndTimeInBengaliDigits) {
    // The time is built as local time and written without a zone, so the expected text is the same
    // on a machine in any time zone. The seconds, 7, are not shown.
    const QDateTime local(QDate(2026, 12, 15), QTime(9, 5, 7));
    EXPECT_EQ(sketchSavedTimeText(local.toString(Qt::ISODateWithMs).toStdString()),
              "১৫/১২/২০২৬, ০৯:০৫");
    // A text that is no date is shown as it is, so an entry with an odd time still has something
    // in its row.
    EXPECT_EQ(sketchSavedTimeText("yesterday"), "yesterday");
}

// Only the hour and the minute are written with two digits; a day or month below ten has one.
TEST(SketchSavedTime, DayAndMonthKeepTheirOwnDigitsWhileHourAndMinuteHaveTwo) {
    struct Case {
        QDateTime at;
        const char* shown;
    };
    const Case cases[] = {
        {QDateTime(QDate(2026, 3, 5), QTime(9, 5)), "৫/৩/২০২৬, ০৯:০৫"},
        {QDateTime(QDate(2027, 1, 31), QTime(0, 0)), "৩১/১/২০২৭, ০০:০০"},
        {QDateTime(QDate(2026, 10, 9), QTime(23, 59)), "৯/১০/২০২৬, ২৩:৫৯"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sketchSavedTimeText(c.at.toString(Qt::ISODateWithMs).toStdString()), c.shown);
}

TEST(SketchProjectsSheet, ListsThe20NewestAndMarksTheOpenProject) {
    EditorFixture f;
    // The days run from 1 to 22, so P21 is the newest. Twenty rows then reach from P21 down to P2,
    // and P0 and P1 fall off the end.
    for (int i = 0; i < 22; ++i) {
        const std::string key = "hs-p" + std::to_string(i);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "2026-01-%02dT10:00:00.000", i + 1);
        f.write("projects/" + key + ".json",
                fileFor(storedProject(key, "P" + std::to_string(i), stamp)));
    }
    // A file that cannot be parsed is left out of the list and does not stop the others from being
    // listed.
    f.write("projects/broken.json", "{ nope");
    // P20 is the second newest project, so the mark for the open project has to be on row 1.
    f.editor->document.project.key = "hs-p20";
    auto done = f.editor->showProjects();
    EXPECT_EQ(f.sheetTitle, "Project ও Recovery");
    // The sheet is up as soon as showProjects() returns, but its rows come from a later read of
    // the store, so they have to be waited for. The returned future ends only when the sheet is
    // closed.
    ASSERT_TRUE(pumpUntil([&] { return f.control("hs-project-0") != nullptr; }));
    EXPECT_NE(f.control("hs-project-19"), nullptr);
    EXPECT_EQ(f.control("hs-project-20"), nullptr);
    // The tooltip is compared rather than the label's text, which may be shortened to fit the row.
    EXPECT_EQ(f.control<QLabel>("hs-project-title-0")->toolTip(), "P21");
    EXPECT_EQ(f.control<QLabel>("hs-project-title-19")->toolTip(), "P2");
    EXPECT_TRUE(f.control("hs-project-1")->property("current").toBool());
    EXPECT_FALSE(f.control("hs-project-0")->property("current").toBool());
    EXPECT_EQ(f.control<QLabel>("hs-project-time-0")->text().toStdString(),
              sketchSavedTimeText("2026-01-22T10:00:00.000"));
    f.closeSheet();
    ASSERT_TRUE(f.wait(done));
}

TEST(SketchProjectsSheet, EmptyStoreShowsTheEmptyNoticeAndTypedNameRenamesOnClose) {
    EditorFixture f;
    f.editor->document.project.title = "আগের নাম";
    auto done = f.editor->showProjects();
    ASSERT_TRUE(pumpUntil([&] { return f.control("hs-projects-empty") != nullptr; }));
    EXPECT_EQ(f.control<QLineEdit>("hs-projects-name")->text(), "আগের নাম");
    // The spaces around the name check the trimming. No save button is pressed, so closing the
    // sheet is itself what takes over the typed name.
    f.control<QLineEdit>("hs-projects-name")->setText("  নতুন  ");
    f.closeSheet();
    ASSERT_TRUE(f.wait(done));
    EXPECT_EQ(f.editor->document.project.title, "নতুন");
}

TEST(SketchProjectsSheet, AListThatCannotBeReadShowsTheErrorAndTryingAgainLoadsIt) {
    EditorFixture f;
    // The projects folder is there but cannot be walked: a link that leads back to itself.
    std::filesystem::create_directories(f.file(""));
    // The link's target is relative, so it names itself and following it never ends. A missing
    // folder would not do here, because that is read as an empty store and not as a failure.
    std::filesystem::create_directory_symlink("projects", f.file("projects"));
    auto done = f.editor->showProjects();
    ASSERT_TRUE(pumpUntil([&] { return f.control("hs-projects-error") != nullptr; }));
    EXPECT_EQ(f.control<QLabel>("hs-projects-error")->text().toStdString(),
              "Project তালিকা আনা যায়নি");
    // A failed read must not look like an empty store, or the user would believe that the projects
    // are gone.
    EXPECT_EQ(f.control("hs-projects-empty"), nullptr);
    EXPECT_TRUE(f.sheetOpen());

    // Removing the path deletes the link itself. The write below can then create a real folder of
    // the same name, and the retry button reads that one without the sheet being opened again.
    std::filesystem::remove(f.file("projects"));
    f.write("projects/hs-a.json", fileFor(storedProject("hs-a", "A", "2026-01-01T10:00:00.000")));
    ASSERT_TRUE(f.click("hs-projects-retry"));
    ASSERT_TRUE(pumpUntil([&] { return f.control("hs-project-0") != nullptr; }));
    EXPECT_EQ(f.control("hs-projects-error"), nullptr);
    EXPECT_EQ(f.control<QLabel>("hs-project-title-0")->toolTip(), "A");
    f.closeSheet();
    ASSERT_TRUE(f.wait(done));
}

TEST(SketchProjectsSheet, SaveToListOfAnEmptyDrawingSaysSavedButAddsNoEntry) {
    EditorFixture f;
    auto done = f.editor->showProjects();
    ASSERT_TRUE(pumpUntil([&] { return f.control("hs-projects-empty") != nullptr; }));
    ASSERT_TRUE(f.click("hs-projects-save"));
    ASSERT_TRUE(pumpUntil([&] { return f.toasted("Project সংরক্ষিত", false); }));
    // The list is looked at again after the message, to show that saving did not add a row for a
    // drawing without content.
    ASSERT_TRUE(pumpUntil([&] { return f.control("hs-projects-empty") != nullptr; }));

    f.editor->document.plots.push_back(measuredTriangle());
    // The name is still only in the field when save is pressed, so saving has to take it over
    // first. Otherwise the row would carry the old title.
    f.control<QLineEdit>("hs-projects-name")->setText("জমি");
    f.toasts.clear();
    ASSERT_TRUE(f.click("hs-projects-save"));
    ASSERT_TRUE(pumpUntil([&] { return f.control("hs-project-0") != nullptr; }));
    EXPECT_EQ(f.control<QLabel>("hs-project-title-0")->toolTip(), "জমি");
    EXPECT_TRUE(f.control("hs-project-0")->property("current").toBool());

    ASSERT_TRUE(f.click("hs-projects-device"));
    ASSERT_EQ(f.files.size(), 1u);
    EXPECT_EQ(f.files[0].name, "জমি.json");
    EXPECT_EQ(f.files[0].mime, "application/json");
    // Keeping a project on the device and sharing it go through the same recorded list of files;
    // this flag tells the two apart.
    EXPECT_FALSE(f.files[0].shared);
    f.closeSheet();
    ASSERT_TRUE(f.wait(done));
}

// What counts as work worth filing: any drawn object, also a corner of a plot still being drawn
// or the first point of a two-point tool, and a placed photo; report texts alone are not.
TEST(SketchProjectsSheet, SaveToListFilesADrawingStartedOrAPhotoButNotReportTextsAlone) {
    struct Case {
        const char* name;
        std::function<void(SketchDocument&)> fill;
        bool filed;
    };
    const Case cases[] = {
        {"draft corner",
         [](SketchDocument& d) { d.draft.push_back(SketchPoint::fromJson(pointJson(4, 5))); },
         true},
        {"pending point", [](SketchDocument& d) { d.pending = SketchPoint::fromJson(pointJson(1, 2)); },
         true},
        {"photo only",
         [](SketchDocument& d) {
             SketchUnderlay photo;
             photo.file = "paper.jpg";
             d.underlay = photo;
         },
         true},
        {"report texts only",
         [](SketchDocument& d) {
             d.report.mouza = "রামপুর";
             d.report.owner = "করিম";
         },
         false},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        // The fixed key decides the file name in the store, so whether the drawing was filed can
        // be checked directly on disk.
        f.editor->document.project = {"hs-case", "নকশা", "2026-01-01T10:00:00.000"};
        c.fill(f.editor->document);
        auto done = f.editor->showProjects();
        ASSERT_TRUE(pumpUntil([&] { return f.control("hs-projects-save") != nullptr; })) << c.name;
        ASSERT_TRUE(f.click("hs-projects-save")) << c.name;
        ASSERT_TRUE(pumpUntil([&] { return f.toasted("Project সংরক্ষিত", false); })) << c.name;
        // The autosave is written in every case, also when nothing is filed. The message therefore
        // appears for report texts alone, although the list stays empty.
        EXPECT_TRUE(f.exists("autosave.json")) << c.name;
        EXPECT_EQ(f.exists("projects/hs-case.json"), c.filed) << c.name;
        const char* row = c.filed ? "hs-project-0" : "hs-projects-empty";
        EXPECT_TRUE(pumpUntil([&] { return f.control(row) != nullptr; })) << c.name;
        f.closeSheet();
        ASSERT_TRUE(f.wait(done)) << c.name;
    }
}

TEST(SketchProjectsSheet, OpeningAnotherProjectAsksSavesTheOpenOneAndReplacesIt) {
    EditorFixture f;
    f.write("projects/hs-other.json",
            fileFor(storedProject("hs-other", "অন্য", "2026-01-02T10:00:00.000", 500)));
    f.editor->document.project = {"hs-open", "খোলা", "2026-01-01T10:00:00.000"};
    f.editor->document.plots.push_back(measuredTriangle());
    auto done = f.editor->showProjects();
    ASSERT_TRUE(pumpUntil([&] { return f.control("hs-project-0") != nullptr; }));

    f.confirmAnswer = false;
    ASSERT_TRUE(f.click("hs-project-open-0"));
    ASSERT_EQ(f.confirmations.size(), 1u);
    EXPECT_EQ(f.confirmations[0], "বর্তমান canvas বদলে এই Project খুলবেন?");
    // After "no" the sheet stays open with the same row, so the user can choose again; the second
    // click relies on that.
    EXPECT_EQ(f.editor->document.project.key, "hs-open");
    EXPECT_TRUE(f.sheetOpen());

    f.confirmAnswer = true;
    ASSERT_TRUE(f.click("hs-project-open-0"));
    ASSERT_TRUE(f.wait(done));
    // The sheet's future can end before the project has been read and put in place, so the change
    // of the key is waited for separately.
    ASSERT_TRUE(pumpUntil([&] { return f.editor->document.project.key == "hs-other"; }));
    ASSERT_TRUE(pumpUntil([&] { return f.toasted("Project খোলা হয়েছে", false); }));
    EXPECT_EQ(f.editor->document.plots[0].points[0].x, 500);
    // The drawing that was open went to its own project file first.
    EXPECT_TRUE(f.exists("projects/hs-open.json"));
}

TEST(SketchProjectsSheet, ReopeningTheOpenProjectAsksNothing) {
    EditorFixture f;
    f.write("projects/hs-open.json",
            fileFor(storedProject("hs-open", "খোলা", "2026-01-02T10:00:00.000")));
    f.editor->document.project = {"hs-open", "খোলা", "2026-01-01T10:00:00.000"};
    // The open drawing differs from its stored copy, being shifted by 7. The question depends on
    // the key only: the same key means no other drawing is being given up, so none is asked.
    f.editor->document.plots.push_back(measuredTriangle(7));
    auto done = f.editor->showProjects();
    ASSERT_TRUE(pumpUntil([&] { return f.control("hs-project-0") != nullptr; }));
    ASSERT_TRUE(f.click("hs-project-open-0"));
    ASSERT_TRUE(f.wait(done));
    EXPECT_TRUE(f.confirmations.empty());
    ASSERT_TRUE(pumpUntil([&] { return f.toasted("Project খোলা হয়েছে", false); }));
}

TEST(SketchProjectsSheet, DamagedListedFileIsRefusedAndNothingIsLost) {
    EditorFixture f;
    Json damaged =
        nlohmann::ordered_json(storedProject("hs-bad", "ভাঙা", "2026-01-02T10:00:00.000").toJson());
    // The file is still good JSON, so it gets a row in the list; the limit of 1e7 is checked only
    // when the project is opened.
    damaged["plots"][0]["points"][0]["x"] = 5e7;  // past the coordinate limit
    f.write("projects/hs-bad.json", damaged.dump());
    f.editor->document.plots.push_back(measuredTriangle());
    // The snapshot holds the drawing as one string, so a single comparison covers a partial
    // takeover of any part that it records.
    const std::string before = f.editor->snapshot();
    auto done = f.editor->showProjects();
    ASSERT_TRUE(pumpUntil([&] { return f.control("hs-project-0") != nullptr; }));
    ASSERT_TRUE(f.click("hs-project-open-0"));
    ASSERT_TRUE(pumpUntil([&] { return f.toasted("Project পাওয়া যায়নি", true); }));
    EXPECT_TRUE(f.sheetOpen());
    EXPECT_EQ(f.editor->snapshot(), before);
    EXPECT_TRUE(f.exists("projects/hs-bad.json"));

    // Keeping it on the device does nothing either.
    ASSERT_TRUE(f.click("hs-project-device-0"));
    EXPECT_TRUE(f.files.empty());
    f.closeSheet();
    ASSERT_TRUE(f.wait(done));
}

TEST(SketchProjectsSheet, DeleteAsksThenRemovesTheFileAndTheRow) {
    EditorFixture f;
    f.write("projects/hs-a.json", fileFor(storedProject("hs-a", "A", "2026-01-02T10:00:00.000")));
    f.write("projects/hs-b.json", fileFor(storedProject("hs-b", "B", "2026-01-01T10:00:00.000")));
    auto done = f.editor->showProjects();
    ASSERT_TRUE(pumpUntil([&] { return f.control("hs-project-1") != nullptr; }));

    f.confirmAnswer = false;
    // The row for A comes first because it was saved a day later than B. With the answer "no" its
    // file must still be there.
    ASSERT_TRUE(f.click("hs-project-delete-0"));
    EXPECT_TRUE(f.exists("projects/hs-a.json"));

    f.confirmAnswer = true;
    ASSERT_TRUE(f.click("hs-project-delete-0"));
    ASSERT_TRUE(pumpUntil([&] { return f.toasted("Project মুছে গেছে", false); }));
    EXPECT_EQ(f.confirmations.back(),
              "এই Project মুছবেন? Device backup না থাকলে এটি ফেরত পাওয়া যাবে না।");
    EXPECT_FALSE(f.exists("projects/hs-a.json"));
    EXPECT_TRUE(f.exists("projects/hs-b.json"));
    // The row index is not tied to a project: once the list is read again, B moves from row 1 to
    // row 0. Waiting for row 1 to vanish makes sure that the next click on row 0 means B.
    ASSERT_TRUE(pumpUntil([&] { return f.control("hs-project-1") == nullptr; }));
    EXPECT_EQ(f.control<QLabel>("hs-project-title-0")->toolTip(), "B");

    ASSERT_TRUE(f.click("hs-project-device-0"));
    ASSERT_TRUE(pumpUntil([&] { return !f.files.empty(); }));
    EXPECT_EQ(f.files[0].name, "B.json");
    f.closeSheet();
    ASSERT_TRUE(f.wait(done));
}

TEST(SketchProjectsSheet, ADeletionThatFailsSaysSoAndKeepsTheRow) {
    EditorFixture f;
    f.write("projects/hs-a.json", fileFor(storedProject("hs-a", "A", "2026-01-02T10:00:00.000")));
    auto done = f.editor->showProjects();
    ASSERT_TRUE(pumpUntil([&] { return f.control("hs-project-0") != nullptr; }));
    // The listed file has become something that cannot be removed: a folder with a file in it.
    std::filesystem::remove(f.file("projects/hs-a.json"));
    // Removing a single path fails for a folder that is not empty, which gives a failure that does
    // not depend on file permissions or on the user running the test.
    f.write("projects/hs-a.json/inside", "x");
    f.confirmAnswer = true;
    ASSERT_TRUE(f.click("hs-project-delete-0"));
    ASSERT_TRUE(pumpUntil([&] { return f.toasted("Project মুছে ফেলা যায়নি", true); }));
    EXPECT_FALSE(f.toasted("Project মুছে গেছে", false));
    // The row stays because the project is still in the store; taking it away before the deletion
    // succeeded would hide something that exists.
    EXPECT_NE(f.control("hs-project-0"), nullptr);
    f.closeSheet();
    ASSERT_TRUE(f.wait(done));
}

TEST(SketchProjectFile, OpensACheckedFileAsANewCopyTitledByItsName) {
    EditorFixture f;
    SketchDocument file = storedProject("hs-file", "ফাইলের", "2026-01-01T10:00:00.000", 90);
    file.underlay = SketchUnderlay{};
    file.underlay->file = "photo.jpg";
    const std::string text = fileFor(file);
    // The title is the file name up to its first dot, so "plot.old.json" gives "plot" and not
    // "plot.old". The title inside the file is not used.
    f.picked = quillmark::storage::PickedFile{"plot.old.json", {text.begin(), text.end()}, {}, {}};
    ASSERT_TRUE(f.wait(f.editor->openProjectFile()));
    ASSERT_TRUE(pumpUntil(
        [&] { return f.toasted("Project লোড হয়েছে—নতুন device copy হিসেবে autosave হবে", false); }));
    EXPECT_TRUE(f.confirmations.empty());  // the open drawing was empty
    const auto& doc = f.editor->document;
    EXPECT_EQ(doc.project.title, "plot");
    // A new key makes the opened file a project of its own. With the old key the next save would
    // overwrite a stored project that happens to have the same one.
    EXPECT_NE(doc.project.key, "hs-file");
    EXPECT_EQ(doc.project.key.rfind("hs-", 0), 0u);
    // The record only names an image file and the project file does not carry the picture itself,
    // so the underlay is dropped rather than left pointing at nothing.
    EXPECT_FALSE(doc.underlay);
    EXPECT_EQ(doc.plots[0].points[0].x, 90);
    // The new copy exists only in memory at this point, so an autosave has to be waiting to write
    // it.
    EXPECT_TRUE(f.editor->autosavePending());
}

TEST(SketchProjectFile, RefusalsLeaveTheOpenDrawingAsItWas) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
        bool error;
    };
    const std::string valid = fileFor(storedProject("hs-x", "x", "2026-01-01T10:00:00.000"));
    // Trailing spaces are allowed after a JSON value, so the padding brings the file to exactly
    // the limit without changing its meaning. One more space makes the first case too large while
    // the content is still valid.
    std::string exact = valid + std::string(kSketchProjectFileLimit - valid.size(), ' ');
    const Case cases[] = {
        {"over 15 MiB", exact + " ", "Project ফাইলটি অতিরিক্ত বড়", true},
        {"not JSON", "hello", "সঠিক হাত নকশা Project JSON ফাইল দিন", true},
        {"not UTF-8", "{\"version\": 7, \"plots\": [], \"t\": \"\xFF\"}",
         "সঠিক হাত নকশা Project JSON ফাইল দিন", true},
        {"fails the check", R"({"version": 1, "plots": []})", "সঠিক হাত নকশা Project JSON ফাইল দিন",
         true},
    };
    for (const auto& c : cases) {
        EditorFixture f;
        f.editor->document.plots.push_back(measuredTriangle(3));
        const std::string before = f.editor->snapshot();
        f.picked =
            quillmark::storage::PickedFile{"a.json", {c.bytes.begin(), c.bytes.end()}, {}, {}};
        ASSERT_TRUE(f.wait(f.editor->openProjectFile()));
        EXPECT_TRUE(f.toasted(c.message, c.error)) << c.name;
        EXPECT_EQ(f.editor->snapshot(), before) << c.name;
        // A drawing is open in each case, yet no question was asked: the file is checked first, so
        // the user is never asked to give up a drawing for a file that cannot be opened.
        EXPECT_TRUE(f.confirmations.empty()) << c.name;
    }

    // Exactly 15 MiB is read; with a drawing open the user is asked first, and "no" keeps it.
    EditorFixture f;
    f.editor->document.plots.push_back(measuredTriangle(3));
    const std::string before = f.editor->snapshot();
    f.picked = quillmark::storage::PickedFile{"big.json", {exact.begin(), exact.end()}, {}, {}};
    f.confirmAnswer = false;
    ASSERT_TRUE(f.wait(f.editor->openProjectFile()));
    ASSERT_EQ(f.confirmations.size(), 1u);
    EXPECT_EQ(f.confirmations[0], "বর্তমান ড্রয়িং বদলে এই Project খুলবেন?");
    EXPECT_EQ(f.editor->snapshot(), before);
    // The same picked file is opened again, this time with "yes". The title "big" comes from the
    // file name and shows that the padded file was really read.
    f.confirmAnswer = true;
    ASSERT_TRUE(f.wait(f.editor->openProjectFile()));
    ASSERT_TRUE(pumpUntil([&] { return f.editor->document.project.title == "big"; }));

    // Cancelling the chooser does nothing.
    EditorFixture g;
    // Nothing was put in the fixture's picked file, which stands for a cancelled chooser. The
    // future still has to end, or a caller would wait for ever.
    ASSERT_TRUE(g.wait(g.editor->openProjectFile()));
    EXPECT_TRUE(g.toasts.empty());
}

TEST(SketchDrawingCheck, CleanDrawingLeavesNoMarks) {
    EditorFixture f;
    f.editor->document.plots.push_back(measuredTriangle());
    auto done = f.editor->runDrawingCheck();
    // The check runs at once and the sheet is there when the call returns, so nothing has to be
    // pumped first. The future delivers the findings only after the sheet is closed.
    EXPECT_EQ(f.sheetTitle, "Drawing Check");
    ASSERT_NE(f.control<QLabel>("hs-check-summary-text"), nullptr);
    EXPECT_TRUE(f.control<QLabel>("hs-check-summary-text")->text().contains("Drawing clean ও সম্পূর্ণ"));
    ASSERT_TRUE(f.click("hs-check-ok"));
    ASSERT_TRUE(f.wait(done));
    EXPECT_TRUE(done.value().empty());
    EXPECT_TRUE(f.editor->checkIssues.empty());
}

// The summary is one card under its key: the sign and the count or the clean note inside it,
// painted green for a clean drawing and amber when something was found.
TEST(SketchDrawingCheck, TheSummaryCardHoldsItsSignAndTextOnGreenOrAmber) {
    struct Case {
        bool clean;
        const char* text;
        QColor ground;
    };
    for (const Case& c : {Case{true, "Drawing clean ও সম্পূর্ণ", QColor(0xDC, 0xFC, 0xE7)},
                          Case{false, "টি বিষয় পাওয়া গেছে", QColor(0xFE, 0xF3, 0xC7)}}) {
        EditorFixture f;
        f.editor->document.plots.push_back(c.clean ? measuredTriangle() : plainSquare(0));
        auto done = f.editor->runDrawingCheck();
        auto* card = f.control<QWidget>("hs-check-summary");
        ASSERT_NE(card, nullptr) << c.clean;
        // The search starts from the card and not from the sheet, so it also proves that the text
        // and the sign lie inside the card.
        auto* text = card->findChild<QLabel*>(QStringLiteral("hs-check-summary-text"));
        ASSERT_NE(text, nullptr) << c.clean;
        EXPECT_TRUE(text->text().contains(QString::fromUtf8(c.text))) << c.clean;
        auto* sign = card->findChild<QLabel*>(QStringLiteral("hs-check-summary-icon"));
        ASSERT_NE(sign, nullptr) << c.clean;
        EXPECT_FALSE(sign->pixmap().isNull()) << c.clean;
        // The sheet needs a size and a few turns of the event loop before its layout is settled;
        // grabbing the card earlier could give a picture without its final shape.
        QWidget* sheet = card->window();
        sheet->resize(360, 640);
        sheet->show();
        quillmark::testing::pumpTurns(6);
        // The format without alpha makes the pixel comparable to the plain colour. The pixel is
        // then taken 4 from the right edge at half height.
        const QImage picture = card->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull());
        // Clear of the rounded corners and of the sign and the text.
        const QColor shown = picture.pixelColor(picture.width() - 4, picture.height() / 2);
        EXPECT_EQ(shown.rgb(), c.ground.rgb()) << c.clean << " " << shown.name().toStdString();
        ASSERT_TRUE(f.click("hs-check-ok"));
        ASSERT_TRUE(f.wait(done));
    }
}

TEST(SketchDrawingCheck, ChoosingAFindingCentresItAtLeastAtZoom1_5) {
    struct Case {
        double zoom;
        double expected;
    };
    // The two cases stand on either side of the limit: 0.8 is raised to 1.5, while 3 is kept, so
    // choosing a finding never zooms the user out.
    for (const Case c : {Case{0.8, 1.5}, Case{3, 3}}) {
        EditorFixture f;
        f.editor->document.plots.push_back(plainSquare(0));  // sides without lengths
        f.editor->document.zoom = c.zoom;
        f.editor->viewportSize = QSizeF(400, 600);
        auto done = f.editor->runDrawingCheck();
        EXPECT_FALSE(f.editor->checkIssues.empty());
        EXPECT_TRUE(f.control<QLabel>("hs-check-summary-text")->text().contains("টি বিষয় পাওয়া গেছে"));
        ASSERT_TRUE(f.click("hs-check-issue-0"));
        ASSERT_TRUE(f.wait(done));
        const auto issues = done.value();
        ASSERT_FALSE(issues.empty());
        ASSERT_TRUE(issues[0].point);
        EXPECT_DOUBLE_EQ(f.editor->document.zoom, c.expected);
        // The view is 400 by 600, so its middle is (200, 300). A drawing point appears at pan +
        // point * zoom, and solving for the middle gives the pan: a point at x = 10 with zoom 1.5
        // needs 200 - 15 = 185.
        EXPECT_DOUBLE_EQ(f.editor->document.panX, 200 - issues[0].point->x * c.expected);
        EXPECT_DOUBLE_EQ(f.editor->document.panY, 300 - issues[0].point->y * c.expected);
        // Choosing a finding closes the sheet but keeps the findings on the editor, unlike the
        // clean check, which leaves that list empty.
        EXPECT_FALSE(f.editor->checkIssues.empty());
    }
}

// The autosave is the open drawing's only copy and the next autosave writes its name: whatever
// is wrong with it, its bytes lie aside untouched after that write, and a cut one opens with the
// parts that were whole before the cut.
TEST(SketchRecovery, ADamagedAutosaveIsKeptAsideAndWhatReadsOpens) {
    SketchDocument doc = storedProject("hs-a", "খসড়া", "2026-01-02T10:00:00.000");
    doc.plots.push_back(measuredTriangle(40));
    const std::string whole = fileFor(doc);
    const std::size_t lines = whole.find("\"lines\"");
    ASSERT_NE(lines, std::string::npos);
    Json refused = Json(doc.toJson());
    // A line must have two points, so three make the check refuse a text that is otherwise perfect
    // JSON.
    refused["lines"] = Json::array({{{"points", pointsJson(3)}}});
    // The second "points" key belongs to the second plot. A cut 20 bytes further on ends inside
    // its first corners, after the first plot was complete.
    const std::size_t secondPlot = whole.find("\"points\"", whole.find("\"points\"") + 1);
    ASSERT_NE(secondPlot, std::string::npos);
    std::string notUtf8 = whole;
    // The position found is that of the opening quote, so two further on is the "s" of the key.
    // One byte is replaced and none added, which keeps the rest of the file in place.
    notUtf8[whole.find("\"hs-a\"") + 2] = '\xFF';
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t plotsOpened;  // none when nothing opens
        bool opens;
    };
    // Salvage is for text that breaks off or has a bad byte. A file that parses but fails the
    // check opens nothing, and neither does one of zeros. A cut in the first plot still opens,
    // with 0 plots, which is why opening and the number of plots are separate columns.
    const Case cases[] = {
        {"cut after the plots", whole.substr(0, lines + 3), 2, true},
        {"cut inside the second plot", whole.substr(0, secondPlot + 20), 1, true},
        {"cut inside the first plot", whole.substr(0, whole.find("\"plots\"") + 30), 0, true},
        {"a byte that is not UTF-8", notUtf8, 2, true},
        {"valid JSON the check refuses", refused.dump(), 0, false},
        {"zeros", std::string(whole.size(), '\0'), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f;
        f.write("autosave.json", c.bytes);
        // The store points at the same folder as the fixture's editor, so what is read here and
        // what autosaveNow() writes below are the same autosave.json.
        const quillmark::HandSketchStore store(quillmark::fixedFolder(f.home.path() + "/app"));
        auto read = readSketchAutosave(store);
        ASSERT_TRUE(f.wait(read));
        ASSERT_EQ(read.value().has_value(), c.opens);
        if (c.opens) {
            EXPECT_EQ(read.value()->plots.size(), c.plotsOpened);
        }

        // Another drawing is saved on purpose: its bytes differ from the damaged ones, so the old
        // content can only be found again if it was put aside before the write.
        f.editor->document = storedProject("hs-b", "নতুন", "2026-01-03T10:00:00.000");
        auto written = f.editor->autosaveNow();
        ASSERT_TRUE(f.wait(written));
        ASSERT_FALSE(written.hasError());
        ASSERT_TRUE(f.exists("autosave.json"));
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(f.file(""))) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("autosave.json.damaged-", 0) == 0) {
                std::ifstream in(entry.path(), std::ios::binary);
                aside.emplace_back(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
            }
        }
        // The comparison with a list of one entry covers both rules: there is exactly one file
        // aside, not one for the read and another for the write, and its bytes equal the damaged
        // file's.
        EXPECT_EQ(aside, std::vector<std::string>{c.bytes});
    }
}

// Cut anywhere, the autosave opens with every plot that was whole before the cut, and its
// bytes still lie aside after the next autosave.
TEST(SketchRecovery, AnAutosaveCutAnywhereKeepsItsWholePlotsAndItsBytes) {
    SketchDocument doc = storedProject("hs-a", "খসড়া", "2026-01-02T10:00:00.000");
    doc.plots.push_back(measuredTriangle(40));
    const std::string whole = fileFor(doc);
    // The plots are the items of the list indented by four.
    const std::size_t firstEnd = whole.find("\n    }", whole.find("\"plots\"")) + 6;
    // The text searched for is six characters long, a newline, four spaces and the brace. Adding 6
    // puts the mark just past the brace, so a cut at exactly that position still holds the whole
    // plot.
    const std::size_t secondEnd = whole.find("\n    }", firstEnd) + 6;
    // If the layout of the file changed, the second brace could belong to a later list and the
    // expected counts would be wrong, so that is ruled out before the cuts start.
    ASSERT_LT(secondEnd, whole.find("\"lines\""));
    EditorFixture f;
    // This first write also creates the folder, which the loop walks before it writes a cut file
    // of its own.
    f.write("autosave.json", whole);
    const quillmark::HandSketchStore store(quillmark::fixedFolder(f.home.path() + "/app"));
    // Every fifth byte, and every byte around the ends of the plots.
    std::set<std::size_t> cuts;
    for (std::size_t at = 0; at < whole.size(); at += 5) cuts.insert(at);
    // Around an end each byte counts: with the cut one before the mark the brace is missing and
    // the plot is not whole, at the mark it is. The set drops positions that both loops add.
    for (const std::size_t end : {firstEnd, secondEnd}) {
        for (std::size_t at = end - 3; at <= end + 3; ++at) cuts.insert(at);
    }
    for (const std::size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        // The prefix matches the autosave and the copies set aside in earlier rounds. Both have to
        // go, so that each round counts only what it made itself.
        for (const auto& entry : std::filesystem::directory_iterator(f.file(""))) {
            if (entry.path().filename().string().rfind("autosave.json", 0) == 0)
                std::filesystem::remove(entry.path());
        }
        const std::string bytes = whole.substr(0, cut);
        f.write("autosave.json", bytes);
        auto read = readSketchAutosave(store);
        ASSERT_TRUE(f.wait(read));
        // The larger mark is tested first, since a cut past the second plot is past the first as
        // well.
        const std::size_t plots = cut >= secondEnd ? 2 : cut >= firstEnd ? 1 : 0;
        // Before the first plot is whole nothing is required of the result, which may be empty or
        // a drawing without plots. The bytes must be kept in either case.
        if (plots > 0) {
            ASSERT_TRUE(read.value());
            EXPECT_EQ(read.value()->plots.size(), plots);
        }
        f.editor->document = storedProject("hs-b", "নতুন", "2026-01-03T10:00:00.000");
        auto written = f.editor->autosaveNow();
        ASSERT_TRUE(f.wait(written));
        std::size_t kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(f.file(""))) {
            if (entry.path().filename().string().rfind("autosave.json.damaged-", 0) != 0) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            // The comparison adds 1 for each file aside with exactly these bytes. Cut 0 is
            // included, so even an empty autosave has to be put aside.
            kept += std::string(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()) == bytes;
        }
        ASSERT_EQ(kept, 1u);
    }
}

TEST(SketchRecovery, TheStoreReadsItsOwnDrawingsWhateverTheirSize) {
    EditorFixture f;
    // Long notes make a drawing larger than a device file may be (15 MiB); the store's own
    // copies of it still open, or a restart would start empty and the next save lose it.
    SketchDocument doc = storedProject("hs-big", "বড়", "2026-01-02T10:00:00.000");
    std::string note;
    // The letter takes three bytes in UTF-8, so a note has 6,000 bytes and 2,800 of them make 16.8
    // million, past the limit of 15,728,640. The texts stay far below the limit of 20,000 points.
    for (int i = 0; i < 2000; ++i) note += "ক";
    for (int i = 0; i < 2800; ++i) {
        SketchText text;
        text.x = i;
        text.text = note;
        doc.texts.push_back(text);
    }
    const std::string file = fileFor(doc);
    // Without this the test would still pass after a change that made the file smaller, yet it
    // would no longer say anything about large files.
    ASSERT_GT(file.size(), kSketchProjectFileLimit);
    f.write("autosave.json", file);
    f.write("projects/hs-big.json", file);
    const quillmark::HandSketchStore store(quillmark::fixedFolder(f.home.path() + "/app"));
    auto autosave = readSketchAutosave(store);
    auto project = readSketchProject(store, "hs-big");
    ASSERT_TRUE(f.wait(autosave));
    ASSERT_TRUE(f.wait(project));
    ASSERT_TRUE(autosave.value());
    ASSERT_TRUE(project.value());
    EXPECT_EQ(autosave.value()->texts.size(), 2800u);
    EXPECT_EQ(project.value()->texts.size(), 2800u);
    EXPECT_EQ(project.value()->project.title, "বড়");
}

TEST(SketchRecovery, DamagedAutosaveIsRefusedAndTheStoreReadsWhatItHolds) {
    EditorFixture f;
    Json damaged =
        nlohmann::ordered_json(storedProject("hs-a", "A", "2026-01-02T10:00:00.000").toJson());
    damaged["lines"] = Json::array({{{"points", pointsJson(3)}}});
    f.write("autosave.json", damaged.dump());
    f.editor->page = "start";
    ASSERT_TRUE(f.wait(f.editor->restoreAutosave()));
    EXPECT_TRUE(f.toasted("সংরক্ষিত ড্রয়িং পড়া যায়নি", true));
    // The editor stays on its start page instead of showing an empty drawing, and the refused file
    // is left where it was.
    EXPECT_EQ(f.editor->page, "start");
    EXPECT_TRUE(f.exists("autosave.json"));

    const quillmark::HandSketchStore store(quillmark::fixedFolder(f.home.path() + "/app"));
    auto autosave = readSketchAutosave(store);
    ASSERT_TRUE(f.wait(autosave));
    // A refused autosave ends the future with an empty value and not with an error, so callers
    // must look at the value itself.
    EXPECT_FALSE(autosave.value());
    f.write("autosave.json", fileFor(storedProject("hs-a", "A", "2026-01-02T10:00:00.000")));
    // The same store object reads the new file, which shows that the earlier refusal is not
    // remembered.
    autosave = readSketchAutosave(store);
    ASSERT_TRUE(f.wait(autosave));
    ASSERT_TRUE(autosave.value());
    EXPECT_EQ(autosave.value()->project.title, "A");

    f.write("images/a_b_jpg", "JPEGBYTES");
    // The space and the dot both become underscores, so "a b.jpg" is found as a_b_jpg. An image
    // that is not there gives an empty value rather than a failure.
    auto image = readSketchImage(store, "a b.jpg");  // the safe file id of the name
    auto missing = readSketchImage(store, "other.jpg");
    ASSERT_TRUE(f.wait(image));
    ASSERT_TRUE(f.wait(missing));
    EXPECT_EQ(image.value(), "JPEGBYTES");
    EXPECT_FALSE(missing.value());

    auto removed = deleteSketchAutosave(store);
    ASSERT_TRUE(f.wait(removed));
    EXPECT_FALSE(f.exists("autosave.json"));
    auto again = deleteSketchAutosave(store);  // nothing to delete is no failure
    ASSERT_TRUE(f.wait(again));
    EXPECT_FALSE(again.hasError());
}

TEST(SketchProjectFile, AChangeWaitingForItsAutosaveIsSavedBeforeTheFileReplacesIt) {
    EditorFixture f;
    f.editor->document.project = {"hs-open", "খোলা", "2026-01-01T10:00:00.000"};
    // The steps follow the order of a real edit: undo entry, change, then the delayed autosave.
    // Nothing has reached the disk yet, so the change exists only in memory when the file is
    // opened.
    f.editor->pushUndo();
    f.editor->document.plots.push_back(measuredTriangle(11));
    f.editor->scheduleAutosave();
    ASSERT_TRUE(f.editor->autosavePending());
    const std::string text = fileFor(storedProject("hs-file", "f", "2026-01-01T10:00:00.000", 90));
    f.picked = quillmark::storage::PickedFile{"new.json", {text.begin(), text.end()}, {}, {}};
    ASSERT_TRUE(f.wait(f.editor->openProjectFile()));
    ASSERT_TRUE(pumpUntil([&] { return f.editor->document.project.title == "new"; }));
    ASSERT_TRUE(f.exists("projects/hs-open.json"));
    std::ifstream in(f.file("projects/hs-open.json"));
    const Json saved = Json::parse(in);
    // 11 is the shift of the triangle from the waiting change. Finding it in the project file
    // shows that the latest state was written and not an older one; the opened file would have
    // given 90.
    EXPECT_EQ(saved["plots"][0]["points"][0]["x"], 11);
}
