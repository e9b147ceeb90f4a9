// The inheritance calculator and the khatian analysis as the launcher opens them: the
// inheritance steps with the icons their notices, buttons and tiles carry, and the khatian
// report's section titles.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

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

}  // namespace
}  // namespace quillmark::program_test
