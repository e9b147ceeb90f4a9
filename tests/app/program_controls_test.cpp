// Small controls of the map tools as the program assembles them, against the local stand-in of
// the maker's service: the mouza archive's selected map opened from the keyboard, and
// georeferencing's hint over the map picture with its count and its chip. Everything is driven
// with real mouse and key events from the launcher on; what is checked is what shows.
#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "tests/app/program_tool_roads.h"
#include "tests/app/program_stand_in.h"

namespace quillmark::program_test {
namespace {

// The stand-in listens before the program starts so that the program's settings name it.
// Registered before the program's environment, so set up before it and torn down after it.
const ::testing::Environment* const kStandInEnvironment =
    ::testing::AddGlobalTestEnvironment(new StandInEnvironment);
const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

QString labelText(const QString& key) {
    auto* label = qobject_cast<QLabel*>(findShown(key));
    return label ? label->text() : QString();
}

// A key pressed where the keyboard is now, inside `screen` (the screen itself when nothing in
// it has the keyboard).
void pressKey(QWidget* screen, Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    if (!target || !(target == screen || screen->isAncestorOf(target))) target = screen;
    QTest::keyClick(target, key);
    pumpTurns(6);
}

class ProgramControlsTest : public ProgramTest {
  public:
    void TearDown() override {
        closeOpenDialogs();
        closeEveryTool();
    }
};

TEST_F(ProgramControlsTest, TheArchivesSelectedMapOpensFromTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map")));
    QWidget* browser = waitShown(QStringLiteral("mouza-archive-browser"), 60000);
    ASSERT_NE(browser, nullptr) << shownKeys();
    QWidget* folder = waitShown(QStringLiteral("archive-tile-stand-in-folder"), 60000);
    ASSERT_NE(folder, nullptr) << shownKeys();
    pumpTurns(10);
    // Enter with nothing selected opens nothing.
    pressKey(browser, Qt::Key_Return);
    EXPECT_EQ(findShown(QStringLiteral("archive-tile-stand-in-map-1")), nullptr);
    // An arrow selects the first tile: it takes the keyboard (and the focus frame).
    pressKey(browser, Qt::Key_Right);
    ASSERT_TRUE(pumpUntil([&] { return folder->hasFocus(); })) << "the folder was not selected";
    shoot(QStringLiteral("archive-selected-folder"));
    // Enter on a folder goes into it.
    pressKey(browser, Qt::Key_Return);
    QWidget* map = waitShown(QStringLiteral("archive-tile-stand-in-map-1"), 60000);
    ASSERT_NE(map, nullptr) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("map-preview-page")), nullptr);
    pressKey(browser, Qt::Key_Down);
    ASSERT_TRUE(pumpUntil([&] { return map->hasFocus(); })) << "the map was not selected";
    // Enter opens the selected map: its preview comes.
    pressKey(browser, Qt::Key_Return);
    ASSERT_NE(waitShown(QStringLiteral("map-preview-page"), 30000), nullptr) << shownKeys();
    shoot(QStringLiteral("archive-selected-map-opened"));
}

