// Custom labels: the sheet's starting values and candidates, linking as fractions of the object's
// size, following a moved or resized object, and the sheet's apply and delete buttons.
#include "tools/print_desk/screen/pd_custom_labels.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "pd_actions_support.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace pdacttest {
namespace {

// Builds on element() with a fixed size of 80 by 20 and the customLabel flag. The extra fields are
// merged last, so a test can add link data or override anything set before them.
PdJson label(const std::string& id, double x, double y, const PdJson& extra = PdJson::object()) {
    PdJson m = element(id, "text", "body", x, y, 80, 20);
    m["customLabel"] = true;
    for (const auto& [k, v] : extra.items()) m[k] = v;
    return m;
}

class PdCustomLabelsTest : public ControllerFixture {};

// Besides naming, this pins down who may be linked to: the label itself, the header picture
// "north" and the plain text "note" are on the page but must not appear among the candidates.
TEST_F(PdCustomLabelsTest, TheSheetOpensWithAValidColourAndTheCandidatesNamedInOrder) {
    // The link names an id that no element on the page has, so the sheet has to start at the
    // standalone entry instead of showing a dead link.
    add(label("lab", 0, 0, {{"linkedObjectId", "gone"}}));
    PdJson named = element("a", "image", "body");
    named["fileName"] = "mouza.png";
    add(named);
    PdJson kind = element("b", "image", "body");
    kind["layerKind"] = "RS";
    add(kind);
    add(element("c", "drawing", "body"));
    add(element("d", "table", "body"));
    add(element("e", "image", "body"));
    add(element("f", "image", "body"));
    add(element("north", "image", "header"));
    add(element("note", "text", "body"));
    controller->commit();

    const auto start = customLabelSheetStart(*controller, "lab");
    ASSERT_TRUE(start.has_value());
    // The entry with the empty id is the standalone choice. After it a takes its file name, b its
    // layer kind, c and d a name by type. With none of these, e and f get a number that counts the
    // named candidates too: e is the fifth, hence 5 and not 1. The whole vectors are compared, so
    // order and count matter as well.
    const std::vector<std::pair<QString, QString>> expected = {
        {"", "স্বতন্ত্র লেবেল"}, {"a", "mouza.png"}, {"b", "RS"},       {"c", "প্লট সেট"},
        {"d", "প্লটের ছক"},    {"e", "অবজেক্ট 5"},  {"f", "অবজেক্ট 6"},
    };
    EXPECT_EQ(start->options, expected);
    EXPECT_EQ(start->linkedId, "");  // its object is gone

    // Only a # followed by exactly six hex digits is taken over, with its letter case kept. A
    // colour name, three or seven digits, null and a leading space all fall back to #111827.
    const std::vector<std::pair<PdJson, QString>> colours = {
        {"#A1b2C3", "#A1b2C3"},  {"red", "#111827"},   {"#abc", "#111827"},
        {"#1234567", "#111827"}, {nullptr, "#111827"}, {" #a1b2c3", "#111827"},
    };
    for (const auto& [stored, shown] : colours) {
        find("lab")->set("color", stored);
        EXPECT_EQ(customLabelSheetStart(*controller, "lab")->colour, shown) << stored.dump();
    }
    find("lab")->set("linkedObjectId", "c");
    EXPECT_EQ(customLabelSheetStart(*controller, "lab")->linkedId, "c");
    EXPECT_FALSE(customLabelSheetStart(*controller, "missing").has_value());
}

// The link is kept as the label's offset from the object's corner divided by the object's size:
// (110 - 100) / 100 = 0.1 across and (410 - 400) / 50 = 0.2 down.
TEST_F(PdCustomLabelsTest, ALinkedLabelKeepsItsRelativePlaceWhenTheObjectIsResized) {
    add(element("plot", "drawing", "body", 100, 400, 100, 50));
    add(label("lab", 110, 410));
    controller->commit();
    later();

    applyCustomLabel(*controller, "lab", "#dc2626", "plot");
    const PdElement& l = *find("lab");
    EXPECT_DOUBLE_EQ(looseDoubleOr(l.at("linkX"), -1), 0.1);
    EXPECT_DOUBLE_EQ(looseDoubleOr(l.at("linkY"), -1), 0.2);
    EXPECT_EQ(l.at("color"), "#dc2626");
    EXPECT_EQ(controller->statusText.value(),
              std::optional<std::string>("লেবেলটি সংশ্লিষ্ট অবজেক্টের সঙ্গে যুক্ত হয়েছে"));

    later();
    const std::size_t depth = controller->undoDepth();
    // afterObjectEdit() is handed no id, so the selection is what tells it that the plot was
    // edited.
    controller->selectedId = "plot";
    // Both sides double while the corner stays put, so the label must land at 100 + 0.1 * 200 =
    // 120 and 400 + 0.2 * 100 = 420.
    find("plot")->set("w", 200);
    find("plot")->set("h", 100);
    afterObjectEdit(*controller);
    EXPECT_DOUBLE_EQ(looseDoubleOr(find("lab")->at("x"), 0), 120);
    EXPECT_DOUBLE_EQ(looseDoubleOr(find("lab")->at("y"), 0), 420);
    // The edit and the label's move share one undo step; two steps would let an undo part the
    // label from its object.
    EXPECT_EQ(controller->undoDepth(), depth + 1);

    // Standing alone again: the label stays where it is.
    later();
    // An empty object id unlinks. The fractions become null, and x stays at 120, where following
    // had put it, not at the 110 it began with.
    applyCustomLabel(*controller, "lab", "#dc2626", "");
    EXPECT_TRUE(find("lab")->at("linkX").is_null());
    EXPECT_TRUE(find("lab")->at("linkY").is_null());
    EXPECT_DOUBLE_EQ(looseDoubleOr(find("lab")->at("x"), 0), 120);
    EXPECT_EQ(controller->statusText.value(), std::optional<std::string>("লেবেল আপডেট হয়েছে"));
}

// A label that names the object but has no fractions gets them from its present place, so the
// first follow does not move it. Labels linked to another id must be left alone.
TEST_F(PdCustomLabelsTest, FollowingRelinksMissingFractionsAndDropsLinksToObjectsOfNoSize) {
    add(element("plot", "drawing", "body", 100, 400, 100, 50));
    // Here the fraction comes out as (150 - 100) / 100 = 0.5, and 100 + 0.5 * 100 gives back the
    // same 150.
    add(label("fresh", 150, 425, {{"linkedObjectId", "plot"}}));  // no fractions yet
    // With both fractions at 0 this label would jump to the plot's corner at 100, 400 if the id
    // were not compared; it has to stay at 10.
    add(label("other", 10, 10, {{"linkedObjectId", "elsewhere"}, {"linkX", 0}, {"linkY", 0}}));
    followLinkedLabels(controller->document, *find("plot"));
    EXPECT_DOUBLE_EQ(looseDoubleOr(find("fresh")->at("linkX"), -1), 0.5);
    EXPECT_DOUBLE_EQ(looseDoubleOr(find("fresh")->at("x"), 0), 150);
    EXPECT_DOUBLE_EQ(looseDoubleOr(find("other")->at("x"), 0), 10);

    // Without a width there is nothing to divide by, and clearing linkX forces the fraction to be
    // worked out anew. The link is dropped then, and x stays as it was.
    find("plot")->set("w", 0);
    find("fresh")->set("linkX", nullptr);
    followLinkedLabels(controller->document, *find("plot"));
    EXPECT_EQ(find("fresh")->at("linkedObjectId"), "");
    EXPECT_DOUBLE_EQ(looseDoubleOr(find("fresh")->at("x"), 0), 150);  // not thrown onto the plot
}

// A window with a navigator, as the program shows Print Desk in: the sheet opens over its page.
struct SheetHost {
    // The page is made by the route's builder, so the page pointer is null until the navigator has
    // run it. The events pumped at the end let the window and its first route settle before a test
    // uses them.
    SheetHost() {
        window.resize(900, 700);
        navigator = new quillmark::framework::Navigator(&window);
        navigator->setGeometry(0, 0, 900, 700);
        navigator->push(std::make_shared<quillmark::framework::PageRoute>([this](QWidget* parent) {
            page = new QWidget(parent);
            return page;
        }));
        window.show();
        quillmark::testing::pumpTurns();
    }
    // Waits for the sheet to be both present and visible. When the wait runs out, the last lookup
    // is returned, which may be null or a sheet still hidden.
    QWidget* sheet() {
        QWidget* found = nullptr;
        quillmark::testing::pumpUntil([&] {
            found = quillmark::framework::findByKey<QWidget>(
                &window, QStringLiteral("pd-custom-label-sheet"));
            return found && found->isVisible();
        });
        return found;
    }
    // Searches inside the sheet only, after waiting for it, and gives null when either the sheet
    // or the key is not found.
    template <class W>
    W* control(const QString& key) {
        QWidget* s = sheet();
        return s ? quillmark::framework::findByKey<W>(s, key) : nullptr;
    }
    QWidget window;
    quillmark::framework::Navigator* navigator = nullptr;
    QWidget* page = nullptr;
};

// Runs the event loop until the sheet's future completes. False means the wait ended first, so
// callers assert on it before they look at the page.
bool closes(quillmark::framework::Future<void> shown) {
    return quillmark::testing::pumpUntil([&] { return shown.isCompleted(); });
}

// Goes through the four ways out of the sheet in turn on one page: apply, close button, a tap
// outside and delete. Each part builds on the page the previous one left behind.
TEST_F(PdCustomLabelsTest, TheSheetLinksOnApplyAndClosesAfterADeletion) {
    add(element("plot", "drawing", "body", 100, 400, 100, 50));
    add(label("lab", 110, 410));
    controller->commit();
    SheetHost host;

    auto shown = openCustomLabelSheet(host.page, *controller, "lab");
    // The key is looked up as a plain QWidget and cast afterwards, so null means either no such
    // widget or one of another type.
    auto* link = dynamic_cast<PdDropdownField*>(
        host.control<QWidget>(QStringLiteral("pd-custom-label-link")));
    ASSERT_NE(link, nullptr);
    // Inside the program's window, not a window of its own.
    EXPECT_FALSE(host.sheet()->isWindow());
    // The picture is taken only when the variable names a folder; an ordinary run skips the wait.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        QTest::qWait(400);  // the picture is for the eye: the sheet has come in
        host.window.grab().save(dir + "/pd-custom-label-sheet.png");
    }
    // Two entries: the standalone choice at 0 and the plot at 1.
    ASSERT_EQ(link->box()->count(), 2);
    EXPECT_EQ(link->box()->currentIndex(), 0);  // standing alone
    link->choose(1);
    host.control<QPushButton>(QStringLiteral("pd-custom-label-apply"))->click();
    ASSERT_TRUE(closes(shown));
    EXPECT_EQ(find("lab")->at("linkedObjectId"), "plot");
    EXPECT_EQ(controller->selectedId, std::optional<std::string>("lab"));

