// The element properties sheet: its number texts, the property setter, which cards and buttons
// each kind of element gets, the view card's rotation and opacity, the actions card, undo and a
// vanished element.
#include <QSlider>

#include "props_support.h"
#include "tools/print_desk/screen/pd_form_fields.h"

namespace pdprops {
namespace {

TEST(PdPropertyNumber, DecimalsAreTrimmedOnlyWhenThereIsAPoint) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {100, 0, "১০০"},    {12, 1, "১২"},       {12.34, 1, "১২.৩"}, {-120, 1, "-১২০"},
        {0.529, 2, "০.৫৩"}, {0.5792, 2, "০.৫৮"}, {9, 1, "৯"},        {49.96, 1, "৫০"},
        {2.5, 0, "৩"},      {10.25, 1, "১০.৩"},  {-0.04, 1, "০"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatPropertyNumber(c.value, c.decimals), QString::fromUtf8(c.text))
            << c.value << " / " << c.decimals;
    }
}

using PropsSheetTest = PropsFixture;

// Rotation is folded by full turns into a range that ends at 180, so 240 − 360 = -120 and 540 −
// 360 = 180, then rounded to one decimal. Opacity is held to 0.05..1 and font size to 2..400. A
// number given as text is read, as "0.4" shows.
TEST_F(PropsSheetTest, TheSetterReadsFoldsAndClampsEachKey) {
    add(element("t", "text"));
    PdJson label = element("lab", "text");
    label["customLabel"] = true;
    add(label);
    settle();
    const struct {
        const char* id;
        const char* key;
        PdJson value;
        PdJson stored;
    } cases[] = {
        {"t", "rotation", 240.0, -120.0},
        {"t", "rotation", -200.0, 160.0},
        {"t", "rotation", 13.34, 13.3},
        {"t", "rotation", "abc", 0.0},
        {"t", "rotation", 540.0, 180.0},
        {"t", "opacity", 0.01, 0.05},
        {"t", "opacity", 2, 1.0},
        {"t", "opacity", "x", 1.0},
        {"t", "opacity", "0.4", 0.4},
        {"t", "fontSize", 1, 2.0},
        {"t", "fontSize", 900, 400.0},
        {"t", "fontSize", "bad", 14.0},
        {"t", "text", "নতুন", "নতুন"},
        {"t", "bold", true, true},
        {"t", "color", "#123456", "#123456"},
    };
    for (const auto& c : cases) {
        // The cases overwrite the same element in turn. After 13.3 has been stored, "abc" must
        // give 0, so an unreadable value sets the default of its key instead of leaving the old
        // value in place.
        setElementProperty(*controller, c.id, c.key, c.value);
        EXPECT_EQ(find(c.id)->at(c.key), c.stored) << c.key << " " << c.value.dump();
    }
    // The font size has been set three times by now, so a missing flag shows that plain texts do
    // not get it.
    EXPECT_FALSE(find("t")->map.contains("pdFixedFont"));
    setElementProperty(*controller, "lab", "fontSize", 20);
    EXPECT_EQ(find("lab")->at("pdFixedFont"), true) << "a custom label keeps its own size";

    // A stale id changes nothing and commits nothing.
    const std::size_t depth = controller->undoDepth();
    const int revision = controller->revision;
    setElementProperty(*controller, "gone", "opacity", 0.5);
    EXPECT_EQ(controller->undoDepth(), depth);
    // A change merged into the last step would leave the depth as it was, so the revision is
    // compared too.
    EXPECT_EQ(controller->revision, revision);
}

