// A DXF handed in from outside: the sheet that asks which tool gets it, each answer reaching its
// tool through the routing of files handed in, a dismissal opening nothing, and the question for
// the drawing unit when the drawing names none.

#include "cad/ui/dxf_target_choice.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <set>

#include "cad/ui/cad_unit_question.h"
#include "cad/ui/install_cad.h"
#include "shell/kits/kit_label.h"
#include "tests/app/cad/dxf_test_support.h"
#include "tests/app/storage/handoffs/handoff_test_support.h"

namespace quillmark::cad {
namespace {

using testing::pumpUntil;

using test::fixtureText;
using test::kFeetPerMetre;

// One line from (0, 0) to (100, 0) and no HEADER section, so nothing in the file tells the unit
// and the unit has to be asked for. It has no closed shape either.
const char* const kUnitless =
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n100\n21\n0\n0\nENDSEC\n0\nEOF\n";

// A point of the drawing in metres as the tools receive it: feet, y pointing down.
DxfPoint feet(double x, double y) {
    // DXF has y pointing up, so the sign of y is turned. For example, feet(10, 8) is about (32.81,
    // -26.25).
    return {x * kFeetPerMetre, -y * kFeetPerMetre};
}

class DxfChoice : public testing::HandoffFixture {
  protected:
    void SetUp() override {
        HandoffFixture::SetUp();
        installCadFileServices();
        // The screen is a bare widget owned by its context; the tests look at the arguments a tool
        // is opened with, not at what it shows.
        const HandoffScreenFactory screen = [](QWidget* context, const std::any&) {
            return new QWidget(context);
        };
        // A measuring tool without a screen factory is not offered on the sheet, so both have to
        // be set for the tests that tap their rows. The divider needs no factory here to be
        // offered.
        setHandoffScreenFactory(kEasyMeasureSlug, screen);
        setHandoffScreenFactory(kPrimerMeasureSlug, screen);
    }
    // The factories are set through a free function and so outlive the fixture object. Setting
    // empty ones keeps them from leaking into tests that run later, and the base is torn down
    // last, in reverse of SetUp.
    void TearDown() override {
        setHandoffScreenFactory(kEasyMeasureSlug, {});
        setHandoffScreenFactory(kPrimerMeasureSlug, {});
        HandoffFixture::TearDown();
    }

    // Gives null when no widget has the key, which the tests use both to wait for the sheet to
    // open and to wait for it to close.
    QWidget* find(const QString& key) const {
        return framework::findByKey<QWidget>(window_.get(), key);
    }
    // A missing label gives a visible text instead of a null access, so a failed comparison shows
    // that the label was not there.
    QString labelText(const QString& key) const {
        auto* label = framework::findByKey<kit::KitLabel>(window_.get(), key);
        return label ? label->text() : QStringLiteral("<missing>");
    }
    // The rows of the open sheet, top to bottom, by key.
    std::vector<QString> rowKeys() const {
        // Choices without a row on the sheet are left out, so the result tells which tools are
        // offered as well as their order.
        std::vector<QWidget*> rows;
        for (const DxfOpenChoice& choice : dxfOpenChoices()) {
            if (QWidget* row = find(QString::fromStdString("dxf-open-" + choice.slug))) {
                rows.push_back(row);
            }
        }
        // The rows were gathered in the order of dxfOpenChoices, which says nothing about the
        // layout. Sorting by global y gives the order the user sees.
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) {
            return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
        });
        std::vector<QString> keys;
        for (QWidget* row : rows) keys.push_back(row->objectName());
        return keys;
    }
    // A missing target gives false rather than a click on null, so ASSERT_TRUE around the call
    // stops the test there. The click point is relative to the target's own top left corner.
    bool tap(const QString& key) {
        QWidget* target = find(key);
        if (!target) return false;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 10));
        return true;
    }
    // Either outcome ends the wait, so a refusal with a message does not have to run into the time
    // limit. The caller still has to check which of the two it was.
    bool settled() {
        return pumpUntil([this] { return !opened_.empty() || !messages_.empty(); });
    }
};

