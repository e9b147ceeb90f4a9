// The inheritance calculator, the ana-ganda converter and the khatian analysis as the launcher
// opens them: the inheritance steps with the icons their notices, buttons and tiles carry, a dead
// heir's card switching its timing, the ana-ganda symbol guide opening and closing, the khatian
// report's section titles, the khatian tool's menu and icons, and the gaps of its wizard.
#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <optional>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class InheritanceProgramTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryTool(); }
};

// Raises the heir row keyed `key` by one with its + button.
void raise(const QString& key) {
    QWidget* row = waitShown(QStringLiteral("heir-row-") + key);
    ASSERT_NE(row, nullptr) << key.toStdString();
    QWidget* plus = row->findChild<QWidget*>(QStringLiteral("stepper-plus"));
    ASSERT_NE(plus, nullptr);
    if (auto* scroll = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("inheritance-list")))) {
        wheelUntilShown(scroll, plus);
    }
    click(plus);
}

// The icon glyph a control shows, as it names it.
QString iconOf(const QString& key) {
    QWidget* w = waitShown(key, 10000);
    return w ? w->property("iconName").toString() : QStringLiteral("(missing %1)").arg(key);
}

void expectIcons(std::initializer_list<std::pair<const char*, const char*>> table) {
    for (const auto& [key, icon] : table) {
        EXPECT_EQ(iconOf(QString::fromLatin1(key)), QString::fromLatin1(icon)) << key;
    }
}

// Each step's notices, buttons and tiles carry the icons their roles name, from the heirs step
// through the estate to the result.
TEST_F(InheritanceProgramTest, EachStepShowsTheIconsItsRolesName) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("inheritance-muslim")));
    ASSERT_NE(waitShown(QStringLiteral("inheritance-picker")), nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("inh-heirs-empty"));
    expectIcons({{"picker-hint", "lightbulb"},
                 {"inheritance-next", "arrow_forward"},
                 {"inheritance-rules", "menu_book"}});
    ASSERT_NO_FATAL_FAILURE(raise(QStringLiteral("son")));
    ASSERT_NO_FATAL_FAILURE(raise(QStringLiteral("wife")));
    // With heirs chosen the blue count notice and the reset button take the hint's place.
    expectIcons({{"picker-total", "people"}, {"picker-reset", "restart_alt"}});
    EXPECT_EQ(findShown(QStringLiteral("picker-hint")), nullptr);
    shoot(QStringLiteral("inh-heirs"));
    click(waitShown(QStringLiteral("inheritance-next")));
    ASSERT_NE(waitShown(QStringLiteral("inheritance-estate")), nullptr);
    expectIcons({{"estate-note", "lightbulb"}, {"inheritance-show-result", "calculate"}});
    click(waitShown(QStringLiteral("inheritance-show-result")));
    ASSERT_NE(waitShown(QStringLiteral("inheritance-result")), nullptr);
    pumpTurns(20);
    shootPage(QStringLiteral("inh-result-page"), QStringLiteral("inheritance-result"));
    expectIcons({{"result-six-decimals", "push_pin"},
                 {"result-write-names", "badge"},
                 {"result-warning", "warning"},
                 {"result-certificate", "workspace_premium"},
                 {"result-reset", "restart_alt"}});
    QWidget* tiles = waitShown(QStringLiteral("result-actions"));
    ASSERT_NE(tiles, nullptr);
    QStringList tileIcons;
    for (QWidget* w : tiles->findChildren<QWidget*>()) {
        if (w->isVisible() && !w->property("iconName").toString().isEmpty())
            tileIcons << w->property("iconName").toString();
    }
    EXPECT_EQ(tileIcons, QStringList({QStringLiteral("picture_as_pdf"), QStringLiteral("share"),
                                      QStringLiteral("content_copy")}));
    // The buttons' icons are drawn: the certificate and reset buttons carry one.
    for (const char* key : {"result-certificate", "result-reset"}) {
        EXPECT_FALSE(waitShown(QString::fromLatin1(key))->property("icon").value<QIcon>().isNull())
            << key;
    }
    // The reset goes back to the heirs step with its hint and lightbulb.
    click(waitShown(QStringLiteral("result-reset")));
    ASSERT_NE(waitShown(QStringLiteral("picker-hint")), nullptr);
    EXPECT_EQ(iconOf(QStringLiteral("picker-hint")), QStringLiteral("lightbulb"));
}

// Pixels of the choosers' blue-violet accent: the fill of a numbered option's disc.
int accentPixels(QWidget* widget) {
    const QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) {
            const QColor c = painted.pixelColor(x, y);
            count += c.blue() > 170 && c.red() < 130 && c.green() < 130 ? 1 : 0;
        }
    return count;
}

// The inheritance steps are three plain options, on every step; the khatian wizard's steps,
// numbered, show their discs.
TEST_F(InheritanceProgramTest, TheInheritanceStepChooserCarriesNoNumberedDiscs) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("inheritance-muslim")));
    QWidget* steps = waitShown(QStringLiteral("inheritance-steps"));
    ASSERT_NE(steps, nullptr) << shownKeys();
    pumpTurns(20);
    EXPECT_EQ(accentPixels(steps), 0);
    ASSERT_NO_FATAL_FAILURE(raise(QStringLiteral("son")));
    click(waitShown(QStringLiteral("inheritance-next")));
    ASSERT_NE(waitShown(QStringLiteral("inheritance-estate")), nullptr);
    pumpTurns(40);
    EXPECT_EQ(accentPixels(steps), 0);
    closeEveryTool();

    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
    QWidget* khatianSteps = waitShown(QStringLiteral("khatian-step-bar"));
    ASSERT_NE(khatianSteps, nullptr) << shownKeys();
    pumpTurns(20);
    EXPECT_GT(accentPixels(khatianSteps), 40);
}

// The khatian analysis's report, from the sample khatian through the four steps: each section
// title carries its icon before its title, in the dark teal.
TEST_F(InheritanceProgramTest, TheKhatianReportsSectionTitlesCarryTheirIcons) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
    ASSERT_NE(waitShown(QStringLiteral("khatian-step-0")), nullptr) << shownKeys();
    click(waitShown(QStringLiteral("khatian-sample-load")));
    for (int i = 1; i <= 3; ++i) {
        click(waitShown(QStringLiteral("khatian-next")));
        ASSERT_NE(waitShown(QStringLiteral("khatian-step-") + QString::number(i)), nullptr);
    }
    // The last step's button runs the analysis.
    click(waitShown(QStringLiteral("khatian-next")));
    ASSERT_NE(waitShown(QStringLiteral("report-section-location")), nullptr) << shownKeys();
    shootPage(QStringLiteral("kh-report-page"), QStringLiteral("khatian-step-3"));
    for (const auto& [key, icon] : {std::pair{"report-section-location", "map"},
                                    std::pair{"report-section-summary", "bar_chart"},
                                    std::pair{"report-section-dags", "grid_view"},
                                    std::pair{"report-section-owners", "people"}}) {
        QWidget* title = waitShown(QString::fromLatin1(key));
        ASSERT_NE(title, nullptr) << key << shownKeys();
        EXPECT_EQ(title->property("iconName").toString(), QString::fromLatin1(icon)) << key;
        // The icon stands before the text: the teal ink starts left of the title's text.
        QWidget* text = findShown(QString::fromLatin1(key) + QStringLiteral("-text"));
        ASSERT_NE(text, nullptr) << key;
        const QImage painted = title->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int textLeft = text->mapTo(title, QPoint(0, 0)).x();
        bool inkBefore = false;
        for (int y = 0; y < painted.height() && !inkBefore; ++y) {
            for (int x = 0; x < std::min(textLeft, painted.width()); ++x) {
                if (qGray(painted.pixel(x, y)) < 170) {
                    inkBefore = true;
                    break;
                }
            }
        }
        EXPECT_TRUE(inkBefore) << key << ": nothing painted before the title";
    }
}

