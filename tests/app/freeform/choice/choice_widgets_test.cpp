// The area preview card, the curve type chooser and the check row, driven offscreen by their
// element keys over a real workspace.
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <limits>

#include "choice_test_support.h"
#include "framework/keys.h"
#include "freeform/choice/area_preview_card.h"
#include "freeform/choice/check_row.h"
#include "freeform/choice/curve_diagram.h"
#include "freeform/choice/curve_type_chooser.h"

using namespace quillmark;
using namespace quillmark::freeform;
using namespace quillmark::testing;

namespace {

// Drives the widgets as a user would: a test builds one, looks up its parts by element key, sends
// clicks or combo box signals, and then compares the visible text and state. The card reads and
// writes the unit setting of a harness workspace, so that setting is the state shared between
// cards and is also how one card's choice reaches another. The chooser and the check row hold no
// workspace. They report a tap through a callback, and their shown state changes once the test,
// acting as owner, calls the setter.
template <typename T>
T* byKey(QWidget* root, const char* key) {
    T* found = framework::findByKey<T>(root, QString::fromUtf8(key));
    // A function that returns a value cannot use a fatal gtest assertion, so a missing key is
    // recorded here and null is returned. Callers test the pointer before they use it.
    EXPECT_NE(found, nullptr) << key;
    return found;
}

void tap(QWidget* widget) {
    // The fatal assertion leaves just this helper, and the calling test runs on after it.
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

}  // namespace

// One row of the unit table: the stored setting, an area in square feet, and the number text and
// unit label the card should show for them.
struct CardCase {
    const char* unitSetting;
    double area;
    const char* value;
    const char* unitLabel;
};

TEST(AreaPreviewCard, ShowsTheAreaInTheLiveAreaUnit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The areas are multiples of the unit size, so the expected text can be checked by hand: 435.6
    // square feet make one decimal, so 435.6 × 1234.5 gives 1,234.500, and 1440 / 720 gives 2
    // katha. The unknown unit name falls back to decimal, where 871.2 / 435.6 is 2.
    const std::vector<CardCase> cases{
        {"decimal", 435.6 * 1234.5, "১,২৩৪.৫০০", "শতক"},
        {"sqft", 1200, "১,২০০.০০০", "বর্গফুট"},
        {"katha", 1440, "২.০০০", "কাঠা"},
        {"acre", 43560 * 2.25, "২.২৫০", "একর"},
        {"bigha", 14400 * 3, "৩.০০০", "বিঘা"},
        {"hectare", 107639.1041671, "১.০০০", "হেক্টর"},
        {"no-such-unit", 871.2, "২.০০০", "শতক"},
        // A value that is not finite reads as zero (in Bengali digits like every area text).
        {"decimal", nan, "০.০০০", "শতক"},
        {"sqft", std::numeric_limits<double>::infinity(), "০.০০০", "বর্গফুট"},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(std::string(c.unitSetting) + " " + c.value);
        ChoiceHarness h;
        // The setting has to be in place before the card is built, because the card is given no
        // later change to react to here.
        h.ws().mutableSettings().measurementLiveAreaUnit = c.unitSetting;
        AreaPreviewCard card(h.ws(), c.area, false, "live-area");
        auto* value = byKey<QLabel>(&card, "live-area-value");
        auto* unit = byKey<QComboBox>(&card, "live-area-unit");
        ASSERT_TRUE(value && unit);
        EXPECT_EQ(value->text().toStdString(), c.value);
        EXPECT_TRUE(value->font().bold());
        EXPECT_EQ(unit->currentText().toStdString(), c.unitLabel);
    }
}

TEST(AreaPreviewCard, ListsTheSixUnitsAndChoosingOneUpdatesTheSetting) {
    ChoiceHarness h;
    AreaPreviewCard card(h.ws(), 43560, true, "result-area");
    auto* unit = byKey<QComboBox>(&card, "result-area-unit");
    auto* value = byKey<QLabel>(&card, "result-area-value");
    ASSERT_TRUE(unit && value);
    QStringList labels;
    for (int i = 0; i < unit->count(); ++i) labels << unit->itemText(i);
    EXPECT_EQ(labels, (QStringList{"বর্গফুট", "শতক", "একর", "কাঠা", "বিঘা", "হেক্টর"}));
    // With the default decimal unit, 43560 / 435.6 is 100.
    EXPECT_EQ(value->text().toStdString(), "১০০.০০০");

    const auto revision = h.ws().revision();
    // QComboBox emits activated for a user's pick but not for setCurrentIndex, so this tells the
    // two apart. If the card wrote on any index change, refreshing its own combo box would write
    // the setting back.
    unit->setCurrentIndex(2);  // a change not made by the user writes nothing
    EXPECT_EQ(h.ws().settings().measurementLiveAreaUnit, "decimal");
    EXPECT_EQ(h.ws().revision(), revision);

    // Emitting the signal by hand stands in for the user's pick. Index 2 is the acre in the list
    // checked above, and 43560 square feet are exactly one acre.
    emit unit->activated(2);
    EXPECT_EQ(h.ws().settings().measurementLiveAreaUnit, "acre");
    EXPECT_GT(h.ws().revision(), revision);
    EXPECT_EQ(value->text().toStdString(), "১.০০০");

    // A second card of the same workspace follows the setting.
    AreaPreviewCard other(h.ws(), 720, false, "live-area");
    // The setting changes from outside both cards, and neither is told directly. At 720 square
    // feet to the katha, the second card shows 720 / 720 = 1 and the first 43560 / 720 = 60.5.
    h.ws().updateSettings([](WorkspaceSettings& s) { s.measurementLiveAreaUnit = "katha"; });
    EXPECT_EQ(byKey<QLabel>(&other, "live-area-value")->text().toStdString(), "১.০০০");
    EXPECT_EQ(unit->currentText().toStdString(), "কাঠা");
    EXPECT_EQ(value->text().toStdString(), "৬০.৫০০");
}

TEST(AreaPreviewCard, TheHintKeepsToTwoLinesAndEndsANarrowCardInAnEllipsis) {
    ChoiceHarness h;
    struct Case {
        int width;
        bool cut;
    };
    // The same hint fits at 360 pixels and has to be shortened at 170.
    for (const Case c : {Case{360, false}, Case{170, true}}) {
        AreaPreviewCard card(h.ws(), 100, true, "live-area");
        card.resize(c.width, 80);
        card.show();
        // Lets the pending show and resize events run, so the hint is read after it has been
        // fitted to the width.
        QTest::qWait(20);
        auto* hint = byKey<QLabel>(&card, "live-area-hint");
        ASSERT_NE(hint, nullptr);
        // The card puts its line breaks into the text itself, so the lines can be counted by
        // splitting at the newline.
        const QStringList lines = hint->text().split(QLatin1Char('\n'));
        EXPECT_LE(lines.size(), 2) << c.width;
        EXPECT_EQ(lines.last().endsWith(QStringLiteral("…")), c.cut) << c.width;
        // Guards against the label wrapping a line once more by itself: the height needed at its
        // real width may exceed two line spacings by no more than 2 pixels.
        EXPECT_LE(hint->heightForWidth(hint->width()), 2 * hint->fontMetrics().lineSpacing() + 2)
            << c.width;
        // The painted hint holds ink in its second line too: nothing of it is clipped away.
        const QImage face = hint->grab().toImage();
        // Scans the lower half of the grabbed label and stops at the first pixel darker than grey
        // 160, which counts as ink.
        bool inkBelow = false;
        for (int y = face.height() / 2; y < face.height() && !inkBelow; ++y)
            for (int x = 0; x < face.width() && !inkBelow; ++x)
                inkBelow = qGray(face.pixel(x, y)) < 160;
        EXPECT_TRUE(inkBelow) << c.width;
    }
}

TEST(AreaPreviewCard, TheHintIsShownOnlyWhenAsked) {
    ChoiceHarness h;
    AreaPreviewCard withHint(h.ws(), 100, true, "live-area");
    auto* hint = byKey<QLabel>(&withHint, "live-area-hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text().toStdString(),
              "কোনো মাপ এডিট করে “পরিবর্তন দেখুন” চাপলে নতুন ক্ষেত্রফল আগে থেকেই যাচাই করতে পারবেন");
    EXPECT_LE(hint->maximumWidth(), 300);

    AreaPreviewCard without(h.ws(), 100, false, "result-area");
    // Calls the framework lookup directly, since byKey would record a failure for the null that is
    // expected here.
    EXPECT_EQ(framework::findByKey<QLabel>(&without, QStringLiteral("result-area-hint")), nullptr);
    const auto labels = without.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* l) { return l->text() == QStringLiteral("ক্ষেত্রফল"); }));
}

