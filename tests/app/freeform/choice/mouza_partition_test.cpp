// Mouza plots for division: CAD boundaries made into plots, a plot loaded into the document, the
// division kept with each plot while another is open, and the picker sheet by its element keys.
#include "freeform/choice/mouza_partition.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <regex>

#include "choice_test_support.h"
#include "framework/keys.h"
#include "freeform/choice/mouza_plot_picker_sheet.h"

using namespace quillmark;
using namespace quillmark::freeform;
using namespace quillmark::testing;

namespace {

// Each corner carries an extra unknown key, "snap", so the tests can tell whether code that copies
// points drops such keys. Without an id argument the id stays empty, and the sync has to make one.
BoundaryPoint corner(double x, double y, std::optional<std::string> id = std::nullopt) {
    BoundaryPoint p = point(x, y);
    p.id = std::move(id);
    p.unknownKeys["snap"] = "grid";
    return p;
}

// A boundary without a label and one with an empty label are different inputs: the first holds no
// value, the second holds "".
CadBoundary boundary(const std::string& id, std::vector<BoundaryPoint> points,
                     std::optional<std::string> label = std::nullopt) {
    CadBoundary b;
    b.id = id;
    b.points = std::move(points);
    b.label = std::move(label);
    return b;
}

// The corners run round the outline from the origin, so side 0 lies between "-a" and "-b" and the
// diagonals join corners 0-2 and 1-3. The area is stored directly, for example 3600 for a side of
// 60, and no measurements are filled in, so whatever reads side lengths must work them out from
// the points.
MouzaPlot squarePlot(const std::string& id, const std::string& label, double side) {
    MouzaPlot plot;
    plot.id = id;
    plot.label = label;
    plot.points = {corner(0, 0, id + "-a"), corner(side, 0, id + "-b"),
                   corner(side, side, id + "-c"), corner(0, side, id + "-d")};
    plot.area = side * side;
    plot.measurementSource = "calibrated-map";
    return plot;
}

// PlotRecord is a variant, and the SubPlotRecord is converted to it on return. Nothing but the id
// is set, which is enough to follow a division as it is stored and restored.
PlotRecord subPlot(const std::string& id) {
    SubPlotRecord r;
    r.id = id;
    return r;
}

// The generic lambda reads the id from whichever record type the variant holds, so every
// alternative needs an optional string id. A record without one gives "".
std::string idOf(const PlotRecord& record) {
    return std::visit([](const auto& r) { return r.id.value_or(""); }, record);
}

// The ids come in document order, so comparing the result with a list checks the order of the
// sub-plots as well as their presence.
std::vector<std::string> subPlotIds(const ProjectDocument& d) {
    std::vector<std::string> ids;
    for (const auto& s : d.subPlots) ids.push_back(idOf(s));
    return ids;
}

}  // namespace