// Whether the widget paints a line along its foot: its last row differs from its own background
// at the left edge, where nothing else is drawn.
bool ruledAtFoot(QWidget* row) {
    const QImage painted = row->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (painted.height() < 6) return false;
    return painted.pixel(3, painted.height() - 1) != painted.pixel(3, 2);
}

// The khatian report of the sample, format 1: the location table's rows but the last, the dag
// list's rows and each owner's dag rows carry a hairline; each owner card's header has a round
// badge with the serial before the name and the share on a chip; the reporter's strip has its
// badge icon before its title.
TEST_F(InheritanceProgramTest, TheKhatianReportsRowsCardsAndReporterStripAreDrawnAsTheySay) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
    ASSERT_NE(waitShown(QStringLiteral("khatian-step-0")), nullptr) << shownKeys();
    click(waitShown(QStringLiteral("khatian-sample-load")));
    for (int i = 1; i <= 3; ++i) {
        click(waitShown(QStringLiteral("khatian-next")));
        ASSERT_NE(waitShown(QStringLiteral("khatian-step-") + QString::number(i)), nullptr);
    }
    click(waitShown(QStringLiteral("khatian-next")));
    ASSERT_NE(waitShown(QStringLiteral("report-section-location")), nullptr) << shownKeys();
    pumpTurns(10);
    shootPage(QStringLiteral("kh-report-format1"), QStringLiteral("khatian-step-3"));

    for (int i = 1; i <= 10; ++i) {
        QWidget* value = findKeyed(QStringLiteral("report-location-%1").arg(i));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(ruledAtFoot(value->parentWidget()), i < 10) << "location row " << i;
    }
    for (int i = 1; i <= 3; ++i) {
        QWidget* row = findKeyed(QStringLiteral("report-dag-%1").arg(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_TRUE(ruledAtFoot(row)) << "dag row " << i;
    }
    for (int owner = 1; owner <= 3; ++owner) {
        SCOPED_TRACE(owner);
        const QString key = QStringLiteral("report-owner-%1").arg(owner);
        for (int d = 1; d <= 3; ++d) {
            QWidget* row = findKeyed(key + QStringLiteral("-row-%1").arg(d));
            ASSERT_NE(row, nullptr) << d;
            EXPECT_TRUE(ruledAtFoot(row)) << "owner dag row " << d;
        }
        QWidget* badge = findKeyed(key + QStringLiteral("-badge"));
        QWidget* name = findKeyed(key + QStringLiteral("-name"));
        ASSERT_NE(badge, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(badge->size(), QSize(28, 28));
        const QString serials[] = {QStringLiteral("১"), QStringLiteral("২"), QStringLiteral("৩")};
        EXPECT_EQ(badge->property("text").toString(), serials[owner - 1]);
        EXPECT_FALSE(name->property("text").toString().contains(QStringLiteral(". ")));
        const QRect badgeBox(badge->mapTo(programView(), QPoint(0, 0)), badge->size());
        const QRect nameBox(name->mapTo(programView(), QPoint(0, 0)), name->size());
        EXPECT_LT(badgeBox.right(), nameBox.left()) << "the badge stands before the name";
        EXPECT_GT(std::min(badgeBox.bottom(), nameBox.bottom()),
                  std::max(badgeBox.top(), nameBox.top()))
            << "on the name's line";
        // Round: its corner shows the header band, its middle the badge's own fill.
        const QImage band = badge->parentWidget()->grab().toImage();
        const QPoint at = badge->mapTo(badge->parentWidget(), QPoint(0, 0));
        EXPECT_NE(band.pixel(at + QPoint(1, 1)), band.pixel(at + QPoint(14, 2)));
        // The share on a chip only as wide as its text, tinted apart from the band around it.
        QWidget* chip = findKeyed(key + QStringLiteral("-share-chip"));
        QWidget* share = findKeyed(key + QStringLiteral("-share"));
        ASSERT_NE(chip, nullptr);
        ASSERT_NE(share, nullptr);
        EXPECT_TRUE(chip->isAncestorOf(share));
        EXPECT_LT(chip->width(), share->width() + 40);
        const QImage chipBand = chip->parentWidget()->grab().toImage();
        const QPoint c = chip->mapTo(chip->parentWidget(), QPoint(0, chip->height() / 2));
        EXPECT_NE(chipBand.pixel(c + QPoint(3, 0)), chipBand.pixel(c + QPoint(chip->width() + 6, 0)));
    }
    QWidget* strip = findKeyed(QStringLiteral("report-reporter-strip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->property("iconName").toString(), QStringLiteral("badge"));
    const QImage painted = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int whiteAtLeft = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < 16 && x < painted.width(); ++x)
            whiteAtLeft += qGray(painted.pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(whiteAtLeft, 10) << "no icon before the strip's title";

    // Format 2: each owner's share stands on a chip narrower than its column, tinted apart from
    // the header cell around it.
    QWidget* format = findShown(QStringLiteral("khatian-format"));
    ASSERT_NE(format, nullptr);
    for (QWidget* up = format; up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            // Once the page has glided to the report, it is wheeled back up to the chooser.
            const auto settle = [&] {
                int last = -1, still = 0;
                ASSERT_TRUE(pumpUntil([&] {
                    pumpTurns(2);
                    const int now = scroll->verticalScrollBar()->value();
                    still = now == last ? still + 1 : 0;
                    last = now;
                    return still >= 5;
                }));
            };
            ASSERT_NO_FATAL_FAILURE(settle());
            const auto inView = [&] {
                const QRect box(format->mapTo(scroll->viewport(), QPoint(0, 0)), format->size());
                return scroll->viewport()->rect().contains(box);
            };
            for (int i = 0; i < 40 && !inView(); ++i) {
                const QPointF at(scroll->viewport()->width() / 2.0,
                                 scroll->viewport()->height() / 2.0);
                const bool above = format->mapTo(scroll->viewport(), QPoint(0, 0)).y() < 0;
                QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(),
                                  QPoint(0, above ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(scroll->viewport(), &wheel);
                ASSERT_NO_FATAL_FAILURE(settle());
            }
            ASSERT_TRUE(inView());
            break;
        }
    }
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(format, QPoint(format->width() * 3 / 4, format->height() / 2)));
    ASSERT_NE(waitShown(QStringLiteral("table-grid")), nullptr) << shownKeys();
    pumpTurns(10);
    shootPage(QStringLiteral("kh-report-format2"), QStringLiteral("table-grid"));
    for (int owner = 1; owner <= 3; ++owner) {
        SCOPED_TRACE(owner);
        QWidget* chip = findKeyed(QStringLiteral("table-head-share-chip-%1").arg(owner));
        QWidget* share = findKeyed(QStringLiteral("table-head-share-%1").arg(owner));
        ASSERT_NE(chip, nullptr);
        ASSERT_NE(share, nullptr);
        EXPECT_TRUE(chip->isAncestorOf(share));
        EXPECT_LT(chip->width(), 100);
        QWidget* cell = chip->parentWidget()->parentWidget()->parentWidget();
        const QImage painted = cell->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint at = chip->mapTo(cell, QPoint(2, chip->height() / 2));
        EXPECT_NE(painted.pixel(at), painted.pixel(QPoint(2, at.y())));
        // The sample's names take two lines in a 112-pixel column, and the cell gives them both:
        // the name is twice the height of the one-line guardian under it.
        QWidget* name = findKeyed(QStringLiteral("table-head-owner-%1").arg(owner));
        ASSERT_NE(name, nullptr);
        QWidget* guardian = name->parentWidget()->layout()->itemAt(1)->widget();
        ASSERT_NE(guardian, nullptr);
        EXPECT_GT(name->height(), 1.8 * guardian->height());
        EXPECT_GE(guardian->y(), name->y() + name->height());
    }
}

// The icon a row of the pick list shows before its text: the named label's left edge lies left
// of the text's.
void expectIconBefore(const QString& rowKey, const char* icon, const QString& textKey) {
    QWidget* row = waitShown(rowKey);
    ASSERT_NE(row, nullptr) << rowKey.toStdString();
    QWidget* text = waitShown(textKey);
    ASSERT_NE(text, nullptr) << textKey.toStdString();
    QLabel* found = nullptr;
    for (QLabel* label : row->findChildren<QLabel*>()) {
        if (label->isVisible() && label->property("iconName").toString() == icon) found = label;
    }
    ASSERT_NE(found, nullptr) << rowKey.toStdString() << " has no " << icon;
    EXPECT_FALSE(found->pixmap().isNull()) << icon;
    EXPECT_LT(found->mapTo(row->window(), QPoint(found->width(), 0)).x(),
              text->mapTo(row->window(), QPoint(1, 0)).x())
        << icon;
    // The glyph is painted: its box holds ink, not the row's fill alone.
    const QImage painted = found->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) ink += qGray(painted.pixel(x, y)) < 200;
    }
    EXPECT_GT(ink, 6) << icon;
}

// The district's pick list, opened from the location step: its search row carries the search
// icon, a search no district matches shows the not-found line with its error icon and the
// custom field with its pen, holding the search, and "যোগ করুন" answers that text.
TEST_F(InheritanceProgramTest, TheKhatianPickListShowsItsIconsAndTakesAValueOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
    ASSERT_NE(waitShown(QStringLiteral("khatian-step-0")), nullptr) << shownKeys();
    // A click on the field's box, below its label, given to the widget under the pointer.
    QWidget* field = waitShown(QStringLiteral("khatian-district"));
    ASSERT_NE(field, nullptr) << shownKeys();
    const QPoint onBox(field->width() / 2, field->height() - 14);
    QWidget* target = field->childAt(onBox) ? field->childAt(onBox) : field;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(field, onBox));
    ASSERT_NE(waitShown(QStringLiteral("khatian-pick-list")), nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("khatian-pick-list"))));
    shoot(QStringLiteral("kh-pick-list"));
    ASSERT_NO_FATAL_FAILURE(expectIconBefore(QStringLiteral("pick-search-row"), "search",
                                             QStringLiteral("pick-search")));
    EXPECT_NE(findShown(QStringLiteral("pick-item-0")), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("pick-not-found")), nullptr);

    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("pick-search"), QStringLiteral("  Zqx ")));
    pumpTurns(4);
    QWidget* notFound = waitShown(QStringLiteral("pick-not-found"));
    ASSERT_NE(notFound, nullptr) << shownKeys();
    EXPECT_EQ(notFound->property("text").toString(),
              QStringLiteral("পাওয়া যায়নি — নিচে নিজে লিখুন"));
    EXPECT_EQ(findShown(QStringLiteral("pick-item-0")), nullptr);
    ASSERT_NO_FATAL_FAILURE(expectIconBefore(QStringLiteral("pick-not-found-line"), "error_outline",
                                             QStringLiteral("pick-not-found")));
    ASSERT_NO_FATAL_FAILURE(expectIconBefore(QStringLiteral("pick-custom-line"), "edit",
                                             QStringLiteral("pick-custom-field")));
    auto* custom = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("pick-custom-field")));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->text(), QStringLiteral("Zqx"));
    shoot(QStringLiteral("kh-pick-not-found"));

    click(waitShown(QStringLiteral("pick-custom-add")));
    ASSERT_TRUE(waitGone(QStringLiteral("khatian-pick-list")));
    // The district field shows the value written in the sheet.
    QWidget* district = waitShown(QStringLiteral("khatian-district"));
    ASSERT_NE(district, nullptr);
    EXPECT_TRUE(pumpUntil([&] {
        for (QWidget* w : district->findChildren<QWidget*>()) {
            if (w->isVisible() && w->property("text").toString() == QStringLiteral("Zqx"))
                return true;
        }
        return false;
    }));
}

