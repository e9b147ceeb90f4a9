// Print Desk's editor and start screen in the assembled program, opened from the catalogue and
// driven with the mouse and keyboard: what its toolbar, export menu, settings bar, status pill and
// recent-work list show.
#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "tests/app/program_fixture.h"
#include "tests/app/program_freeform_canvas.h"
#include "tests/app/program_glyph.h"
#include "tests/app/program_glyphs.h"
#include "tests/app/program_painted_text.h"
#include "tests/app/program_print_desk_stage.h"
#include "tests/support/outside_tools.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class PrintDeskProgramTest : public ProgramTest {
  protected:
    // Closes the tools one tab at a time, answering each question a tool asks before it goes
    // (Primer Measure about its open drawing, any tool about work it could not write).
    void TearDown() override {
        for (int i = 0; i < 8 && anyTabCloseButton(); ++i) {
            QWidget* close = nullptr;
            for (QWidget* w : programView()->findChildren<QWidget*>()) {
                if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) close = w;
            }
            if (!close) break;
            const QPointer<QWidget> tab(close);
            click(close);
            for (int asked = 0; asked < 2; ++asked) {
                QWidget* leave = nullptr;
                pumpUntil(
                    [&] {
                        for (const char* answer : {"measure-leave-discard", "unsaved-work-leave"}) {
                            if ((leave = findShown(QString::fromLatin1(answer)))) return true;
                        }
                        return !tab || !tab->isVisible();
                    },
                    5000);
                if (!leave) break;
                click(leave);
            }
            pumpUntil([&] { return !tab || !tab->isVisible(); }, 10000);
        }
        pumpTurns(10);
    }
};

// The picture of an icon at `size`, as the button paints it.
QImage iconImage(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// How many pixels of `image` are drawn (alpha above a half) and how many of those lie within
// 60 of `colour` in red, green and blue together.
struct Ink {
    int drawn = 0;
    int near = 0;
};
Ink inkOf(const QImage& image, const QColor& colour) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128) continue;
            ++ink.drawn;
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                60)
                ++ink.near;
        }
    }
    return ink;
}

// Opens Print Desk from the catalogue; the first visit's profile setup is closed. Answers
// whether the start screen came.
void openPrintDesk() {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("print-desk-v2")));
    // The first visit offers the profile setup over the start screen.
    ASSERT_TRUE(pumpUntil([] {
        if (QWidget* close = findShown(QStringLiteral("pd-profile-close"))) click(close);
        return findShown(QStringLiteral("pd-profile-close")) == nullptr &&
               findShown(QStringLiteral("pd-recent-work")) != nullptr;
    })) << shownKeys();
    ASSERT_TRUE(
        pumpUntil([] { return findShown(QStringLiteral("pd-recent-loading")) == nullptr; }));
    pumpTurns(6);
}

// From the start screen, a new pad: the editor with its toolbar.
void startNewPad() {
    // Last work of the user's is asked about first: the question holds the program until it is
    // answered, so the answer is given from inside it.
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget* yes = findShown(QStringLiteral("pd-confirm-yes"))) {
            QTest::mouseClick(yes, Qt::LeftButton, Qt::NoModifier, yes->rect().center());
        }
    });
    answer.start();
    click(waitShown(QStringLiteral("pd-recent-new")));
    ASSERT_TRUE(pumpUntil([] { return findShown(QStringLiteral("pd-toolbar")) != nullptr; }))
        << shownKeys();
    answer.stop();
    pumpTurns(10);
}

// A new pad opens with its whole page fitted in the stage: the stage is given its one height as
// it first comes (the bars above it are in the first layout), so the fit taken then is the fit
// of the stage the user sees, and a later rebuild of the bars leaves that height alone. Were
// the stage taller for a moment, the page fitted to it would keep its foot under the stage's
// bottom, since a change of height alone does not fit the page again.
TEST_F(PrintDeskProgramTest, ANewPadOpensWithItsWholePageFittedInTheStage) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    HeightWatch stageHeights(QStringLiteral("pd-layout-stage"));
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    QWidget* stage = waitShown(QStringLiteral("pd-layout-stage"));
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(waitRested(stage));
    pumpTurns(10);
    const auto expectPageWhole = [&](const char* when) {
        const QImage picture = stage->grab().toImage();
        const auto [top, foot] = printDeskPageRows(picture);
        ASSERT_GE(top, 0) << when;
        // Canvas above and below the page, as much below as above (the shadow falls a little
        // lower than the page).
        EXPECT_GT(top, 0) << when;
        EXPECT_LT(foot, picture.height() - 1) << when << ": the page's foot is cut off";
        const int below = picture.height() - 1 - foot;
        EXPECT_LE(std::abs(below - top), 6) << when << ": " << top << " above, " << below
                                            << " below";
        const QString shots = qEnvironmentVariable("QM_SHOT_DIR");
        if (!shots.isEmpty()) picture.save(shots + "/print-desk-new-pad-stage.png");
    };
    ASSERT_NO_FATAL_FAILURE(expectPageWhole("opened"));
    // A text added from the toolbar commits, and the editor builds its bars anew.
    click(waitShown(QStringLiteral("pd-add-text")));
    pumpTurns(20);
    ASSERT_TRUE(waitRested(stage));
    for (const int height : stageHeights.heights()) {
        EXPECT_EQ(height, stage->height()) << "the stage was shown at another height";
    }
    ASSERT_NO_FATAL_FAILURE(expectPageWhole("after a rebuild"));
}

const char* const kToolbarKeys[] = {"pd-zoom-out", "pd-zoom-in",   "pd-fit-page",    "pd-undo",
                                    "pd-redo",     "pd-edit-mode", "pd-add-picture", "pd-add-text",
                                    "pd-save",     "pd-export"};

// Every toolbar button shows its own icon-font picture at 19, in its look's colour; the labelled
// ones carry their label beside it. Ten different pictures: a glyph the font lacked would have
// come out as the one neutral mark, the same for every button that lacks one.
TEST_F(PrintDeskProgramTest, TheToolbarShowsEachButtonsOwnIconAt19) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    std::vector<QImage> pictures;
    for (const char* key : kToolbarKeys) {
        SCOPED_TRACE(key);
        auto* button = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << shownKeys();
        ASSERT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->iconSize(), QSize(19, 19));
        const QImage picture = iconImage(button->icon(), 19);
        // Undo and redo are greyed on a new pad; the edit button is filled (white icon).
        const QColor colour = !button->isEnabled() ? QColor(0x94, 0xA3, 0xB8)
                              : QString::fromLatin1(key) == QLatin1String("pd-edit-mode")
                                  ? QColor(Qt::white)
                                  : QColor(0x0F, 0x17, 0x2A);
        const Ink ink = inkOf(picture, colour);
        EXPECT_GT(ink.drawn, 12);
        EXPECT_EQ(ink.near, ink.drawn);
        // The icon is the whole sign: no pictograph is left in the label.
        const QString text = button->text();
        EXPECT_TRUE(text.isEmpty() || text.at(0).script() == QChar::Script_Bengali)
            << text.toStdString();
        pictures.push_back(picture);
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        for (std::size_t j = i + 1; j < pictures.size(); ++j) {
            EXPECT_NE(pictures[i], pictures[j]) << kToolbarKeys[i] << " and " << kToolbarKeys[j];
        }
    }
    EXPECT_EQ(qobject_cast<QAbstractButton*>(findShown("pd-add-text"))->text(),
              QStringLiteral("লেখা"));
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    shoot(QStringLiteral("print-desk-toolbar"));
}

// The edit button changes between its filled and its clear look over 200 ms, each way, and ends
// in the look of the mode.
TEST_F(PrintDeskProgramTest, TheEditButtonFadesBetweenItsLooks) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        QPointer<QWidget> before = waitShown(QStringLiteral("pd-edit-mode"));
        ASSERT_NE(before, nullptr);
        click(before);
        // The toolbar is built anew: the new edit button carries the change.
        ASSERT_TRUE(pumpUntil([&] {
            QWidget* now = findShown(QStringLiteral("pd-edit-mode"));
            return now && now != before;
        }));
        QWidget* edit = findShown(QStringLiteral("pd-edit-mode"));
        auto* change =
            edit->findChild<QVariantAnimation*>(QStringLiteral("pd-toolbar-look-change"));
        ASSERT_NE(change, nullptr);
        // 200 ms at full motion; the program's reduced motion shortens every change alike.
        EXPECT_TRUE(change->duration() == 200 || change->duration() == 120) << change->duration();
        ASSERT_TRUE(pumpUntil([&] { return change->state() == QAbstractAnimation::Stopped; }));
        EXPECT_EQ(edit->toolTip(),
                  on ? QStringLiteral("এডিট মোড বন্ধ করুন") : QStringLiteral("এডিট মোড চালু করুন"));
        pumpTurns(4);
        const QImage window = programView()->grab().toImage();
        const QColor middle =
            window.pixelColor(edit->mapTo(programView(), QPoint(edit->width() / 2, 3)));
        if (on) {
            EXPECT_LT(std::abs(middle.red() - 0x0F) + std::abs(middle.green() - 0x76) +
                          std::abs(middle.blue() - 0x6E),
                      30)
                << middle.name().toStdString();
        } else {
            EXPECT_GT(middle.lightness(), 200) << middle.name().toStdString();
        }
    }
}

// The export menu's six entries each lead with a teal icon; dismissed, it runs nothing and the
// page keeps its step.
TEST_F(PrintDeskProgramTest, TheExportMenuLeadsEachEntryWithATealIcon) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    click(waitShown(QStringLiteral("pd-export")));
    QWidget* menu = waitShown(QStringLiteral("pd-export-menu"));
    ASSERT_NE(menu, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(menu));
    const struct {
        const char* key;
        const char* title;
    } rows[] = {{"pd-export-print", "সরাসরি প্রিন্ট"},   {"pd-export-save-pdf", "PDF সেভ (ভেক্টর)"},
                {"pd-export-save-jpg", "JPG পেজ সেভ"}, {"pd-export-share-pdf", "PDF শেয়ার"},
                {"pd-export-share-jpg", "JPG শেয়ার"},  {"pd-export-svg", "শুধু প্লট SVG"}};
    std::vector<QImage> pictures;
    int top = -1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        auto* entry = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(row.key)));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), QString::fromUtf8(row.title));
        EXPECT_GT(entry->mapTo(menu, QPoint(0, 0)).y(), top) << "out of order";
        top = entry->mapTo(menu, QPoint(0, 0)).y();
        ASSERT_FALSE(entry->icon().isNull());
        const QImage picture = iconImage(entry->icon(), entry->iconSize().width());
        const Ink ink = inkOf(picture, QColor(0x0F, 0x76, 0x6E));
        EXPECT_GT(ink.drawn, 12);
        EXPECT_EQ(ink.near, ink.drawn);
        pictures.push_back(picture);
    }
    // Both share entries show the share icon; the other four differ from it and each other.
    EXPECT_EQ(pictures[3], pictures[4]);
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u}) {
        for (std::size_t j : {0u, 1u, 2u, 3u, 5u}) {
            if (i < j) {
                EXPECT_NE(pictures[i], pictures[j]) << rows[i].key << " " << rows[j].key;
            }
        }
    }
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    shoot(QStringLiteral("print-desk-export-menu"));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : menu,
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("pd-export-menu")));
    pumpTurns(10);
    auto* chip = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-step-chip-1")));
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->isChecked()) << "the step moved without an export";
}

