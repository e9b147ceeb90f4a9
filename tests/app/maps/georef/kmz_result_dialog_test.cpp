// The KMZ result sheet: the folder and file name texts, the size, and save then open with their
// busy states, failures and answers; a sheet too short for its content scrolls.
#include "maps/georef/kmz_result_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/navigator.h"
#include "shell/icons/font_icon.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// These helpers turn plain values into text, so the test runs without ensureApp().
TEST(KmzResultTexts, FolderNameAndSize) {
    // Sets the path alone, so the folder text expected below has to come from the path and not
    // from the saved name.
    auto file = [](const char* path) {
        storage::SavedFile f;
        f.path = path;
        return f;
    };
    EXPECT_EQ(savedFileFolder(file("/home/u/Downloads/Quillmark/a.kmz")),
              QStringLiteral("/home/u/Downloads/Quillmark"));
    // With no "/" there is no folder to cut out, so the whole path comes back. The next case has
    // its only "/" at the start: cutting there would leave an empty text, so again the whole path
    // is returned.
    EXPECT_EQ(savedFileFolder(file("a.kmz")), QStringLiteral("a.kmz"));
    EXPECT_EQ(savedFileFolder(file("/a.kmz")), QStringLiteral("/a.kmz"));
    // Paths here are separated by "/" only: a backslash is a letter of a folder's or file's name.
    EXPECT_EQ(savedFileFolder(file("/home/u/Down\\loads/Quillmark/a.kmz")),
              QStringLiteral("/home/u/Down\\loads/Quillmark"));
    EXPECT_EQ(savedFileFolder(file("/home/u/Quillmark/a\\b.kmz")),
              QStringLiteral("/home/u/Quillmark"));
    // A drive-style path holds no "/" at all, so it takes the same route as "a.kmz" and comes back
    // unchanged.
    EXPECT_EQ(savedFileFolder(file("C:\\Users\\u\\a.kmz")), QStringLiteral("C:\\Users\\u\\a.kmz"));
    EXPECT_EQ(savedFileFolder(file("\\a.kmz")), QStringLiteral("\\a.kmz"));
    // Only the last extension is replaced: "mouza.v2.pdf" loses ".pdf" and keeps ".v2". A name
    // without a dot just gains ".kmz".
    EXPECT_EQ(kmzFileNameFor(QStringLiteral("mouza.v2.pdf")), QStringLiteral("mouza.v2.kmz"));
    EXPECT_EQ(kmzFileNameFor(QStringLiteral("noext")), QStringLiteral("noext.kmz"));
    EXPECT_EQ(kmzFileNameFor(QStringLiteral("mouza 12.final.pdf")),
              QStringLiteral("mouza 12.final.kmz"));
    // The text from the last "." on goes, also when the dot ends the name.
    EXPECT_EQ(kmzFileNameFor(QStringLiteral("mouza.")), QStringLiteral("mouza.kmz"));
    // Only the last of the two dots goes: "mouza.." becomes "mouza.", and adding ".kmz" gives
    // "mouza..kmz".
    EXPECT_EQ(kmzFileNameFor(QStringLiteral("mouza..")), QStringLiteral("mouza..kmz"));
    // An empty source name would leave a file called just ".kmz", so a fixed name stands in.
    EXPECT_EQ(kmzFileNameFor(QString()), QStringLiteral("mouza-map.kmz"));
    // Sizes are rounded to whole units of 1024 bytes and written in Bengali digits: 1536 / 1024 =
    // 1.5 gives 2, while 511 / 1024 is just under 0.5 and gives 0.
    EXPECT_EQ(kmzSizeText(1536), QStringLiteral("২ KB"));
    EXPECT_EQ(kmzSizeText(511), QStringLiteral("০ KB"));
}