// Scrolls the page that holds the widget until it is in view.
void bringIntoView(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(widget);
            break;
        }
    }
    pumpTurns(6);
}

// The colour painted at the middle of `inner`, as the window shows it.
QColor paintedAtMiddle(QWidget* outer, QWidget* inner) {
    const QImage picture = outer->grab().toImage();
    const QPoint at = inner->mapTo(outer, inner->rect().center());
    const qreal ratio = picture.devicePixelRatio();
    return picture.pixelColor(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)));
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
           std::abs(a.blue() - b.blue()) <= 6;
}

// The result of two sons over the sample land: the amount chips carry the land's own icon, and
// the later-phases section lays its two legal links side by side and starts the next phase with
// the play icon.
TEST_F(InheritanceProgramTest, TheResultsChipsAndTheLaterPhasesSectionShowTheirIcons) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("inheritance-muslim")));
    ASSERT_NE(waitShown(QStringLiteral("inheritance-picker")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(raise(QStringLiteral("son")));
    ASSERT_NO_FATAL_FAILURE(raise(QStringLiteral("son")));
    click(waitShown(QStringLiteral("inheritance-next")));
    click(waitShown(QStringLiteral("inheritance-show-result")));
    ASSERT_NE(waitShown(QStringLiteral("inheritance-result")), nullptr);
    pumpTurns(20);
    EXPECT_EQ(iconOf(QStringLiteral("person-chip-0-0")), QStringLiteral("landscape"));

    QWidget* start = waitShown(QStringLiteral("later-start"));
    ASSERT_NO_FATAL_FAILURE(bringIntoView(start));
    EXPECT_EQ(iconOf(QStringLiteral("later-start")), QStringLiteral("play_arrow"));
    QWidget* first = waitShown(QStringLiteral("legal-link-0"));
    QWidget* second = waitShown(QStringLiteral("legal-link-1"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const QPoint a = first->mapTo(programView(), QPoint(0, 0));
    const QPoint b = second->mapTo(programView(), QPoint(0, 0));
    EXPECT_EQ(a.y(), b.y()) << "the links stand in one row while they fit";
    EXPECT_GT(b.x(), a.x() + first->width() - 1);
    shootPage(QStringLiteral("inh-later-phases"), QStringLiteral("later-start"));

    // The report sheet's switches and its button carry the icons of what they do, for saving
    // and for sharing.
    for (const auto& [tile, button] : {std::pair{0, "download"}, std::pair{1, "share"}}) {
        SCOPED_TRACE(button);
        QWidget* actions = waitShown(QStringLiteral("result-actions"));
        ASSERT_NE(actions, nullptr);
        ASSERT_NO_FATAL_FAILURE(bringIntoView(actions));
        click(actions->findChild<QWidget*>(QStringLiteral("action-tile-") + QString::number(tile)));
        QWidget* sheet = waitShown(QStringLiteral("inheritance-report-sheet"));
        ASSERT_NE(sheet, nullptr) << shownKeys();
        ASSERT_TRUE(waitRested(sheet));
        expectIcons({{"report-sheet-warning", "warning"},
                     {"report-sheet-names", "badge"},
                     {"report-sheet-confirm", button}});
        shoot(QStringLiteral("inh-report-sheet-%1").arg(QString::fromLatin1(button)));
        QTest::keyClick(sheet->window(), Qt::Key_Escape);
        ASSERT_TRUE(waitGone(QStringLiteral("inheritance-report-sheet")));
    }
}

// The id of the first later-phase card shown ("node-" and its number), or empty.
QString shownPhaseId() {
    QWidget* view = programView();
    if (!view) return {};
    for (QWidget* w : view->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (w->isVisible() && name.startsWith(QStringLiteral("phase-panel-")))
            return name.mid(QStringLiteral("phase-panel-").size());
    }
    return {};
}

// Clicks the + of the counter keyed `key`, brought into view first.
void plusOf(const QString& key) {
    QWidget* counter = waitShown(key);
    ASSERT_NE(counter, nullptr) << key.toStdString() << shownKeys();
    ASSERT_NO_FATAL_FAILURE(bringIntoView(counter));
    QWidget* plus = counter->findChild<QWidget*>(QStringLiteral("stepper-plus"));
    ASSERT_NE(plus, nullptr) << key.toStdString();
    click(plus);
}

// How many pixels of the picture lie within `tolerance` of the colour in every channel.
int pixelsNear(const QImage& picture, const QColor& colour, int tolerance) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

// A son who died after the deceased, through his own phase: the picker's heading number stands
// on a dark disc, the line for heirs who died later in turn is written in amber, and the
// computed phase's table lays its titles on a light band with a thin line under every row.
TEST_F(InheritanceProgramTest, ALaterPhasesHeadingCountersAndTableAreDrawnAsTheirRolesSay) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("inheritance-muslim")));
    ASSERT_NE(waitShown(QStringLiteral("inheritance-picker")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(raise(QStringLiteral("son")));
    ASSERT_NO_FATAL_FAILURE(raise(QStringLiteral("son")));
    click(waitShown(QStringLiteral("inheritance-next")));
    click(waitShown(QStringLiteral("inheritance-show-result")));
    ASSERT_NE(waitShown(QStringLiteral("inheritance-result")), nullptr);
    pumpTurns(20);

    // The picker's heading: its number in white on a dark disc.
    QWidget* number = waitShown(QStringLiteral("later-picker-number"));
    ASSERT_NE(number, nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(bringIntoView(number));
    {
        // As the page paints it, behind and around the disc.
        QWidget* holder = number->parentWidget();
        const QImage page = holder->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = page.devicePixelRatio();
        const QPoint origin = number->mapTo(holder, QPoint(0, 0));
        const auto at = [&](int x, int y) {
            return page.pixelColor(QPoint(qRound((origin.x() + x) * ratio),
                                          qRound((origin.y() + y) * ratio)));
        };
        const QColor edge = at(number->width() / 2, 3);
        EXPECT_LT(edge.lightness(), 80) << edge.name().toStdString();
        const QImage disc = page.copy(QRect(origin * ratio, number->size() * ratio));
        EXPECT_GT(pixelsNear(disc, Qt::white, 40), 0) << "the number is drawn in white";
        // A disc: its corners show what lies behind it.
        EXPECT_GT(at(0, 0).lightness(), 200) << at(0, 0).name().toStdString();
    }

    ASSERT_NO_FATAL_FAILURE(plusOf(QStringLiteral("candidate-stepper-0")));
    click(waitShown(QStringLiteral("later-start")));
    ASSERT_TRUE(pumpUntil([] { return !shownPhaseId().isEmpty(); })) << shownKeys();
    const QString id = shownPhaseId();

    // A wife and a son alive at his death; the son died later in turn.
    ASSERT_NO_FATAL_FAILURE(plusOf(QStringLiteral("phase-count-") + id + QStringLiteral("-wife")));
    QWidget* desc = waitShown(QStringLiteral("phase-section-") + id + QStringLiteral("-desc"));
    ASSERT_NE(desc, nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(bringIntoView(desc));
    click(desc);
    ASSERT_NO_FATAL_FAILURE(plusOf(QStringLiteral("phase-count-") + id + QStringLiteral("-son")));
    // The section's count of filled kinds stands on a small tinted pill with round ends.
    {
        QWidget* pill = waitShown(QStringLiteral("phase-pill-box-") + id + QStringLiteral("-desc"));
        ASSERT_NE(pill, nullptr) << shownKeys();
        QWidget* head = waitShown(QStringLiteral("phase-section-") + id + QStringLiteral("-desc"));
        ASSERT_NE(head, nullptr);
        const QImage picture = head->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = picture.devicePixelRatio();
        const QPoint origin = pill->mapTo(head, QPoint(0, 0));
        const auto at = [&](int x, int y) {
            return picture.pixelColor(
                QPoint(qRound((origin.x() + x) * ratio), qRound((origin.y() + y) * ratio)));
        };
        const QColor ground = at(-3, pill->height() / 2);
        const QColor inside = at(3, pill->height() / 2);
        EXPECT_FALSE(near(inside, ground)) << inside.name().toStdString();
        EXPECT_GT(inside.blue(), inside.red() + 15) << inside.name().toStdString();
        EXPECT_TRUE(near(at(0, 0), ground)) << "a round end: " << at(0, 0).name().toStdString();
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
            picture.save(dir + QStringLiteral("/inh-phase-section-head.png"));
    }
    const QString deadKey = QStringLiteral("phase-dead-") + id + QStringLiteral("-son");
    QWidget* dead = waitShown(deadKey);
    ASSERT_NE(dead, nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(bringIntoView(dead));
    {
        QWidget* text = dead->findChild<QWidget*>(QStringLiteral("counter-row-label"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->property("text").toString(),
                  QStringLiteral("তাঁদের মধ্যে পরে মারা গেছেন"));
        const QImage painted = text->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_GT(pixelsNear(painted, QColor(0xB4, 0x53, 0x09), 24), 0) << "amber ink";
        EXPECT_EQ(pixelsNear(painted, QColor(0x0F, 0x1B, 0x2D), 24), 0) << "no dark ink";
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
            dead->parentWidget()->grab().save(dir + QStringLiteral("/inh-phase-counters.png"));
    }
    ASSERT_NO_FATAL_FAILURE(plusOf(deadKey));

    QWidget* compute = waitShown(QStringLiteral("phase-compute-") + id);
    ASSERT_NE(compute, nullptr);
    ASSERT_NO_FATAL_FAILURE(bringIntoView(compute));
    click(compute);
    QWidget* table = waitShown(QStringLiteral("phase-table-") + id);
    ASSERT_NE(table, nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(bringIntoView(table));
    shootPage(QStringLiteral("inh-phase-table"), QStringLiteral("phase-table-") + id);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        table->grab().save(dir + QStringLiteral("/inh-phase-table-alone.png"));
    }

    // The band lies under the titles across the whole row, also between them.
    QWidget* band = findShown(QStringLiteral("phase-table-") + id + QStringLiteral("-band"));
    QWidget* firstHead = findShown(QStringLiteral("phase-table-") + id + QStringLiteral("-head-0"));
    QWidget* secondHead = findShown(QStringLiteral("phase-table-") + id + QStringLiteral("-head-1"));
    ASSERT_NE(band, nullptr);
    ASSERT_NE(firstHead, nullptr);
    ASSERT_NE(secondHead, nullptr);
    EXPECT_EQ(band->mapTo(table, QPoint(0, 0)).x(), 0);
    EXPECT_EQ(band->width(), table->width());
    EXPECT_LE(band->mapTo(table, QPoint(0, 0)).y(), firstHead->mapTo(table, QPoint(0, 0)).y());
    const QImage picture = table->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = picture.devicePixelRatio();
    const QPoint between((secondHead->mapTo(table, QPoint(0, 0)).x() - 2),
                         firstHead->mapTo(table, QPoint(0, 2)).y());
    EXPECT_TRUE(near(picture.pixelColor(QPoint(qRound(between.x() * ratio),
                                               qRound(between.y() * ratio))),
                     QColor(0xEE, 0xF2, 0xFF)))
        << "the band's tint";
    // Two lines: the wife, and the son who died later; a thin line under each.
    for (int r = 0; r < 2; ++r) {
        QWidget* line = findShown(QStringLiteral("phase-table-") + id + QStringLiteral("-line-") +
                                  QString::number(r));
        ASSERT_NE(line, nullptr) << r;
        EXPECT_EQ(line->height(), 1);
        EXPECT_EQ(line->width(), table->width());
        EXPECT_TRUE(near(paintedAtMiddle(table, line), QColor(0xE5, 0xE7, 0xEB))) << r;
    }
}

// The rules page of either law: a table's columns take their weights (2 : 5 with two columns,
// 3 : 3 : 5 with three), its header lies on one tinted band and a thin line runs under every
// row; an opened question's answer has only its lead word in bold.
TEST_F(InheritanceProgramTest, TheRulesPagesTablesAndAnswersAreLaidOutByTheirKinds) {
    struct Case {
        const char* slug;
        std::vector<double> weights;  // of the detail tab's first table
        int rows;
        const char* answer;  // of the FAQ tab's second question
    };
    const Case cases[] = {
        {"inheritance-hindu", {2, 5}, 4, "স্ত্রী সম্পূর্ণ সম্পত্তির অধিকারী হবেন।"},
        {"inheritance-muslim", {3, 3, 5}, 10,
         "পুত্রের উপস্থিতির কারণে বোন সম্পূর্ণ বঞ্চিত হবে (হাজব)। পুত্র ও কন্যা ২:১ অনুপাতে পাবে।"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slug);
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(c.slug)));
        click(waitShown(QStringLiteral("inheritance-rules")));
        QWidget* page = waitShown(QStringLiteral("inheritance-rules-page"));
        ASSERT_NE(page, nullptr) << shownKeys();
        ASSERT_TRUE(waitRested(page));
        QWidget* tabs = waitShown(QStringLiteral("rules-tabs"));
        ASSERT_NE(tabs, nullptr);
        auto chooseTab = [tabs](int index) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                              QPoint(tabs->width() * (2 * index + 1) / 6, tabs->height() / 2));
            pumpTurns(6);
        };
        chooseTab(1);
        std::vector<QWidget*> heads;
        double total = 0;
        for (std::size_t i = 0; i < c.weights.size(); ++i) {
            heads.push_back(waitShown(QStringLiteral("rules-block-2-head-") + QString::number(i)));
            ASSERT_NE(heads.back(), nullptr) << i << shownKeys();
            total += c.weights[i];
        }
        int width = 0;
        for (QWidget* head : heads) width += head->width();
        for (std::size_t i = 0; i < heads.size(); ++i) {
            EXPECT_NEAR(heads[i]->width(), width * c.weights[i] / total, 2.0) << "column " << i;
        }
        QWidget* table = waitShown(QStringLiteral("rules-block-2"));
        ASSERT_NE(table, nullptr);
        ASSERT_NO_FATAL_FAILURE(bringIntoView(table));
        // Between two titles the band's tint shows as well as behind them.
        QWidget* band = findShown(QStringLiteral("rules-block-2-band"));
        ASSERT_NE(band, nullptr);
        const QImage picture = table->grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        const QPoint gap = heads[0]->mapTo(table, QPoint(heads[0]->width() - 1, 2));
        EXPECT_TRUE(near(picture.pixelColor(QPoint(qRound(gap.x() * ratio), qRound(gap.y() * ratio))),
                         QColor(0xEE, 0xF2, 0xFF)));
        for (int r = 0; r < c.rows; ++r) {
            QWidget* line = findShown(QStringLiteral("rules-block-2-line-") + QString::number(r));
            ASSERT_NE(line, nullptr) << "row " << r;
            EXPECT_EQ(line->width(), band->width()) << "row " << r;
            EXPECT_TRUE(near(paintedAtMiddle(table, line), QColor(0xE5, 0xE7, 0xEB))) << "row " << r;
        }
        EXPECT_EQ(findShown(QStringLiteral("rules-block-2-line-") + QString::number(c.rows)),
                  nullptr);
        shoot(QStringLiteral("inh-rules-table-%1").arg(QString::fromLatin1(c.slug)));

        chooseTab(2);
        click(waitShown(QStringLiteral("rules-block-2")));
        auto* answer = qobject_cast<QLabel*>(waitShown(QStringLiteral("rules-block-2-answer")));
        ASSERT_NE(answer, nullptr) << shownKeys();
        QTextDocument shown;
        shown.setHtml(answer->text());
        const QString lead = QStringLiteral("সমাধান: ");
        EXPECT_EQ(shown.toPlainText(), lead + QString::fromUtf8(c.answer));
        QTextCursor cursor(&shown);
        cursor.setPosition(1);
        EXPECT_GE(cursor.charFormat().fontWeight(), QFont::Bold) << "the lead word";
        cursor.setPosition(static_cast<int>(lead.size()) + 2);
        EXPECT_LT(cursor.charFormat().fontWeight(), QFont::DemiBold) << "the answer itself";
        shoot(QStringLiteral("inh-rules-answer-%1").arg(QString::fromLatin1(c.slug)));
        closeEveryTool();
    }
}

// The shown widget inside `within` whose text is `text`.
QWidget* shownText(QWidget* within, const QString& text) {
    for (QWidget* w : within->findChildren<QWidget*>()) {
        if (w->isVisible() && w->property("text").toString() == text) return w;
    }
    return nullptr;
}

// The coloured pixels (an icon's ink, not a card's pale fill or white) that `within` paints left
// of the text widget, level with it, with the hue of the strongest of them: what an icon before
// the text leaves on the screen.
struct InkBefore {
    int pixels = 0;
    bool reddish = false;
};
InkBefore inkBefore(QWidget* within, QWidget* text) {
    const QImage painted = within->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = text->mapTo(within, QPoint(0, 0));
    InkBefore ink;
    int strongest = 0;
    for (int y = std::max(0, at.y() - 6); y < std::min(painted.height(), at.y() + text->height() + 6); ++y) {
        for (int x = 0; x < std::min(at.x(), painted.width()); ++x) {
            const QColor c = QColor::fromRgb(painted.pixel(x, y));
            const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            if (spread < 60) continue;
            ++ink.pixels;
            if (spread > strongest) {
                strongest = spread;
                ink.reddish = c.red() > c.blue();
            }
        }
    }
    return ink;
}

// The "আরও" menu: its entries stand in order, each with its icon before its label, the reset
// entry (after the divider) with a red one.
TEST_F(InheritanceProgramTest, TheKhatianToolMenuShowsEachEntryWithItsIcon) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
    ASSERT_NE(waitShown(QStringLiteral("khatian-step-0")), nullptr) << shownKeys();
    click(waitShown(QStringLiteral("khatian-more")));
    QWidget* menu = waitShown(QStringLiteral("khatian-menu"));
    ASSERT_NE(menu, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(menu));
    shoot(QStringLiteral("kh-tool-menu"));
    struct Entry {
        const char* key;
        QString label;
        bool red;
    };
    const Entry entries[] = {
        {"sample", QStringLiteral("নমুনা তথ্য লোড করুন"), false},
        {"projects", QStringLiteral("প্রজেক্ট (সংরক্ষণ / লোড)"), false},
        {"download", QStringLiteral("ডেটা সংরক্ষণ করুন (JSON)"), false},
        {"upload", QStringLiteral("ডেটা আপলোড করুন (JSON)"), false},
        {"reset", QStringLiteral("রিসেট"), true},
    };
    int above = -1;
    for (const Entry& entry : entries) {
        QWidget* row = waitShown(QStringLiteral("khatian-menu-") + QString::fromLatin1(entry.key));
        ASSERT_NE(row, nullptr) << entry.key;
        QWidget* label = shownText(row, entry.label);
        ASSERT_NE(label, nullptr) << entry.key;
        const int top = row->mapTo(menu, QPoint(0, 0)).y();
        EXPECT_GT(top, above) << entry.key;
        above = top;
        const InkBefore ink = inkBefore(row, label);
        EXPECT_GT(ink.pixels, 20) << entry.key << ": no icon before the label";
        if (ink.pixels > 0) {
            EXPECT_EQ(ink.reddish, entry.red) << entry.key;
        }
    }
}

// The sample card opens with its flask before the invitation and keeps its three buttons at
// their own widths in a row that wraps; the owner step's count line carries its group icon.
TEST_F(InheritanceProgramTest, TheKhatianSampleCardAndOwnerCountCarryTheirIcons) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
    QWidget* card = waitShown(QStringLiteral("khatian-sample-card"));
    ASSERT_NE(card, nullptr) << shownKeys();
    QWidget* invitation =
        shownText(card, QStringLiteral("নমুনা তথ্য দিয়ে টুলটি পরীক্ষা করুন — একটি বাস্তবমুখী খতিয়ানের উদাহরণ লোড হবে।"));
    ASSERT_NE(invitation, nullptr);
    EXPECT_GT(inkBefore(card, invitation).pixels, 20) << "no flask before the text";
    QWidget* load = waitShown(QStringLiteral("khatian-sample-load"));
    QWidget* projects = waitShown(QStringLiteral("khatian-sample-projects"));
    QWidget* reset = waitShown(QStringLiteral("khatian-sample-reset"));
    ASSERT_TRUE(load && projects && reset);
    // Side by side from the card's start, each as wide as its label needs.
    EXPECT_EQ(load->y(), reset->y());
    EXPECT_LT(load->x(), projects->x());
    EXPECT_LT(projects->x(), reset->x());
    EXPECT_EQ(load->width(), load->sizeHint().width());
    EXPECT_LT(reset->x() + reset->width(), card->width() / 2);

    click(load);
    click(waitShown(QStringLiteral("khatian-next")));
    QWidget* status = waitShown(QStringLiteral("khatian-owner-status"));
    ASSERT_NE(status, nullptr) << shownKeys();
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("মোট ৪ জনের মধ্যে ৩ জনের বিশ্লেষণ"));
    QWidget* box = status->parentWidget() ? status->parentWidget()->parentWidget() : nullptr;
    ASSERT_NE(box, nullptr);
    shootPage(QStringLiteral("kh-owner-count"), QStringLiteral("khatian-step-1"));
    EXPECT_GT(inkBefore(box, status).pixels, 20) << "no group icon before the count";
}