    // The close button changes nothing, whatever was chosen.
    const PdJson before = controller->snapshot();
    shown = openCustomLabelSheet(host.page, *controller, "lab");
    link = dynamic_cast<PdDropdownField*>(
        host.control<QWidget>(QStringLiteral("pd-custom-label-link")));
    ASSERT_NE(link, nullptr);
    // The label is linked to the plot by now, so choosing 0 would unlink it if the choice were
    // written before apply. The comparison with the earlier snapshot would show that.
    link->choose(0);
    host.control<QPushButton>(QStringLiteral("pd-custom-label-close"))->click();
    ASSERT_TRUE(closes(shown));
    EXPECT_TRUE(deepEqualsJson(controller->snapshot(), before));

    // A tap beside the sheet closes it without a change too.
    shown = openCustomLabelSheet(host.page, *controller, "lab");
    link = dynamic_cast<PdDropdownField*>(
        host.control<QWidget>(QStringLiteral("pd-custom-label-link")));
    ASSERT_NE(link, nullptr);
    link->choose(0);
    QWidget* sheet = host.sheet();
    // Twenty pixels up and left of the sheet's corner; the check below makes sure the point is
    // really off the sheet.
    const QPoint outside = sheet->mapTo(&host.window, QPoint(0, 0)) - QPoint(20, 20);
    ASSERT_FALSE(QRect(sheet->mapTo(&host.window, QPoint(0, 0)), sheet->size()).contains(outside));
    // Once the sheet has come in, what lies beside it is its barrier.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        // The mark may sit on the sheet or on any widget around it, so the whole parent chain is
        // checked. A widget without the property reads as false and counts as settled.
        for (QWidget* w = sheet; w; w = w->parentWidget()) {
            if (w->property("transitioning").toBool()) return false;
        }
        return true;
    }));
    QWidget* hit = host.window.childAt(outside);
    ASSERT_NE(hit, nullptr);
    // The click goes to the widget actually found under the point, and mouseClick() expects the
    // position in that widget's own coordinates, hence the mapping.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&host.window, outside));
    ASSERT_TRUE(closes(shown));
    EXPECT_TRUE(deepEqualsJson(controller->snapshot(), before));

    // The deletion closes the sheet by itself.
    shown = openCustomLabelSheet(host.page, *controller, "lab");
    // One press is enough: once the question is accepted, the label is removed and the future
    // completes without the close button.
    host.control<QPushButton>(QStringLiteral("pd-custom-label-delete"))->click();
    ASSERT_TRUE(closes(shown));
    EXPECT_EQ(find("lab"), nullptr);
    EXPECT_EQ(questions.back(), "এই কাস্টম লেবেলটি মুছে ফেলবেন?");
}

}  // namespace
}  // namespace pdacttest