// The settings bar's buttons show the tune and page icons; the status pill's ends are half
// circles: at a quarter of its height its left edge is open, at half height it is filled.
TEST_F(PrintDeskProgramTest, TheSettingsBarShowsItsIconsAndTheStatusIsAPill) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    auto* tune = qobject_cast<QLabel*>(waitShown(QStringLiteral("pd-settings-toggle-icon")));
    ASSERT_NE(tune, nullptr);
    ASSERT_FALSE(tune->pixmap().isNull());
    EXPECT_GT(inkOf(tune->pixmap().toImage(), QColor(Qt::white)).near, 12);
    auto* page = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-page-setup")));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(), QStringLiteral("পেজ সেটআপ"));
    ASSERT_FALSE(page->icon().isNull());
    EXPECT_GT(inkOf(iconImage(page->icon(), 20), QColor(0x10, 0x3D, 0x32)).near, 12);

    // Switching the edit mode flashes its message in the pill.
    click(waitShown(QStringLiteral("pd-edit-mode")));
    QWidget* pill = waitShown(QStringLiteral("pd-status-toast"));
    ASSERT_NE(pill, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(pill->graphicsEffect());
        return !fade || fade->opacity() >= 0.999;
    }));
    pumpTurns(4);
    const QPoint origin = pill->mapTo(programView(), QPoint(0, 0));
    const QImage window = programView()->grab().toImage();
    const int h = pill->height();
    const QColor open = window.pixelColor(origin + QPoint(2, h / 4));
    const QColor filled = window.pixelColor(origin + QPoint(3, h / 2));
    const QColor middle = window.pixelColor(origin + QPoint(pill->width() / 2, h / 2));
    EXPECT_LT(middle.lightness(), 80) << middle.name().toStdString();
    EXPECT_LT(filled.lightness(), 80) << filled.name().toStdString();
    EXPECT_GT(open.lightness(), 150) << open.name().toStdString() << " at a height of " << h;
    shoot(QStringLiteral("print-desk-status-pill"));
}

// A button of a dialog or sheet found by its key, brought into sight within its scroll area.
QAbstractButton* shownButton(const QString& key) {
    QWidget* found = nullptr;
    if (!pumpUntil([&] { return (found = findKeyed(key)) != nullptr; })) return nullptr;
    for (QWidget* w = found->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(found, 0, 40);
            pumpTurns(4);
            break;
        }
    }
    return qobject_cast<QAbstractButton*>(waitShown(key));
}

// A new pad's profile preset sheet, opened from the header step's manage button and at rest.
void openProfilePresetSheet(QWidget*& sheet) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    click(waitShown(QStringLiteral("pd-step-chip-2")));
    pumpTurns(10);
    QAbstractButton* opener = shownButton(QStringLiteral("pd-preset-manage-profile"));
    ASSERT_NE(opener, nullptr) << shownKeys();
    click(opener);
    sheet = waitShown(QStringLiteral("pd-preset-sheet"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(sheet));
}

// The page setup sheet from the settings bar: the paper chips flow side by side in rows, the
// orientation segments show the portrait and landscape icons, the template and QR buttons theirs.
TEST_F(PrintDeskProgramTest, ThePageSetupSheetFlowsItsPaperChipsAndShowsItsIcons) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    click(waitShown(QStringLiteral("pd-page-setup")));
    QWidget* panel = waitShown(QStringLiteral("pd-page-setup-panel"));
    ASSERT_NE(panel, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(panel));
    pumpTurns(10);
    const char* const papers[] = {"a4", "a3", "a2", "a1", "legal", "letter"};
    std::set<int> rows;
    QWidget* previous = nullptr;
    for (const char* paper : papers) {
        QWidget* chip = waitShown(QStringLiteral("pd-setup-paper-") + QLatin1String(paper));
        ASSERT_NE(chip, nullptr) << paper;
        // Chips of a row share their middle line.
        const QPoint at = chip->mapTo(panel, QPoint(0, chip->height() / 2));
        rows.insert(at.y());
        if (previous) {
            const QPoint before = previous->mapTo(panel, QPoint(0, previous->height() / 2));
            // In order: to the right of the one before on its row, or on a lower row.
            EXPECT_TRUE((at.y() == before.y() && at.x() >= before.x() + previous->width() + 6) ||
                        at.y() > before.y())
                << paper;
        }
        previous = chip;
    }
    // Chips as wide as their labels: more than two share a row of the sheet.
    EXPECT_LT(rows.size(), 3u);
    for (const char* key : {"pd-setup-portrait", "pd-setup-landscape", "pd-setup-change-template",
                            "pd-setup-qr-edit"}) {
        auto* button = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_FALSE(button->icon().isNull()) << key;
        const QString text = button->text();
        EXPECT_TRUE(!text.isEmpty() && (text.at(0).script() == QChar::Script_Bengali ||
                                        text.startsWith(QLatin1String("QR"))))
            << key << " " << text.toStdString();
    }
    EXPECT_NE(
        iconImage(qobject_cast<QAbstractButton*>(findShown("pd-setup-portrait"))->icon(), 18),
        iconImage(qobject_cast<QAbstractButton*>(findShown("pd-setup-landscape"))->icon(), 18));
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    shoot(QStringLiteral("print-desk-page-setup"));

    // The template button opens the design gallery; its request button shows the picture-with-
    // plus icon and opens the design request, whose SMS button shows the SMS icon.
    click(shownButton(QStringLiteral("pd-setup-change-template")));
    auto* request = shownButton(QStringLiteral("pd-gallery-request"));
    ASSERT_NE(request, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(request));
    // The chosen design's card ends its paper line with a teal check icon; every card's name
    // keeps to two lines and its variant to one, a longer text cut with an ellipsis.
    QWidget* check = waitShown(QStringLiteral("pd-template-card-check"));
    ASSERT_NE(check, nullptr) << shownKeys();
    auto* checkLabel = qobject_cast<QLabel*>(check);
    ASSERT_NE(checkLabel, nullptr);
    EXPECT_TRUE(checkLabel->text().isEmpty()) << checkLabel->text().toStdString();
    EXPECT_GT(inkOf(checkLabel->pixmap().toImage(), QColor(0x0F, 0x76, 0x6E)).near, 12);
    int names = 0;
    for (QWidget* w :
         programView()->findChildren<QWidget*>(QStringLiteral("pd-template-card-name"))) {
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || !label->isVisible()) continue;
        ++names;
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        EXPECT_LE(lines.size(), 2) << label->text().toStdString();
        const QString full = label->toolTip();
        if (label->text().simplified().remove(QLatin1Char(' ')) !=
            full.simplified().remove(QLatin1Char(' '))) {
            EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
        }
        for (const QString& line : lines) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width() + 1)
                << line.toStdString();
        }
    }
    EXPECT_GT(names, 1);
    for (QWidget* w :
         programView()->findChildren<QWidget*>(QStringLiteral("pd-template-card-variant"))) {
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || !label->isVisible()) continue;
        EXPECT_FALSE(label->text().contains(QLatin1Char('\n'))) << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width() + 1);
    }
    shoot(QStringLiteral("print-desk-template-gallery"));
    EXPECT_FALSE(request->icon().isNull());
    EXPECT_EQ(request->text(), QStringLiteral("নতুন টেমপ্লেট রিকোয়েস্ট"));
    click(request);
    auto* sms = shownButton(QStringLiteral("pd-design-sms"));
    ASSERT_NE(sms, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(sms));
    EXPECT_FALSE(sms->icon().isNull());
    EXPECT_EQ(sms->text(), QStringLiteral("SMS দিয়ে পাঠান"));
    auto* chat = shownButton(QStringLiteral("pd-design-chat"));
    ASSERT_NE(chat, nullptr);
    EXPECT_NE(iconImage(chat->icon(), 18), iconImage(sms->icon(), 18));
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    shoot(QStringLiteral("print-desk-design-request"));
    // Escape takes the request and then the gallery down, back to the page setup.
    for (const char* gone : {"pd-design-sms", "pd-gallery-request"}) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : programView();
        QTest::keyClick(focus, Qt::Key_Escape);
        ASSERT_TRUE(waitGone(QString::fromLatin1(gone))) << gone;
    }
    ASSERT_NE(shownButton(QStringLiteral("pd-setup-qr-edit")), nullptr) << shownKeys();

    // The QR card's button opens the QR dialog inside the window: its close button is the close
    // icon with its tooltip; the picture mode's pick button leads with the upload icon; a tap
    // beside the dialog closes it with no answer.
    click(shownButton(QStringLiteral("pd-setup-qr-edit")));
    auto* closer = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-qr-close")));
    ASSERT_NE(closer, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(closer));
    EXPECT_EQ(closer->window(), programView());
    EXPECT_TRUE(closer->text().isEmpty()) << closer->text().toStdString();
    EXPECT_GT(inkOf(iconImage(closer->icon(), 22), QColor(0x33, 0x41, 0x55)).near, 12);
    EXPECT_EQ(closer->toolTip(), QStringLiteral("বন্ধ করুন"));
    click(waitShown(QStringLiteral("pd-qr-mode-image")));
    auto* pick = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-qr-pick")));
    ASSERT_NE(pick, nullptr) << shownKeys();
    EXPECT_EQ(pick->text(), QStringLiteral("QR ছবি বাছাই করুন"));
    EXPECT_FALSE(pick->icon().isNull());
    // The four mode chips in their order on one row of the 520-wide dialog.
    int left = -1;
    for (const char* mode : {"image", "link", "contact", "text"}) {
        QWidget* chip = waitShown(QStringLiteral("pd-qr-mode-") + QLatin1String(mode));
        ASSERT_NE(chip, nullptr) << mode;
        EXPECT_GT(chip->x(), left) << mode;
        left = chip->x();
    }
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    shoot(QStringLiteral("print-desk-qr-dialog"));
    QWidget* dialog = waitShown(QStringLiteral("pd-qr-dialog"));
    ASSERT_NE(dialog, nullptr);
    {
        // Rounded corners of 20: the dialog's very corner shows the dimmed page behind it, a
        // point 20 in along the diagonal its white.
        const QImage window = programView()->grab().toImage();
        const QPoint corner = dialog->mapTo(programView(), QPoint(1, 1));
        const QPoint inside = dialog->mapTo(programView(), QPoint(20, 20));
        EXPECT_LT(window.pixelColor(corner).lightness(), 235)
            << window.pixelColor(corner).name().toStdString();
        EXPECT_GT(window.pixelColor(inside).lightness(), 245)
            << window.pixelColor(inside).name().toStdString();
    }
    const QPoint beside(8, programView()->height() / 2);
    QWidget* under = programView()->childAt(beside);
    ASSERT_NE(under, nullptr);
    ASSERT_FALSE(dialog->isAncestorOf(under));
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(programView(), beside));
    ASSERT_TRUE(waitGone(QStringLiteral("pd-qr-close")));
    // Nothing was stored: the card still offers to add a QR.
    auto* again = shownButton(QStringLiteral("pd-setup-qr-edit"));
    ASSERT_NE(again, nullptr) << shownKeys();
    EXPECT_EQ(again->text(), QStringLiteral("QR যোগ করুন"));

    // A link applied in the dialog is stored: the card then offers to edit and to remove it.
    click(again);
    ASSERT_NE(waitShown(QStringLiteral("pd-qr-close")), nullptr) << shownKeys();
    click(waitShown(QStringLiteral("pd-qr-mode-link")));
    ASSERT_NO_FATAL_FAILURE(
        typeInto(QStringLiteral("pd-qr-field-link"), QStringLiteral("example.com/survey")));
    click(waitShown(QStringLiteral("pd-qr-apply")));
    ASSERT_TRUE(waitGone(QStringLiteral("pd-qr-close")));
    QAbstractButton* edit = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        edit = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("pd-setup-qr-edit")));
        return edit && edit->text() == QStringLiteral("QR সম্পাদনা");
    })) << shownKeys();
    // The remove button leads its label with the icon font's close glyph, as the card's other
    // buttons lead with theirs, and takes the QR away.
    auto* remove = shownButton(QStringLiteral("pd-setup-qr-remove"));
    ASSERT_NE(remove, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(remove));
    EXPECT_EQ(remove->text(), QStringLiteral("QR সরান"));
    EXPECT_EQ(remove->property("iconName").toString(), QStringLiteral("close"));
    const QPoint ground(3, remove->height() / 2);
    const double closeGlyph = materialGlyphBestMatch(remove, ground, QStringLiteral("close"), 18);
    EXPECT_GT(closeGlyph, 0.5);
    EXPECT_GT(closeGlyph, materialGlyphBestMatch(remove, ground, QStringLiteral("qr_code"), 18));
    shoot(QStringLiteral("print-desk-qr-remove"));
    click(remove);
    ASSERT_TRUE(pumpUntil([&] {
        auto* add = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("pd-setup-qr-edit")));
        return add && add->text() == QStringLiteral("QR যোগ করুন");
    })) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("pd-setup-qr-remove")), nullptr);
}

