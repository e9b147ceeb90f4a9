// The on-screen report in its two formats over small analyses: tiles and sub-lines of complete
// and partial analyses, the reporter's box, the location table, and the share table's width,
// cells and summary.
#include "calculators/khatian/khatian_report_view.h"

#include <gtest/gtest.h>

#include "calculators/khatian/khatian_report_text.h"
#include "framework/keys.h"
#include "khatian_test_data.h"
#include "shell/panels/kit_text.h"
#include "tests/app/shell/panels/kit_test_support.h"

using namespace quillmark;
using namespace quillmark::khatian;
using framework::findByKey;
using khatian_test::dag;
using khatian_test::decimalOwner;
using quillmark::testing::KitWindow;

namespace {

// Runs small drafts through the real analysis and checks what the report widgets and their helper
// functions make of the result. Each case builds its analysis here from the two count texts, the
// owners and an optional reporter, always over the same two dags of 10 and 2.5 shatak, 12.5 in
// all. The tile and summary helpers are read directly; the view and the share table are placed in
// a window and read through keyed labels. Keys number dags and owners from 1 by position. An
// analysis is partial when the written total exceeds the analysed count, and that decides the
// sub-lines and the remainder.
KhatianAnalysisResult analysisOf(const char* total, const char* analysed, std::vector<KhatianOwner> owners,
                                 ReporterInfo reporter = {}) {
    // Only the location details of this draft are kept, such as the district and JL number checked
    // below; the counts, owners and dags are replaced.
    KhatianDraft draft = khatian_test::threeOfFour();
    draft.location.totalOwners = total;
    draft.location.analyzeCount = analysed;
    draft.owners = std::move(owners);
    draft.dags = {dag("12/3", "", "10", "0"), dag("৭", "পুকুর", "2.5", "০.৫")};
    return std::get<KhatianAnalysisResult>(analyzeKhatian(draft, reporter, QDateTime(QDate(2026, 12, 15), QTime(9, 0))));
}

QString textOf(QWidget* root, const QString& key) {
    auto* label = findByKey<KitText>(root, key);
    return label ? label->text() : QStringLiteral("<none>");
}

TEST(KhatianReportTiles, CompleteAndPartialAnalyses) {
    const auto complete = khatianSummaryTiles(analysisOf("", "3", {decimalOwner("A", "0.5"), decimalOwner("B", "0.5")}));
    EXPECT_EQ(complete[0].value, QStringLiteral("২ জন"));
    EXPECT_TRUE(complete[0].subLine.isEmpty());
    EXPECT_EQ(complete[3].label, QStringLiteral("বিতরণযোগ্য জমি"));
    EXPECT_TRUE(complete[3].subLine.isEmpty());

    // Two quarters of 12.5 shatak are 6.25, so 6.25 is left for the other 6 - 2 = 4 owners. The
    // tile's sub-line and the third summary item must agree on both figures.
    const KhatianAnalysisResult partial = analysisOf("৬", "২", {decimalOwner("A", "0.25"), decimalOwner("B", "0.25")});
    const auto tiles = khatianSummaryTiles(partial);
    EXPECT_EQ(tiles[0].subLine, QStringLiteral("(মোট ৬ জনের মধ্যে)"));
    EXPECT_EQ(tiles[1].value, QStringLiteral("১২.৫০০ শতক"));
    EXPECT_EQ(tiles[2].value, QStringLiteral("২ টি"));
    EXPECT_EQ(tiles[3].label, QStringLiteral("বিশ্লেষণকৃত জমি"));
    EXPECT_EQ(tiles[3].value, QStringLiteral("৬.২৫০ শতক"));
    EXPECT_EQ(tiles[3].subLine, QStringLiteral("বাকি ৪ জনের: ৬.২৫০ শতক"));

    // A complete analysis has only the two land totals; the remainder is added as a third item for
    // partial ones.
    EXPECT_EQ(khatianTableSummaryItems(analysisOf("", "", {decimalOwner("A", "1")})).size(), 2);
    const QStringList items = khatianTableSummaryItems(partial);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[2], QStringLiteral("অবশিষ্ট (৪ জন মালিক): ৬.২৫০ শতক"));
}