// The save and open hooks return futures whose promises the test holds, so it can look at the busy
// state between a click and its result and then choose success or failure.
TEST(KmzResultDialog, SaveThenOpenWithBusyStatesAndAnswers) {
    ensureApp();
    // Each call of a hook emplaces a fresh promise, since one that has completed cannot serve a
    // second attempt. Both optionals are declared before the dialog and so outlive it, which the
    // hooks' reference captures rely on.
    std::optional<framework::Promise<storage::SavedFile>> saving;
    std::optional<framework::Promise<SaveOpenResult>> opening;
    std::vector<QString> messages;
    std::vector<std::optional<bool>> answers;
    int restarts = 0;
    KmzResultInputs inputs;
    inputs.accent = QColor(0xFF1D9E75);
    // 3000 / 1024 is about 2.93, which is why the size label is expected to start with 3 KB.
    inputs.kmz = std::vector<std::uint8_t>(3000, 7);
    inputs.controlPoints = 4;
    inputs.fileName = QStringLiteral("mouza.kmz");
    inputs.restart = [&] { ++restarts; };
    inputs.save = [&](std::vector<std::uint8_t> bytes, std::string name, std::string mime) {
        EXPECT_EQ(bytes.size(), 3000u);
        EXPECT_EQ(name, "mouza.kmz");
        EXPECT_EQ(mime, "application/vnd.google-earth.kmz");
        saving.emplace();
        return saving->future();
    };
    inputs.open = [&](const storage::SavedFile&) {
        opening.emplace();
        return opening->future();
    };
    inputs.message = [&](const QString& m) { messages.push_back(m); };
    // The callback only records the answer and does not close anything, so several buttons can be
    // tried on the same dialog.
    KmzResultDialog dialog(inputs, [&](std::optional<bool> a) { answers.push_back(a); });
    auto* save = findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-save"));
    auto* change = findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-change-quality"));
    auto* restart = findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-restart"));
    EXPECT_EQ(save->text(), QStringLiteral("ডাউনলোড KMZ"));
    EXPECT_TRUE(findByKey<QLabel>(&dialog, QStringLiteral("kmz-export-size"))
                    ->text()
                    .startsWith(QStringLiteral("৩ KB")));

    // A failed save leaves the sheet unsaved.
    save->click();
    // While the save is pending all three buttons are off, so neither a second save nor a change
    // of quality or restart can begin before its result is known.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(change->isEnabled());
    EXPECT_FALSE(restart->isEnabled());
    EXPECT_EQ(save->text(), QStringLiteral("সেভ হচ্ছে…"));
    // The error is raised through the promise, as a failing disk write would be. The turns pumped
    // afterwards give the dialog time to react before its state is read.
    saving->completeError(std::make_exception_ptr(std::runtime_error("no space")));
    pumpTurns();
    EXPECT_FALSE(dialog.savedLocation().has_value());
    EXPECT_EQ(messages.back(), QStringLiteral("সেভ করা যায়নি। আবার চেষ্টা করুন।"));
    EXPECT_TRUE(save->isEnabled());

    // The retry works only because the failure enabled the button again: a click on a disabled
    // button does nothing, and `saving` would still hold the failed promise.
    save->click();
    storage::SavedFile saved;
    saved.name = "mouza.kmz";
    saved.path = "/home/u/Downloads/Quillmark/mouza.kmz";
    saving->complete(saved);
    pumpTurns();
    ASSERT_TRUE(dialog.savedLocation().has_value());
    // Unlike after a failure, the button stays off after a successful save, so the same file is
    // not saved twice from one sheet.
    EXPECT_EQ(save->text(), QStringLiteral("সেভ হয়েছে"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(findByKey<QLabel>(&dialog, QStringLiteral("kmz-export-folder"))->text(),
              QStringLiteral("ফোল্ডার: /home/u/Downloads/Quillmark"));

    auto* open = findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-open"));
    open->click();
    EXPECT_EQ(open->text(), QStringLiteral("খোলা হচ্ছে…"));
    EXPECT_FALSE(restart->isEnabled());
    // SaveOpenResult::none means that nothing could be opened. The message then gives the folder,
    // so the user can still find the file by hand.
    opening->complete(SaveOpenResult::none);
    pumpTurns();
    EXPECT_EQ(messages.back(),
              QStringLiteral("ফোল্ডার খোলা যায়নি। অবস্থান: /home/u/Downloads/Quillmark"));
    // A failed opening must leave the button usable: this click has to reach the hook again and
    // emplace a new promise before it is completed with the other result.
    open->click();
    opening->complete(SaveOpenResult::downloads);
    pumpTurns();
    EXPECT_EQ(messages.back(), QStringLiteral("Downloads-এর Quillmark ফোল্ডারে ফাইল পাবেন।"));

    // Changing the quality answers true. Restarting answers with an empty optional and also calls
    // the restart hook, so a caller can tell the two apart.
    change->click();
    restart->click();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::optional<bool>(true));
    EXPECT_EQ(answers[1], std::nullopt);
    EXPECT_EQ(restarts, 1);
}

// Saved into a folder with a backslash in its name: the sheet names that whole folder, and a
// folder that cannot be opened is named without the file.
TEST(KmzResultDialog, AFolderWithABackslashInItsNameIsNamedWhole) {
    ensureApp();
    std::vector<QString> messages;
    KmzResultInputs inputs;
    inputs.accent = QColor(0xFF1D9E75);
    inputs.kmz = std::vector<std::uint8_t>(100, 1);
    inputs.fileName = QStringLiteral("mouza.kmz");
    // Ready futures replace the held promises here, because only the final texts matter. The path
    // is built from the name the dialog passes in, and each "\\" in the literal is a single
    // backslash.
    inputs.save = [](std::vector<std::uint8_t>, std::string name, std::string) {
        storage::SavedFile saved;
        saved.name = name;
        saved.path = "/home/u/Down\\loads\\Quillmark/" + name;
        return framework::readyFuture(saved);
    };
    inputs.open = [](const storage::SavedFile&) {
        return framework::readyFuture(SaveOpenResult::none);
    };
    inputs.message = [&](const QString& m) { messages.push_back(m); };
    KmzResultDialog dialog(inputs, [](std::optional<bool>) {});
    dialog.show();
    // QTest::mouseClick sends real press and release events to the widget, so the dialog is shown
    // first.
    QTest::mouseClick(findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-save")),
                      Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(findByKey<QLabel>(&dialog, QStringLiteral("kmz-export-folder"))->text(),
              QStringLiteral("ফোল্ডার: /home/u/Down\\loads\\Quillmark"));
    QTest::mouseClick(findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-open")),
                      Qt::LeftButton);
    pumpTurns();
    // Calling back() on an empty vector is undefined, so the test stops here if no message came.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
              QStringLiteral("ফোল্ডার খোলা যায়নি। অবস্থান: /home/u/Down\\loads\\Quillmark"));
}

// Over t from 0 to 1 the opacity runs 1, 0.45, 1, 0.45, 1, with a straight line across each
// quarter. At t = 0.125, halfway down the first quarter, it is (1 + 0.45) / 2 = 0.725. Past the
// end, as at t = 1.5, it stays at 1.
TEST(KmzResultTexts, TheLocationFadesTwiceInFourEqualParts) {
    struct Case {
        double t;
        double opacity;
    } cases[] = {{0, 1},         {0.125, 0.725}, {0.25, 0.45},   {0.375, 0.725}, {0.5, 1},
                 {0.625, 0.725}, {0.75, 0.45},   {0.875, 0.725}, {1, 1},         {1.5, 1}};
    for (const Case& c : cases) EXPECT_NEAR(locationFadeAt(c.t), c.opacity, 1e-9) << c.t;
}

// The icons of the sheet: download before the save, the check once saved, in the tinted
// square; the save button's download icon turns to a check; the open-folder button has its
// folder; right after the save the location blinks and comes to rest at full opacity.
TEST(KmzResultDialog, IconsFollowTheSaveAndTheLocationBlinks) {
    ensureApp();
    std::optional<framework::Promise<storage::SavedFile>> saving;
    KmzResultInputs inputs;
    inputs.accent = QColor(0xFF1D9E75);
    inputs.kmz = std::vector<std::uint8_t>(1536, 7);
    inputs.controlPoints = 3;
    inputs.fileName = QStringLiteral("mouza.kmz");
    inputs.save = [&](std::vector<std::uint8_t>, std::string, std::string) {
        saving.emplace();
        return saving->future();
    };
    // On a black ground, to see the card's own corners.
    QWidget ground;
    QPalette black = ground.palette();
    black.setColor(QPalette::Window, Qt::black);
    ground.setPalette(black);
    ground.setAutoFillBackground(true);
    ground.resize(440, 540);
    // The ground is the dialog's Qt parent and deletes it, so the test keeps a reference and never
    // deletes the dialog itself.
    auto& dialog = *new KmzResultDialog(
        inputs, [](std::optional<bool>) {}, &ground);
    dialog.setGeometry(10, 10, 420, 520);
    ground.show();
    pumpTurns();
    auto* icon = findByKey<QLabel>(&dialog, QStringLiteral("kmz-export-icon"));
    ASSERT_NE(icon, nullptr);
    // Renders the expected glyph in the same accent and size as the sheet, so that whole images
    // can be compared. Another colour or size would make them differ even for the right glyph.
    const auto pixmapOf = [](const char* glyph, int size) {
        return namedFontIcon(glyph, QColor(0xFF1D9E75), size).pixmap(size, size).toImage();
    };
    EXPECT_TRUE(icon->text().isEmpty());
    EXPECT_EQ(icon->pixmap().toImage(), pixmapOf("download", 34));
    EXPECT_EQ(icon->size(), QSize(64, 64));
    auto* save = findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-save"));
    EXPECT_FALSE(save->icon().isNull());
    // The card is white with round corners: its corner pixel is clear, its middle white.
    const QImage card = ground.grab(dialog.geometry()).toImage();
    // The picture is taken from the ground, not from the dialog, so black shows through where the
    // round corner leaves the card clear. The limit of 64 leaves room for a softened edge.
    EXPECT_LT(qGray(card.pixel(1, 1)), 64);
    EXPECT_EQ(QColor(card.pixel(card.width() / 2, 6)), QColor(Qt::white));

    save->click();
    storage::SavedFile saved;
    saved.name = "mouza.kmz";
    saved.path = "/home/u/Downloads/Quillmark/mouza.kmz";
    saving->complete(saved);
    pumpTurns();
    EXPECT_EQ(icon->pixmap().toImage(), pixmapOf("check_circle", 34));
    auto* open = findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-open"));
    EXPECT_EQ(open->icon().pixmap(18, 18).toImage(), pixmapOf("folder_open", 18));
    // The lowest opacity on the curve is 0.45, and it stays below 0.7 for t from about 0.14 to
    // 0.36 and again in the second dip, so polling need not hit the exact minimum. This wait must
    // come first: full opacity before the blink would satisfy the next one at once.
    ASSERT_TRUE(pumpUntil([&] { return dialog.locationOpacity() < 0.7; }))
        << dialog.locationOpacity();
    ASSERT_TRUE(pumpUntil([&] { return dialog.locationOpacity() >= 1.0; }))
        << dialog.locationOpacity();
}

// A window too short for the whole sheet: the card keeps the given height, its content scrolls
// under the wheel until "নতুন করে" lies inside the card, and a click there restarts. At the
// content's own height the card shows everything without scrolling.
TEST(KmzResultDialog, AShortSheetScrollsToItsLastButtons) {
    ensureApp();
    int restarts = 0;
    KmzResultInputs inputs;
    inputs.accent = QColor(0xFF1D9E75);
    inputs.kmz = std::vector<std::uint8_t>(2048, 7);
    inputs.controlPoints = 3;
    inputs.fileName = QStringLiteral("mouza.kmz");
    inputs.openedInApp = true;
    inputs.restart = [&] { ++restarts; };
    QWidget ground;
    ground.resize(440, 260);
    auto& dialog = *new KmzResultDialog(inputs, [](std::optional<bool>) {}, &ground);
    // heightForWidth() gives -1 when a widget's height does not depend on its width, so the larger
    // of the two values is taken.
    const int needed = std::max(dialog.heightForWidth(420), dialog.sizeHint().height());
    // The scrolling part proves something only if the content is clearly taller than the 220
    // pixels given to the card below.
    ASSERT_GT(needed, 300);
    dialog.setGeometry(10, 10, 420, 220);
    ground.show();
    pumpTurns();
    EXPECT_EQ(dialog.height(), 220);
    auto* restart = findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-restart"));
    ASSERT_NE(restart, nullptr);
    // Maps the button into the dialog's coordinates and requires its whole rectangle to be inside.
    // It is worked out anew on each call, because scrolling moves the button.
    const auto restartInCard = [&] {
        return dialog.rect().contains(QRect(restart->mapTo(&dialog, QPoint(0, 0)), restart->size()));
    };
    EXPECT_FALSE(restartInCard());
    // The card stays white where the content scrolls.
    EXPECT_EQ(QColor(dialog.grab().toImage().pixel(6, 110)), QColor(Qt::white));
    auto* viewport = findByKey<QWidget>(&dialog, QStringLiteral("kmz-export-scroll"));
    ASSERT_NE(viewport, nullptr);
    // Qt gives the viewport of every scroll area this object name. Wheel events are sent to it
    // because it is the widget under the pointer when the user scrolls.
    QWidget* target = viewport->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    ASSERT_NE(target, nullptr);
    // One wheel notch per round, where -120 is a single step downwards. The limit of 20 makes a
    // sheet that does not scroll fail at the check after the loop instead of running forever.
    for (int i = 0; i < 20 && !restartInCard(); ++i) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        pumpTurns();
    }
    ASSERT_TRUE(restartInCard());
    QTest::mouseClick(restart, Qt::LeftButton, {}, restart->rect().center());
    EXPECT_EQ(restarts, 1);

    // Tall enough: nothing to scroll.
    dialog.setGeometry(10, 10, 420, needed);
    // The ground grows along with the card: needed + 20 leaves the same 10 pixels below the card
    // as above it.
    ground.resize(440, needed + 20);
    pumpTurns();
    EXPECT_EQ(dialog.height(), needed);
    auto* save = findByKey<QPushButton>(&dialog, QStringLiteral("kmz-export-save"));
    // The save button and the last button must both be inside at the same time, which shows that
    // the full height needs no scrolling.
    EXPECT_TRUE(dialog.rect().contains(QRect(save->mapTo(&dialog, QPoint(0, 0)), save->size())));
    EXPECT_TRUE(restartInCard());
}