TEST_F(DxfChoice, TheSheetOffersTheToolsThisBuildCanOpenInOrder) {
    struct Case {
        const char* name;
        bool editorBuilt;
        std::vector<QString> rows;
    };
    const std::vector<Case> cases = {
        {"all_three",
         true,
         {"dxf-open-measure-primer-easy", "dxf-open-measure-primer", "dxf-open-freeform-divider"}},
        {"without_the_editor",
         false,
         {"dxf-open-measure-primer-easy", "dxf-open-freeform-divider"}},
    };
    // The order of the cases matters: the second one takes the screen factory away and nothing in
    // the loop puts it back, so the case with all three tools has to come first. SetUp sets it
    // again for the next test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.editorBuilt) setHandoffScreenFactory(kPrimerMeasureSlug, {});
        storage::PickedFile file;
        file.name = "rampur-mouza-sheet-12.dxf";
        auto chosen = chooseDxfTarget(shell_, file);
        // The sheet is not there as soon as the call returns, so the event loop has to turn before
        // its rows can be read.
        ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-sheet") != nullptr; }));
        EXPECT_EQ(rowKeys(), c.rows);
        EXPECT_EQ(labelText("dxf-open-title"), QStringLiteral("DXF কোথায় খুলবেন?"));
        EXPECT_EQ(labelText("dxf-open-file"), QStringLiteral("rampur-mouza-sheet-12.dxf"));
        EXPECT_EQ(labelText("dxf-open-measure-primer-easy-title"), QStringLiteral("সহজ মাপ"));
        EXPECT_EQ(labelText("dxf-open-measure-primer-easy-subtitle"),
                  QStringLiteral("বন্ধ প্লট ও লাইন — মাপ, ক্ষেত্রফল, প্রিন্ট"));
        EXPECT_EQ(labelText("dxf-open-freeform-divider-subtitle"),
                  QStringLiteral("প্লট বেছে ভাগবণ্টন"));
        // Popping the route dismisses the sheet without a choice. The future still has to
        // complete, with no value, or its caller would wait for ever.
        navigator_->pop();
        ASSERT_TRUE(pumpUntil([&] { return chosen.isCompleted(); }));
        EXPECT_EQ(chosen.value(), std::nullopt);
        // The next case looks for the same keys, so the old sheet has to be gone or its rows would
        // be taken for the new ones.
        ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-sheet") == nullptr; }));
    }
}

TEST_F(DxfChoice, EachChoiceReachesItsTool) {
    for (const char* slug : {kEasyMeasureSlug, kPrimerMeasureSlug, kFreeformSlug}) {
        SCOPED_TRACE(slug);
        // Without this, settled() would be true at once from the round before, and the checks
        // would read the wrong tool's arguments.
        opened_.clear();
        messages_.clear();
        handIn("site.dxf", fixtureText("plots_metres.dxf"));
        ASSERT_TRUE(drain());
        ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-sheet") != nullptr; }));
        ASSERT_TRUE(tap(QStringLiteral("dxf-open-") + slug));
        ASSERT_TRUE(settled());
        EXPECT_TRUE(messages_.empty());
        ASSERT_EQ(opened_.size(), 1u);
        EXPECT_EQ(opened_[0].slug, slug);
        if (std::string(slug) == kPrimerMeasureSlug) {
            // any_cast on a pointer gives null for another type instead of throwing, so the next
            // line can report wrong arguments as a plain failure.
            const auto* arguments = std::any_cast<PrimerMeasureArguments>(&opened_[0].arguments);
            ASSERT_NE(arguments, nullptr);
            // This tool is given the file itself under its full name, while the other two get
            // shapes already read from it. It is opened as not writable and belongs to no project.
            ASSERT_TRUE(arguments->openedFile);
            EXPECT_EQ(arguments->openedFile->name, "site.dxf");
            EXPECT_FALSE(arguments->writable);
            EXPECT_FALSE(arguments->projectMap);
        } else if (std::string(slug) == kEasyMeasureSlug) {
            const auto* arguments = std::any_cast<EasyMeasureArguments>(&opened_[0].arguments);
            ASSERT_NE(arguments, nullptr);
            // The name has lost its extension: "site.dxf" becomes "site".
            EXPECT_EQ(arguments->name, QStringLiteral("site"));
            ASSERT_TRUE(arguments->dxfImport);
            // The tool was reached without an answer about the unit, so the factor for metres
            // comes from the drawing.
            EXPECT_EQ(arguments->dxfImport->feetPerUnit, kFeetPerMetre);
            EXPECT_EQ(arguments->dxfImport->plots.size(), 1u);
        } else {
            const auto* arguments = std::any_cast<FreeformArguments>(&opened_[0].arguments);
            ASSERT_NE(arguments, nullptr);
            ASSERT_TRUE(arguments->plotHandoff);
            // One plot travels as the hand-off map itself, not as a list of one.
            EXPECT_TRUE(arguments->plotHandoff->is_object());
        }
        ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-sheet") == nullptr; }));
    }
}

