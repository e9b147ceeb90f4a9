// The Rescaler's maps: scale choices and the rescale of the others, the map menu, deleting a map
// while its role keeps another, the settings dialog's names and adding a map layer.
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "rescaler_fixture.h"
#include "framework/modal_route.h"
#include "tests/app/program_glyph.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// The suite adds nothing to the shared fixture. Tests that only work on a project value use plain
// TEST instead and never open a screen.
class RescalerMapsTest : public RescalerFixture {};

TEST(RescalerScale, AScaleChoiceRescalesTheUnfittedMaps) {
    SheetProject p = blankRescalerProject();
    SheetLayer third = p.maps[1];
    third.id = 3;
    // An affine marks the map as fitted. Without one, this map would be rescaled to 2 × (16 / 8) ×
    // (300 / 300) = 4, so the 7 set below can only survive if fitted maps are skipped.
    third.affine = RescAffine{2, 0, 0, 2, 0, 0};
    third.scale = 7;
    third.inchPerMile = 8;
    third.dpi = 300;
    p.maps.push_back(third);
    // Both values differ from the 16 and 300 chosen below, so each ratio takes part in the result.
    // Leaving out the inch ratio would give 2 × 2 = 4, and leaving out the DPI ratio 2 × 0.5 = 1.
    p.maps[1].inchPerMile = 32;
    p.maps[1].dpi = 150;
    p.maps[0].scale = 2;

    // The chosen map is the reference: its own scale stays 2, and the unfitted maps are worked out
    // from that scale, its new inches per mile and its new DPI.
    applyRescalerScale(p, 1, 16, 300.0);
    EXPECT_EQ(p.maps[0].inchPerMile, std::optional<double>(16));
    EXPECT_EQ(p.maps[0].dpiSource, std::optional<RescDpiSource>(RescDpiSource::manual));
    // 2 × (16 / 32) × (300 / 150); the fitted map keeps its scale.
    EXPECT_DOUBLE_EQ(p.maps[1].scale, 2.0);
    EXPECT_DOUBLE_EQ(p.maps[2].scale, 7);
    EXPECT_DOUBLE_EQ(p.maps[0].scale, 2);

    struct Case {
        std::optional<RescDpiSource> source;
        double current;
        double chosen;
        double dpiAfter;
        std::optional<RescDpiSource> sourceAfter;
    };
    // A choice within a tiny tolerance of the current DPI keeps the source, though the chosen
    // number itself is stored; a real change, 300 to 301, makes the source manual. A map from a
    // PDF ignores the choice and keeps both its 300 and its source. The 1e-10 step is still far
    // wider than EXPECT_DOUBLE_EQ tolerates near 300, so the first row does tell the stored values
    // apart.
    const std::vector<Case> cases = {
        {RescDpiSource::exif, 300, 300 + 1e-10, 300 + 1e-10, RescDpiSource::exif},
        {RescDpiSource::exif, 300, 301, 301, RescDpiSource::manual},
        {RescDpiSource::pdf, 300, 150, 300, RescDpiSource::pdf},
    };
    for (const Case& c : cases) {
        SheetProject q = blankRescalerProject();
        q.maps[1].dpi = c.current;
        q.maps[1].dpiSource = c.source;
        applyRescalerScale(q, 2, 32, c.chosen);
        EXPECT_DOUBLE_EQ(*q.maps[1].dpi, c.dpiAfter);
        EXPECT_EQ(q.maps[1].dpiSource, c.sourceAfter);
    }
    // An unknown map changes nothing.
    SheetProject before = p;
    // The whole project is compared as JSON, so a change to any written field of any map would
    // show, not only one to scale or DPI.
    applyRescalerScale(p, 99, 64, 600.0);
    EXPECT_EQ(p.toJsonText(), before.toJsonText());
}

TEST(RescalerMapNames, OnlyExactNamesCountForTheNumber) {
    SheetProject p = blankRescalerProject();
    // No map has this name yet, so it comes back without a number.
    EXPECT_EQ(uniqueMapName(p, "সিটি জরিপ"), "সিটি জরিপ");
    p.maps.push_back(p.maps[1]);
    p.maps.back().id = 3;
    p.maps.push_back(p.maps[1]);
    p.maps.back().id = 4;
    p.maps.back().name = "হাল ম্যাপ পুরনো";
    // Maps 2 and 3 hold exactly this name, so the new one becomes the third. Map 4 only begins
    // with it; had it been counted, the number would be ৪.
    EXPECT_EQ(uniqueMapName(p, "হাল ম্যাপ"), "হাল ম্যাপ ৩");
}