// Shown as the program shows it, over a navigator: in a tall window the sheet is as tall as its
// content and stands on the window's bottom edge; in a short one it takes the window's height
// and its last button is reached by scrolling.
TEST(KmzResultDialog, OverANavigatorTheSheetTakesTheHeightItNeeds) {
    ensureApp();
    for (const int windowHeight : {800, 260}) {
        QWidget window;
        window.resize(700, windowHeight);
        // The media settings carry the same size as the window, so layout code that reads them and
        // code that reads the widget agree on the height available.
        framework::MediaSettingsHost media(
            &window, framework::MediaSettings{QSizeF(700, windowHeight), 1.0, true});
        auto* nav = new framework::Navigator(&window);
        nav->setGeometry(0, 0, 700, windowHeight);
        // Created without a parent; the route's builder hands it to the page when the page is
        // built, and from then on the page owns it.
        auto* anchor = new QWidget();
        nav->push(std::make_shared<framework::PageRoute>([anchor](QWidget* parent) {
            anchor->setParent(parent);
            return anchor;
        }));
        window.show();
        KmzResultInputs inputs;
        inputs.accent = QColor(0xFF1D9E75);
        inputs.kmz = std::vector<std::uint8_t>(2048, 7);
        inputs.controlPoints = 3;
        inputs.fileName = QStringLiteral("mouza.kmz");
        auto answer = showKmzResultDialog(anchor, inputs);
        KmzResultDialog* sheet = nullptr;
        // The sheet may not be there right after the call, so the lookup is repeated. The cast
        // gives null until it is found, and the assertion keeps the code below from using a null
        // sheet.
        ASSERT_TRUE(pumpUntil([&] {
            sheet = qobject_cast<KmzResultDialog*>(
                findByKey<QWidget>(nav, QStringLiteral("kmz-export-complete")));
            return sheet && sheet->isVisible();
        }));
        // Positions are read only after further turns and a 400 ms pause, so a sheet that is still
        // moving into place is not measured.
        pumpTurns(40);
        QTest::qWait(400);
        // The sheet and the button are both mapped to window coordinates, so their rectangles can
        // be compared directly.
        const QRect placed(sheet->mapTo(&window, QPoint(0, 0)), sheet->size());
        auto* restart = findByKey<QPushButton>(sheet, QStringLiteral("kmz-export-restart"));
        ASSERT_NE(restart, nullptr);
        const QRect button(restart->mapTo(&window, QPoint(0, 0)), restart->size());
        auto* scroll = findByKey<QScrollArea>(sheet, QStringLiteral("kmz-export-scroll"));
        ASSERT_NE(scroll, nullptr);
        if (windowHeight == 800) {
            EXPECT_GT(placed.height(), 250);
            EXPECT_LT(placed.height(), windowHeight / 2);
            // QRect::bottom() is top + height - 1, so a sheet standing on the edge of an 800-pixel
            // window ends at 799.
            EXPECT_EQ(placed.bottom(), windowHeight - 1);
            EXPECT_TRUE(placed.contains(button));
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "nothing to scroll";
        } else {
            EXPECT_LE(placed.height(), windowHeight);
            EXPECT_FALSE(placed.contains(button));
            // A maximum above 0 means that the content is taller than the viewport, so the hidden
            // button can be reached by scrolling and is not merely cut off.
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
            scroll->ensureWidgetVisible(restart);
            pumpTurns();
            // The button's place is read again because `button` was taken before scrolling.
            // `placed` still holds, since only the content moves and not the sheet.
            const QRect shown(restart->mapTo(&window, QPoint(0, 0)), restart->size());
            EXPECT_TRUE(placed.contains(shown));
        }
    }
}
