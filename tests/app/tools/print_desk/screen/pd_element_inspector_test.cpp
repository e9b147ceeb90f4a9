// The element inspector of the selected body picture and the drawing layer rows.
#include "tools/print_desk/screen/pd_element_inspector.h"

#include <QLabel>
#include <QLineEdit>
#include <vector>

#include "props_support.h"

namespace pdprops {
namespace {

// Keeps one selected picture and one inspector at a time. The inspector shows whatever
// `controller->selectedId` names, so tests select through `picture()` and call `inspect()` again
// after changing the element directly.
class InspectorTest : public PropsFixture {
  protected:
    // Adds, selects and settles before returning. The element is looked up again by id at the end,
    // so the caller gets it as the document holds it after settling rather than through the
    // earlier reference.
    PdElement& picture(PdJson map) {
        PdElement& e = add(std::move(map));
        controller->selectedId = e.id();
        settle();
        return *find(controller->selectedId.value());
    }
    PdElementInspector* inspect() {
        // The old inspector goes first, so that a lookup by key cannot find the same widget twice.
        // On the first call the pointer is null and the delete does nothing.
        delete inspector;
        inspector = place(new PdElementInspector(*controller), QRect(0, 0, 400, 700));
        pumpTurns();
        return inspector;
    }
    void TearDown() override {
        // Deleted before the base class tears down, because the inspector was built on the
        // fixture's controller.
        delete inspector;
        PropsFixture::TearDown();
    }
    double pageW() { return controller->document.pageWidth(); }
    PdZone body() { return controller->document.bodyZone(); }
    PdElementInspector* inspector = nullptr;
};

TEST_F(InspectorTest, TheWarningShowsForAPictureOutsideTheBodyOnly) {
    const PdZone b = body();
    // The edges count as inside. The second row ends at b.h - 49 + 50, one unit past the bottom,
    // and is outside, while the third ends exactly at the page width and is not.
    const struct {
        const char* name;
        double x, y, w, h;
        bool outside;
    } cases[] = {
        {"left by one", -1, b.y + 10, 100, 50, true},
        {"bottom one below", 10, b.y + b.h - 49, 100, 50, true},
        {"touching the right edge", pageW() - 100, b.y + 10, 100, 50, false},
        {"above the body", 10, b.y - 1, 100, 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller->document.elements.clear();
        picture(element("p", "image", c.x, c.y, c.w, c.h));
        EXPECT_EQ(isElementOutsideBody(controller->document, *find("p")), c.outside);
        inspect();
        EXPECT_EQ(key("pd-inspector-outside") != nullptr, c.outside);
    }
    // The last row of the loop left its picture above the body and its inspector open, so the
    // warning and its button are still there to click.
    click("pd-inspector-fit-now");
    EXPECT_FALSE(isElementOutsideBody(controller->document, *find("p")));
    EXPECT_EQ(controller->statusText.value(), std::string("অবজেক্টটি বডির মাঝে ফিট করা হয়েছে"));
}

TEST_F(InspectorTest, FittingOnlyShrinksAndCentres) {
    const PdZone b = body();
    picture(element("p", "image", 5, b.y + 5, 100, 60));
    // At 100 by 60 the picture already fits, so its size must stay and only its position change.
    fitElementInBody(*controller);
    EXPECT_DOUBLE_EQ(find("p")->rect().width(), 100);
    EXPECT_DOUBLE_EQ(find("p")->rect().left, (pageW() - 100) / 2);
    EXPECT_DOUBLE_EQ(find("p")->rect().top, b.y + (b.h - 60) / 2);

    find("p")->set("w", 5000);
    // A height of 0 gives no ratio to keep, so the picture is treated as a square of its width.
    // The square then shrinks to the smaller of the page width less 72 and the body height less
    // 32.
    find("p")->set("h", 0);
    settle();
    fitElementInBody(*controller);
    const double side = std::min({5000.0, pageW() - 72, b.h - 32});
    EXPECT_DOUBLE_EQ(find("p")->rect().width(), side);
    EXPECT_DOUBLE_EQ(find("p")->rect().height(), side);
}

TEST_F(InspectorTest, SizeFieldsTakeNumbersOfTwentyOrMore) {
    picture(element("p", "image", 100, 400, 200, 100));
    inspect();
    auto* width = key<QLineEdit>("pd-inspector-w");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->text(), QStringLiteral("200"));
    // The rows run in order on one field, so the refused entries expect the 120 left by the first
    // row. "5" is below the minimum of 20, and "x" and "1,50" are not numbers. An expected value
    // of 0 stands for the page width, where 99999 is capped.
    const struct {
        const char* typed;
        double expected;
    } cases[] = {{"১২০", 120}, {"5", 120}, {"x", 120}, {"1,50", 120}, {"99999", 0}};
    for (const auto& c : cases) {
        width->selectAll();
        width->del();
        // The whole text goes in as one edit, so the field never passes through "1" or "12" on its
        // way to 120. The emptied field just before it must not change the size either.
        width->insert(QString::fromUtf8(c.typed));
        pumpTurns();
        EXPECT_DOUBLE_EQ(find("p")->rect().width(), c.expected > 0 ? c.expected : pageW())
            << c.typed;
        EXPECT_DOUBLE_EQ(find("p")->rect().height(), 100) << "an image is resized freely";
        EXPECT_DOUBLE_EQ(find("p")->rect().left, 100) << "the corner stays";
    }

    controller->document.elements.clear();
    // Unlike an image, a drawing keeps its ratio. At 400 by 200, a width of 300 gives a height of
    // 150, and a height of 50 then gives a width of 100.
    picture(drawing("d", 100, 400, 400, 200, 400, 200));
    resizeElementFromField(*controller, "w", 300);
    EXPECT_DOUBLE_EQ(find("d")->rect().height(), 150);
    resizeElementFromField(*controller, "h", 50);
    EXPECT_DOUBLE_EQ(find("d")->rect().width(), 100);
}

TEST_F(InspectorTest, RotationOpacityAndMirroring) {
    picture(element("p", "image"));
    // Angles are kept above -180 and up to 180. 120 + 90 = 210 becomes -150, -120 - 90 = -210
    // becomes 150, and 179 + 1 stays at 180 instead of turning into -180.
    const struct {
        double start;
        double step;
        double result;
    } turns[] = {{120, 90, -150}, {-120, -90, 150}, {0, -1, -1}, {179, 1, 180}};
    for (const auto& t : turns) {
        find("p")->set("rotation", t.start);
        rotateElementBy(*controller, t.step);
        EXPECT_EQ(find("p")->at("rotation"), t.result) << t.start << " + " << t.step;
    }
    inspect();
    slide("pd-inspector-rotation", 360);
    EXPECT_EQ(find("p")->at("rotation"), 180.0);
    click("pd-inspector-rot-0");
    EXPECT_EQ(find("p")->at("rotation"), 0.0);

    // The lowest slider position stands for 0.1, so the slider cannot make a picture fully
    // transparent. A stored 0.05 lies below that range: the label must still show the true 5%
    // while the handle rests at 0.
    slide("pd-inspector-opacity", 0);
    EXPECT_EQ(find("p")->at("opacity"), 0.1);
    find("p")->set("opacity", 0.05);
    settle();
    inspect();
    EXPECT_EQ(pill("pd-inspector-opacity"), QStringLiteral("৫%"));
    EXPECT_EQ(dynamic_cast<PdSliderRow*>(key("pd-inspector-opacity"))->slider()->value(), 0);

    click("pd-inspector-flip-x");
    EXPECT_EQ(find("p")->at("scaleX"), -1.0);
    // A flip changes the sign of the current scale, so the second one on the same axis restores 1.
    flipElement(*controller, "x");
    EXPECT_EQ(find("p")->at("scaleX"), 1.0);
    flipElement(*controller, "y");
    EXPECT_EQ(find("p")->at("scaleY"), -1.0);
}

TEST_F(InspectorTest, OpacityStoredAsTextReadsAsItsNumber) {
    // Text that holds a number counts as that number. Blank text, other text and a missing value
    // all read as full opacity. The null row leaves the key out altogether instead of storing
    // null.
    const struct {
        const char* name;
        PdJson stored;
        double opacity;
        const char* shown;
    } cases[] = {
        {"a number", 0.4, 0.4, "৪০%"},
        {"a numeric text", "0.5", 0.5, "৫০%"},
        {"a text that is no number", "half", 1, "১০০%"},
        {"a blank text", " ", 1, "১০০%"},
        {"absent", nullptr, 1, "১০০%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller->document.elements.clear();
        PdJson map = element("p", "image");
        if (!c.stored.is_null()) map["opacity"] = c.stored;
        picture(std::move(map));
        EXPECT_DOUBLE_EQ(elementOpacity(*find("p")), c.opacity);
        inspect();
        EXPECT_EQ(pill("pd-inspector-opacity"), QString::fromUtf8(c.shown));
    }
}

TEST_F(InspectorTest, ButtonRowsKeepSixPixelsBetweenNeighbours) {
    picture(element("p", "image"));
    inspect();
    const std::vector<std::vector<const char*>> rows = {
        {"pd-inspector-rot-m90", "pd-inspector-rot-m1", "pd-inspector-rot-0", "pd-inspector-rot-p1",
         "pd-inspector-rot-p90"},
        {"pd-inspector-flip-x", "pd-inspector-flip-y"},
        {"pd-inspector-centre-x", "pd-inspector-centre-y", "pd-inspector-centre",
         "pd-inspector-fit"},
        {"pd-inspector-back", "pd-inspector-front", "pd-inspector-copy", "pd-inspector-lock"},
    };
    for (const auto& row : rows) {
        for (std::size_t i = 1; i < row.size(); ++i) {
            QWidget* left = key(row[i - 1]);
            QWidget* right = key(row[i]);
            ASSERT_NE(left, nullptr) << row[i - 1];
            ASSERT_NE(right, nullptr) << row[i];
            // Both edges are mapped into the inspector's coordinates, so the gap is right
            // whichever parent widgets the buttons sit in.
            const int leftEdge = left->mapTo(inspector, QPoint(left->width(), 0)).x();
            const int rightStart = right->mapTo(inspector, QPoint(0, 0)).x();
            EXPECT_EQ(rightStart - leftEdge, 6) << row[i - 1] << " | " << row[i];
        }
    }
}

TEST_F(InspectorTest, OrderCopiesAndLock) {
    picture(element("p", "image"));
    moveElementToFrontOrBack(*controller, "front");
    // The maximum starts at 10 and includes the element's own z, so the first call gives 11 and
    // the second 12.
    moveElementToFrontOrBack(*controller, "front");
    EXPECT_EQ(find("p")->at("z"), 12.0);
    find("p")->set("z", 10);
    moveElementToFrontOrBack(*controller, "back");
    EXPECT_EQ(find("p")->at("z"), 9.0);

    // Near the right edge the copy cannot simply be shifted further out: its left edge is held 30
    // units inside the page. The source is locked, to show that the copy does not take over the
    // lock.
    find("p")->set("x", pageW() - 10);
    find("p")->set("fileName", "seal.png");
    find("p")->set("locked", true);
    settle();
    inspect();
    click("pd-inspector-copy");
    const PdElement& copy = controller->document.elements.back();
    EXPECT_DOUBLE_EQ(looseDoubleOr(copy.at("x"), 0), pageW() - 30);
    EXPECT_EQ(copy.text("fileName"), "seal.png — কপি");
    EXPECT_EQ(copy.at("locked"), false);
    EXPECT_EQ(copy.at("z"), 10.0);
    EXPECT_EQ(controller->selectedId, std::optional<std::string>(copy.id()));

    controller->selectedId = "p";
    toggleElementLock(*controller);
    EXPECT_EQ(find("p")->at("locked"), false);

    // Nothing selected: every operation is a no-op.
    controller->selectedId.reset();
    // An unchanged revision shows that none of the calls committed anything.
    const int revision = controller->revision;
    rotateElementBy(*controller, 90);
    fitElementInBody(*controller);
    duplicateElement(*controller);
    EXPECT_EQ(controller->revision, revision);
    inspect();
    EXPECT_EQ(key("pd-inspector-card"), nullptr) << "no card without a selected picture";
}

TEST_F(InspectorTest, LayerRowsNameShowHideAndReorderTheirPicture) {
    PdJson a = element("a", "image");
    a["opacity"] = 0.5;
    a["rotation"] = -45.4;
    add(a);
    PdJson b = element("b", "image");
    b["z"] = 14;
    add(b);
    settle();
    // The index counts from 0, so 2 reads as "Layer 3". That is the fallback for a picture with no
    // name of its own, and `layerKind` replaces it below.
    EXPECT_EQ(layerRowTitle(*find("a"), 2), "Layer 3");
    find("a")->set("layerKind", "RS");
    EXPECT_EQ(layerRowTitle(*find("a"), 2), "RS");
    EXPECT_EQ(layerRowDetails(*find("a")), "৫০% · -৪৫°");

    auto* row = place(new PdLayerRow(*controller, *find("a"), 0), QRect(0, 0, 400, 50));
    click("pd-layer-0-visible");
    EXPECT_EQ(find("a")->at("visible"), false);
    click("pd-layer-0-visible");
    EXPECT_EQ(find("a")->at("visible"), true);
    click("pd-layer-0-front");
    EXPECT_EQ(controller->selectedId, std::optional<std::string>("a"));
    // One above the other picture's 14. Bringing a layer to the front also selects it, which the
    // line before checks.
    EXPECT_EQ(find("a")->at("z"), 15.0);
    click("pd-layer-0-select");
    EXPECT_EQ(controller->selectedId, std::optional<std::string>("a"));
    // Each row is deleted before the next is built, so the "pd-layer-0" keys match one widget
    // only. The selected mark is then checked on a row built while "a" is already selected.
    delete row;
    auto* selected = place(new PdLayerRow(*controller, *find("a"), 0), QRect(0, 0, 400, 50));
    EXPECT_TRUE(selected->property("selectedRow").toBool());
    delete selected;

    // A name too long for the row stands on one line cut with an ellipsis.
    const std::string longName(120, 'W');
    find("a")->set("fileName", longName);
    auto* narrow = place(new PdLayerRow(*controller, *find("a"), 0), QRect(0, 0, 300, 50));
    quillmark::testing::pumpTurns();
    auto* title = qobject_cast<QLabel*>(key("pd-layer-0-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_FALSE(title->text().contains(QLatin1Char('\n')));
    // Measured with the label's own font, so the shortened text really fits and is not just
    // clipped by the widget.
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
    EXPECT_LE(narrow->width(), 300);
    delete narrow;
}

}  // namespace
}  // namespace pdprops