TEST(CurveTypeChooser, TilesReportTheirTypeAndTheOwnerSetsTheSelection) {
    ensureApp();
    std::vector<std::string> picked;
    // The callback just records the type. It does not pass it back to the chooser, which lets the
    // test see that a tap alone moves no selection.
    CurveTypeChooser chooser("parabolic", [&](const std::string& t) { picked.push_back(t); });
    chooser.resize(420, 400);
    chooser.show();
    auto* parabolic = byKey<QWidget>(&chooser, "input-curve-parabolic");
    auto* arc = byKey<QWidget>(&chooser, "input-curve-arc");
    auto* diagram = dynamic_cast<CurveDiagram*>(byKey<QWidget>(&chooser, "input-curve-diagram"));
    auto* explanation = byKey<QLabel>(&chooser, "input-curve-explanation");
    ASSERT_TRUE(parabolic && arc && diagram && explanation);

    const auto labels = chooser.findChildren<QLabel*>();
    auto hasLabel = [&](const char* text) {
        return std::any_of(labels.begin(), labels.end(),
                           [&](QLabel* l) { return l->text() == QString::fromUtf8(text); });
    };
    for (const char* text :
         {"কোন ধরনের বাঁকের মাপ দিচ্ছেন?", "পরাবৃত্ত", "হালকা বাঁক", "বৃত্তাংশ", "গোল/গভীর বাঁক"})
        EXPECT_TRUE(hasLabel(text)) << text;

    EXPECT_TRUE(parabolic->property("selected").toBool());
    EXPECT_FALSE(arc->property("selected").toBool());
    EXPECT_FALSE(diagram->isArc());
    EXPECT_TRUE(diagram->isLabelled());
    EXPECT_EQ(
        explanation->text().toStdString(),
        "ভিত্তির ঠিক মাঝখান থেকে ৯০° কোণে পরাবৃত্ত পর্যন্ত উচ্চতা h দিন। ক্ষেত্রফল = (2/3) × ভিত্তি × h।");

    tap(arc);
    EXPECT_EQ(picked, std::vector<std::string>{"arc"});
    EXPECT_EQ(chooser.selectedType(), "parabolic") << "the chooser keeps no choice of its own";

    // The owner's call updates the tiles, the diagram and the explanation together. It does not
    // fire the callback: the list checked after the next tap holds the two taps and nothing for
    // this call.
    chooser.setSelectedType("arc");
    EXPECT_TRUE(arc->property("selected").toBool());
    EXPECT_FALSE(parabolic->property("selected").toBool());
    EXPECT_TRUE(diagram->isArc());
    EXPECT_EQ(explanation->text().toStdString(),
              "জ্যার ঠিক মাঝখান থেকে ৯০° কোণে বৃত্তাংশ পর্যন্ত উচ্চতা h দিন। Exact circular-segment সূত্র "
              "প্রয়োগ হবে।");

    tap(parabolic);
    EXPECT_EQ(picked, (std::vector<std::string>{"arc", "parabolic"}));
    // The small tile diagrams carry no labels.
    int small = 0;
    // The search covers nested children too, so it also meets the large diagram, which is skipped.
    // That leaves one diagram for each of the two tiles.
    for (QWidget* w : chooser.findChildren<QWidget*>()) {
        auto* d = dynamic_cast<CurveDiagram*>(w);
        if (d == nullptr || d == diagram) continue;
        ++small;
        EXPECT_FALSE(d->isLabelled());
    }
    EXPECT_EQ(small, 2);
}

TEST(CheckRow, ATapAnywhereReportsTheOppositeFlagWithoutKeepingIt) {
    ensureApp();
    // Starting from false, the first click reports true while the row still reads false. After
    // setTicked(true) the second click reports false, giving {true, false}. A report from
    // setTicked itself would add a third entry.
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        std::vector<bool> changes;
        CheckRow row(ticked, QStringLiteral("রাস্তা বাদ দিন"),
                     [&](bool v) { changes.push_back(v); });
        row.resize(260, row.minimumHeight());
        row.show();
        EXPECT_GE(row.minimumHeight(), 34);
        // The clicks land 5 pixels from the right edge and later 4 from the left, so the whole row
        // has to respond and not just the box or its text.
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(row.width() - 5, row.height() / 2));
        EXPECT_EQ(changes, std::vector<bool>{!ticked});
        EXPECT_EQ(row.isTicked(), ticked);
        row.setTicked(!ticked);
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(4, row.height() / 2));
        EXPECT_EQ(changes, (std::vector<bool>{!ticked, ticked}));
    }
}