// A link or a text made only of the wide spaces a pasted text brings (a no-break space, an em
// space, the ideographic space) is empty: the QR dialog asks for the link or the text and stores
// nothing, as it does for ordinary spaces.
TEST_F(PrintDeskProgramTest, TheQrDialogTakesALinkOrTextOfWideSpacesForEmpty) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    click(waitShown(QStringLiteral("pd-page-setup")));
    ASSERT_NE(waitShown(QStringLiteral("pd-page-setup-panel")), nullptr) << shownKeys();
    click(shownButton(QStringLiteral("pd-setup-qr-edit")));
    ASSERT_NE(waitShown(QStringLiteral("pd-qr-close")), nullptr) << shownKeys();
    const struct {
        const char* mode;
        QString typed;
        QString error;
    } cases[] = {
        {"link", QString(QChar(0x00A0)) + QChar(0x2003), QStringLiteral("লিংক লিখুন")},
        {"text", QString(QChar(0x3000)) + QChar(0x202F) + QChar(0x2003),
         QStringLiteral("লেখা দিন")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        click(waitShown(QStringLiteral("pd-qr-mode-") + QLatin1String(c.mode)));
        const QString field = QStringLiteral("pd-qr-field-") + QLatin1String(c.mode);
        // The field's text box: one line for the link, a block for the free text.
        QWidget* box = waitShown(field);
        ASSERT_NE(box, nullptr) << shownKeys();
        auto* line = qobject_cast<QLineEdit*>(box) ? qobject_cast<QLineEdit*>(box)
                                                   : box->findChild<QLineEdit*>();
        auto* block = qobject_cast<QPlainTextEdit*>(box);
        QWidget* input = line ? static_cast<QWidget*>(line) : block;
        ASSERT_NE(input, nullptr) << field.toStdString();
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, input->rect().center());
        // Keystrokes that carry the spaces themselves, as a keyboard layout or a paste gives them.
        for (const QChar ch : c.typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(line ? static_cast<QWidget*>(line) : block->viewport(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(line ? static_cast<QWidget*>(line) : block->viewport(),
                                    &release);
        }
        pumpTurns(2);
        EXPECT_EQ(line ? line->text() : block->toPlainText(), c.typed)
            << "the field holds the spaces as typed";
        click(waitShown(QStringLiteral("pd-qr-apply")));
        pumpTurns(6);
        auto* error = qobject_cast<QLabel*>(findShown(QStringLiteral("pd-qr-error")));
        ASSERT_NE(error, nullptr) << "the dialog closed: " << shownKeys();
        EXPECT_EQ(error->text(), c.error);
        EXPECT_NE(findShown(QStringLiteral("pd-qr-close")), nullptr);
    }
    click(waitShown(QStringLiteral("pd-qr-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("pd-qr-close")));
    // Nothing was stored: the card still offers to add a QR.
    auto* add = shownButton(QStringLiteral("pd-setup-qr-edit"));
    ASSERT_NE(add, nullptr) << shownKeys();
    EXPECT_EQ(add->text(), QStringLiteral("QR যোগ করুন"));
}

// The contact inputs are taller than the room the window leaves the dialog: each box can still be
// brought into view whole, the two-line address as well, and none is squeezed under the preview.
TEST_F(PrintDeskProgramTest, TheQrDialogShowsEachModesFieldsWhole) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    click(waitShown(QStringLiteral("pd-page-setup")));
    ASSERT_NE(waitShown(QStringLiteral("pd-page-setup-panel")), nullptr) << shownKeys();
    click(shownButton(QStringLiteral("pd-setup-qr-edit")));
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("pd-qr-close")))) << shownKeys();
    // From the one-line link to the free text's four lines: they and the preview fit the window,
    // so the dialog grows to show them whole, with no scrolling.
    click(waitShown(QStringLiteral("pd-qr-mode-text")));
    ASSERT_NE(waitShown(QStringLiteral("pd-qr-field-text")), nullptr) << shownKeys();
    pumpTurns(40);
    shoot(QStringLiteral("print-desk-qr-text"));
    for (const char* key : {"pd-qr-field-text", "pd-qr-preview", "pd-qr-mode-text"}) {
        QWidget* shown = waitShown(QLatin1String(key));
        ASSERT_NE(shown, nullptr) << key;
        EXPECT_EQ(shown->visibleRegion().boundingRect(), shown->rect()) << key;
    }
    click(waitShown(QStringLiteral("pd-qr-mode-contact")));
    QWidget* dialog = waitShown(QStringLiteral("pd-qr-dialog"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(dialog));
    pumpTurns(20);
    shoot(QStringLiteral("print-desk-qr-contact"));
    for (const char* name : {"name", "phone", "email", "org", "address"}) {
        SCOPED_TRACE(name);
        QWidget* box = waitShown(QStringLiteral("pd-qr-field-") + QLatin1String(name));
        ASSERT_NE(box, nullptr) << shownKeys();
        for (QWidget* w = box->parentWidget(); w && w != dialog; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(box, 0, 0);
        }
        pumpTurns(4);
        const QRect shown(box->mapTo(programView(), QPoint(0, 0)), box->size());
        EXPECT_TRUE(programView()->rect().contains(shown));
        EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect())
            << "only " << box->visibleRegion().boundingRect().height() << " of " << box->height()
            << " shown";
    }
    // The address keeps its two lines.
    auto* address = qobject_cast<QPlainTextEdit*>(waitShown(QStringLiteral("pd-qr-field-address")));
    ASSERT_NE(address, nullptr);
    EXPECT_GE(address->height(), 2 * address->fontMetrics().lineSpacing());
}

// The labels of the shown buttons inside `root` that the user cannot read whole, each with what
// is wrong with it; `counted` adds the buttons looked at.
QStringList unseenLabelsIn(QWidget* root, int& counted) {
    QStringList unseen;
    for (auto* b : root->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().trimmed().isEmpty()) continue;
        ++counted;
        const QString problem = unseenButtonLabel(b);
        if (!problem.isEmpty()) unseen << b->objectName() + ": " + problem;
    }
    return unseen;
}

// Every button of the guided panel's steps, of the page setup sheet and of the QR dialog shows
// its whole label, on one line where it fits and wrapped onto more where it does not: "QR সরান"
// and "প্রয়োগ করুন" keep their last words, as do "… আবার লোড করুন" and "… SVG যোগ করুন".
TEST_F(PrintDeskProgramTest, EveryPanelButtonShowsItsWholeLabel) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    int counted = 0;
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        click(waitShown(QStringLiteral("pd-step-chip-%1").arg(step)));
        pumpTurns(10);
        QWidget* panel = waitShown(QStringLiteral("pd-step-panel"));
        ASSERT_NE(panel, nullptr) << shownKeys();
        const QStringList unseen = unseenLabelsIn(panel, counted);
        EXPECT_TRUE(unseen.isEmpty()) << unseen.join('\n').toStdString();
    }
    click(waitShown(QStringLiteral("pd-page-setup")));
    QWidget* setup = waitShown(QStringLiteral("pd-page-setup-panel"));
    ASSERT_NE(setup, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(setup));
    pumpTurns(10);
    {
        const QStringList unseen = unseenLabelsIn(setup, counted);
        EXPECT_TRUE(unseen.isEmpty()) << unseen.join('\n').toStdString();
    }
    click(shownButton(QStringLiteral("pd-setup-qr-edit")));
    QWidget* dialog = waitShown(QStringLiteral("pd-qr-dialog"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(dialog));
    click(waitShown(QStringLiteral("pd-qr-mode-image")));
    ASSERT_NE(waitShown(QStringLiteral("pd-qr-pick")), nullptr) << shownKeys();
    pumpTurns(6);
    shoot(QStringLiteral("print-desk-qr-whole-labels"));
    {
        const QStringList unseen = unseenLabelsIn(dialog, counted);
        EXPECT_TRUE(unseen.isEmpty()) << unseen.join('\n').toStdString();
    }
    for (const char* key : {"pd-qr-pick", "pd-qr-remove", "pd-qr-apply"}) {
        auto* b = qobject_cast<QAbstractButton*>(findShown(QString::fromLatin1(key)));
        ASSERT_NE(b, nullptr) << key;
        EXPECT_TRUE(unseenButtonLabel(b).isEmpty())
            << key << ": " << unseenButtonLabel(b).toStdString();
    }
    EXPECT_GT(counted, 20);
}

// On a narrow window the settings open as a bottom panel whose close button "বন্ধ করুন" leads
// with the icon font's downward arrow, where a text sign stood; it closes the panel.
TEST_F(PrintDeskProgramTest, TheNarrowSettingsPanelClosesWithTheDownwardArrow) {
    const QSize before = programView()->size();
    struct SizeBack {
        QSize size;
        ~SizeBack() {
            programView()->resize(size);
            pumpTurns(10);
        }
    } back{before};
    programView()->resize(700, before.height());
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    click(waitShown(QStringLiteral("pd-settings-toggle")));
    ASSERT_NE(waitShown(QStringLiteral("pd-narrow-panel")), nullptr) << shownKeys();
    auto* close = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-narrow-close")));
    ASSERT_NE(close, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(close));
    shoot(QStringLiteral("print-desk-narrow-settings"));
    EXPECT_EQ(close->text(), QStringLiteral("বন্ধ করুন"));
    EXPECT_EQ(close->property("iconName").toString(), QStringLiteral("keyboard_arrow_down"));
    // The arrow stands before the label: the label and the 18-wide arrow are centred together,
    // so the arrow ends about 9 to the right of where the label alone would start.
    const int textLeft =
        (close->width() - close->fontMetrics().horizontalAdvance(close->text())) / 2;
    // Inside the button's frame, whose edge is not ink.
    const QRect before_label(2, 2, std::max(textLeft + 8, 1), close->height() - 4);
    const QPoint ground(4, close->height() / 2);
    const double own = materialGlyphBestMatch(close, ground, QStringLiteral("keyboard_arrow_down"),
                                              18, before_label);
    EXPECT_GT(own, 0.6);
    EXPECT_GT(own,
              materialGlyphBestMatch(close, ground, QStringLiteral("close"), 18, before_label));
    click(close);
    EXPECT_TRUE(waitGone(QStringLiteral("pd-narrow-panel"))) << shownKeys();
}