TEST(MouzaSync, CadBoundariesBecomePlotsNamedByTheirPosition) {
    ChoiceHarness h;
    h.ws().applyChange([](ProjectDocument& d) {
        // A is a 30 by 40 rectangle whose first corner alone has an id, B has two points, and C is
        // a right triangle with legs of 10 and an empty label.
        d.cadBoundaries = {
            boundary("A", {corner(0, 0, "k1"), corner(30, 0), corner(30, 40), corner(0, 40)},
                     "পুকুর"),
            boundary("B", {corner(0, 0), corner(1, 1)}),  // too few points: skipped, still counted
            boundary("C", {corner(0, 0), corner(10, 0), corner(0, 10)}, ""),
        };
    });
    // Both values are read after the change that sets up the boundaries, so that change is not
    // counted against the sync.
    const auto revision = h.ws().revision();
    const auto undoDepth = h.ws().undoHistory().undoStack().size();

    syncCadBoundariesToMouzaPlots(h.ws());

    const ProjectDocument& d = h.ws().document();
    // Three boundaries give two plots because B is left out, which puts C at index 1.
    ASSERT_EQ(d.mouzaPlots.size(), 2u);
    const MouzaPlot& a = d.mouzaPlots[0];
    const MouzaPlot& c = d.mouzaPlots[1];
    EXPECT_EQ(a.id, "ROOT_A");
    EXPECT_EQ(a.label, "পুকুর");
    EXPECT_EQ(c.id, "ROOT_C");
    // The number is the boundary's place in cadBoundaries counted from one, not the plot's place
    // in mouzaPlots: C is the second plot but the third boundary. The empty label counts as no
    // label here.
    EXPECT_EQ(c.label, "CAD Plot 3");
    // 30 × 40 = 1200 for the rectangle, and 10 × 10 / 2 = 50 for the triangle.
    EXPECT_EQ(a.area, 1200.0);
    EXPECT_EQ(c.area, 50.0);
    EXPECT_EQ(a.measurementSource, "cad-boundary");
    ASSERT_TRUE(a.measurements.has_value());
    ASSERT_EQ(a.measurements->sides.size(), 4u);
    // Side 1 runs from (30, 0) to (30, 40).
    EXPECT_DOUBLE_EQ(a.measurements->sides[1].length, 40);
    ASSERT_EQ(a.measurements->diagonals.size(), 2u);
    // Diagonal 0 spans 30 across and 40 up, so its length is √(900 + 1600) = 50.
    EXPECT_DOUBLE_EQ(a.measurements->diagonals[0].length, 50);
    ASSERT_EQ(a.points.size(), 4u);
    EXPECT_EQ(a.points[0].id, "k1") << "a point's own id is kept";
    // Generated ids are "VTX_", a run of lower-case base-36 characters, an underscore and six
    // more. The loop starts at 1 because corner 0 brought its own id.
    const std::regex vtx("VTX_[0-9a-z]+_[0-9a-z]{6}");
    for (std::size_t i = 1; i < a.points.size(); ++i) {
        ASSERT_TRUE(a.points[i].id.has_value());
        EXPECT_TRUE(std::regex_match(*a.points[i].id, vtx)) << *a.points[i].id;
        EXPECT_TRUE(a.points[i].unknownKeys.empty()) << "no extra keys are copied";
    }
    // Ids made within one sync must still differ, even though they are made almost at the same
    // moment.
    EXPECT_NE(a.points[1].id, a.points[2].id);
    EXPECT_EQ(h.ws().revision(), revision) << "the sync is not an edit of its own";
    EXPECT_EQ(h.ws().undoHistory().undoStack().size(), undoDepth);
}

TEST(MouzaSync, RunningTwiceUpdatesThePlotAndKeepsItsDivision) {
    ChoiceHarness h;
    // This reference is written to directly, outside applyChange, and is read again after both
    // syncs, so the test relies on the sync working on this same document object.
    auto& d = h.ws().document();
    // Half a square with a side of 20, so the area starts at 200. The corner added before the
    // second sync completes the square and takes it to 400.
    d.cadBoundaries = {boundary("A", {corner(0, 0), corner(20, 0), corner(20, 20)})};
    syncCadBoundariesToMouzaPlots(h.ws());
    ASSERT_EQ(d.mouzaPlots.size(), 1u);
    d.mouzaPlots[0].partitionData = MouzaPartitionData{};
    // The division and the map document id belong to the plot and must survive the next sync. The
    // curve set with them must not.
    d.mouzaPlots[0].partitionData->subPlots = {subPlot("s1")};
    d.mouzaPlots[0].mapDocumentId = "map-1";
    d.mouzaPlots[0].curves = {{"0", CurveSpec{}}};

    d.cadBoundaries[0].points.push_back(corner(0, 20));
    d.cadBoundaries[0].label = "নতুন";
    syncCadBoundariesToMouzaPlots(h.ws());

    // The plot id is derived from the boundary id, so the second sync finds "ROOT_A" and updates
    // it instead of adding a second plot.
    ASSERT_EQ(d.mouzaPlots.size(), 1u);
    const MouzaPlot& plot = d.mouzaPlots[0];
    EXPECT_EQ(plot.id, "ROOT_A");
    EXPECT_EQ(plot.label, "নতুন");
    EXPECT_EQ(plot.points.size(), 4u);
    EXPECT_EQ(plot.area, 400.0);
    // Curves go when the outline is taken over again, while mapDocumentId and partitionData stay
    // as they were.
    EXPECT_TRUE(plot.curves.empty());
    EXPECT_EQ(plot.mapDocumentId, "map-1");
    ASSERT_TRUE(plot.partitionData.has_value());
    EXPECT_EQ(plot.partitionData->subPlots.size(), 1u);
}