// Changes merge only when they follow each other on the same key within the merge window. The
// first three writes open one step, and the rotation and the late opacity write open one each.
TEST_F(PropsSheetTest, ARunOfChangesOfOneKeyIsOneUndoStep) {
    add(element("t", "text"));
    settle();
    const std::size_t depth = controller->undoDepth();
    for (double v : {0.9, 0.8, 0.7}) setElementProperty(*controller, "t", "opacity", v);
    EXPECT_EQ(controller->undoDepth(), depth + 1);
    setElementProperty(*controller, "t", "rotation", 5);
    EXPECT_EQ(controller->undoDepth(), depth + 2) << "another key is another step";
    later();
    setElementProperty(*controller, "t", "opacity", 0.6);
    EXPECT_EQ(controller->undoDepth(), depth + 3) << "after the merge window";
    controller->undo();
    // Undo goes back to 0.7, the last value of the first run. A merged step keeps its newest
    // value, not the 0.9 or 0.8 passed on the way.
    EXPECT_EQ(find("t")->at("opacity"), 0.7);
}

// One kind of element and the parts of the sheet expected for it. The cases fill the fields by
// position, so a flag inserted in the middle would silently shift the later ones in each row.
struct KindCase {
    const char* name;
    // Called inside the loop, so each element is built only when its case runs.
    std::function<PdJson()> make;
    const char* title;
    bool textCard;
    // Kept apart from the card because a table has the text card for its font but no text of its
    // own to edit.
    bool textField;
    // One flag serves two cards, as the inner sizes and the colours appear and disappear together.
    bool innerAndColours;
    bool vectorNote;
    bool rotation;
    bool order;
    bool copy;
};