// The profile setup from the header step: its close button is the close icon; the footer's
// back and next buttons lead with arrows, the last step's save with a check mark; the design
// step marks the cards with radio icons and keeps each description to two lines.
TEST_F(PrintDeskProgramTest, TheProfileSetupShowsItsIconsAndCutsDescriptionsAtTwoLines) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    click(waitShown(QStringLiteral("pd-step-chip-2")));
    QWidget* entry = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (entry = findKeyed(QStringLiteral("pd-profile-setup"))); }))
        << shownKeys();
    if (auto* area = qobject_cast<QScrollArea*>(
            findShown(QStringLiteral("pd-side-panel"))
                ? findShown(QStringLiteral("pd-side-panel"))->findChild<QScrollArea*>()
                : nullptr)) {
        area->ensureWidgetVisible(entry, 0, 40);
        pumpTurns(6);
    }
    click(entry);
    auto* closer = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-profile-close")));
    ASSERT_NE(closer, nullptr) << shownKeys();
    EXPECT_TRUE(closer->text().isEmpty()) << closer->text().toStdString();
    EXPECT_GT(inkOf(iconImage(closer->icon(), 24), QColor(0x0F, 0x17, 0x2A)).near, 12);
    EXPECT_EQ(closer->toolTip(), QStringLiteral("বন্ধ করুন"));
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    // The welcome page's choice cards end in a chevron icon: white on the recommended card,
    // grey on the other.
    for (const auto& [key, ink] : {std::pair{"pd-profile-start", QColor(Qt::white)},
                                   std::pair{"pd-profile-sample", QColor(0x94, 0xA3, 0xB8)}}) {
        QWidget* card = waitShown(QString::fromLatin1(key));
        ASSERT_NE(card, nullptr) << key;
        auto* chevron = card->findChild<QLabel*>(QStringLiteral("pd-choice-card-chevron"));
        ASSERT_NE(chevron, nullptr) << key;
        EXPECT_TRUE(chevron->text().isEmpty()) << chevron->text().toStdString();
        EXPECT_GT(inkOf(chevron->pixmap().toImage(), ink).near, 12) << key;
        EXPECT_GT(chevron->mapTo(card, QPoint(0, 0)).x(), card->width() - 60) << key;
    }
    pumpTurns(30);
    shoot(QStringLiteral("pd-profile-welcome"));
    click(waitShown(QStringLiteral("pd-profile-start")));

    // Step 1: the three needed fields, then on to the design step.
    const struct {
        const char* key;
        const char* text;
    } fields[] = {{"pd-profile-field-name", "Karim Uddin"},
                  {"pd-profile-field-designation", "Amin"},
                  {"pd-profile-field-phones", "01711000000"}};
    for (const auto& field : fields) {
        ASSERT_NO_FATAL_FAILURE(
            typeInto(QString::fromLatin1(field.key), QString::fromLatin1(field.text)));
    }
    for (const char* key : {"pd-profile-back", "pd-profile-next"}) {
        auto* button = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_FALSE(button->icon().isNull()) << key;
        EXPECT_EQ(button->text().at(0).script(), QChar::Script_Bengali) << key;
    }
    const QImage back = iconImage(
        qobject_cast<QAbstractButton*>(findShown(QStringLiteral("pd-profile-back")))->icon(), 18);
    const QImage next = iconImage(
        qobject_cast<QAbstractButton*>(findShown(QStringLiteral("pd-profile-next")))->icon(), 18);
    EXPECT_NE(back, next);
    click(waitShown(QStringLiteral("pd-profile-next")));
    ASSERT_NE(waitShown(QStringLiteral("pd-profile-field-company")), nullptr) << shownKeys();
    for (const char* key : {"pd-profile-logo-pick", "pd-profile-signature-pick"}) {
        auto* button = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_FALSE(button->icon().isNull()) << key;
    }
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    click(waitShown(QStringLiteral("pd-profile-next")));
    ASSERT_NE(waitShown(QStringLiteral("pd-profile-design-bd-royal-a4")), nullptr) << shownKeys();
    pumpTurns(6);

    int cards = 0;
    int chosen = 0;
    QImage on;
    QImage off;
    for (QWidget* card : programView()->findChildren<QWidget*>()) {
        if (!card->isVisible() || !card->objectName().startsWith("pd-profile-design-") ||
            !qobject_cast<QAbstractButton*>(card))
            continue;
        ++cards;
        auto* radio = card->findChild<QLabel*>(QStringLiteral("pd-profile-design-radio"));
        ASSERT_NE(radio, nullptr) << card->objectName().toStdString();
        ASSERT_FALSE(radio->pixmap().isNull());
        const bool picked = qobject_cast<QAbstractButton*>(card)->isChecked();
        chosen += picked ? 1 : 0;
        (picked ? on : off) = radio->pixmap().toImage();
        auto* description =
            card->findChild<QLabel*>(QStringLiteral("pd-profile-design-description"));
        ASSERT_NE(description, nullptr);
        const QStringList lines = description->text().split('\n');
        EXPECT_LE(lines.size(), 2) << description->text().toStdString();
        const QFontMetrics metrics(description->font());
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), description->width()) << line.toStdString();
        }
        // What is shown is the description itself, or its start and an ellipsis.
        const QString full = description->toolTip();
        const QString shown = lines.join(' ');
        if (shown.endsWith(QChar(0x2026))) {
            EXPECT_TRUE(full.simplified().startsWith(shown.chopped(1).simplified().left(10)));
        } else {
            EXPECT_EQ(shown.simplified(), full.simplified());
        }
    }
    EXPECT_GE(cards, 2);
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(on.isNull());
    EXPECT_FALSE(off.isNull());
    EXPECT_NE(on, off);
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    shoot(QStringLiteral("print-desk-profile-design"));
    click(waitShown(QStringLiteral("pd-profile-next")));
    auto* save = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-profile-next")));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        save = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("pd-profile-next")));
        return save && save->text() == QStringLiteral("সংরক্ষণ করে প্যাড প্রস্তুত করুন");
    }));
    EXPECT_FALSE(save->icon().isNull());
    EXPECT_NE(iconImage(save->icon(), 18), next);
    click(waitShown(QStringLiteral("pd-profile-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("pd-profile-close")));
}

// The two-point alignment and the preset sheet: their close buttons are the close icon; the
// banner leads its prompt with a pointer icon and its cancel button with the close icon; the
// preset sheet's new, edit and delete buttons show their icons.
TEST_F(PrintDeskProgramTest, TheAlignmentAndPresetSheetsShowTheirIcons) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    // Two pictures on the page make two layers to align.
    QStringList paths;
    for (const QColor& colour : {QColor(0x10, 0x40, 0xd0), QColor(0x00, 0xa0, 0x40)}) {
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path =
            Program::instance().home() + QStringLiteral("/layer-%1.png").arg(colour.name().mid(1));
        ASSERT_TRUE(picture.save(path));
        paths << path;
    }
    embedding::EncodableList chosen;
    for (const QString& path : paths) chosen.push_back(EncodableValue(path.toStdString()));
    Program::instance().callNative(
        "quillmark/windows", "fileDialogTestMode",
        EncodableValue(
            EncodableMap{{"answers", embedding::EncodableList{EncodableValue(chosen)}}}));
    click(waitShown(QStringLiteral("pd-add-picture")));
    pumpTurns(20);
    // Both layers listed; the panel settles before its button is pressed (it is built anew
    // after every change).
    ASSERT_TRUE(pumpUntil([] { return findShown(QStringLiteral("pd-status-toast")) == nullptr; }))
        << "the added pictures' message stays";
    QPointer<QAbstractButton> align = shownButton(QStringLiteral("pd-align-layers"));
    ASSERT_NE(align, nullptr) << shownKeys();
    click(align);
    auto* closer = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-align-close")));
    ASSERT_NE(closer, nullptr) << shownKeys();
    EXPECT_TRUE(closer->text().isEmpty());
    EXPECT_GT(inkOf(iconImage(closer->icon(), 22), QColor(0x0F, 0x1B, 0x2D)).near, 12);
    EXPECT_EQ(closer->toolTip(), QStringLiteral("বন্ধ করুন"));
    click(waitShown(QStringLiteral("pd-align-start")));
    auto* icon = qobject_cast<QLabel*>(waitShown(QStringLiteral("pd-align-banner-icon")));
    ASSERT_NE(icon, nullptr) << shownKeys();
    ASSERT_FALSE(icon->pixmap().isNull());
    EXPECT_GT(inkOf(icon->pixmap().toImage(), QColor(Qt::white)).near, 12);
    auto* cancel =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-align-banner-cancel")));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("বাতিল"));
    EXPECT_GT(inkOf(iconImage(cancel->icon(), 18), QColor(Qt::white)).near, 12);
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    shoot(QStringLiteral("print-desk-align-banner"));
    click(cancel);
    ASSERT_TRUE(waitGone(QStringLiteral("pd-align-banner")));

    // The header step's preset sheet.
    click(waitShown(QStringLiteral("pd-step-chip-2")));
    QWidget* manage = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            if (w->objectName().startsWith(QStringLiteral("pd-preset-manage-"))) manage = w;
        }
        return manage != nullptr;
    })) << shownKeys();
    QAbstractButton* opener = shownButton(manage->objectName());
    ASSERT_NE(opener, nullptr);
    click(opener);
    auto* sheetClose =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-preset-sheet-close")));
    ASSERT_NE(sheetClose, nullptr) << shownKeys();
    EXPECT_TRUE(sheetClose->text().isEmpty()) << sheetClose->text().toStdString();
    EXPECT_FALSE(sheetClose->icon().isNull());
    EXPECT_EQ(sheetClose->toolTip(), QStringLiteral("বন্ধ করুন"));
    for (const char* key : {"pd-preset-new", "pd-preset-edit", "pd-preset-delete"}) {
        auto* button = qobject_cast<QAbstractButton*>(findKeyed(QString::fromLatin1(key)));
        if (!button) continue;  // the edit row shows only for the kinds with a main list
        EXPECT_FALSE(button->icon().isNull()) << key;
        EXPECT_EQ(button->text().at(0).script(), QChar::Script_Bengali) << key;
    }
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    shoot(QStringLiteral("print-desk-preset-sheet"));
    click(sheetClose);
    ASSERT_TRUE(waitGone(QStringLiteral("pd-preset-sheet-close")));
}

// Whether the ink of every text run `button` paints reaches both ends of the run's own box in
// the picture of the button: a label cut short by its box keeps its middle but loses its first
// and last letters. Empty when it does, else what was cut.
QString cutButtonLabel(QAbstractButton* button) {
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = shot.devicePixelRatio();
    for (const PaintedText& run : paintedTexts(button, QWidget::RenderFlags())) {
        const QRect box = QRectF(run.box.boundingRect().topLeft() * ratio,
                                 run.box.boundingRect().bottomRight() * ratio)
                              .toAlignedRect()
                              .intersected(shot.rect());
        if (box.width() < 6) continue;
        std::map<QRgb, int> counts;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) ++counts[shot.pixel(x, y)];
        }
        QRgb ground = 0;
        int most = -1;
        for (const auto& [rgb, n] : counts) {
            if (n > most) most = n, ground = rgb;
        }
        int first = -1;
        int last = -1;
        for (int x = box.left(); x <= box.right(); ++x) {
            for (int y = box.top(); y <= box.bottom(); ++y) {
                const QRgb c = shot.pixel(x, y);
                if (std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground)) +
                        std::abs(qBlue(c) - qBlue(ground)) >
                    120) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        const int slack = static_cast<int>(std::ceil(3 * ratio));
        if (first < 0 || first > box.left() + slack || last < box.right() - slack) {
            return QStringLiteral("\"%1\" shows ink from %2 to %3 of its box %4 to %5")
                .arg(run.text)
                .arg(first)
                .arg(last)
                .arg(box.left())
                .arg(box.right());
        }
    }
    return {};
}