TEST_F(RescalerMapsTest, TheMenuOffersDeleteOnlyWhileTheRoleKeepsAnotherMap) {
    RescalerState& s = openScreen();
    load(1, "base.png", 1);
    load(2, "overlay.png", 2);
    s.updateProject([](SheetProject& p) {
        SheetLayer third = p.maps[1];
        third.id = 3;
        third.name = "দ্বিতীয় হাল";
        p.maps.push_back(third);
        // Id 3 was given out by hand above, so the counter has to move past it or the next added
        // map would share that id.
        p.nextId = 4;
    });
    // Puts something in the history, so that finding it empty after the deletion below means it
    // was cleared.
    s.pushUndo();
    // Map 1 is the only base map, while map 2 shares the overlay role with its copy, map 3.
    for (const auto& [id, deletable] :
         std::vector<std::pair<std::int64_t, bool>>{{1, false}, {2, true}}) {
        s.openMapMenu(id);
        ASSERT_NE(waitForDialogControl("resc-map-menu-fit"), nullptr);
        EXPECT_EQ(framework::findByKey<QWidget>(dialogPage(), "resc-map-menu-delete") != nullptr,
                  deletable)
            << id;
        press("resc-map-menu-fit");
    }

    // Deleting the base map is refused after the question: it is the last of its role.
    s.deleteMap(1);
    press("sheet-confirm-ok");
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("কমপক্ষে একটি ভিত্তি ম্যাপ থাকতে হবে।"));
    press("sheet-message-ok");
    EXPECT_EQ(s.project().maps.size(), 3u);

    // An overlay map goes with its source; the history is cleared; the selection moves on.
    s.updateProject([](SheetProject& p) {
        // Selection and matching both point at the map about to go, so the deletion has to move
        // the one and empty the other.
        p.selectedId = 2;
        p.matching.overlayId = 2;
        p.matching.basePoints = {{1, 1}};
    });
    // The deletion waits on its question, so the dialog must be answered before the result is
    // awaited; the other way round the wait could not end.
    auto done = s.deleteMap(2);
    EXPECT_TRUE(dialogText("sheet-confirm-message").contains(QString::fromUtf8("“হাল ম্যাপ”")));
    press("sheet-confirm-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(s.project().maps.size(), 2u);
    EXPECT_FALSE(s.project().findSheet(2));
    // Maps 1 and 3 are left. The selection goes to 3, the other map of the deleted one's role, and
    // not to the first map in the list.
    EXPECT_EQ(s.project().selectedId, std::optional<std::int64_t>(3));
    EXPECT_TRUE(s.project().matching.basePoints.empty());
    EXPECT_TRUE(s.undoStack().empty());
    EXPECT_EQ(s.mapSources().count(2), 0u);
    // This counts the closes of the whole test, so it also shows that the refused deletion of map
    // 1 closed no source.
    EXPECT_EQ(files.of("closeMapSource").size(), 1u);
}

TEST_F(RescalerMapsTest, SettingsWithABlankCustomNameUseTheMapsId) {
    RescalerState& s = openScreen();
    load(1, "base.png");
    s.updateProject([](SheetProject& p) {
        // The id no longer matches the map's place in the list, so the 7 in the name expected
        // below can only come from the id.
        p.maps[0].id = 7;
        p.maps[0].color = 0xFF123456u;
        p.selectedId = 7;
    });
    s.editMapSettings(7);
    auto* type = waitForDialogControl<QComboBox>("resc-settings-type");
    ASSERT_NE(type, nullptr);
    // "সাবেক ম্যাপ" is one of the types: the list starts on it.
    EXPECT_EQ(type->currentText(), QString::fromUtf8("সাবেক ম্যাপ"));
    EXPECT_EQ(type->count(), 11);
    // The last entry, index 10 of 11, is the one that takes a name typed by hand.
    type->setCurrentIndex(type->count() - 1);
    waitForDialogControl<QLineEdit>("resc-settings-custom")->setText(QStringLiteral("   "));
    // A colour outside the fourteen is offered as a fifteenth swatch; a tap picks another.
    EXPECT_NE(waitForDialogControl("swatch-ff123456"), nullptr);
    auto* green = waitForDialogControl<QPushButton>("swatch-ff10b981");
    ASSERT_NE(green, nullptr);
    QTest::mouseClick(green, Qt::LeftButton);
    pumpTurns();
    press("resc-settings-save");
    // Three spaces count as no name at all. The fallback writes the id in Latin digits, unlike the
    // Bengali number that uniqueMapName appends.
    EXPECT_EQ(s.project().maps[0].name, "ম্যাপ 7");
    EXPECT_EQ(s.project().maps[0].color, 0xFF10B981u);
    // The new name and the new colour are saved together, so one undo takes both back.
    EXPECT_EQ(s.undoStack().size(), 1u);
}