TEST(MouzaLoad, ASquarePlotLoadsAsSolvedWithItsSidesAndDiagonals) {
    ChoiceHarness h;
    ProjectDocument& d = h.ws().document();
    // These are leftovers of earlier work that the load has to clear or overwrite. If angle_2
    // stayed, the count of numeric inputs below would be seven.
    d.numericInputs["angle_2"] = 91;
    d.otherInputs["note"] = "x";
    d.measurementMethod = "angle";
    d.mouzaTraceMode = true;
    d.polylineCommandActive = true;
    d.cadLines.resize(2);
    const MouzaPlot plot = squarePlot("P1", "দাগ ১", 100);

    loadMouzaPlotIntoDocument(d, plot);

    EXPECT_EQ(d.activeMouzaPlotId, "P1");
    EXPECT_EQ(d.activeRootPlotId, "P1");
    ASSERT_EQ(d.points.size(), 4u);
    ASSERT_EQ(d.exactPoints.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(d.points[i].id, plot.points[i].id);
        // The id travels with the point, but the extra "snap" key does not.
        EXPECT_TRUE(d.points[i].unknownKeys.empty());
        ASSERT_TRUE(d.exactPoints[i].has_value());
        // Exact points hold the coordinates without the id, unlike the entries of points at the
        // same index.
        EXPECT_EQ(d.exactPoints[i]->id, std::nullopt);
        EXPECT_EQ(d.exactPoints[i]->x, plot.points[i].x);
        EXPECT_EQ(d.exactPoints[i]->y, plot.points[i].y);
    }
    // Four sides and two diagonals make six.
    EXPECT_EQ(d.numericInputs.size(), 6u);
    for (const char* side : {"side_0", "side_1", "side_2", "side_3"})
        EXPECT_EQ(d.numericInputs.at(side), 100.0) << side;
    // 100 × √2 = 141.4214. The tolerance accepts that value as well as one rounded to two
    // decimals.
    EXPECT_NEAR(d.numericInputs.at("diag_0_2"), 141.42, 0.005);
    EXPECT_NEAR(d.numericInputs.at("diag_1_3"), 141.42, 0.005);
    // Corners 0 and 3 are neighbours because the outline closes, so that distance is side_3 and
    // not a diagonal.
    EXPECT_EQ(d.numericInputs.count("diag_0_3"), 0u);
    EXPECT_TRUE(d.otherInputs.empty());
    EXPECT_EQ(d.measurementMethod, "diagonal");
    // No unit was chosen before this load, so the load fills in feet and inches.
    EXPECT_EQ(d.inputUnit, "ftin");
    EXPECT_EQ(d.mouzaTraceMode, false);
    EXPECT_EQ(d.polylineCommandActive, false);
    EXPECT_EQ(d.cadLines.size(), 2u) << "without partition data the CAD lines stay";

    d.inputUnit = "m";
    loadMouzaPlotIntoDocument(d, plot);
    EXPECT_EQ(d.inputUnit, "m") << "a chosen unit is kept";
}

TEST(MouzaPartition, StartingWithoutPlotsRefuses) {
    ChoiceHarness h;
    h.ws().document().mouzaPlots = {squarePlot("P1", "এক", 50)};
    // An empty list is refused before anything changes: the phase is not switched and no plot
    // becomes active, though the document does have a plot to open.
    EXPECT_FALSE(startMouzaPartition(h.ws(), {}));
    ASSERT_EQ(h.toastTexts(), std::vector<std::string>{"কমপক্ষে একটি plot নির্বাচন করুন।"});
    EXPECT_EQ(h.ws().toasts()[0].kind, ToastKind::error);
    EXPECT_NE(h.ws().phase(), FreeformWorkflow::partition);
    EXPECT_FALSE(h.ws().document().activeMouzaPlotId.has_value());
}