TEST(KhatianReportView, LocationRowsOwnerCardsAndReporterBox) {
    KitWindow window(QSize(700, 900));
    ReporterInfo onlyMobile;
    // Blanks alone count as no name: the box appears because of the mobile number, but no name row
    // is made in it.
    onlyMobile.name = "  ";
    onlyMobile.mobile = "017";
    // Tile 1 counts the owners in the analysis, not the analysed count.
    const KhatianAnalysisResult result =
        analysisOf("", "3", {decimalOwner("A", "0.25"), decimalOwner("B", "0")}, onlyMobile);
    auto* view = window.place(new KhatianReportView(result));
    EXPECT_EQ(textOf(view, QStringLiteral("report-tile-1-value")), QStringLiteral("২ জন"));
    EXPECT_EQ(textOf(view, QStringLiteral("report-location-1")), QStringLiteral("মুন্সীগঞ্জ"));
    EXPECT_EQ(textOf(view, QStringLiteral("report-location-4")), QStringLiteral("৮৫"));
    EXPECT_EQ(textOf(view, QStringLiteral("report-location-10")), QStringLiteral("১২.৫০০ শতক"));
    EXPECT_EQ(textOf(view, QStringLiteral("report-dag-1-title")), QStringLiteral("দাগ ১২/৩"));
    // The dash on the left is the blank land class, the one on the right is the dag's total of 0.
    EXPECT_EQ(textOf(view, QStringLiteral("report-dag-1-sub")), QStringLiteral("—  ·  দাগের মোট: —"));
    EXPECT_EQ(textOf(view, QStringLiteral("report-dag-2-sub")), QStringLiteral("পুকুর  ·  দাগের মোট: ০.৫০০ শতক"));
    EXPECT_EQ(view->ownerCardCount(), 2);
    EXPECT_EQ(textOf(view, QStringLiteral("report-owner-1-share")), QStringLiteral("অংশ: ০.২৫০ অংশ (২৫.০০০%)"));
    // An owner with share 0 still has a card with every row at zero.
    EXPECT_EQ(textOf(view, QStringLiteral("report-owner-2-dag-1")), QStringLiteral("০.০০০ শতক"));
    EXPECT_EQ(textOf(view, QStringLiteral("report-owner-2-dag-2")), QStringLiteral("০.০০০ শতক"));
    ASSERT_TRUE(view->hasReporterBox());
    EXPECT_EQ(textOf(view, QStringLiteral("report-reporter-mobile")), QStringLiteral("০১৭"));
    EXPECT_EQ(findByKey<KitText>(view, QStringLiteral("report-reporter-name")), nullptr);

    ReporterInfo blank;
    // A title of blanks is not enough to bring up the box.
    blank.title = " ";
    auto* noReporter = window.place(new KhatianReportView(analysisOf("", "", {decimalOwner("A", "1")}, blank)));
    EXPECT_FALSE(noReporter->hasReporterBox());
}

TEST(KhatianShareTable, WidthCellsAndSummary) {
    KitWindow window(QSize(700, 900));
    std::vector<KhatianOwner> owners;
    // Twenty shares of 0.05 make one whole. The width is 86 for the dag column, 112 for each owner
    // and 96 for the total: 86 + 2240 + 96 = 2422. The 700 pixel window must not squeeze it.
    for (int i = 0; i < 20; ++i) owners.push_back(decimalOwner("o", "0.05"));
    auto* wide = window.place(new KhatianShareTable(analysisOf("", "", owners)));
    EXPECT_EQ(wide->tableWidth(), 2422);
    EXPECT_EQ(wide->table()->width(), 2422);

    auto* table = window.place(new KhatianShareTable(
        analysisOf("৬", "২", {decimalOwner("A", "0.25"), decimalOwner("B", "0")})));
    EXPECT_EQ(textOf(table, QStringLiteral("table-head-share-1")), QStringLiteral("অংশ: ০.২৫০ অংশ"));
    EXPECT_EQ(textOf(table, QStringLiteral("table-row-1-dag")), QStringLiteral("১২/৩"));
    // For a blank class no label is created at all, so the lookup gives null rather than an empty
    // text.
    EXPECT_EQ(findByKey<KitText>(table, QStringLiteral("table-row-1-class")), nullptr);
    EXPECT_EQ(textOf(table, QStringLiteral("table-row-2-class")), QStringLiteral("পুকুর"));
    EXPECT_EQ(textOf(table, QStringLiteral("table-row-1-owner-1")), QStringLiteral("২.৫০০"));
    EXPECT_EQ(textOf(table, QStringLiteral("table-row-1-owner-2")), QStringLiteral("০.০০০"));
    // Owner B has nothing, so the first row holds 2.5 of 10 shatak, 25%. Over both dags the sum is
    // 2.5 + 0.625 = 3.125, and the remainder below is 12.5 - 3.125 = 9.375.
    EXPECT_EQ(textOf(table, QStringLiteral("table-row-1-percent")), QStringLiteral("দাগের ২৫.০০০%"));
    EXPECT_EQ(textOf(table, QStringLiteral("table-sum-total")), QStringLiteral("৩.১২৫"));
    // Checked with ASSERT because the next statement dereferences the widget. Its text is read
    // from the "plainText" property, not from a label.
    ASSERT_NE(findByKey<QWidget>(table, QStringLiteral("table-summary-3")), nullptr);
    EXPECT_EQ(findByKey<QWidget>(table, QStringLiteral("table-summary-3"))->property("plainText").toString(),
              QStringLiteral("অবশিষ্ট (৪ জন মালিক): ৯.৩৭৫ শতক"));
}

}  // namespace