// The type alone does not decide the sheet. Of the three text rows only the body annotation can be
// copied, and only the custom label has a title of its own. A drawing whose raw data holds a
// vector SVG trades the inner and colour cards for a note, and the table is the one kind without
// rotation.
TEST_F(PropsSheetTest, EachKindOfElementGetsItsCardsAndButtons) {
    const std::vector<KindCase> cases = {
        {"text", [] { return element("e", "text"); }, "লেখা", true, true, false, false, true, false,
         false},
        {"annotation",
         [] {
             PdJson e = element("e", "text");
             e["bodyAnnotation"] = true;
             return e;
         },
         "লেখা", true, true, false, false, true, false, true},
        {"custom label",
         [] {
             PdJson e = element("e", "text");
             e["customLabel"] = true;
             return e;
         },
         "কাস্টম লেবেল", true, true, false, false, true, false, false},
        {"table", [] { return element("e", "table"); }, "প্লটের ছক", true, false, false, false,
         false, false, false},
        {"drawing", [] { return drawing("e", 100, 400, 200, 100, 400, 200); },
         "প্লট চিত্র — Primer Measure প্লট", false, false, true, false, true, true, true},
        {"vector",
         [] {
             PdJson e = drawing("e", 100, 400, 200, 100, 400, 200);
             e["raw"]["vectorSvg"] = "<svg/>";
             e["fileName"] = "plan.svg";
             return e;
         },
         "Vector চিত্র — plan.svg", false, false, false, true, true, true, true},
        {"image",
         [] {
             PdJson e = element("e", "image");
             e["layerKind"] = "RS";
             return e;
         },
         "ছবি — RS", false, false, false, false, true, true, true},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        controller->document.elements.clear();
        add(c.make());
        settle();
        openSheet("e");
        auto* title = key<QLabel>("pd-props-element-title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(key<QLabel>("pd-props-title")->text(), QStringLiteral("বৈশিষ্ট্য"));
        EXPECT_NE(key("pd-props-size-card"), nullptr);
        EXPECT_NE(key("pd-props-view-card"), nullptr);
        EXPECT_NE(key("pd-props-opacity"), nullptr);
        EXPECT_NE(key("pd-props-lock"), nullptr);
        EXPECT_NE(key("pd-props-delete"), nullptr);
        EXPECT_EQ(key("pd-props-text-card") != nullptr, c.textCard);
        // The field may exist but be hidden, so being present is not enough: it has to be visible
        // to count.
        EXPECT_EQ(key("pd-props-text") != nullptr && key("pd-props-text")->isVisible(),
                  c.textField);
        EXPECT_EQ(key("pd-props-inner-card") != nullptr, c.innerAndColours);
        EXPECT_EQ(key("pd-props-colour-card") != nullptr, c.innerAndColours);
        EXPECT_EQ(key("pd-props-vector-note") != nullptr, c.vectorNote);
        EXPECT_EQ(key("pd-props-rotation") != nullptr, c.rotation);
        EXPECT_EQ(key("pd-props-rot-p90") != nullptr, c.rotation);
        EXPECT_EQ(key("pd-props-front") != nullptr, c.order);
        EXPECT_EQ(key("pd-props-back") != nullptr, c.order);
        EXPECT_EQ(key("pd-props-copy") != nullptr, c.copy);
        // This holds for the custom label too, because openSheet is given no link callback here.
        EXPECT_EQ(key("pd-props-link"), nullptr) << "no link action was given";
    }
}

TEST_F(PropsSheetTest, RotationButtonsAndTextsFollowTheStoredRotation) {
    PdJson e = element("e", "text");
    e["rotation"] = 150;
    add(e);
    settle();
    openSheet("e");
    EXPECT_EQ(pill("pd-props-rotation"), QStringLiteral("১৫০°"));
    click("pd-props-rot-p90");
    // 150 + 90 = 240, which folds to -120.
    EXPECT_EQ(find("e")->at("rotation"), -120.0);
    EXPECT_EQ(pill("pd-props-rotation"), QStringLiteral("-১২০°"));

    find("e")->set("rotation", 12.34);
    settle();
    // The angle was written directly and is still unrounded. 12.34 + 1 = 13.34 is stored as 13.3,
    // and the minus below starts from that, giving 12.3 and not 12.34.
    click("pd-props-rot-p1");
    EXPECT_EQ(find("e")->at("rotation"), 13.3);
    EXPECT_EQ(pill("pd-props-rotation"), QStringLiteral("১৩.৩°"));
    click("pd-props-rot-m1");
    EXPECT_EQ(pill("pd-props-rotation"), QStringLiteral("১২.৩°"));
    click("pd-props-rot-0");
    EXPECT_EQ(find("e")->at("rotation"), 0.0);
    click("pd-props-rot-m90");
    EXPECT_EQ(find("e")->at("rotation"), -90.0);
    // Slider positions start at the lowest angle, so position 360 means 180 degrees, not a full
    // turn.
    slide("pd-props-rotation", 360);
    EXPECT_EQ(find("e")->at("rotation"), 180.0);
}

TEST_F(PropsSheetTest, TheOpacitySliderStopsAtTenPercentButKeepsALowerStoredValue) {
    PdJson t = element("e", "table");
    t["opacity"] = 0.05;
    add(t);
    settle();
    openSheet("e");
    EXPECT_EQ(pill("pd-props-opacity"), QStringLiteral("৫%"));
    auto* row = dynamic_cast<PdSliderRow*>(key("pd-props-opacity"));
    ASSERT_NE(row, nullptr);
    // The slider rests at its 10 % end while the pill tells the true 5 %. The two differ on
    // purpose for a stored value below the slider's range.
    EXPECT_EQ(row->slider()->value(), 0);
    EXPECT_EQ(find("e")->at("opacity"), 0.05) << "showing it writes nothing";
    slide("pd-props-opacity", 9);  // the middle of 10..100 in 18 steps
    // Each of the 18 steps is 5 points, so position 9 is 10 + 9 × 5 = 55 %.
    EXPECT_EQ(find("e")->at("opacity"), 0.55);
    slide("pd-props-opacity", 0);
    EXPECT_EQ(find("e")->at("opacity"), 0.1);
    EXPECT_EQ(pill("pd-props-opacity"), QStringLiteral("১০%"));
}

TEST_F(PropsSheetTest, OrderCopyAndLockWorkOnTheSheetsElement) {
    PdJson a = element("a", "image");
    a["fileName"] = "mouza.png";
    a["locked"] = true;
    add(a);
    add(element("b", "image"));
    settle();
    openSheet("a");
    auto* lock = key<QPushButton>("pd-props-lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->text().endsWith(QStringLiteral("আনলক")));
    click("pd-props-front");
    EXPECT_EQ(find("a")->at("z"), 11.0);
    click("pd-props-back");
    EXPECT_EQ(find("a")->at("z"), 9.0);

    click("pd-props-copy");
    // The copy is appended at the end of the list. The reference is good only while the list stays
    // unchanged, so its checks come before the next operation.
    const PdElement& copy = controller->document.elements.back();
    EXPECT_NE(copy.id(), "a");
    EXPECT_EQ(copy.text("fileName"), "mouza.png — কপি");
    // The source is locked, but its copy starts unlocked.
    EXPECT_EQ(copy.at("locked"), false);
    // One above the 9 that the source has just been given.
    EXPECT_EQ(copy.at("z"), 10.0);
    EXPECT_EQ(copy.at("x"), 120.0);
    EXPECT_EQ(controller->selectedId, std::optional<std::string>(copy.id()));

    // The selection has moved to the copy, yet the open sheet still works on the element it was
    // opened for, so the lock of the source changes.
    click("pd-props-lock");
    EXPECT_EQ(find("a")->at("locked"), false);
    EXPECT_TRUE(key<QPushButton>("pd-props-lock")->text().endsWith(QStringLiteral("লক")));
}

TEST_F(PropsSheetTest, UndoFromTheHeaderAndAVanishedElement) {
    add(element("e", "text"));
    settle();
    openSheet("e");
    EXPECT_TRUE(key<QPushButton>("pd-props-undo")->isEnabled());
    setElementProperty(*controller, "e", "opacity", 0.5);
    pumpTurns();
    click("pd-props-undo");
    // Undo leaves the opacity without a value, as before the change, instead of writing the
    // default of 1.
    EXPECT_EQ(find("e")->at("opacity"), PdJson());

    // Undo back to before the element existed: the sheet says it is gone; setters do nothing.
    controller->undo();
    // The sheet needs these turns to notice that its element is gone and to replace its cards with
    // the message.
    pumpTurns();
    ASSERT_EQ(find("e"), nullptr);
    auto* gone = key<QLabel>("pd-props-gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->text(), QStringLiteral("অংশটি আর নেই"));
    EXPECT_EQ(key("pd-props-size-card"), nullptr);

    EXPECT_EQ(key("pd-props-undo"), nullptr) << "the band shows nothing else";
    setElementProperty(*controller, "e", "opacity", 0.5);
    // Setting a property of a vanished element must not bring it back.
    EXPECT_EQ(find("e"), nullptr);
}

TEST_F(PropsSheetTest, DeletingClosesTheSheetOnlyWhenConfirmed) {
    PdJson note = element("e", "text");
    note["bodyAnnotation"] = true;
    add(note);
    settle();
    openSheet("e");
    // This is the reply that the delete question gets. Declining it must leave both the element
    // and the sheet alone, while the question itself is still counted.
    answer = false;
    click("pd-props-delete");
    EXPECT_NE(find("e"), nullptr);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(closed, 0);
    answer = true;
    click("pd-props-delete");
    EXPECT_EQ(find("e"), nullptr);
    EXPECT_EQ(closed, 1);
}

// The link button needs two things, a custom label and a callback passed to openSheet.
TEST_F(PropsSheetTest, TheCloseButtonClosesAndTheLinkActionIsOfferedToCustomLabels) {
    PdJson label = element("e", "text");
    label["customLabel"] = true;
    add(label);
    settle();
    int linked = 0;
    openSheet("e", [&] { ++linked; });
    click("pd-props-link");
    EXPECT_EQ(linked, 1);
    click("pd-props-close");
    // The count is one after both clicks, so the link action ran without closing the sheet.
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace pdprops
