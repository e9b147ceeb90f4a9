// The inheritance calculator and the khatian analysis as the launcher opens them: the
// inheritance steps with the icons their notices, buttons and tiles carry, and the khatian
// report's section titles.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>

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

}  // namespace
}  // namespace quillmark::program_test