// The profile preset sheet's row of "নতুন", "সম্পাদনা" and "মুছুন" shows each label whole, its
// icon beside it, every word inside its button and none cut at its ends.
TEST_F(PrintDeskProgramTest, ThePresetSheetsButtonsShowTheirWholeLabels) {
    QWidget* sheet = nullptr;
    ASSERT_NO_FATAL_FAILURE(openProfilePresetSheet(sheet));
    pumpTurns(10);
    shoot(QStringLiteral("print-desk-preset-sheet-row"));
    for (const char* key : {"pd-preset-new", "pd-preset-edit", "pd-preset-delete"}) {
        auto* button = qobject_cast<QAbstractButton*>(findShown(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key << " " << shownKeys();
        EXPECT_TRUE(unseenButtonLabel(button).isEmpty())
            << key << ": " << unseenButtonLabel(button).toStdString() << " in a button "
            << button->width() << " wide";
        EXPECT_TRUE(cutButtonLabel(button).isEmpty())
            << key << ": " << cutButtonLabel(button).toStdString() << " in a button "
            << button->width() << " wide";
    }
    click(shownButton(QStringLiteral("pd-preset-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("pd-preset-sheet-close")));
}

// The preset sheet's default box keeps its tick while a new preset is written and saved in the
// sheet: applying afterwards makes the new preset the default for new pads, and the sheet marks
// it with the star when it opens again.
TEST_F(PrintDeskProgramTest, ThePresetSheetsDefaultTickOutlastsSavingANewPreset) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    click(waitShown(QStringLiteral("pd-step-chip-2")));
    pumpTurns(10);
    const auto openSheet = [] {
        QAbstractButton* opener = shownButton(QStringLiteral("pd-preset-manage-title"));
        ASSERT_NE(opener, nullptr) << shownKeys();
        click(opener);
        QWidget* sheet = waitShown(QStringLiteral("pd-preset-sheet"));
        ASSERT_NE(sheet, nullptr) << shownKeys();
        ASSERT_TRUE(waitRested(sheet));
        pumpTurns(6);
    };
    const auto tick = [] {
        QWidget* row = findShown(QStringLiteral("pd-preset-default"));
        return row ? row->findChild<QCheckBox*>() : nullptr;
    };
    ASSERT_NO_FATAL_FAILURE(openSheet());
    ASSERT_NE(tick(), nullptr) << shownKeys();
    ASSERT_FALSE(tick()->isChecked());
    click(tick());
    pumpTurns(4);
    ASSERT_TRUE(tick()->isChecked());

    click(waitShown(QStringLiteral("pd-preset-new")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("pd-preset-form-text"), "Field Report"));
    shoot(QStringLiteral("print-desk-preset-form"));
    click(waitShown(QStringLiteral("pd-preset-form-save")));
    ASSERT_TRUE(waitGone(QStringLiteral("pd-preset-form-save"))) << shownKeys();
    pumpTurns(4);
    ASSERT_NE(tick(), nullptr) << shownKeys();
    EXPECT_TRUE(tick()->isChecked()) << "saving the new preset took the default tick away";
    shoot(QStringLiteral("print-desk-preset-saved-with-default"));

    click(waitShown(QStringLiteral("pd-preset-apply")));
    ASSERT_TRUE(waitGone(QStringLiteral("pd-preset-sheet")));
    EXPECT_TRUE(pumpUntil([] {
        auto* pill = qobject_cast<QLabel*>(findShown(QStringLiteral("pd-status-toast")));
        return pill && pill->text() == QStringLiteral("প্রয়োগ ও ডিফল্ট হিসেবে সংরক্ষণ হয়েছে");
    }));

    ASSERT_NO_FATAL_FAILURE(openSheet());
    QWidget* choice = findShown(QStringLiteral("pd-preset-choice"));
    ASSERT_NE(choice, nullptr);
    auto* box = choice->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("★ Field Report"));
    ASSERT_NE(tick(), nullptr);
    EXPECT_TRUE(tick()->isChecked());

    // Deleting the preset moves the list to "none"; the box still shows what the user ticked.
    if (!tick()->isChecked()) click(tick());
    pumpTurns(4);
    ASSERT_TRUE(tick()->isChecked());
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget* yes = findShown(QStringLiteral("pd-confirm-yes"))) {
            QTest::mouseClick(yes, Qt::LeftButton, Qt::NoModifier, yes->rect().center());
        }
    });
    answer.start();
    click(waitShown(QStringLiteral("pd-preset-delete")));
    ASSERT_TRUE(pumpUntil([] {
        QWidget* list = findShown(QStringLiteral("pd-preset-choice"));
        auto* shown = list ? list->findChild<QComboBox*>() : nullptr;
        return shown && shown->currentData().toString() == QStringLiteral("none");
    })) << shownKeys();
    answer.stop();
    pumpTurns(4);
    ASSERT_NE(tick(), nullptr);
    EXPECT_TRUE(tick()->isChecked()) << "deleting the preset took the default tick away";
    click(shownButton(QStringLiteral("pd-preset-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("pd-preset-sheet-close")));
}

// In a window too short for the whole profile form, the preset sheet keeps every field at its
// own height and scrolls its body under the fixed title; its actions stay below a thin rule, and
// the form's save button is brought into view by the wheel and saves.
TEST_F(PrintDeskProgramTest, APresetFormTallerThanTheWindowScrollsInsideTheSheet) {
    // The cases after this one find the window as it was.
    struct WindowSize {
        QWidget* window = programView()->window();
        QSize size = window->size();
        ~WindowSize() {
            window->resize(size);
            pumpTurns(10);
        }
    } restore;
    restore.window->resize(1000, 600);
    pumpTurns(10);
    QWidget* sheet = nullptr;
    ASSERT_NO_FATAL_FAILURE(openProfilePresetSheet(sheet));
    click(waitShown(QStringLiteral("pd-preset-new")));
    pumpTurns(20);
    shoot(QStringLiteral("print-desk-preset-form-short-window"));

    const QRect window = programView()->rect();
    EXPECT_TRUE(window.contains(QRect(sheet->mapTo(programView(), QPoint(0, 0)), sheet->size())))
        << "the sheet reaches out of the window";
    for (const char* field : {"name", "company", "designation", "certificates", "address", "phones",
                              "emails"}) {
        QWidget* row = findKeyed(QStringLiteral("pd-preset-form-") + QLatin1String(field));
        ASSERT_NE(row, nullptr) << field;
        auto* edit = qobject_cast<QLineEdit*>(row) ? qobject_cast<QLineEdit*>(row)
                                                   : row->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr) << field;
        EXPECT_GE(edit->height(), edit->sizeHint().height()) << field << " is squeezed";
    }
    // The title stays where it is while the body scrolls.
    QWidget* title = findShown(QStringLiteral("pd-preset-sheet-title"));
    ASSERT_NE(title, nullptr);
    const QPoint titleAt = title->mapTo(programView(), QPoint(0, 0));
    // The actions stand outside the scrolled body, whole, with a thin rule above them.
    auto* apply = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("pd-preset-apply")));
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->visibleRegion().boundingRect().size(), apply->size());
    const QImage shot = sheet->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint applyAt = apply->mapTo(sheet, QPoint(0, 0));
    const double ratio = shot.devicePixelRatio();
    bool rule = false;
    for (int y = std::max(0, applyAt.y() - 24); y < applyAt.y(); ++y) {
        // A line of the rule's light slate across the sheet, short of its padding.
        int light = 0;
        const int from = static_cast<int>(30 * ratio);
        const int to = static_cast<int>((sheet->width() - 30) * ratio);
        for (int x = from; x < to; ++x) {
            const QColor c = shot.pixelColor(x, static_cast<int>(y * ratio));
            if (std::abs(c.red() - 0xE2) < 14 && std::abs(c.green() - 0xE8) < 14 &&
                std::abs(c.blue() - 0xF0) < 14)
                ++light;
        }
        rule = rule || light > (to - from) * 8 / 10;
    }
    EXPECT_TRUE(rule) << "no thin rule above the actions";

    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("pd-preset-form-name"), "Rahim"));
    auto* save = qobject_cast<QAbstractButton*>(findKeyed(QStringLiteral("pd-preset-form-save")));
    ASSERT_NE(save, nullptr);
    for (int turn = 0; turn < 20 && save->visibleRegion().boundingRect().size() != save->size();
         ++turn) {
        // The wheel over the body, as the pointer turns it there.
        QWidget* target = nullptr;
        for (QWidget* w = save; w && !target; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(w)) target = area->viewport();
        }
        ASSERT_NE(target, nullptr) << "the form does not lie in a scrolling body";
        QWheelEvent wheel(QPointF(target->rect().center()),
                          QPointF(target->mapToGlobal(target->rect().center())), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        pumpTurns(2);
    }
    ASSERT_EQ(save->visibleRegion().boundingRect().size(), save->size())
        << "the save button cannot be scrolled into view";
    EXPECT_EQ(title->mapTo(programView(), QPoint(0, 0)), titleAt);
    click(save);
    ASSERT_TRUE(waitGone(QStringLiteral("pd-preset-form-save"))) << shownKeys();
    EXPECT_TRUE(pumpUntil([] {
        auto* pill = qobject_cast<QLabel*>(findShown(QStringLiteral("pd-status-toast")));
        return pill && pill->text() == QStringLiteral("প্রোফাইল বসানো হয়েছে");
    }));
    click(shownButton(QStringLiteral("pd-preset-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("pd-preset-sheet-close")));
}

// The header bar's three actions show their own icon-font pictures over their labels; the blank
// pad dialog lets its nine optional blocks, 150 wide each, flow side by side in rows.
TEST_F(PrintDeskProgramTest, TheHeaderActionsShowTheirIconsAndTheBlankPadBlocksFlow) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    std::vector<QImage> signs;
    for (const char* key : {"pd-header-blank-pad", "pd-header-new", "pd-header-reset-body"}) {
        QWidget* action = waitShown(QString::fromLatin1(key));
        ASSERT_NE(action, nullptr) << key;
        QLabel* sign = nullptr;
        for (QLabel* label : action->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) sign = label;
        }
        ASSERT_NE(sign, nullptr) << key << " shows no picture";
        EXPECT_GT(
            inkOf(sign->pixmap().toImage(), sign->palette().color(QPalette::WindowText)).drawn, 12)
            << key;
        signs.push_back(sign->pixmap().toImage());
    }
    EXPECT_NE(signs[0], signs[1]);
    EXPECT_NE(signs[1], signs[2]);
    EXPECT_NE(signs[0], signs[2]);

    click(waitShown(QStringLiteral("pd-header-blank-pad")));
    QWidget* flow = waitShown(QStringLiteral("pd-blank-block-flow"));
    ASSERT_NE(flow, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(flow));
    pumpTurns(6);
    std::set<int> rows;
    int blocks = 0;
    for (QWidget* check : flow->findChildren<QWidget*>()) {
        if (!check->objectName().startsWith(QStringLiteral("pd-blank-block-")) ||
            check->parentWidget() != flow)
            continue;
        ++blocks;
        EXPECT_EQ(check->width(), 150) << check->objectName().toStdString();
        EXPECT_LE(check->x() + check->width(), flow->width()) << check->objectName().toStdString();
        rows.insert(check->y());
    }
    EXPECT_EQ(blocks, 9);
    // Several to a row, as many rows as needed: fewer rows than blocks, more than one row.
    EXPECT_GT(rows.size(), 1u);
    EXPECT_LT(rows.size(), 9u);
    const int perRow = std::max(1, (flow->width() + 8) / (150 + 8));
    EXPECT_EQ(static_cast<int>(rows.size()), (9 + perRow - 1) / perRow) << flow->width();
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    shoot(QStringLiteral("print-desk-blank-pad"));
    click(waitShown(QStringLiteral("pd-blank-pad-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("pd-blank-block-flow")));
}

// The blank pad dialog stands in the Print Desk dialog frame: at most 520 wide, its heading in
// 16 bold over a 12 subtitle, closed by the close icon named "বন্ধ করুন", and its one action under
// a thin rule.
TEST_F(PrintDeskProgramTest, TheBlankPadDialogStandsInThePrintDeskDialogFrame) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    ASSERT_GT(programView()->width(), 520 + 80);
    click(waitShown(QStringLiteral("pd-header-blank-pad")));
    QWidget* dialog = waitShown(QStringLiteral("pd-blank-pad"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(dialog));
    pumpTurns(6);
    EXPECT_EQ(dialog->width(), 520);
    auto* close = qobject_cast<QPushButton*>(waitShown(QStringLiteral("pd-blank-pad-close")));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->text().isEmpty()) << close->text().toStdString();
    EXPECT_FALSE(close->icon().isNull());
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ করুন"));
    const auto sizeOf = [dialog](const QString& text) {
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text() == text) return label->font().pixelSize();
        }
        return -1;
    };
    EXPECT_EQ(sizeOf(QStringLiteral("Blank Pad")), 16);
    EXPECT_EQ(sizeOf(QStringLiteral("সার্ভেয়ারের হেডার • খালি A4 পৃষ্ঠা")),
              12);
    QWidget* rule = findShown(QStringLiteral("pd-blank-pad-rule"));
    QWidget* create = findShown(QStringLiteral("pd-blank-pad-create"));
    ASSERT_NE(rule, nullptr);
    ASSERT_NE(create, nullptr);
    EXPECT_LT(rule->mapTo(dialog, QPoint(0, 0)).y(), create->mapTo(dialog, QPoint(0, 0)).y());
    shoot(QStringLiteral("print-desk-blank-pad-frame"));
    click(close);
    ASSERT_TRUE(waitGone(QStringLiteral("pd-blank-pad")));
}

bool installed(const char* program) {
    return !QStandardPaths::findExecutable(QString::fromUtf8(program)).isEmpty();
}

// A Primer Measure project (a QMK bundle) with two plots and a line, written by Python's own zip
// and JSON writers as a file of the computer.
QString writeTwoPlotProject() {
    const QString path = Program::instance().home() + "/two-plots.qmk";
    const QString script = QStringLiteral(R"(
import json, sys, zipfile
manifest = {"format": "quillmark-project", "schemaVersion": 1, "projectId": "two-plots-1",
            "toolSlug": "measure-primer", "projectName": "Two plots", "savedAt": "2026-01-01T00:00:00Z",
            "documentPath": "document.json", "sourcePaths": []}
east = {"kind": "plot", "points": [[0, 0], [300, 0], [300, 200], [0, 200]], "data": {"name": "Plot 1"}}
west = {"kind": "plot", "points": [[400, 0], [600, 0], [600, 200], [400, 200]], "data": {"name": "Plot 2"}}
line = {"kind": "line", "points": [[0, 300], [600, 300]], "data": {"name": "Road"}}
document = {"version": "qmk-measure-v1", "name": "Two plots", "feetPerPixel": 1,
            "drawingSettings": {}, "items": [east, west, line], "mapLayersData": []}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("manifest.json", json.dumps(manifest))
    z.writestr("document.json", json.dumps(document))
)");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) return {};
    return path;
}