TEST_F(ProgramControlsTest, TheMapPicturesHintCountsPointsAndItsChipTurnsToACheckFromTwo) {
    ASSERT_NO_FATAL_FAILURE(answerTheNextFileDialogWithASheet());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
    click(waitShown(QStringLiteral("georef-new-project"), 60000));
    click(waitShown(QStringLiteral("georef-source-device")));
    QWidget* pane = waitShown(QStringLiteral("mouza-image-pane"), 60000);
    ASSERT_NE(pane, nullptr) << shownKeys();
    pumpTurns(20);
    QWidget* chip = waitShown(QStringLiteral("mouza-point-badge-chip"));
    ASSERT_NE(chip, nullptr) << shownKeys();
    QWidget* hint = findShown(QStringLiteral("mouza-point-badge"));
    ASSERT_NE(hint, nullptr);
    // The hint stands at the top of the picture with the chip at its right end.
    EXPECT_LE(hint->y(), 16);
    EXPECT_GT(chip->mapTo(hint, QPoint(0, 0)).x(), hint->width() / 2);
    EXPECT_EQ(labelText(QStringLiteral("mouza-point-badge-subtitle")),
              QStringLiteral("মিলে যাওয়া কোণায় ট্যাপ করুন"));

    struct Step {
        const char* count;
        const char* title;
        const char* chip;
    };
    const Step steps[] = {{"০", "ছবির উপর পয়েন্ট বসান", "নূন্যতম ২"},
                          {"১", "আরও ১টি পয়েন্ট দিন", "নূন্যতম ২"},
                          {"২", "দারুণ — আরও দিলে আরও নিখুঁত", "✓"},
                          {"৩", "দারুণ — আরও দিলে আরও নিখুঁত", "✓"}};
    const QPoint c(pane->width() / 2, pane->height() / 2);
    const QPoint taps[] = {c + QPoint(-60, -45), c + QPoint(60, -45), c + QPoint(-60, 45)};
    std::vector<int> changes;
    for (auto* animation :
         chip->findChildren<QVariantAnimation*>(QStringLiteral("image-step-chip-change"))) {
        QObject::connect(
            animation, &QAbstractAnimation::stateChanged, chip,
            [&changes, animation](QAbstractAnimation::State now, QAbstractAnimation::State) {
                if (now == QAbstractAnimation::Running) {
                    changes.push_back(animation->duration());
                }
            });
    }
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            ASSERT_NO_FATAL_FAILURE(clickOnTop(pane, taps[i - 1]));
        }
        const Step& step = steps[i];
        ASSERT_TRUE(pumpUntil([&] {
            return labelText(QStringLiteral("mouza-point-badge-count")) ==
                   QString::fromUtf8(step.count);
        })) << i
            << " " << labelText(QStringLiteral("mouza-point-badge-count")).toStdString();
        EXPECT_EQ(labelText(QStringLiteral("mouza-point-badge-title")),
                  QString::fromUtf8(step.title))
            << i;
        EXPECT_EQ(chip->property("text").toString(), QString::fromUtf8(step.chip)) << i;
        if (i == 1) {
            EXPECT_TRUE(changes.empty()) << "the chip changed before the second point";
            shoot(QStringLiteral("georef-hint-one-point"));
        }
    }
    // The chip changed once, over 220 ms, and now paints the accent green.
    ASSERT_TRUE(pumpUntil([&] {
        for (auto* a : chip->findChildren<QVariantAnimation*>()) {
            if (a->state() == QAbstractAnimation::Running) return false;
        }
        return true;
    }));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.front(), 220);
    const QImage painted = chip->grab().toImage();
    const QColor fill = painted.pixelColor(4, painted.height() / 2);
    EXPECT_LT(
        std::abs(fill.red() - 0x1D) + std::abs(fill.green() - 0x9E) + std::abs(fill.blue() - 0x75),
        40)
        << fill.name().toStdString();
    shoot(QStringLiteral("georef-hint-three-points"));
}