// The header's "আরও" button shows three dots side by side, not one above the other.
TEST_F(InheritanceProgramTest, TheKhatianMoreButtonShowsItsDotsSideBySide) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
    QWidget* more = waitShown(QStringLiteral("khatian-more"));
    ASSERT_NE(more, nullptr) << shownKeys();
    EXPECT_EQ(more->toolTip(), QStringLiteral("আরও"));
    const QImage painted = more->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int left = painted.width(), right = -1, top = painted.height(), bottom = -1;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            if (qGray(painted.pixel(x, y)) >= 110) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "nothing dark painted";
    EXPECT_GT(right - left, 2 * (bottom - top)) << "the dots do not lie in a row";
}

// The owner step: the share box of an owner card holds the caption, 7 px, the share-type choice,
// 10 px, the input of the chosen type, 6 px, the percentage line; the notes above stand apart.
TEST_F(InheritanceProgramTest, TheKhatianOwnerStepSpacesItsNotesAndShareBox) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
    click(waitShown(QStringLiteral("khatian-sample-load")));
    click(waitShown(QStringLiteral("khatian-next")));
    QWidget* card = waitShown(QStringLiteral("owner-1"));
    ASSERT_NE(card, nullptr) << shownKeys();
    QWidget* caption = shownText(card, QStringLiteral("মালিকের অংশ"));
    QWidget* choice = waitShown(QStringLiteral("owner-1-share-type"));
    QWidget* input = waitShown(QStringLiteral("owner-1-decimal"));
    QWidget* percent = waitShown(QStringLiteral("owner-1-percent"));
    ASSERT_TRUE(caption && choice && input && percent) << shownKeys();
    pumpTurns(4);
    const auto top = [card](QWidget* w) { return w->mapTo(card, QPoint(0, 0)).y(); };
    const auto bottom = [card](QWidget* w) { return w->mapTo(card, QPoint(0, w->height())).y(); };
    EXPECT_EQ(top(choice) - bottom(caption), 7);
    EXPECT_EQ(top(input) - bottom(choice), 10);
    EXPECT_EQ(top(percent) - bottom(input), 6);
    EXPECT_EQ(percent->property("text").toString(), QStringLiteral("= ৩৩.৩০০% অংশ"));

    // Above the cards: the status 10 px under the counts, the partial-analysis note 12 px under
    // the status, and the share-method note right after the partial note's own space.
    QWidget* step = waitShown(QStringLiteral("khatian-step-1"));
    QWidget* counts = waitShown(QStringLiteral("khatian-total-owners"));
    QWidget* status = waitShown(QStringLiteral("khatian-owner-status"));
    QWidget* partial = waitShown(QStringLiteral("khatian-partial-note"));
    QWidget* method = waitShown(QStringLiteral("khatian-share-note"));
    ASSERT_TRUE(step && counts && status && partial && method) << shownKeys();
    QWidget* statusBox = status->parentWidget()->parentWidget();
    const auto at = [step](QWidget* w, int y) { return w->mapTo(step, QPoint(0, y)).y(); };
    EXPECT_EQ(at(statusBox, 0) - at(counts, counts->height()), 10);
    EXPECT_EQ(at(partial, 0) - at(statusBox, statusBox->height()), 12);
    EXPECT_EQ(at(method, 0) - at(partial, partial->height()), 0);
    shootPage(QStringLiteral("kh-owner-step"), QStringLiteral("khatian-step-1"));
}