// The settings dialog starts on the map's name when it is one of the map types, else on the last
// entry; the custom name field holds the name only when it is not one of the types (the last
// entry's own words among them).
TEST_F(RescalerMapsTest, TheSettingsStartOnTheMapsTypeAndHoldOnlyAnUnlistedName) {
    RescalerState& s = openScreen();
    load(1, "base.png");
    struct Case {
        const char* name;
        int type;  // the entry the drop-down starts on
        const char* custom;
    };
    // A listed type selects its own entry, here 7. An unlisted name selects the last entry and
    // fills the field. The last entry's own words also select index 10, but they are a label and
    // not a name, so the field stays empty.
    for (const Case& c : {Case{"সাবেক ম্যাপ", 7, ""}, Case{"মৌজা ক", 10, "মৌজা ক"},
                          Case{"অন্যান্য (নিজে টাইপ করুন)", 10, ""}}) {
        SCOPED_TRACE(c.name);
        s.updateProject([&](SheetProject& p) { p.maps[0].name = c.name; });
        s.editMapSettings(1);
        auto* type = waitForDialogControl<QComboBox>("resc-settings-type");
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->currentIndex(), c.type);
        auto* custom = waitForDialogControl<QLineEdit>("resc-settings-custom");
        ASSERT_NE(custom, nullptr);
        EXPECT_EQ(custom->text(), QString::fromUtf8(c.custom));
        framework::closeModal(type, std::any());
        // Only the screen's own route is left once the dialog has gone. Without this wait the next
        // round could find the controls of the dialog that is still closing.
        ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    }
}

// The texts the open dialog shows now.
QStringList shownDialogTexts(QWidget* page) {
    QStringList texts;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show if the page did, so a label hidden itself
        // or inside a hidden parent is left out, whether or not the page is on screen. Text typed
        // into a line edit is not a label and is not listed.
        if (label->isVisibleTo(page)) texts << label->text();
    }
    return texts;
}