// Map Splice's tool rail: every button an icon over its label, at least 56 by 46, its label as
// tooltip; the bind button a broken link while unbound and a link once bound.
TEST_F(ProgramControlsTest, MapSplicesRailButtonsShowAnIconOverTheirLabel) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("map-splice")));
    click(waitShown(QStringLiteral("spl-start-create"), 60000));
    QWidget* field = waitShown(QStringLiteral("name-prompt-field"));
    ASSERT_NE(field, nullptr) << shownKeys();
    click(field);
    for (const QChar c : QStringLiteral("জোড়া")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : field,
                                &press);
    }
    click(waitShown(QStringLiteral("name-prompt-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("name-prompt-dialog")));
    QWidget* rail = waitShown(QStringLiteral("splice-rail"));
    ASSERT_NE(rail, nullptr) << shownKeys();
    pumpTurns(10);
    struct Row {
        const char* key;
        const char* label;
    };
    const Row rows[] = {{"splice-rail-undo", "Undo"},
                        {"splice-rail-redo", "Redo"},
                        {"splice-rail-joint", "জয়েন্ট করুন"},
                        {"splice-rail-move-point", "Move Point"},
                        {"splice-rail-seam", "সিম যাচাই"},
                        {"splice-rail-overlap", "ওভারল্যাপ"},
                        {"splice-rail-sheet-list", "সিট তালিকা"},
                        {"splice-rail-measure", "পরিমাপ করুন"},
                        {"splice-rail-legend", "সাংকেতিক"},
                        {"splice-rail-text", "Text"},
                        {"splice-rail-scale", "স্কেল"},
                        {"splice-rail-sheet-crop", "সিট ক্রপ"},
                        {"splice-rail-crop", "ক্রপ"},
                        {"splice-rail-select", "সিলেক্ট"},
                        {"splice-rail-erase", "ইরেজ"},
                        {"splice-rail-bind", "আনবাইন্ড"}};
    for (const Row& row : rows) {
        auto* button = qobject_cast<QAbstractButton*>(findKeyed(QString::fromUtf8(row.key)));
        ASSERT_NE(button, nullptr) << row.key;
        EXPECT_EQ(button->text(), QString::fromUtf8(row.label)) << row.key;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(row.label)) << row.key;
        EXPECT_GE(button->width(), 56) << row.key;
        EXPECT_GE(button->height(), 46) << row.key;
        EXPECT_LE(button->height(), 52) << row.key;
        // Painted, the font's glyph stands over the label's lines (at most two).
        (void)button->grab();
        EXPECT_TRUE(button->property("iconDrawn").toBool()) << row.key;
        const QStringList lines = button->property("shownLines").toStringList();
        EXPECT_GE(lines.size(), 1) << row.key;
        EXPECT_LE(lines.size(), 2) << row.key;
    }
    auto* bind = findKeyed(QStringLiteral("splice-rail-bind"));
    EXPECT_EQ(bind->property("iconName").toString(), QStringLiteral("link_off"));
    shoot(QStringLiteral("splice-rail"));
    click(bind);
    ASSERT_TRUE(pumpUntil([] {
        auto* b = qobject_cast<QAbstractButton*>(findKeyed(QStringLiteral("splice-rail-bind")));
        return b && b->text() == QStringLiteral("বাইন্ড");
    }));
    bind = findKeyed(QStringLiteral("splice-rail-bind"));
    EXPECT_EQ(bind->property("iconName").toString(), QStringLiteral("link"));
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(bind)->isChecked());
}

}  // namespace
}  // namespace quillmark::program_test

namespace quillmark::program_test {
namespace {

// How many of `widget`'s painted pixels lie near `colour`, in the band of rows [top, bottom).
int pixelsNear(QWidget* widget, const QColor& colour, int top, int bottom) {
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = std::max(0, top); y < std::min(bottom, picture.height()); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (std::abs(qRed(p) - colour.red()) + std::abs(qGreen(p) - colour.green()) +
                    std::abs(qBlue(p) - colour.blue()) <
                60)
                ++count;
        }
    }
    return count;
}