// The vertical gap from the foot of `upper` to the head of `lower`, as both stand on the screen.
int gapBetween(QWidget* upper, QWidget* lower) {
    return lower->mapToGlobal(QPoint(0, 0)).y() - upper->mapToGlobal(QPoint(0, upper->height())).y();
}

// The wizard's cards stand 10 px apart; inside them the share box keeps 12 px under the address
// and a dag's own land class field 8 px under its number row; the report's paper row and actions
// follow the format choice 10 px apart.
TEST_F(InheritanceProgramTest, TheKhatianWizardKeepsItsCardGaps) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
    click(waitShown(QStringLiteral("khatian-sample-load")));
    click(waitShown(QStringLiteral("khatian-next")));
    QWidget* owner1 = waitShown(QStringLiteral("owner-1"));
    QWidget* owner2 = waitShown(QStringLiteral("owner-2"));
    QWidget* address = waitShown(QStringLiteral("owner-1-address"));
    ASSERT_TRUE(owner1 && owner2 && address) << shownKeys();
    QWidget* shareCaption = shownText(owner1, QStringLiteral("মালিকের অংশ"));
    ASSERT_NE(shareCaption, nullptr);
    // The share box is the card around the caption's column.
    QWidget* shareBox = shareCaption->parentWidget()->parentWidget();
    pumpTurns(4);
    EXPECT_EQ(gapBetween(owner1, owner2), 10);
    EXPECT_EQ(gapBetween(address, shareBox), 12);

    click(waitShown(QStringLiteral("khatian-next")));
    QWidget* dag1 = waitShown(QStringLiteral("dag-1"));
    QWidget* dag2 = waitShown(QStringLiteral("dag-2"));
    ASSERT_TRUE(dag1 && dag2) << shownKeys();
    pumpTurns(4);
    EXPECT_EQ(gapBetween(dag1, dag2), 10);
    // A land class of the user's own opens its field under the number row.
    QWidget* landClass = waitShown(QStringLiteral("dag-1-class"));
    ASSERT_NE(landClass, nullptr);
    const QPoint onBox(landClass->width() / 2, landClass->height() - 14);
    QWidget* target = landClass->childAt(onBox) ? landClass->childAt(onBox) : landClass;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(landClass, onBox));
    QWidget* list = waitShown(QStringLiteral("khatian-pick-list"));
    ASSERT_NE(list, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(list));
    QWidget* other = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        for (QWidget* w : list->findChildren<QWidget*>()) {
            if (w->isVisible() && w->property("text").toString() == QStringLiteral("অন্যান্য (নিজে লিখুন)")) other = w;
        }
        return other != nullptr;
    }));
    QWidget* row = other;
    while (row && !row->objectName().startsWith(QStringLiteral("pick-item-"))) row = row->parentWidget();
    ASSERT_NE(row, nullptr);
    click(row);
    ASSERT_TRUE(waitGone(QStringLiteral("khatian-pick-list")));
    QWidget* custom = waitShown(QStringLiteral("dag-1-custom"));
    QWidget* number = waitShown(QStringLiteral("dag-1-no"));
    ASSERT_TRUE(custom && number) << shownKeys();
    pumpTurns(4);
    EXPECT_EQ(gapBetween(number->parentWidget(), custom), 8);

    click(waitShown(QStringLiteral("khatian-next")));
    click(waitShown(QStringLiteral("khatian-next")));
    QWidget* format = waitShown(QStringLiteral("khatian-format"));
    QWidget* paper = waitShown(QStringLiteral("khatian-paper"));
    QWidget* save = waitShown(QStringLiteral("khatian-pdf-save"));
    ASSERT_TRUE(format && paper && save) << shownKeys();
    pumpTurns(4);
    // The chips stand in their row, the action tile in its row: each row's head is its widget's.
    EXPECT_EQ(gapBetween(format, paper->parentWidget()), 10);
    QWidget* actions = save;
    while (actions && actions->parentWidget() && actions->parentWidget() != paper->parentWidget()->parentWidget())
        actions = actions->parentWidget();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(gapBetween(paper->parentWidget(), actions), 10);
    shootPage(QStringLiteral("kh-report-controls"), QStringLiteral("khatian-step-3"));
}