// The sheet that asks which plots and lines go to Print Desk: the title alone on its line, every
// row's tick box first, then the kind's icon in the accent colour and the bold label; a press
// anywhere on a row ticks or unticks it; the send button, twice as wide as "বাতিল", carries the
// magic-wand icon before the count.
TEST_F(PrintDeskProgramTest, TheItemPickerLaysOutItsRowsAndSendButtonAsTheyAreRead) {
    QM_NEED_OUTSIDE_TOOL(installed("python3"), "python3");
    const QString project = writeTwoPlotProject();
    ASSERT_FALSE(project.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    answerFileDialog(project);
    click(waitShown(QStringLiteral("measure-start-import")));
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr) << shownKeys();
    pumpTurns(20);
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-desk")));
    QWidget* sheet = waitShown(QStringLiteral("print-desk-pick-sheet"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(sheet));
    pumpTurns(10);
    auto* title = qobject_cast<QLabel*>(waitShown(QStringLiteral("print-desk-pick-title")));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Print Desk-তে কী পাঠাবেন?"));
    EXPECT_EQ(title->font().weight(), QFont::ExtraBold);

    std::vector<QImage> kinds;
    QWidget* firstRow = nullptr;
    QString firstId;
    for (QWidget* row : sheet->findChildren<QWidget*>()) {
        if (!row->isVisible() || !row->objectName().startsWith("print-desk-pick-entry-")) continue;
        const QString id = row->objectName().mid(QStringLiteral("print-desk-pick-entry-").size());
        SCOPED_TRACE(id.toStdString());
        auto* box = row->findChild<QWidget*>(QStringLiteral("print-desk-pick-item-") + id);
        auto* icon = row->findChild<QLabel*>(QStringLiteral("print-desk-pick-icon-") + id);
        auto* label = row->findChild<QLabel*>(QStringLiteral("print-desk-pick-label-") + id);
        ASSERT_TRUE(box && icon && label);
        EXPECT_LT(box->x(), icon->x());
        EXPECT_LT(icon->mapTo(row, QPoint(0, 0)).x(), label->mapTo(row, QPoint(0, 0)).x());
        ASSERT_FALSE(icon->pixmap().isNull());
        const Ink ink = inkOf(icon->pixmap().toImage(), QColor(0x0F, 0x76, 0x6E));
        EXPECT_GT(ink.drawn, 12);
        EXPECT_EQ(ink.near, ink.drawn);
        EXPECT_GE(label->font().weight(), QFont::Bold);
        kinds.push_back(icon->pixmap().toImage());
        if (!firstRow) {
            firstRow = row;
            firstId = id;
        }
    }
    ASSERT_GE(kinds.size(), 2u) << shownKeys();
    // A line and a plot show different icons.
    bool differ = false;
    for (const QImage& kind : kinds) differ = differ || kind != kinds.front();
    EXPECT_TRUE(differ);

    auto* send = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("print-desk-pick-send")));
    auto* cancel =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("print-desk-pick-cancel")));
    ASSERT_TRUE(send && cancel);
    EXPECT_FALSE(send->icon().isNull());
    EXPECT_NEAR(send->width(), 2 * cancel->width(), 12) << send->width() << " " << cancel->width();
    const QString before = send->text();
    // A press on the row beside its label unticks the item, a second one ticks it again.
    auto* box = qobject_cast<QAbstractButton*>(
        firstRow->findChild<QWidget*>(QStringLiteral("print-desk-pick-item-") + firstId));
    ASSERT_NE(box, nullptr);
    const bool ticked = box->isChecked();
    QTest::mouseClick(firstRow, Qt::LeftButton, Qt::NoModifier,
                      QPoint(firstRow->width() - 12, firstRow->height() / 2));
    pumpTurns(4);
    EXPECT_NE(box->isChecked(), ticked);
    EXPECT_NE(send->text(), before);
    QTest::mouseClick(firstRow, Qt::LeftButton, Qt::NoModifier,
                      QPoint(firstRow->width() - 12, firstRow->height() / 2));
    pumpTurns(4);
    EXPECT_EQ(box->isChecked(), ticked);
    EXPECT_EQ(send->text(), before);
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    shoot(QStringLiteral("print-desk-pick-sheet"));
    click(cancel);
    ASSERT_TRUE(waitGone(QStringLiteral("print-desk-pick-sheet")));
}

// A text added from the toolbar, tapped on the page, opens its text dialog inside the window; a
// tap beside the dialog closes it and leaves the text as it was.
TEST_F(PrintDeskProgramTest, ATapBesideTheTextDialogClosesItWithoutAChange) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    QWidget* stage = waitShown(QStringLiteral("pd-layout-stage"));
    ASSERT_NE(stage, nullptr);
    pumpTurns(10);
    const QImage before = stage->grab().toImage();
    click(waitShown(QStringLiteral("pd-add-text")));
    pumpTurns(20);
    // Where the page changed is where the new text stands.
    QImage after;
    QRect changed;
    ASSERT_TRUE(pumpUntil([&] {
        after = stage->grab().toImage();
        changed = QRect();
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (after.pixel(x, y) != before.pixel(x, y)) changed |= QRect(x, y, 1, 1);
            }
        }
        return changed.width() > 10 && changed.height() > 5;
    }));
    const QPoint middle = changed.center();
    QTest::mouseClick(stage, Qt::LeftButton, Qt::NoModifier, middle);
    pumpTurns(6);
    if (!findShown(QStringLiteral("pd-text-edit"))) {
        // The first tap selected it; the next one opens it.
        QTest::mouseClick(stage, Qt::LeftButton, Qt::NoModifier, middle);
    }
    QWidget* dialog = waitShown(QStringLiteral("pd-text-edit"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(dialog));
    pumpTurns(6);
    // The dialog lies inside the program's window.
    EXPECT_EQ(dialog->window(), programView());
    auto* title = qobject_cast<QLabel*>(waitShown(QStringLiteral("pd-text-edit-title")));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("নির্বাচিত টেক্সট সম্পাদনা"));
    {
        // The Print Desk dialog frame: white with corners of 20. Along the diagonal the edge of
        // such a corner lies 5.9 in, so the seventh pixel is white already; a corner of 24 would
        // still leave it in the dimmed page behind.
        QWidget* surface = waitShown(QStringLiteral("pd-text-edit-dialog"));
        ASSERT_NE(surface, nullptr);
        const QImage window = programView()->grab().toImage();
        const double ratio = window.devicePixelRatio();
        const auto at = [&](QPoint p) {
            return window.pixelColor(surface->mapTo(programView(), p) * ratio);
        };
        EXPECT_LT(at({2, 2}).lightness(), 235) << at({2, 2}).name().toStdString();
        EXPECT_GT(at({6, 6}).lightness(), 235) << at({6, 6}).name().toStdString();
        // Beside the content, half way down.
        const QPoint margin(10, surface->height() / 2);
        EXPECT_EQ(at(margin), QColor(Qt::white)) << at(margin).name().toStdString();
    }
    shoot(QStringLiteral("print-desk-text-dialog"));
    const QPoint beside(programView()->width() - 20, programView()->height() - 20);
    QWidget* under = programView()->childAt(beside);
    ASSERT_NE(under, nullptr);
    ASSERT_FALSE(dialog->isAncestorOf(under));
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(programView(), beside));
    ASSERT_TRUE(waitGone(QStringLiteral("pd-text-edit")));
    pumpTurns(10);
    // Nothing changed: the page shows what it showed with the new text.
    EXPECT_EQ(stage->grab().toImage(), after);
    shoot(QStringLiteral("print-desk-text-dialog-closed"));
}

// The page setup sheet opens at 80 % of the height below the editor's bar and is dragged between
// 35 % and 95 %.
TEST_F(PrintDeskProgramTest, ThePageSetupSheetOpensAtFourFifthsAndDragsBetweenItsLimits) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    click(waitShown(QStringLiteral("pd-page-setup")));
    QWidget* sheet = waitShown(QStringLiteral("pd-page-setup-sheet"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(sheet));
    pumpTurns(10);
    QWidget* area = sheet->parentWidget();
    ASSERT_NE(area, nullptr);
    const auto share = [&] { return static_cast<double>(sheet->height()) / area->height(); };
    EXPECT_NEAR(share(), 0.80, 0.01) << sheet->height() << " of " << area->height();
    EXPECT_EQ(sheet->geometry().bottom(), area->rect().bottom());
    shoot(QStringLiteral("print-desk-page-setup-sheet"));

    const auto dragGrip = [&](int dy) {
        const QPoint grip(sheet->width() / 2, 6);
        QTest::mousePress(sheet, Qt::LeftButton, {}, grip);
        QTest::mouseMove(sheet, grip + QPoint(0, dy));
        QTest::mouseRelease(sheet, Qt::LeftButton, {}, grip + QPoint(0, dy));
        pumpTurns(10);
    };
    // Far up: held at 95 %.
    dragGrip(-area->height());
    EXPECT_NEAR(share(), 0.95, 0.01);
    // Down to 40 %: it stays open there.
    dragGrip(static_cast<int>(area->height() * 0.55));
    EXPECT_NEAR(share(), 0.40, 0.01);
    EXPECT_NE(findShown(QStringLiteral("pd-page-setup-sheet")), nullptr);
    shoot(QStringLiteral("print-desk-page-setup-sheet-low"));
}

// A long press (the right button) on a text of the page opens its properties sheet over a
// backdrop that dims the editor by a fifth.
TEST_F(PrintDeskProgramTest, ThePropertiesSheetDimsTheEditorBehindItByAFifth) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    QWidget* stage = waitShown(QStringLiteral("pd-layout-stage"));
    ASSERT_NE(stage, nullptr);
    pumpTurns(10);
    const QImage empty = stage->grab().toImage();
    click(waitShown(QStringLiteral("pd-add-text")));
    QRect changed;
    ASSERT_TRUE(pumpUntil([&] {
        const QImage now = stage->grab().toImage();
        changed = QRect();
        for (int y = 0; y < now.height(); ++y) {
            for (int x = 0; x < now.width(); ++x) {
                if (now.pixel(x, y) != empty.pixel(x, y)) changed |= QRect(x, y, 1, 1);
            }
        }
        return changed.width() > 10 && changed.height() > 5;
    }));
    pumpTurns(10);
    const QImage before = programView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QTest::mouseClick(stage, Qt::RightButton, Qt::NoModifier, changed.center());
    QWidget* sheet = waitShown(QStringLiteral("pd-props-surface"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(sheet));
    pumpTurns(10);
    const QImage after = programView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shoot(QStringLiteral("print-desk-properties-sheet"));
    // The backdrop above the sheet: each channel of its bright spots keeps four fifths. The
    // median over the spots is judged, so that a spot the right click itself changed (the
    // picked element's frame, a button's hover) cannot stand for the dimming.
    QWidget* backdrop = sheet->parentWidget();
    ASSERT_NE(backdrop, nullptr);
    const QRect above = QRect(backdrop->mapTo(programView(), QPoint(0, 0)),
                              QSize(backdrop->width(), sheet->geometry().top()))
                            .intersected(programView()->rect());
    ASSERT_GT(above.height(), 20);
    std::vector<double> ratios;
    for (int y = above.top(); y <= above.bottom(); y += 3) {
        for (int x = above.left(); x <= above.right(); x += 3) {
            const QRgb was = before.pixel(x, y);
            const QRgb is = after.pixel(x, y);
            for (const auto& [then, now] :
                 {std::pair{qRed(was), qRed(is)}, std::pair{qGreen(was), qGreen(is)},
                  std::pair{qBlue(was), qBlue(is)}}) {
                if (then > 150) ratios.push_back(static_cast<double>(now) / then);
            }
        }
    }
    ASSERT_GT(ratios.size(), 300u);
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    EXPECT_NEAR(ratios[ratios.size() / 2], 0.80, 0.03);
}