TEST_F(RescalerMapsTest, TheSettingsAndNewLayerDialogsShowTheirGlyphsAndACustomNameOnlyWhenChosen) {
    using program_test::materialGlyphBestMatch;
    RescalerState& s = openScreen();
    load(1, "base.png");
    const QString settingsCaption = QString::fromUtf8("কাস্টম নাম লিখুন");
    s.editMapSettings(1);
    auto* type = waitForDialogControl<QComboBox>("resc-settings-type");
    ASSERT_NE(type, nullptr);
    pumpTurns();
    QWidget* icon = waitForDialogControl("dialog-frame-icon");
    ASSERT_NE(icon, nullptr) << "the settings dialog has no icon";
    // A picture is saved only when the variable names a folder; the checks do not depend on it.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        dialogPage()->grab().save(dir + "/rescaler-map-settings.png");
    }
    EXPECT_GT(materialGlyphBestMatch(icon, QPoint(16, 2), QStringLiteral("tune"), 18), 0.6);
    // A score over the threshold could also come from a similar shape, so the expected glyph must
    // beat the other dialog's glyph at the same spot and size too.
    EXPECT_GT(materialGlyphBestMatch(icon, QPoint(16, 2), QStringLiteral("tune"), 18),
              materialGlyphBestMatch(icon, QPoint(16, 2), QStringLiteral("layers"), 18));
    // "সাবেক ম্যাপ" is a listed type: no custom name is asked for until the last entry is chosen.
    EXPECT_FALSE(shownDialogTexts(dialogPage()).contains(settingsCaption));
    type->setCurrentIndex(type->count() - 1);
    pumpTurns();
    EXPECT_TRUE(shownDialogTexts(dialogPage()).contains(settingsCaption));
    // Going back to a listed type must hide the field again, not just leave it unused.
    type->setCurrentIndex(0);
    pumpTurns();
    EXPECT_FALSE(shownDialogTexts(dialogPage()).contains(settingsCaption));
    framework::closeModal(type, std::any());
    // The settings dialog has to be gone before the next one opens, since both carry an icon under
    // the key dialog-frame-icon.
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));

    const QString addCaption = QString::fromUtf8("কাস্টম নাম");
    auto added = s.addMap(RescGroup::overlay);
    auto* survey = waitForDialogControl<QComboBox>("resc-add-type");
    ASSERT_NE(survey, nullptr);
    pumpTurns();
    QWidget* layers = waitForDialogControl("dialog-frame-icon");
    ASSERT_NE(layers, nullptr) << "the new layer dialog has no icon";
    EXPECT_GT(materialGlyphBestMatch(layers, QPoint(16, 2), QStringLiteral("layers"), 18), 0.6);
    EXPECT_GT(materialGlyphBestMatch(layers, QPoint(16, 2), QStringLiteral("layers"), 18),
              materialGlyphBestMatch(layers, QPoint(16, 2), QStringLiteral("tune"), 18));
    auto* create = waitForDialogControl<QPushButton>("resc-add-create");
    ASSERT_NE(create, nullptr);
    EXPECT_FALSE(create->icon().isNull());
    EXPECT_EQ(create->property("iconName").toString(), QStringLiteral("upload"));
    EXPECT_FALSE(shownDialogTexts(dialogPage()).contains(addCaption));
    survey->setCurrentIndex(survey->count() - 1);  // "অন্যান্য — নিজে নাম দিন"
    pumpTurns();
    EXPECT_TRUE(shownDialogTexts(dialogPage()).contains(addCaption));
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        dialogPage()->grab().save(dir + "/rescaler-new-layer.png");
    }
    // Closing without a value cancels the new layer, and the pending call must still complete.
    framework::closeModal(survey, std::any());
    ASSERT_TRUE(pumpUntil([&] { return added.isCompleted(); }));
}

TEST_F(RescalerMapsTest, EachRoleLabelStandsOverItsCardsInAStripThatScrollsBesideThePanel) {
    RescalerState& s = openScreen();
    load(1, "base.png");
    // Rectangles are mapped to the screen's coordinates, because widgets under different parents
    // have positions that cannot be compared. A missing widget is reported with EXPECT, since
    // ASSERT returns nothing and cannot stand in a lambda that returns a value.
    const auto box = [this](const char* key) {
        QWidget* w = framework::findByKey<QWidget>(screen, QString::fromUtf8(key));
        EXPECT_NE(w, nullptr) << key;
        return w ? QRect(w->mapTo(screen, QPoint(0, 0)), w->size()) : QRect();
    };
    for (const auto& [label, card] : {std::pair{"resc-role-base", "resc-map-card-1"},
                                      std::pair{"resc-role-overlay", "resc-map-card-2"}}) {
        SCOPED_TRACE(label);
        const QRect l = box(label);
        const QRect c = box(card);
        EXPECT_LE(l.bottom(), c.top());
        EXPECT_LT(std::abs(l.left() - c.left()), 8);
    }
    // Ten more comparable maps than the bar has room for: the strip scrolls, and the panel
    // button stays whole at the bar's right.
    s.updateProject([](SheetProject& p) {
        for (int i = 0; i < 10; ++i) {
            SheetLayer map = p.maps[1];
            // Each copy needs a fresh id: cards are looked up by a key built from it, and a
            // repeated id would give two cards the same key.
            map.id = p.nextId++;
            p.maps.push_back(map);
        }
    });
    pumpTurns();
    auto* strip = framework::findByKey<QScrollArea>(screen, "resc-map-card-strip");
    ASSERT_NE(strip, nullptr);
    // A scroll bar with a maximum above zero means the cards are wider than the strip's view.
    EXPECT_GT(strip->horizontalScrollBar()->maximum(), 0);
    const QRect panel = box("resc-open-panel");
    EXPECT_TRUE(QRect(QPoint(0, 0), screen->size()).contains(panel)) << panel.x() << " " << panel.width();
    // QRect::right() is the last column inside the rectangle, so a bar that fills a screen of
    // width 1000 ends at 999.
    EXPECT_LE(box("resc-map-cards").right(), screen->width() - 1);
}