// Pixels of the picture painted exactly in the colour.
int pixelsOf(const QImage& picture, const QColor& colour) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) count += rgb.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

// Holds the program's animation clock, which its runs read from the application's property, and
// steps it: each step turns the loop for a frame and a half, for the runs to move to the new time.
class HeldProgramClock {
  public:
    HeldProgramClock() {
        qApp->setProperty(kName, qlonglong(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count()));
    }
    ~HeldProgramClock() { qApp->setProperty(kName, QVariant()); }
    HeldProgramClock(const HeldProgramClock&) = delete;
    HeldProgramClock& operator=(const HeldProgramClock&) = delete;

    void advance(std::chrono::milliseconds by) {
        qApp->setProperty(kName, qApp->property(kName).toLongLong() + by.count());
        QTest::qWait(24);
    }

  private:
    static constexpr const char* kName = "qm_heldAnimationClockMs";
};

// The ana-ganda converter's symbol guide fades its body in while it opens and out while it
// closes: part-way its tiles are painted lighter than their own grey, at rest in that grey. The
// test holds the animations' clock and steps it, so that part-way is seen however slowly the
// machine turns.
TEST_F(InheritanceProgramTest, TheAnaSymbolGuideFadesItsBodyAsItOpensAndCloses) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("ana-gonda")));
    QWidget* guide = waitShown(QStringLiteral("ana-symbol-guide"));
    ASSERT_NE(guide, nullptr) << shownKeys();
    QWidget* body = findKeyed(QStringLiteral("ana-guide-body"));
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(waitRested(guide));
    pumpTurns(20);
    EXPECT_FALSE(body->isVisible());
    const QColor tileGrey(0xF4, 0xF5, 0xF3);
    // Part-way: the body shows its first row of tiles laid out, short of half its height.
    const auto partWay = [&] {
        const QWidget* tile = body->findChild<QWidget*>(QStringLiteral("ana-guide-tile"));
        const int full = body->layout()->totalHeightForWidth(std::max(1, body->width()));
        return body->isVisible() && tile && tile->width() > 20 &&
               body->height() > tile->geometry().bottom() + 40 && body->height() < full / 2;
    };
    std::optional<HeldProgramClock> clock(std::in_place);
    // Steps the clock 8 ms at a time (a run of 320 ms spends several steps part-way) until the
    // body stands part-way.
    const auto stepUntilPartWay = [&] {
        for (int step = 0; step < 100; ++step) {
            clock->advance(std::chrono::milliseconds(8));
            if (partWay()) return true;
        }
        return false;
    };

    click(waitShown(QStringLiteral("ana-guide-header")));
    ASSERT_TRUE(stepUntilPartWay()) << "the body grows";
    EXPECT_EQ(pixelsOf(guide->grab().toImage(), tileGrey), 0) << "tiles at full strength part-way";
    clock->advance(std::chrono::milliseconds(400));
    ASSERT_TRUE(pumpUntil([&] { return body->maximumHeight() == QWIDGETSIZE_MAX; }));
    pumpTurns(4);
    shoot(QStringLiteral("ana-guide-open"));
    EXPECT_GT(pixelsOf(guide->grab().toImage(), tileGrey), 500) << "open tiles in their grey";

    click(waitShown(QStringLiteral("ana-guide-header")));
    ASSERT_TRUE(stepUntilPartWay()) << "the body shrinks";
    EXPECT_EQ(pixelsOf(guide->grab().toImage(), tileGrey), 0) << "tiles at full strength part-way";
    clock->advance(std::chrono::milliseconds(400));
    EXPECT_TRUE(pumpUntil([&] { return !body->isVisible(); }));
    clock.reset();
}