// The start screen: icon-font pictures for the empty list and the buttons; a saved pad's card
// shows its document icon and a chevron, and a long name, renamed through the card's menu, keeps
// to two lines ending in an ellipsis with the whole name as its tooltip.
TEST_F(PrintDeskProgramTest, TheStartScreenDrawsItsIconsAndCutsALongNameAtTwoLines) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    if (QWidget* empty = findShown(QStringLiteral("pd-recent-empty-icon"))) {
        auto* icon = qobject_cast<QLabel*>(empty);
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->pixmap().isNull());
        shoot(QStringLiteral("print-desk-start-empty"));
    }
    for (const char* key : {"pd-recent-new", "pd-recent-open-last"}) {
        auto* button = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_FALSE(button->icon().isNull()) << key;
    }
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    click(waitShown(QStringLiteral("pd-save")));
    pumpTurns(20);
    closeEveryTool();
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());

    QWidget* card = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith("pd-recent-card-")) card = w;
        }
        return card != nullptr;
    })) << shownKeys();
    auto* preview = card->findChild<QLabel*>(QStringLiteral("pd-recent-preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->pixmap().isNull());
    auto* chevron = card->findChild<QLabel*>(QStringLiteral("pd-recent-chevron"));
    ASSERT_NE(chevron, nullptr);
    EXPECT_FALSE(chevron->pixmap().isNull());
    EXPECT_GT(chevron->mapTo(card, QPoint(0, 0)).x(), card->width() / 2);

    // The card's menu by a right click; rename to a long name.
    const QString cardKey = card->objectName();
    // A right click as the window system reports it to the card: a request for its menu.
    QContextMenuEvent request(QContextMenuEvent::Mouse, card->rect().center(),
                              card->mapToGlobal(card->rect().center()));
    QApplication::sendEvent(card, &request);
    QWidget* rename = waitShown(QStringLiteral("pd-pad-menu-rename"), 5000);
    ASSERT_NE(rename, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(rename));
    for (const char* key : {"pd-pad-menu-rename", "pd-pad-menu-copy", "pd-pad-menu-delete"}) {
        auto* row = qobject_cast<QAbstractButton*>(findShown(QString::fromLatin1(key)));
        ASSERT_NE(row, nullptr) << key;
        EXPECT_FALSE(row->icon().isNull()) << key;
    }
    EXPECT_GT(
        inkOf(
            iconImage(qobject_cast<QAbstractButton*>(findShown("pd-pad-menu-delete"))->icon(), 20),
            QColor(0xDC, 0x26, 0x26))
            .near,
        12);
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    shoot(QStringLiteral("print-desk-pad-menu"));
    click(rename);
    // The menu has gone before the rename dialog comes over the list.
    ASSERT_TRUE(waitGone(QStringLiteral("pd-pad-menu-rename")));
    auto* field = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("pd-rename-field")));
    ASSERT_NE(field, nullptr) << shownKeys();
    // The field is the one that takes the keys in its window.
    ASSERT_TRUE(pumpUntil([&] { return field->window()->focusWidget() == field; }));
    const QString longName = QStringLiteral(
        "দক্ষিণ পাড়ার পুরনো পুকুরের পাশের জমির পূর্ণ নকশা এবং মালিকদের অংশের বিস্তারিত বিবরণ সহ "
        "দ্বিতীয় সংস্করণ যা আবার সংশোধন করা হয়েছে মাপের পরে, উত্তর দিকের রাস্তার ধারের অংশ "
        "এবং পশ্চিমের খালের পাড়ের ভাগ আলাদা করে দেখানো, তিন মালিকের সম্মতিতে চূড়ান্ত করা "
        "নকশা যার সঙ্গে খতিয়ান ও দাগের তালিকা, সাক্ষীদের নাম এবং পরিমাপের তারিখ যুক্ত আছে");
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Bengali letters come as the keyboard's text, one key at a time.
    for (const QChar c : longName) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
    ASSERT_EQ(field->text(), longName);
    click(waitShown(QStringLiteral("pd-rename-save")));
    QLabel* name = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* renamed = findShown(cardKey);
        name = renamed ? renamed->findChild<QLabel*>(QStringLiteral("pd-recent-name")) : nullptr;
        return name && name->isVisible() && name->toolTip() == longName;
    })) << shownKeys();
    pumpTurns(6);
    const QStringList lines = name->text().split('\n');
    EXPECT_EQ(lines.size(), 2) << name->text().toStdString();
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
    const QFontMetrics metrics(name->font());
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), name->width());
    EXPECT_GE(name->height(), 2 * metrics.lineSpacing());
    EXPECT_EQ(name->font().weight(), QFont::ExtraBold);
    shoot(QStringLiteral("print-desk-start-long-name"));
}

// The guided panel's steps head with a glyph and give their buttons glyphs, never a sign written
// as text: the body step's map, reload, add-photo, align and text glyphs and its sliders' resets,
// the final step's check mark and its print, PDF, picture, share and polyline glyphs.
// The colour painted at `at` of `widget`.
QColor swatchAt(QWidget* widget, QPoint at) {
    const QImage shown = widget->grab().toImage();
    return QColor(shown.pixel(at * shown.devicePixelRatio()));
}

// The footer's legend colour opens the colour picker: twenty 36 px swatches, the current colour
// framed in teal; a swatch closes it at once with its colour, which the row then shows.
TEST_F(PrintDeskProgramTest, TheColourPickerFramesTheCurrentSwatchAndASwatchAnswersAtOnce) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    click(waitShown(QStringLiteral("pd-step-chip-3")));
    QWidget* row = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith(QLatin1String("pd-legend-")) &&
                w->objectName().endsWith(QLatin1String("-colour"))) {
                row = w;
                return true;
            }
        }
        return false;
    })) << shownKeys();
    if (auto* area = qobject_cast<QScrollArea*>(
            findShown(QStringLiteral("pd-side-panel"))
                ? findShown(QStringLiteral("pd-side-panel"))->findChild<QScrollArea*>()
                : nullptr)) {
        area->ensureWidgetVisible(row, 0, 40);
        pumpTurns(6);
    }
    const QString rowKey = row->objectName();
    click(row);
    QWidget* picker = waitShown(QStringLiteral("pd-colour-picker"));
    ASSERT_NE(picker, nullptr) << shownKeys();
    pumpTurns(6);
    shoot(QStringLiteral("print-desk-colour-picker"));
    int swatches = 0;
    for (int i = 1; i <= 20; ++i) {
        QWidget* swatch = findShown(QStringLiteral("pd-colour-swatch-%1").arg(i));
        ASSERT_NE(swatch, nullptr) << i;
        EXPECT_EQ(swatch->size(), QSize(36, 36)) << i;
        ++swatches;
    }
    EXPECT_EQ(swatches, 20);
    EXPECT_EQ(findShown(QStringLiteral("pd-colour-swatch-21")), nullptr);
    // The field holds the current colour; its swatch, and only it, has the teal frame.
    const QStringList palette{"#dc2626", "#be123c", "#ea580c", "#ca8a04", "#16a34a",
                              "#0f766e", "#0891b2", "#2563eb", "#1e40af", "#7c3aed",
                              "#c026d3", "#111827", "#334155", "#475569", "#64748b",
                              "#94a3b8", "#ffffff", "#f1f5f9", "#fef3c7", "#dcfce7"};
    auto* hex = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("pd-colour-hex")));
    ASSERT_NE(hex, nullptr);
    const int current = static_cast<int>(palette.indexOf(hex->text()));
    ASSERT_GE(current, 0) << hex->text().toStdString();
    for (int i = 0; i < 20; ++i) {
        QWidget* swatch = findShown(QStringLiteral("pd-colour-swatch-%1").arg(i + 1));
        // Inside the frame's width, against the fill: a teal frame differs from the fill (the
        // teal swatch's own fill is no frame).
        const QColor rim = swatchAt(swatch, QPoint(18, 2));
        const QColor fill = swatchAt(swatch, QPoint(18, 18));
        const bool teal = std::abs(rim.red() - 0x0F) + std::abs(rim.green() - 0x76) +
                              std::abs(rim.blue() - 0x6E) <
                          40;
        EXPECT_EQ(teal && rim != fill, i == current) << i << " " << rim.name().toStdString();
    }
    // A swatch of another colour answers at once.
    const int chosen = current == 4 ? 9 : 4;
    click(waitShown(QStringLiteral("pd-colour-swatch-%1").arg(chosen + 1)));
    ASSERT_TRUE(waitGone(QStringLiteral("pd-colour-picker")));
    // The row now shows the chosen colour.
    // The panel is built anew after the change: the row is looked up again.
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* shown = findShown(rowKey);
        return shown && swatchAt(shown, QPoint(21, shown->height() / 2)) == QColor(palette[chosen]);
    }));
}

// The body step's size sliders lay their part up to the handle in teal, the rest in grey.
TEST_F(PrintDeskProgramTest, TheSlidersActivePartIsTeal) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    QWidget* slider = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        return (slider = findKeyed(QStringLiteral("pd-mul-lineMul-slider"))) != nullptr &&
               slider->isVisible() && slider->width() > 60;
    })) << shownKeys();
    pumpTurns(4);
    const QImage shown = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shown.devicePixelRatio();
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <
               40;
    };
    const QColor teal(0x0F, 0x76, 0x6E);
    int tealLeft = 0;
    int tealRight = 0;
    int blueInk = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            const double at = x / ratio;
            if (near(c, teal) && at < slider->width() * 0.1) ++tealLeft;
            if (near(c, teal) && at > slider->width() * 0.6) ++tealRight;
            if (c.blue() > c.green() + 30 && c.blue() > c.red() + 60) ++blueInk;
        }
    }
    // The value 1 of 0.1 … 5 stands near the left: teal before it, none far right of it.
    EXPECT_GT(tealLeft, 4);
    EXPECT_EQ(tealRight, 0);
    EXPECT_EQ(blueInk, 0) << "a blue groove: the style's own colour";
}

TEST_F(PrintDeskProgramTest, TheStepPanelHeadsItsStepsAndButtonsWithGlyphs) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    const auto iconOf = [](const char* key) {
        QWidget* w = waitShown(QString::fromLatin1(key), 5000);
        return w ? w->property("iconName").toString() : QStringLiteral("(missing)");
    };
    // No button's or heading's text begins with a pictograph.
    const auto expectNoSigns = [] {
        QWidget* panel = findShown(QStringLiteral("pd-step-panel"));
        ASSERT_NE(panel, nullptr);
        for (auto* b : panel->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || b->text().isEmpty()) continue;
            const QChar first = b->text().front();
            EXPECT_TRUE(first.isLetterOrNumber() || first == u'+' || first == u'−' || first == u'←')
                << b->text().toStdString();
        }
        for (auto* l : panel->findChildren<QLabel*>()) {
            if (l->isVisible() && !l->text().isEmpty()) {
                EXPECT_TRUE(l->text().front().isLetterOrNumber()) << l->text().toStdString();
            }
        }
    };
    const struct {
        int step;
        const char* heading;
        std::vector<std::pair<const char*, const char*>> glyphs;
    } steps[] = {
        {1,
         "map",
         {{"pd-reload-handoff", "refresh"},
          {"pd-add-device-pictures", "add_photo_alternate"},
          {"pd-align-layers", "align_horizontal_center"},
          {"pd-add-text-plain", "text_fields"},
          {"pd-mul-lineMul-reset", "restart_alt"}}},
        {2,
         "vertical_align_top",
         {{"pd-preset-manage-title", "add"},
          {"pd-preset-manage-tapsil", "add"},
          {"pd-preset-manage-profile", "add"},
          {"pd-date-box", "event"}}},
        {3, "vertical_align_bottom", {}},
        {4,
         "check_circle",
         {{"pd-final-print", "print"},
          {"pd-final-pdf", "picture_as_pdf"},
          {"pd-final-jpg", "image"},
          {"pd-final-share-pdf", "share"},
          {"pd-final-svg", "polyline"}}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        click(waitShown(QStringLiteral("pd-step-chip-%1").arg(s.step)));
        ASSERT_TRUE(pumpUntil([&] { return iconOf("pd-step-heading-icon") == s.heading; }))
            << iconOf("pd-step-heading-icon").toStdString();
        shootPage(QStringLiteral("pd-step-%1").arg(s.step), QStringLiteral("pd-step-heading"));
        for (const auto& [key, glyph] : s.glyphs) {
            EXPECT_EQ(iconOf(key), QString::fromLatin1(glyph)) << key;
            auto* b = qobject_cast<QAbstractButton*>(findShown(QString::fromLatin1(key)));
            ASSERT_NE(b, nullptr) << key;
            EXPECT_FALSE(b->icon().isNull()) << key;
        }
        ASSERT_NO_FATAL_FAILURE(expectNoSigns());
        if (s.step == 3) {
            // A survey type of the user's own gets a red bin glyph to delete it.
            QWidget* name = nullptr;
            for (QWidget* w : programView()->findChildren<QWidget*>()) {
                if (w->isVisible() && w->objectName().startsWith("pd-legend-new-name-")) name = w;
            }
            ASSERT_NE(name, nullptr) << shownKeys();
            auto* field = name->findChild<QLineEdit*>();
            if (!field) field = qobject_cast<QLineEdit*>(name);
            ASSERT_NE(field, nullptr);
            click(field);
            QTest::keyClicks(field, QStringLiteral("Sheet survey"));
            // The add button is its label after a plus.
            auto* add = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-legend-add")));
            ASSERT_NE(add, nullptr);
            EXPECT_EQ(add->text(), QString::fromUtf8("যুক্ত"));
            EXPECT_FALSE(add->icon().isNull());
            click(add);
            QAbstractButton* bin = nullptr;
            ASSERT_TRUE(pumpUntil([&] {
                for (auto* b : programView()->findChildren<QAbstractButton*>()) {
                    if (b->isVisible() && b->objectName().startsWith("pd-legend-") &&
                        b->objectName().endsWith("-delete"))
                        bin = b;
                }
                return bin != nullptr;
            })) << shownKeys();
            EXPECT_TRUE(bin->text().isEmpty());
            EXPECT_EQ(bin->property("iconName").toString(), QStringLiteral("delete"));
            EXPECT_EQ(bin->toolTip(), QString::fromUtf8("মুছুন"));
            const Ink red = inkOf(iconImage(bin->icon(), 18), QColor(0xDC, 0x26, 0x26));
            EXPECT_GT(red.drawn, 10);
            EXPECT_GT(red.near, red.drawn / 2);
        }
        if (s.step == 2) {
            // The empty date box's calendar is grey like its text, not white on its pale fill.
            auto* box = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("pd-date-box")));
            ASSERT_NE(box, nullptr);
            const QImage glyph = iconImage(box->icon(), 18);
            const Ink grey = inkOf(glyph, QColor(0x94, 0xA3, 0xB8));
            EXPECT_GT(grey.drawn, 10);
            EXPECT_GT(grey.near, grey.drawn * 8 / 10);
        }
    }
}