TEST_F(DxfChoice, ClosedAndOpenShapesReachEachToolAsTheyAreInTheDrawing) {
    // Two closed plots (one on layer "0"), an open polyline and a line on ROADS, and a circle
    // that neither tool takes; the drawing is in metres.
    const std::string drawing = fixtureText("closed_and_open.dxf");
    ASSERT_FALSE(drawing.empty());
    // The outlines are in the order of the drawing, and a closed plot does not repeat its first
    // point at the end: the 10 by 8 metre rectangle has four points and the triangle three. Their
    // areas are 80 and 25 square metres.
    const std::vector<DxfPolyline> plots = {
        {{feet(0, 0), feet(10, 0), feet(10, 8), feet(0, 8)}, "PLOTS"},
        {{feet(20, 0), feet(30, 0), feet(25, 5)}, "0"},
    };
    // The open polyline and the single line arrive in the same list, the line as an outline of two
    // points. The circle must appear in neither list.
    const std::vector<DxfPolyline> lines = {
        {{feet(0, -5), feet(10, -5), feet(10, -9)}, "ROADS"},
        {{feet(0, 20), feet(5, 20)}, "ROADS"},
    };
    // The sizes are asserted before the points are indexed. An ASSERT inside a lambda leaves only
    // the lambda, so the test itself goes on after such a failure.
    auto expectOutlines = [](const std::vector<DxfPolyline>& got,
                             const std::vector<DxfPolyline>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].layer, want[i].layer);
            ASSERT_EQ(got[i].points.size(), want[i].points.size());
            for (std::size_t k = 0; k < want[i].points.size(); ++k) {
                EXPECT_NEAR(got[i].points[k].x, want[i].points[k].x, 1e-9);
                EXPECT_NEAR(got[i].points[k].y, want[i].points[k].y, 1e-9);
            }
        }
    };

    // The simple workspace: the name up to its first dot, and every closed plot and open line.
    handIn("rampur.v2.dxf", drawing);
    ASSERT_TRUE(drain());
    ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-sheet") != nullptr; }));
    ASSERT_TRUE(tap(QStringLiteral("dxf-open-measure-primer-easy")));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(messages_.empty());
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].slug, kEasyMeasureSlug);
    const auto* easy = std::any_cast<EasyMeasureArguments>(&opened_[0].arguments);
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(easy->name, QStringLiteral("rampur"));
    // The import travels in one field only; the survey import stays empty for a DXF.
    EXPECT_FALSE(easy->surveyImport);
    ASSERT_TRUE(easy->dxfImport);
    EXPECT_EQ(easy->dxfImport->feetPerUnit, kFeetPerMetre);
    expectOutlines(easy->dxfImport->plots, plots);
    expectOutlines(easy->dxfImport->lines, lines);
    ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-sheet") == nullptr; }));

    // The divider: the plots offered (none open), both chosen, each its own hand-off map.
    std::vector<PrintDeskPickItem> offered;
    // Takes the place of the picker: it notes what was offered and answers at once with the keys
    // of both plots, "0" and "1", so no picker has to be driven through the window.
    externalFileServices().choosePrintDeskItems = [&](QWidget*, std::vector<PrintDeskPickItem> items,
                                                      PrintDeskPickOptions) {
        offered = items;
        return framework::readyFuture(
            std::optional<std::set<std::string>>(std::set<std::string>{"0", "1"}));
    };
    opened_.clear();
    handIn("rampur.v2.dxf", drawing);
    ASSERT_TRUE(drain());
    ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-sheet") != nullptr; }));
    ASSERT_TRUE(tap(QStringLiteral("dxf-open-freeform-divider")));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(messages_.empty());
    ASSERT_EQ(offered.size(), 2u);
    // The label joins the plot's number, in Bengali digits, with its layer. The second plot lies
    // on layer "0", which is not worth naming, so its label is the number alone.
    EXPECT_EQ(offered[0].label, QStringLiteral("প্লট ১ · PLOTS"));
    EXPECT_EQ(offered[1].label, QStringLiteral("প্লট ২"));
    EXPECT_TRUE(offered[0].preselected && offered[1].preselected);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].slug, kFreeformSlug);
    const auto* freeform = std::any_cast<FreeformArguments>(&opened_[0].arguments);
    ASSERT_NE(freeform, nullptr);
    ASSERT_TRUE(freeform->plotHandoff);
    // Two plots travel as a list, where a single one is the map itself, so the receiver has to
    // tell the two forms apart.
    ASSERT_TRUE(freeform->plotHandoff->is_array());
    ASSERT_EQ(freeform->plotHandoff->size(), 2u);
    const nlohmann::ordered_json& first = (*freeform->plotHandoff)[0];
    // An ordered_json keeps its keys in the order they were added, so this compares their order as
    // well as their names.
    std::vector<std::string> keys;
    for (const auto& [key, value] : first.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "source", "title", "dagNo", "points",
                                              "exactPoints", "areaDec", "sourceFeetPerPixel"}));
    EXPECT_EQ(first["kind"], "qm_primer_measure_to_freeform");
    EXPECT_EQ(first["source"], "dxf");
    EXPECT_EQ(first["title"], "rampur · প্লট ১");
    EXPECT_EQ(first["dagNo"], "");
    ASSERT_EQ(first["points"].size(), 4u);
    // Point 2 is the corner at (10, 8) metres, which is about (32.81, -26.25) in feet with y
    // turned down.
    EXPECT_NEAR(first["points"][2]["x"].get<double>(), 10 * kFeetPerMetre, 1e-9);
    EXPECT_NEAR(first["points"][2]["y"].get<double>(), -8 * kFeetPerMetre, 1e-9);
    EXPECT_EQ(first["exactPoints"], first["points"]);
    // The area goes from square metres to square feet, and 435.6 square feet make one decimal, a
    // hundredth of an acre: 80 square metres are about 861.1 square feet, or 1.977 decimals.
    EXPECT_NEAR(first["areaDec"].get<double>(), 80 * kFeetPerMetre * kFeetPerMetre / 435.6, 1e-9);
    // The points are already in feet, so one unit of them stands for one foot.
    EXPECT_EQ(first["sourceFeetPerPixel"], 1.0);
    const nlohmann::ordered_json& second = (*freeform->plotHandoff)[1];
    EXPECT_EQ(second["title"], "rampur · প্লট ২");
    // The triangle has a base of 10 and a height of 5 metres, so 25 square metres, or about 0.618
    // decimals.
    EXPECT_NEAR(second["areaDec"].get<double>(), 25 * kFeetPerMetre * kFeetPerMetre / 435.6, 1e-9);
}