TEST_F(RescalerMapsTest, AFileOfAnotherKindIsRefusedBeforeTheMapChanges) {
    RescalerState& s = openScreen();
    load(1, "base.png");
    const Json before = s.project().maps[0].toJson();
    struct Case {
        const char* name;
        bool refused;
    };
    // Only the last extension counts, so maps.tar.gz is judged as gz, and letter case does not
    // matter. A name without an extension is refused. The refused rows must come first: an
    // accepted one leaves a source on map 2, and the check that it has none would then fail.
    const Case cases[] = {{"notes.txt", true}, {"scan", true}, {"maps.tar.gz", true},
                          {"SHEET.TIFF", false}, {"old.BMP", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextPick = fileNamed(c.name, 7);
        // Loading the base map has already opened a file, so the count is compared with its value
        // just before this upload.
        const int openedBefore = opened;
        auto done = s.uploadInto(2);
        if (c.refused) {
            EXPECT_EQ(dialogText("sheet-message-text"),
                      QString::fromUtf8(
                          "শুধুমাত্র PDF, ছবি (JPG/PNG/WEBP) অথবা TIFF ফাইল আপলোড করা যাবে।"));
            press("sheet-message-ok");
            ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
            EXPECT_FALSE(done.value());
            EXPECT_EQ(opened, openedBefore);
            EXPECT_FALSE(s.project().maps[1].source);
        } else {
            press("sheet-scale-confirm");
            ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
            EXPECT_TRUE(done.value());
            ASSERT_TRUE(s.project().maps[1].source);
            EXPECT_EQ(s.project().maps[1].source->filename, c.name);
        }
        // The map the file was meant for is the selected map either way.
        EXPECT_EQ(s.project().selectedId, std::optional<std::int64_t>(2));
    }
    EXPECT_EQ(s.project().maps[0].toJson(), before);
}

TEST_F(RescalerMapsTest, ALoadedFileStartsUnplacedAtTheDpiOfItsKind) {
    RescalerState& s = openScreen();
    load(1, "base.png");
    // The very first map sits on its own image centre, at 300 assumed.
    EXPECT_EQ(s.project().maps[0].center.x, 100);
    EXPECT_EQ(s.project().maps[0].center.y, 50);
    EXPECT_EQ(s.project().maps[0].dpi, std::optional<double>(300));
    EXPECT_EQ(s.project().maps[0].dpiSource,
              std::optional<RescDpiSource>(RescDpiSource::defaulted));

    // The comparable map was fitted, erased, turned and given a DPI by hand before its file is
    // replaced.
    load(2, "first.png", 2);
    s.pushUndo();
    s.updateProject([](SheetProject& p) {
        // Moving map 1 away from its image centre shows where the replaced map gets its own: the
        // new 400 by 300 image alone would put it at 200, 150.
        p.maps[0].center = {500, 700};
        SheetLayer& m = p.maps[1];
        m.affine = RescAffine{2, 0.5, -0.5, 2, 40, 60};
        m.masks.push_back(SheetMask{});
        m.rotation = 30;
        m.scale = 4;
        m.dpi = 150;
        m.dpiSource = RescDpiSource::manual;
        p.matching.baseId = 1;
        p.matching.overlayId = 2;
        p.matching.basePoints = {{1, 2}, {3, 4}};
        p.matching.overlayPoints = {{5, 6}, {7, 8}};
    });
    ASSERT_FALSE(s.undoStack().empty());
    imageWidth = 400;
    imageHeight = 300;
    // This time the reply declares a DPI, so it replaces both the assumed 300 and the 150 set by
    // hand, and the source becomes exif.
    replyDpi = 400;
    load(2, "second.TIF", 3);
    const SheetLayer& m = s.project().maps[1];
    EXPECT_FALSE(m.affine);
    EXPECT_TRUE(m.masks.empty());
    EXPECT_EQ(m.rotation, 0);
    EXPECT_EQ(m.scale, 1.0);
    // Centred on the map loaded before it.
    EXPECT_EQ(m.center.x, 500);
    EXPECT_EQ(m.center.y, 700);
    EXPECT_EQ(m.dpi, std::optional<double>(400));
    EXPECT_EQ(m.dpiSource, std::optional<RescDpiSource>(RescDpiSource::exif));
    ASSERT_TRUE(m.source);
    EXPECT_EQ(m.source->mime, "image/tiff");
    // The matching points were picked on the old image and would mean nothing on the new one, so
    // both lists go, those of the base map included.
    EXPECT_TRUE(s.project().matching.basePoints.empty());
    EXPECT_TRUE(s.project().matching.overlayPoints.empty());
    EXPECT_TRUE(s.undoStack().empty());

    // A PDF is taken at 216 whatever it declares.
    replyDpi = 72;
    load(1, "sheet.pdf", 4);
    EXPECT_EQ(s.project().maps[0].dpi, std::optional<double>(216));
    EXPECT_EQ(s.project().maps[0].dpiSource, std::optional<RescDpiSource>(RescDpiSource::pdf));
    // The image is still 400 by 300, so a map treated as the very first one would sit at 200, 150.
    EXPECT_EQ(s.project().maps[0].center.x, 500);
    EXPECT_EQ(s.project().maps[0].center.y, 700);
}

TEST_F(RescalerMapsTest, AddingASurveyTypeSetsItsRoleAndUploads) {
    RescalerState& s = openScreen();
    // The pick is prepared before the dialog opens, because creating the layer goes straight on to
    // the upload.
    nextPick = fileNamed("sa.png", 9);
    auto done = s.addMap(RescGroup::overlay);
    auto* type = waitForDialogControl<QComboBox>("resc-add-type");
    ASSERT_NE(type, nullptr);
    auto* role = waitForDialogControl<QComboBox>("resc-add-role");
    // The role starts on the group passed to addMap; choosing a survey type then overrides it,
    // which is why the map ends up in the base group.
    EXPECT_EQ(role->currentIndex(), 1);
    type->setCurrentIndex(1);  // SA: a base map
    EXPECT_EQ(role->currentIndex(), 0);
    press("resc-add-create");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    pumpTurns();
    ASSERT_EQ(s.project().maps.size(), 3u);
    const SheetLayer& added = s.project().maps.back();
    // The blank project holds maps 1 and 2, so the new one takes 3 and the counter moves on to 4.
    EXPECT_EQ(added.id, 3);
    EXPECT_EQ(added.group, RescGroup::base);
    EXPECT_EQ(added.name, "এসএ (SA)");
    EXPECT_EQ(added.surveyType, "SA");
    EXPECT_EQ(s.project().selectedId, std::optional<std::int64_t>(3));
    EXPECT_TRUE(added.source);
    EXPECT_EQ(s.project().nextId, 4);
}

}  // namespace
}  // namespace quillmark::sheets

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// A card shows the icons of its map's state after its dot: a lock while locked, a link while the
// maps are bound and this one has an image, a crossed eye while hidden; each painted from the
// icon font.
TEST_F(RescalerMapsTest, ACardShowsTheIconsOfItsMapsState) {
    RescalerState& s = openScreen();
    load(1, "base.png", 1);
    struct Case {
        bool locked, bound, visible;
        QStringList icons1;  // the loaded base map
        QStringList icons2;  // the overlay map without an image
    };
    // Icons keep the order lock, link, eye whatever the combination. Binding alone gives map 2 no
    // link, as it has no image, so in the last row it shows two icons where map 1 shows three.
    const std::vector<Case> cases = {
        {false, false, true, {}, {}},
        {true, false, true, {"lock"}, {"lock"}},
        {false, true, true, {"link"}, {}},
        {false, false, false, {"visibility_off"}, {"visibility_off"}},
        {true, true, false, {"lock", "link", "visibility_off"}, {"lock", "visibility_off"}},
    };
    for (const Case& c : cases) {
        s.updateProject([&](SheetProject& p) {
            p.bound = c.bound;
            // Both maps get the same flags, so any difference between their cards comes from the
            // image alone.
            for (SheetLayer& m : p.maps) {
                m.locked = c.locked;
                m.visible = c.visible;
            }
        });
        pumpTurns();
        for (const auto& [id, icons] : {std::pair{1, c.icons1}, std::pair{2, c.icons2}}) {
            auto* card = framework::findByKey<QPushButton>(
                screen, QStringLiteral("resc-map-card-%1").arg(id));
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->property("iconNames").toStringList(), icons)
                << id << " locked " << c.locked << " bound " << c.bound;
            (void)card->grab();
            // The grab makes the card paint itself in this state, so the count belongs to this row
            // and not to an earlier painting.
            EXPECT_EQ(card->property("iconsDrawn").toInt(), icons.size()) << id;
        }
    }
}

}  // namespace
}  // namespace quillmark::sheets