// The body step's reload button takes in again the Freeform drawing Print Desk was opened with:
// the drawing is selected and the intake message flashed. Once the page has come back from its
// autosave (the tools closed, Print Desk opened again on its last work) it keeps no hand-off; the
// button still names Freeform, where the drawing came from, and its press says in the status pill
// that there is nothing new to take in.
TEST_F(PrintDeskProgramTest, TheReloadButtonTakesTheFreeformDrawingInAgainOrSaysWhyNot) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    click(waitShown(QStringLiteral("header-print")));
    QWidget* send = waitShown(QStringLiteral("send-print-desk-v2-button"));
    ASSERT_NE(send, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(send));
    click(send);
    const auto editorShown = [] {
        return pumpUntil(
            [] {
                if (QWidget* close = findShown(QStringLiteral("pd-profile-close"))) click(close);
                return findShown(QStringLiteral("pd-profile-close")) == nullptr &&
                       findShown(QStringLiteral("pd-reload-handoff")) != nullptr;
            },
            30000);
    };
    const auto reloadLabel = [] {
        auto* button =
            qobject_cast<QAbstractButton*>(findShown(QStringLiteral("pd-reload-handoff")));
        return button ? button->text() : QString();
    };
    const auto pillShows = [](const QString& text) {
        return pumpUntil([&] {
            auto* pill = qobject_cast<QLabel*>(findShown(QStringLiteral("pd-status-toast")));
            return pill && pill->text() == text;
        });
    };
    ASSERT_TRUE(editorShown()) << shownKeys();
    EXPECT_EQ(reloadLabel(), QStringLiteral("Freeform Divider থেকে আবার লোড করুন"));
    click(findShown(QStringLiteral("pd-reload-handoff")));
    EXPECT_TRUE(pillShows(QStringLiteral("Freeform Divider ভেক্টর লোড হয়েছে")));

    closeEveryTool();
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("print-desk-v2")));
    ASSERT_TRUE(pumpUntil([] {
        if (QWidget* close = findShown(QStringLiteral("pd-profile-close"))) click(close);
        return findShown(QStringLiteral("pd-recent-last-work")) != nullptr;
    })) << shownKeys();
    click(waitShown(QStringLiteral("pd-recent-last-work")));
    ASSERT_TRUE(editorShown()) << shownKeys();
    EXPECT_EQ(reloadLabel(), QStringLiteral("Freeform Divider থেকে আবার লোড করুন"));
    click(findShown(QStringLiteral("pd-reload-handoff")));
    EXPECT_TRUE(pillShows(QStringLiteral("কোনো নতুন প্লট পাওয়া যায়নি")));
    shoot(QStringLiteral("print-desk-restored-reload"));
}

// The side panel that holds `key`: its scroll area, none when it is not shown.
QScrollArea* panelScrollOf(const QString& key) {
    for (QWidget* w = findShown(key); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
    }
    return nullptr;
}

// The selected text's seven square toggles (B, I, U, the lock and the three alignments) are
// wider together than the side panel: they wrap onto a second line, 6 apart, and the panel keeps
// its width, with nothing to scroll sideways.
TEST_F(PrintDeskProgramTest, TheSelectedTextsTogglesWrapInsideTheSidePanel) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    click(waitShown(QStringLiteral("pd-add-text-title")));
    QWidget* card = waitShown(QStringLiteral("pd-annotation-card"));
    ASSERT_NE(card, nullptr) << shownKeys();
    pumpTurns(20);
    shootPage(QStringLiteral("print-desk-text-toggles"), QStringLiteral("pd-annotation-card"));
    QScrollArea* area = panelScrollOf(QStringLiteral("pd-annotation-card"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(area->widget()->width(), area->viewport()->width());
    const char* const keys[] = {"pd-annotation-bold",       "pd-annotation-italic",
                                "pd-annotation-underline",  "pd-annotation-locked",
                                "pd-annotation-align-left", "pd-annotation-align-center",
                                "pd-annotation-align-right"};
    std::vector<QRect> boxes;
    for (const char* key : keys) {
        QWidget* toggle = findShown(QString::fromLatin1(key));
        ASSERT_NE(toggle, nullptr) << key;
        const QRect box(toggle->mapTo(card, QPoint(0, 0)), toggle->size());
        EXPECT_TRUE(card->rect().contains(box)) << key;
        EXPECT_EQ(box.size(), QSize(44, 42)) << key;
        boxes.push_back(box);
    }
    int lines = 1;
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        if (boxes[i].top() == boxes[i - 1].top()) {
            EXPECT_EQ(boxes[i].left() - boxes[i - 1].right() - 1, 6) << keys[i];
        } else {
            EXPECT_GT(boxes[i].top(), boxes[i - 1].bottom()) << keys[i];
            EXPECT_EQ(boxes[i].left(), boxes[0].left()) << keys[i];
            ++lines;
        }
    }
    EXPECT_EQ(lines, 2);
}

// How many pixels of the outer three-pixel frame of the widget's picture lie within 24 of
// `colour` in red, green and blue together.
int edgePixelsNear(QWidget* widget, const QColor& colour) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int near = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int edge = std::min({x, y, image.width() - 1 - x, image.height() - 1 - y});
            if (edge > 2) continue;
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                24)
                ++near;
        }
    }
    return near;
}

// The layer card's "Align" beside its title is a text button, its glyph and label in green on
// the card without a frame of its own; the text card's "টেক্সট" beside its title is a compact
// push button with its light grey border.
TEST_F(PrintDeskProgramTest, TheLayerCardsAlignIsATextButtonBesideItsTitle) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    auto* align = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-align-layers")));
    auto* text = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-add-text-plain")));
    ASSERT_NE(align, nullptr) << shownKeys();
    ASSERT_NE(text, nullptr) << shownKeys();
    pumpTurns(10);
    shootPage(QStringLiteral("print-desk-align-text-button"), QStringLiteral("pd-align-layers"));
    EXPECT_EQ(align->text(), QStringLiteral("Align"));
    EXPECT_EQ(align->property("iconName").toString(), QStringLiteral("align_horizontal_center"));
    const QColor border(0xE0, 0xE3, 0xDE);
    EXPECT_GT(edgePixelsNear(text, border), 40);
    EXPECT_EQ(edgePixelsNear(align, border), 0);
    const Ink green = inkOf(iconImage(align->icon(), 18), QColor(0x10, 0x3D, 0x32));
    EXPECT_GT(green.drawn, 10);
    EXPECT_GT(green.near, green.drawn * 8 / 10);
    // It still starts the two-point alignment: with no picture on the page it says why not.
    click(align);
    EXPECT_TRUE(pumpUntil([] {
        auto* pill = qobject_cast<QLabel*>(findShown(QStringLiteral("pd-status-toast")));
        return pill &&
               pill->text() == QString::fromUtf8("Align করতে অন্তত দুইটি দৃশ্যমান layer প্রয়োজন");
    }));
}

// Where the shown ticks stand in the header step's surveyor card: their tops and whether each
// label shows its whole text.
struct ShowTicks {
    std::vector<int> tops;
    bool whole = true;
};
ShowTicks showTicksInSurveyorCard() {
    ShowTicks ticks;
    QWidget* card = findShown(QStringLiteral("pd-header-profile-card"));
    if (!card) return ticks;
    for (const char* key : {"pd-show-profileShowCompany", "pd-show-profileShowAddress",
                            "pd-show-profileShowCert"}) {
        QWidget* tick = findShown(QString::fromLatin1(key));
        if (!tick) {
            ticks.whole = false;
            continue;
        }
        auto* label = tick->findChild<QLabel*>();
        const QRect box(tick->mapTo(card, QPoint(0, 0)), tick->size());
        if (!label || !card->rect().contains(box) ||
            label->width() < label->fontMetrics().horizontalAdvance(label->text())) {
            ticks.whole = false;
        }
        ticks.tops.push_back(box.top());
    }
    return ticks;
}

// The surveyor card's three show-ticks ("প্রতিষ্ঠান", "ঠিকানা", "সনদ/রেজিঃ") stand in one line in
// the side panel and wrap onto a further line, each label whole, when the settings panel of a
// window narrower than the three is open; nothing scrolls sideways.
TEST_F(PrintDeskProgramTest, TheSurveyorCardsShowTicksWrapWhereThePanelIsNarrow) {
    ASSERT_NO_FATAL_FAILURE(openPrintDesk());
    ASSERT_NO_FATAL_FAILURE(startNewPad());
    click(waitShown(QStringLiteral("pd-step-chip-2")));
    ASSERT_NE(waitShown(QStringLiteral("pd-show-profileShowCert")), nullptr) << shownKeys();
    pumpTurns(10);
    ShowTicks wide = showTicksInSurveyorCard();
    ASSERT_EQ(wide.tops.size(), 3u);
    EXPECT_TRUE(wide.whole);
    EXPECT_EQ(wide.tops[1], wide.tops[0]);
    EXPECT_EQ(wide.tops[2], wide.tops[0]);

    const QSize before = programView()->size();
    struct SizeBack {
        QSize size;
        ~SizeBack() {
            programView()->resize(size);
            pumpTurns(10);
        }
    } back{before};
    programView()->resize(250, before.height());
    pumpTurns(10);
    click(waitShown(QStringLiteral("pd-settings-toggle")));
    ASSERT_NE(waitShown(QStringLiteral("pd-narrow-panel")), nullptr) << shownKeys();
    QWidget* cert = waitShown(QStringLiteral("pd-show-profileShowCert"));
    ASSERT_NE(cert, nullptr) << shownKeys();
    pumpTurns(10);
    QScrollArea* area = panelScrollOf(QStringLiteral("pd-show-profileShowCert"));
    ASSERT_NE(area, nullptr);
    area->ensureWidgetVisible(cert);
    pumpTurns(4);
    shoot(QStringLiteral("print-desk-narrow-show-ticks"));
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    const ShowTicks narrow = showTicksInSurveyorCard();
    ASSERT_EQ(narrow.tops.size(), 3u);
    EXPECT_TRUE(narrow.whole);
    EXPECT_GT(narrow.tops[2], narrow.tops[0]);
}

}  // namespace
}  // namespace quillmark::program_test