// The Rescaler's tool rail: every button the icon font's glyph over its label (no sign written
// as text), at least 54 by 46, its label as tooltip; the chosen tool's glyph in indigo; the bind
// button a broken link while unbound and a link once bound.
// Opens the Rescaler from the launcher and creates a named project.
void openRescalerProject() {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("comparative-rescaler")));
    click(waitShown(QStringLiteral("resc-start-create"), 60000));
    QWidget* field = waitShown(QStringLiteral("name-prompt-field"));
    ASSERT_NE(field, nullptr) << shownKeys();
    click(field);
    for (const QChar c : QStringLiteral("তুলনা")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : field,
                                &press);
    }
    click(waitShown(QStringLiteral("name-prompt-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("name-prompt-dialog")));
    ASSERT_NE(waitShown(QStringLiteral("resc-rail")), nullptr) << shownKeys();
    pumpTurns(10);
}

TEST_F(ProgramControlsTest, TheRescalersRailButtonsShowAnIconOverTheirLabel) {
    ASSERT_NO_FATAL_FAILURE(openRescalerProject());
    struct Row {
        const char* key;
        const char* label;
        const char* icon;
    };
    const Row rows[] = {{"resc-rail-undo", "Undo", "undo"},
                        {"resc-rail-redo", "Redo", "redo"},
                        {"resc-rail-match", "পয়েন্ট মেলান", "gps_fixed"},
                        {"resc-rail-move-point", "Move Point", "open_with"},
                        {"resc-rail-compare", "তুলনা", "compare"},
                        {"resc-rail-measure", "পরিমাপ করুন", "straighten"},
                        {"resc-rail-legend", "সাংকেতিক", "legend_toggle"},
                        {"resc-rail-text", "Text", "title"},
                        {"resc-rail-scale", "স্কেল", "aspect_ratio"},
                        {"resc-rail-crop", "ক্রপ", "crop"},
                        {"resc-rail-select", "সিলেক্ট", "highlight_alt"},
                        {"resc-rail-erase", "ইরেজ", "auto_fix_normal"},
                        {"resc-rail-bind", "আনবাইন্ড", "link_off"}};
    const QColor slate(0x33, 0x41, 0x55);
    const QColor indigo(0x4F, 0x46, 0xE5);
    int left = -1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        auto* button = qobject_cast<QAbstractButton*>(findKeyed(QString::fromUtf8(row.key)));
        ASSERT_NE(button, nullptr);
        // The rail keeps the table's order, left to right.
        EXPECT_GT(button->mapTo(programView(), QPoint()).x(), left);
        left = button->mapTo(programView(), QPoint()).x();
        EXPECT_EQ(button->text(), QString::fromUtf8(row.label));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(row.label));
        EXPECT_EQ(button->property("iconName").toString(), QString::fromLatin1(row.icon));
        EXPECT_GE(button->width(), 54);
        EXPECT_GE(button->height(), 46);
        (void)button->grab();
        EXPECT_TRUE(button->property("iconDrawn").toBool()) << "the font's glyph is painted";
        const QStringList lines = button->property("shownLines").toStringList();
        EXPECT_GE(lines.size(), 1);
        EXPECT_LE(lines.size(), 2);
        if (button->isEnabled()) {
            // The glyph's ink sits in the top 22 pixels, above the label.
            EXPECT_GT(pixelsNear(button, slate, 0, 22), 8) << "no glyph over the label";
        }
    }
    EXPECT_FALSE(findKeyed(QStringLiteral("resc-rail-undo"))->isEnabled());
    // The header's leading box shows the two compared pages in green.
    QWidget* lead = findKeyed(QStringLiteral("sheet-tool-header-icon"));
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->property("iconName").toString(), QStringLiteral("compare"));
    EXPECT_GT(pixelsNear(lead, QColor(0x16, 0x65, 0x34), 0, 28), 10);
    shoot(QStringLiteral("resc-rail"));

    click(findKeyed(QStringLiteral("resc-rail-crop")));
    ASSERT_TRUE(pumpUntil([] {
        auto* b = qobject_cast<QAbstractButton*>(findKeyed(QStringLiteral("resc-rail-crop")));
        return b && b->isChecked();
    }));
    pumpTurns(4);
    EXPECT_GT(pixelsNear(findKeyed(QStringLiteral("resc-rail-crop")), indigo, 0, 22), 8)
        << "the chosen tool's glyph is indigo";
    shoot(QStringLiteral("resc-rail-crop"));

    click(findKeyed(QStringLiteral("resc-rail-bind")));
    ASSERT_TRUE(pumpUntil([] {
        auto* b = qobject_cast<QAbstractButton*>(findKeyed(QStringLiteral("resc-rail-bind")));
        return b && b->text() == QString::fromUtf8("বাইন্ড");
    }));
    QWidget* bind = findKeyed(QStringLiteral("resc-rail-bind"));
    EXPECT_EQ(bind->property("iconName").toString(), QStringLiteral("link"));
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(bind)->isChecked());
}