// How light a pixel is, 0 to 255.
int lightness(const QColor& c) {
    return (c.red() * 30 + c.green() * 59 + c.blue() * 11) / 100;
}

// Switching a dead son's timing cross-fades the card's content: part-way the note of the timing
// left is still painted, fainter, over the content of the timing chosen, and at rest only the
// new content stays.
TEST_F(InheritanceProgramTest, ADeadHeirsTimingSwitchCrossFadesTheCardsContent) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("inheritance-muslim")));
    ASSERT_NE(waitShown(QStringLiteral("inheritance-picker")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(raise(QStringLiteral("deadSon")));
    QWidget* card = waitShown(QStringLiteral("dead-detail-deadSon-0"));
    ASSERT_NE(card, nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(bringIntoView(card));
    // Died after: the grey note alone.
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* body = findShown(QStringLiteral("dead-switch-deadSon-0"));
        return body && !body->graphicsEffect();
    }));
    QWidget* leftBody = findShown(QStringLiteral("dead-switch-deadSon-0"));
    const QRect before(leftBody->mapTo(card, QPoint(0, 0)), leftBody->size());
    QWidget* timing = waitShown(QStringLiteral("dead-timing-deadSon-0"));
    ASSERT_NE(timing, nullptr);
    QTest::mouseClick(timing, Qt::LeftButton, Qt::NoModifier,
                      QPoint(timing->width() / 4, timing->height() / 2));

    // Part-way: the new card's content fades in while the leaving picture fades out.
    QPointer<QWidget> shown;
    QImage partWay;
    ASSERT_TRUE(pumpUntil([&] {
        shown = findShown(QStringLiteral("dead-detail-deadSon-0"));
        QWidget* leaving = shown ? shown->findChild<QWidget*>(QStringLiteral("cross-fade-leaving"))
                                 : nullptr;
        auto* fade = leaving ? qobject_cast<QGraphicsOpacityEffect*>(leaving->graphicsEffect())
                             : nullptr;
        if (!fade || !leaving->isVisible() || fade->opacity() > 0.85 || fade->opacity() < 0.35)
            return false;
        partWay = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return true;
    }, 5000)) << "no leaving content fading out";
    ASSERT_TRUE(pumpUntil([&] {
        return shown && !shown->findChild<QWidget*>(QStringLiteral("cross-fade-leaving")) &&
               !findShown(QStringLiteral("dead-switch-deadSon-0"))->graphicsEffect();
    })) << "the cross-fade does not end";
    pumpTurns(4);
    shoot(QStringLiteral("inh-dead-son-died-first"));
    const QImage rest = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The page's scroll bar may come and go meanwhile: only the card's left side is compared.
    const QSize common = rest.size().boundedTo(partWay.size());

    // Where the old note's ink stood and the new content leaves the card light, part-way is
    // darker than at rest.
    int inkless = 0;
    int darker = 0;
    const qreal ratio = rest.devicePixelRatio();
    for (int y = qRound(before.top() * ratio); y < qRound(before.bottom() * ratio); ++y) {
        for (int x = qRound(before.left() * ratio); x < qRound(before.right() * ratio); ++x) {
            if (x >= common.width() - 40 || y >= common.height()) continue;
            const int atRest = lightness(rest.pixelColor(x, y));
            const int mid = lightness(partWay.pixelColor(x, y));
            if (atRest < 240) continue;
            ++inkless;
            darker += mid < atRest - 12 ? 1 : 0;
        }
    }
    EXPECT_GT(inkless, 1000);
    EXPECT_GT(darker, 60) << "the old note is not painted part-way";
}