TEST(MouzaPartition, StartingOpensTheFirstPlotInThePartitionPhase) {
    ChoiceHarness h;
    h.ws().document().mouzaPlots = {squarePlot("P1", "এক", 50), squarePlot("P2", "দুই", 60)};
    // The points have to be locked beforehand, or the later check that they are unlocked would
    // prove nothing.
    ASSERT_TRUE(h.ws().settings().pointsLocked);
    const auto undoDepth = h.ws().undoHistory().undoStack().size();

    // The ids are given against document order on purpose. The first id in the list decides which
    // plot opens, so P2 comes up although P1 stands first in the document.
    EXPECT_TRUE(startMouzaPartition(h.ws(), {"P2", "P1"}));

    const ProjectDocument& d = h.ws().document();
    EXPECT_EQ(d.selectedMouzaPlotIds, (std::vector<std::string>{"P2", "P1"}));
    EXPECT_EQ(d.activeMouzaPlotId, "P2");
    // 60 is P2's side; P1 would have given 50.
    EXPECT_EQ(d.numericInputs.at("side_0"), 60.0);
    EXPECT_EQ(h.ws().phase(), FreeformWorkflow::partition);
    EXPECT_FALSE(h.ws().settings().pointsLocked);
    // Storing the selection, loading the plot and changing the phase together cost a single undo
    // step.
    EXPECT_EQ(h.ws().undoHistory().undoStack().size(), undoDepth + 1);
    ASSERT_EQ(h.ws().toasts().size(), 1u);
    EXPECT_EQ(h.ws().toasts()[0].text, "দুই ভাগবণ্টনের জন্য প্রস্তুত—বাহুর মাপ automatic।");
    EXPECT_EQ(h.ws().toasts()[0].kind, ToastKind::success);

    // The selector's switch is silent; an unknown id does nothing.
    const auto revision = h.ws().revision();
    openMouzaPlotForPartition(h.ws(), "nope");
    // An unchanged revision shows that the call returned without touching the document.
    EXPECT_EQ(h.ws().revision(), revision);
    openMouzaPlotForPartition(h.ws(), "P1");
    EXPECT_EQ(h.ws().document().activeMouzaPlotId, "P1");
    // The one toast is still the one from the start.
    EXPECT_EQ(h.ws().toasts().size(), 1u);
}