// The Rescaler's map card bar: each role's label in its colour, the cards outlined in the
// role's colour with a dot in the map's colour, the selected card tinted with an indigo border,
// a divider between the roles, the add buttons a plus glyph, and the panel button a white
// tuning glyph over "প্যানেল" on indigo.
TEST_F(ProgramControlsTest, TheRescalersMapCardsShowTheirRoleColoursAndIcons) {
    ASSERT_NO_FATAL_FAILURE(openRescalerProject());
    const QColor rose(0xE1, 0x1D, 0x48), blue(0x25, 0x63, 0xEB);
    const QColor roseBorder(0xFD, 0xA4, 0xAF), blueBorder(0x93, 0xC5, 0xFD);
    const QColor indigo(0x4F, 0x46, 0xE5), slate(0x33, 0x41, 0x55);
    EXPECT_GT(pixelsNear(findKeyed(QStringLiteral("resc-role-base")), rose, 0, 100), 10);
    EXPECT_GT(pixelsNear(findKeyed(QStringLiteral("resc-role-overlay")), blue, 0, 100), 10);

    auto* base = qobject_cast<QAbstractButton*>(findKeyed(QStringLiteral("resc-map-card-1")));
    auto* overlay = qobject_cast<QAbstractButton*>(findKeyed(QStringLiteral("resc-map-card-2")));
    ASSERT_NE(base, nullptr) << shownKeys();
    ASSERT_NE(overlay, nullptr) << shownKeys();
    EXPECT_EQ(base->width(), 78);
    // The selected base card: indigo border; the other: the role's own border.
    EXPECT_TRUE(base->isChecked());
    EXPECT_GT(pixelsNear(base, indigo, 0, 100), 60) << "the selected card's border is indigo";
    EXPECT_GT(pixelsNear(overlay, blueBorder, 0, 100), 60) << "the card's border is blue";
    EXPECT_LT(pixelsNear(overlay, indigo, 0, 100), 10);
    QWidget* divider = findKeyed(QStringLiteral("resc-map-group-divider"));
    ASSERT_NE(divider, nullptr);
    EXPECT_GT(divider->mapTo(programView(), QPoint()).x(),
              base->mapTo(programView(), QPoint()).x());
    EXPECT_LT(divider->mapTo(programView(), QPoint()).x(),
              overlay->mapTo(programView(), QPoint()).x());

    for (const char* key : {"resc-add-base", "resc-add-overlay"}) {
        SCOPED_TRACE(key);
        auto* add = qobject_cast<QAbstractButton*>(findKeyed(QString::fromLatin1(key)));
        ASSERT_NE(add, nullptr);
        EXPECT_TRUE(add->text().isEmpty()) << "no sign written as text";
        EXPECT_EQ(add->size(), QSize(38, 54));
        (void)add->grab();
        EXPECT_TRUE(add->property("iconDrawn").toBool());
    }
    EXPECT_GT(pixelsNear(findKeyed(QStringLiteral("resc-add-base")), rose, 0, 100), 10);

    auto* panel = qobject_cast<QAbstractButton*>(findKeyed(QStringLiteral("resc-open-panel")));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(), QString::fromUtf8("প্যানেল"));
    EXPECT_EQ(panel->size(), QSize(62, 56));
    EXPECT_GT(pixelsNear(panel, QColor(Qt::white), 6, 30), 20) << "a white glyph over the label";
    EXPECT_TRUE(panel->property("iconDrawn").toBool());
    shoot(QStringLiteral("resc-map-cards"));

    // The zoom column: round buttons of the icon font's glyphs, named by their tooltips.
    struct Zoom {
        const char* key;
        const char* tip;
        const char* icon;
    };
    for (const Zoom& z :
         {Zoom{"resc-zoom-in", "Zoom in", "add"}, Zoom{"resc-zoom-out", "Zoom out", "remove"},
          Zoom{"resc-zoom-fit", "ফিট", "fit_screen"}}) {
        SCOPED_TRACE(z.key);
        auto* b = qobject_cast<QAbstractButton*>(findKeyed(QString::fromLatin1(z.key)));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->text().isEmpty()) << "no sign written as text";
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(z.tip));
        EXPECT_EQ(b->property("iconName").toString(), QString::fromLatin1(z.icon));
        EXPECT_EQ(b->size(), QSize(44, 44));
        EXPECT_GT(pixelsNear(b, slate, 10, 34), 8) << "no glyph painted";
    }

    // With no map loaded the panel asks for one first.
    click(panel);
    ASSERT_NE(waitShown(QStringLiteral("sheet-message-text")), nullptr) << shownKeys();
    auto* message = qobject_cast<QLabel*>(findKeyed(QStringLiteral("sheet-message-text")));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().contains(QString::fromUtf8("আগে একটি ম্যাপ লোড করুন।")))
        << message->text().toStdString();
    click(waitShown(QStringLiteral("sheet-message-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-message-text")));
}

}  // namespace
}  // namespace quillmark::program_test