// The ease-out cubic, the Bézier through (0.215, 0.61) and (0.355, 1.0), at the time share `t`.
double easeOutCubicAt(double t) {
    const auto along = [](double a, double b, double s) {
        return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s;
    };
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (along(0.215, 0.355, mid) < t ? low : high) = mid;
    }
    return along(0.61, 1.0, (low + high) / 2);
}

// How much of the ink at rest a part-way picture shows in `area` (in the widget's own pixels),
// over the pixels drawn dark at rest (the badge's digit): the ink of a pixel is how far it is from
// white, and a layer at opacity a over white keeps a of it. Light pixels are left out, their few
// levels of ink round too coarsely.
double inkShare(const QImage& partWay, const QImage& rest, const QRect& area) {
    const qreal ratio = rest.devicePixelRatio();
    long shown = 0;
    long full = 0;
    int counted = 0;
    for (int y = qRound(area.top() * ratio); y < qRound((area.bottom() + 1) * ratio); ++y) {
        for (int x = qRound(area.left() * ratio); x < qRound((area.right() + 1) * ratio); ++x) {
            const int atRest = 255 - lightness(rest.pixelColor(x, y));
            if (atRest < 100) continue;
            full += atRest;
            shown += 255 - lightness(partWay.pixelColor(x, y));
            ++counted;
        }
    }
    return counted < 10 ? -1.0 : static_cast<double>(shown) / static_cast<double>(full);
}

// The dag share calculator's explanation card fades its steps in as it opens and out as it
// closes, on the ease-out cubic over 320 ms: the first step's badge is painted at the fade's
// opacity part-way (its ink a share of the ink at rest), in full when open, and gone when closed.
TEST_F(InheritanceProgramTest, TheExplanationCardFadesItsStepsInAndOut) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("dag-portion")));
    QWidget* card = waitShown(QStringLiteral("dag-steps"));
    ASSERT_NE(card, nullptr) << shownKeys();
    QWidget* header = card->findChild<QWidget*>(QStringLiteral("steps-header"));
    QWidget* body = card->findChild<QWidget*>(QStringLiteral("steps-body"));
    auto* fade = card->findChild<QVariantAnimation*>(QStringLiteral("steps-fade"));
    ASSERT_TRUE(header && body && fade);
    ASSERT_NO_FATAL_FAILURE(bringIntoView(card));
    ASSERT_TRUE(waitRested(card));
    pumpTurns(20);
    EXPECT_FALSE(body->isVisible());
    const QString shots = QStringLiteral("explanation-");
    shootPage(shots + QStringLiteral("closed"), QStringLiteral("dag-steps"));

    // Stops the fade `atMs` into its run and answers what the window shows then.
    const auto heldAt = [&](int atMs) {
        fade->pause();
        fade->setCurrentTime(atMs);
        pumpTurns(6);
        return programView()->grab().toImage();
    };
    // The first step's badge as far as the body shows it now: the badge keeps its place and size
    // while the body grows or shrinks, so its ink compares with the ink at rest.
    const auto firstBadge = [&] {
        QWidget* first = nullptr;
        for (QWidget* badge : body->findChildren<QWidget*>(QStringLiteral("steps-badge")))
            if (!first || badge->y() < first->y()) first = badge;
        if (!first) return QRect();
        const QRect shown = first->geometry() & body->rect();
        return QRect(body->mapTo(programView(), shown.topLeft()), shown.size());
    };

    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, header->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return fade->state() != QAbstractAnimation::Stopped; }, 5000))
        << "opening starts no fade";
    EXPECT_EQ(fade->duration(), 320);
    const QImage quarterIn = heldAt(80);
    const QRect quarterBadge = firstBadge();
    const QImage halfIn = heldAt(160);
    const QRect halfBadge = firstBadge();
    ASSERT_TRUE(body->isVisible());
    shootPage(shots + QStringLiteral("opening"), QStringLiteral("dag-steps"));
    fade->setCurrentTime(320);
    pumpTurns(6);
    ASSERT_EQ(fade->state(), QAbstractAnimation::Stopped);
    ASSERT_TRUE(pumpUntil([&] { return body->maximumHeight() == QWIDGETSIZE_MAX; }));
    pumpTurns(10);
    const QImage open = programView()->grab().toImage();
    shootPage(shots + QStringLiteral("open"), QStringLiteral("dag-steps"));
    ASSERT_EQ(firstBadge(), halfBadge) << "the first badge moved";
    ASSERT_EQ(firstBadge(), quarterBadge) << "the first badge moved";
    ASSERT_EQ(inkShare(open, open, firstBadge()), 1.0) << "no badge painted when open";

    struct Case {
        const char* name;
        const QImage& picture;
        double opacity;
    };
    const Case opening[] = {{"a quarter in", quarterIn, easeOutCubicAt(0.25)},
                            {"half-way in", halfIn, easeOutCubicAt(0.5)}};
    for (const Case& c : opening) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(inkShare(c.picture, open, firstBadge()), c.opacity, 0.02);
    }

    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, header->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return fade->state() != QAbstractAnimation::Stopped; }, 5000))
        << "closing starts no fade";
    const QImage halfOut = heldAt(160);
    const QRect outBadge = firstBadge();
    ASSERT_FALSE(outBadge.isEmpty()) << "the body is gone half-way out";
    EXPECT_NEAR(inkShare(halfOut, open, outBadge), 1.0 - easeOutCubicAt(0.5), 0.02);
    fade->setCurrentTime(320);
    pumpTurns(6);
    EXPECT_FALSE(body->isVisible());
}
}  // namespace
}  // namespace quillmark::program_test