TEST(MouzaPartition, SwitchingPlotsKeepsEachPlotsDivision) {
    ChoiceHarness h;
    h.ws().document().mouzaPlots = {squarePlot("A", "A", 40), squarePlot("B", "B", 50)};
    ASSERT_TRUE(startMouzaPartition(h.ws(), {"A", "B"}));
    // The division is edited in the document's own subPlots and cadLines, not in plot A. It
    // reaches A's partitionData when another plot is opened.
    h.ws().applyChange([](ProjectDocument& d) {
        d.subPlots = {subPlot("a1"), subPlot("a2")};
        d.cadLines.resize(1);
    });

    // In the partition phase, opening B first stores the live division with A and then loads B.
    // Without the storing step a1 and a2 would be lost here.
    openMouzaPlotForPartition(h.ws(), "B");
    EXPECT_TRUE(h.ws().document().subPlots.empty()) << "B has no division yet";
    h.ws().applyChange([](ProjectDocument& d) { d.subPlots = {subPlot("b1")}; });

    openMouzaPlotForPartition(h.ws(), "A");
    EXPECT_EQ(subPlotIds(h.ws().document()), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(h.ws().document().cadLines.size(), 1u);
    // Returning to B shows that leaving it stored b1 in turn, so the exchange works in both
    // directions.
    openMouzaPlotForPartition(h.ws(), "B");
    EXPECT_EQ(subPlotIds(h.ws().document()), std::vector<std::string>{"b1"});

    // Each switch is one undo step: undoing the last one brings A's outline and division back.
    h.ws().undo();
    EXPECT_EQ(subPlotIds(h.ws().document()), (std::vector<std::string>{"a1", "a2"}));
    // The side length has to follow the undo too: 40 belongs to A, while 50 would mean B's outline
    // was still loaded under A's division.
    EXPECT_EQ(h.ws().document().numericInputs.at("side_0"), 40.0);
}

TEST(MouzaPartition, ALoadOutsideThePartitionPhaseLeavesThePreviousDivisionAlone) {
    ChoiceHarness h;
    ProjectDocument& d = h.ws().document();
    d.mouzaPlots = {squarePlot("A", "A", 40), squarePlot("B", "B", 50)};
    d.mouzaPlots[0].partitionData = MouzaPartitionData{};
    // The stored division and the live one differ deliberately. If the load wrote the live one
    // back to A, "kept" would turn into "stray".
    d.mouzaPlots[0].partitionData->subPlots = {subPlot("kept")};
    d.activeMouzaPlotId = "A";
    d.subPlots = {subPlot("stray")};
    // The phase is what makes the difference. In the partition phase the same call would store the
    // live sub-plots with A before leaving it.
    h.ws().setPhase(FreeformWorkflow::drawing);

    openMouzaPlotForPartition(h.ws(), "B");

    const MouzaPlot& a = h.ws().document().mouzaPlots[0];
    ASSERT_TRUE(a.partitionData.has_value());
    ASSERT_EQ(a.partitionData->subPlots.size(), 1u);
    EXPECT_EQ(idOf(a.partitionData->subPlots[0]), "kept");
    // The switch itself still happens; it is just the write-back to A that is left out.
    EXPECT_EQ(h.ws().document().activeMouzaPlotId, "B");
}

TEST(MouzaPlotPickerSheet, TilesShowEachPlotAndConfirmStartsWithThePickedOnes) {
    ChoiceHarness h;
    ProjectDocument& d = h.ws().document();
    d.mouzaPlots = {squarePlot("P1", "উত্তর", 10), squarePlot("P2", "দক্ষিণ", 20),
                    squarePlot("P3", "", 30)};
    // 435.6 units of area make one শতক, so this tile reads ১২.৫০০. P2 keeps its 20 × 20 = 400, and
    // 400 / 435.6 = 0.918.
    d.mouzaPlots[0].area = 435.6 * 12.5;
    // The measurement source picks the words after the dot and the warning flag. Of the three
    // sources used here, manual drawing is the one that warns.
    d.mouzaPlots[1].measurementSource = "manual-drawing";
    d.mouzaPlots[2].measurementSource = "cad-boundary";
    // A plot without an area still gets a tile, which shows zero.
    d.mouzaPlots[2].area.reset();
    // "gone" names no plot in the document, so the initial selection drops it and keeps P3.
    d.selectedMouzaPlotIds = {"gone", "P3"};
    EXPECT_EQ(initialMouzaSelection(d), std::vector<std::string>{"P3"});

    int closed = 0;
    MouzaPlotPickerSheet sheet(h.ws(), initialMouzaSelection(d), [&] { ++closed; });
    sheet.resize(420, 500);
    sheet.show();

    struct Expected {
        const char* id;
        const char* title;
        const char* subtitle;
        bool warning;
        bool ticked;
    };
    const std::vector<Expected> tiles{
        {"P1", "উত্তর", "১২.৫০০ শতক · Calibrated map", false, false},
        {"P2", "দক্ষিণ", "০.৯১৮ শতক · Manual scale যাচাই করুন", true, false},
        {"P3", "", "০.০০০ শতক · CAD", false, true},
    };
    for (const Expected& e : tiles) {
        SCOPED_TRACE(e.id);
        const QString id = QString::fromUtf8(e.id);
        auto* tile = framework::findByKey<QWidget>(&sheet, "mouza-pick-" + id);
        auto* title = framework::findByKey<QLabel>(&sheet, "mouza-pick-title-" + id);
        auto* subtitle = framework::findByKey<QLabel>(&sheet, "mouza-pick-subtitle-" + id);
        ASSERT_TRUE(tile && title && subtitle);
        // P3 has an empty label, and its title stays empty rather than falling back to the id.
        EXPECT_EQ(title->text().toStdString(), e.title);
        EXPECT_TRUE(title->font().bold());
        EXPECT_EQ(subtitle->text().toStdString(), e.subtitle);
        EXPECT_EQ(subtitle->property("warning").toBool(), e.warning);
        EXPECT_EQ(tile->property("ticked").toBool(), e.ticked);
    }
    // The two headings are looked up by their text among all labels of the sheet.
    const auto labels = sheet.findChildren<QLabel*>();
    auto hasLabel = [&](const char* text) {
        return std::any_of(labels.begin(), labels.end(),
                           [&](QLabel* l) { return l->text() == QString::fromUtf8(text); });
    };
    EXPECT_TRUE(hasLabel("ভাগবণ্টনের plot বাছুন"));
    EXPECT_TRUE(
        hasLabel("কমপক্ষে একটি plot নির্বাচন করতে হবে। একাধিক নিলে selector দিয়ে একটির পর "
                 "একটি ভাগ করতে পারবেন।"));

    // Its split sign, the tick boxes and the confirm arrow are drawn glyphs, not characters.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        sheet.grab().save(dir + "/freeform-mouza-picker.png");
    auto* splitIcon = framework::findByKey<QLabel>(&sheet, "mouza-pick-icon");
    ASSERT_NE(splitIcon, nullptr);
    EXPECT_TRUE(splitIcon->text().isEmpty());
    EXPECT_FALSE(splitIcon->pixmap().isNull());
    for (const char* id : {"P1", "P2", "P3"}) {
        auto* tile = framework::findByKey<QWidget>(&sheet, QStringLiteral("mouza-pick-") + id);
        // The tick is found by its object name inside the tile. P1 and P2 are unticked at this
        // point, so an empty box must have a pixmap as well.
        auto* tick = tile->findChild<QLabel*>(QStringLiteral("tick"));
        ASSERT_NE(tick, nullptr) << id;
        EXPECT_TRUE(tick->text().isEmpty()) << id;
        EXPECT_FALSE(tick->pixmap().isNull()) << id;
    }
    auto* arrowed = framework::findByKey<QPushButton>(&sheet, "mouza-partition-confirm");
    ASSERT_NE(arrowed, nullptr);
    EXPECT_FALSE(arrowed->icon().isNull());
    // 0x2192 is the rightwards arrow character.
    EXPECT_FALSE(arrowed->text().contains(QChar(0x2192))) << arrowed->text().toStdString();

    // Untick P3, tick P3 again and P1: the division starts with P1 (document order).
    auto tapTile = [&](const char* id) {
        // The tile is looked up again on every tap, so the helper does not depend on an earlier
        // tile widget outliving a change of selection.
        auto* tile = framework::findByKey<QWidget>(&sheet, QStringLiteral("mouza-pick-") + id);
        ASSERT_NE(tile, nullptr) << id;
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        // Widgets handed to deleteLater are destroyed now; otherwise a later lookup by key could
        // still find one of them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // P3 was picked from the start, so this tap unticks it and leaves nothing selected.
    tapTile("P3");
    EXPECT_TRUE(sheet.selection().empty());
    EXPECT_FALSE(
        framework::findByKey<QWidget>(&sheet, "mouza-pick-P3")->property("ticked").toBool());

    auto* confirm = framework::findByKey<QPushButton>(&sheet, "mouza-partition-confirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->text().startsWith(QStringLiteral("নির্বাচিত plot নিয়ে ভাগবণ্টন")));
    confirm->click();
    EXPECT_EQ(closed, 0) << "with nothing picked the sheet stays open";
    EXPECT_EQ(h.toastTexts(), std::vector<std::string>{"কমপক্ষে একটি plot নির্বাচন করুন।"});
    EXPECT_NE(h.ws().phase(), FreeformWorkflow::partition);

    // P3 is tapped before P1, yet the ids come back as P1, P3. The order of tapping has no
    // influence on which plot opens first.
    tapTile("P3");
    tapTile("P1");
    EXPECT_EQ(sheet.selectedIdsInOrder(), (std::vector<std::string>{"P1", "P3"}));
    confirm->click();
    // The close callback runs exactly once, on the successful confirm; the refused one before it
    // left the count at zero.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(h.ws().document().selectedMouzaPlotIds, (std::vector<std::string>{"P1", "P3"}));
    EXPECT_EQ(h.ws().document().activeMouzaPlotId, "P1");
    EXPECT_EQ(h.ws().phase(), FreeformWorkflow::partition);
}