TEST_F(DxfChoice, DismissingTheSheetOpensNothing) {
    handIn("site.dxf", fixtureText("plots_metres.dxf"));
    ASSERT_TRUE(drain());
    ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-sheet") != nullptr; }));
    navigator_->pop();
    ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-sheet") == nullptr; }));
    // That nothing happens cannot be waited for, so the loop turns a few more times to give a late
    // opening or message the chance to show up before the checks.
    testing::pumpTurns(8);
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(find("dxf-open-unit"), nullptr);
}

TEST_F(DxfChoice, TheUnitQuestionAnswersTheFeetOfTheChosenUnit) {
    // Each factor is the feet in one unit: an inch is 1/12 of a foot and a yard is 3 feet. The
    // place in this list is also the number in the key of the row, so the order is part of what is
    // tested.
    const std::vector<std::pair<QString, double>> expected = {
        {QStringLiteral("ফুট"), 1.0},
        {QStringLiteral("মিটার"), 3.280839895013123},
        {QStringLiteral("ইঞ্চি"), 0.08333333333333333},
        {QStringLiteral("গজ"), 3.0},
        {QStringLiteral("লিংক (০.৬৬ ফুট)"), 0.66},
    };
    // Makes sure that each choice has an expected row, so that a unit added later cannot go
    // untested.
    ASSERT_EQ(routingCadUnitChoices().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        auto answer = askCadUnit(shell_);
        const QString key = QStringLiteral("dxf-open-unit-") + QString::number(i);
        ASSERT_TRUE(pumpUntil([&] { return find(key) != nullptr; }));
        EXPECT_NE(find(QStringLiteral("dxf-open-unit")), nullptr);
        auto* row = qobject_cast<QPushButton*>(find(key));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), expected[i].first);
        row->click();
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        // The answer is an optional, and an empty one equals no number, so this fails on a lost
        // answer as well as on a wrong factor.
        EXPECT_EQ(answer.value(), expected[i].second);
        ASSERT_TRUE(pumpUntil([&] { return find(key) == nullptr; }));
    }
    // Leaving the question without an answer completes the future with no value, which keeps it
    // apart from any real factor.
    auto dismissed = askCadUnit(shell_);
    ASSERT_TRUE(pumpUntil([&] { return find("dxf-open-unit") != nullptr; }));
    navigator_->pop();
    ASSERT_TRUE(pumpUntil([&] { return dismissed.isCompleted(); }));
    EXPECT_EQ(dismissed.value(), std::nullopt);
}

TEST_F(DxfChoice, ADrawingWithoutAUnitIsScaledByTheAnswer) {
    handIn("line.dxf", kUnitless);
    ASSERT_TRUE(drain());
    ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-sheet") != nullptr; }));
    ASSERT_TRUE(tap(QStringLiteral("dxf-open-measure-primer-easy")));
    // The unit is asked only after the tool has been chosen. Row 1 is the metre, the second entry
    // of the unit list.
    ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-unit-1") != nullptr; }));
    qobject_cast<QPushButton*>(find("dxf-open-unit-1"))->click();
    ASSERT_TRUE(settled());
    ASSERT_EQ(opened_.size(), 1u);
    const auto* arguments = std::any_cast<EasyMeasureArguments>(&opened_[0].arguments);
    ASSERT_NE(arguments, nullptr);
    ASSERT_TRUE(arguments->dxfImport);
    EXPECT_EQ(arguments->dxfImport->feetPerUnit, kFeetPerMetre);
    ASSERT_EQ(arguments->dxfImport->lines.size(), 1u);
    // The line ends at x = 100 in the file, so with metres as the answer it has to arrive at about
    // 328.08 feet.
    EXPECT_DOUBLE_EQ(arguments->dxfImport->lines[0].points[1].x, 100 * kFeetPerMetre);
}

TEST_F(DxfChoice, DismissingTheUnitQuestionOpensNothing) {
    handIn("line.dxf", kUnitless);
    ASSERT_TRUE(drain());
    ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-sheet") != nullptr; }));
    // The drawing has no closed plot for the divider, yet the unit question still comes up first.
    // Dismissing it ends the whole hand-off, so no message about the plots may follow.
    ASSERT_TRUE(tap(QStringLiteral("dxf-open-freeform-divider")));
    ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-unit") != nullptr; }));
    navigator_->pop();
    ASSERT_TRUE(pumpUntil([this] { return find("dxf-open-unit") == nullptr; }));
    testing::pumpTurns(8);
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace quillmark::cad
