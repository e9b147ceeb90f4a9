// The sharers sheet on the workspace screen: a tap in the division tool opens it for the plot,
// three sharers by percentages divide the plot with areas in proportion, and the division report
// follows; "বাতিল" divides nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QLineEdit>

#include "easy_measure/tools/easy_canvas_widget.h"
#include "easy_measure/tools/easy_sharers_division.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"

namespace quillmark::easy {
namespace {

using testing_support::EasyScreenFixture;
using testing_support::pumpTurns;
using testing_support::pumpUntil;

class EasySharersSheetTest : public EasyScreenFixture {
  protected:
    QWidget* anywhere(const QString& name) {
        return framework::findByKey<QWidget>(screen->window(), name);
    }
    void tapKey(const QString& name) {
        QWidget* w = anywhere(name);
        ASSERT_TRUE(w) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpTurns();
    }
    void type(const QString& name, const QString& text) {
        auto* entry = qobject_cast<QLineEdit*>(anywhere(name));
        ASSERT_TRUE(entry) << name.toStdString();
        entry->selectAll();
        QTest::keyClick(entry, Qt::Key_Backspace);
        QTest::keyClicks(entry, text);
        pumpTurns();
    }
    void openSheetOnSquare() {
        openScreen();
        EasyPlot plot;
        plot.points = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
        plot.name = "বাড়ি";
        state->model().drawing().plots.push_back(plot);
        state->model().commit("প্লট");
        state->selectTool(toolmode::kPartition);
        pumpTurns();
        const ViewPoint v = state->model().view.imageToView({50, 25});
        const CanvasPointerEvent event{0, QPointF(v.x, v.y), QPointF(v.x, v.y), true, false};
        state->canvasWidget()->gestures().startPress(event);
        state->canvasWidget()->gestures().completePress(event);
        pumpTurns();
    }
};

TEST_F(EasySharersSheetTest, ThreeSharersByPercentDivideThePlotAndTheReportFollows) {
    openSheetOnSquare();
    ASSERT_TRUE(anywhere(QStringLiteral("easy-sharers-sheet")));
    EXPECT_FALSE(anywhere(QStringLiteral("easy-sharer-remove-0")));
    tapKey(QStringLiteral("easy-sharers-add"));
    ASSERT_TRUE(anywhere(QStringLiteral("easy-sharer-amount-2")));
    EXPECT_TRUE(anywhere(QStringLiteral("easy-sharer-remove-0")));
    type(QStringLiteral("easy-sharer-amount-0"), QStringLiteral("20"));
    type(QStringLiteral("easy-sharer-amount-1"), QStringLiteral("30"));
    type(QStringLiteral("easy-sharer-name-2"), QStringLiteral("Rahim"));
    tapKey(QStringLiteral("easy-sharers-divide"));

    const auto& plots = state->model().drawing().plots;
    ASSERT_EQ(plots.size(), 3u);
    const double fpp = state->model().drawing().feetPerPixel;
    const double total = 5000 * fpp * fpp;
    const std::vector<double> shares = {0.2, 0.3, 0.5};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(polygonAreaSqft(plots[i].points, fpp), shares[i] * total, 1e-6) << i;
    }
    EXPECT_EQ(plots[2].name, "Rahim");
    EXPECT_TRUE(pumpUntil([&] {
        return framework::findByKey<QWidget>(screen->window(),
                                             QStringLiteral("division-report-dialog")) != nullptr;
    }));
    // The report opens as a dark card: its margin beside the heading is the card's colour.
    QWidget* report =
        framework::findByKey<QWidget>(screen->window(), QStringLiteral("division-report-dialog"));
    ASSERT_TRUE(pumpUntil([&] { return report->isVisible(); }));
    const QImage seen = screen->window()->grab().toImage();
    EXPECT_EQ(seen.pixelColor(report->mapTo(screen->window(), QPoint(6, report->height() / 2))),
              QColor(0x0D, 0x11, 0x17));
    // The white page box keeps the page's proportions (1240 : 1754) however little height the
    // dialog has: white in its middle, the card's dark beside it where the box is too wide.
    QWidget* pageBox =
        framework::findByKey<QWidget>(report, QStringLiteral("division-report-page"));
    ASSERT_NE(pageBox, nullptr);
    const QPoint middle = pageBox->mapTo(screen->window(), pageBox->rect().center());
    EXPECT_EQ(seen.pixelColor(middle), QColor(Qt::white));
    const double shown = std::min(double(pageBox->width()), pageBox->height() * 1240.0 / 1754.0);
    // This window gives the dialog less height than the page box's width asks for.
    ASSERT_GT(pageBox->width() - shown, 8);
    const QPoint beside = pageBox->mapTo(screen->window(), QPoint(2, pageBox->height() / 2));
    EXPECT_EQ(seen.pixelColor(beside), QColor(0x0D, 0x11, 0x17));
}

// The chooser lists the four directions by their labels in order; picking the third by keyboard
// cuts from the top, so the first sharer gets the upper half.
TEST_F(EasySharersSheetTest, DirectionChosenByKeyboardCutsFromTheTop) {
    openSheetOnSquare();
    auto* chooser = qobject_cast<QComboBox*>(anywhere(QStringLiteral("easy-sharers-direction")));
    ASSERT_TRUE(chooser);
    const QStringList labels = {QStringLiteral("পশ্চিম থেকে পূর্ব (Left to Right)"),
                                QStringLiteral("পূর্ব থেকে পশ্চিম (Right to Left)"),
                                QStringLiteral("উত্তর থেকে দক্ষিণ (Top to Bottom)"),
                                QStringLiteral("দক্ষিণ থেকে উত্তর (Bottom to Top)")};
    ASSERT_EQ(chooser->count(), labels.size());
    for (int i = 0; i < chooser->count(); ++i) EXPECT_EQ(chooser->itemText(i), labels[i]) << i;
    EXPECT_EQ(chooser->currentIndex(), 0);
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Down);
    QTest::keyClick(chooser, Qt::Key_Down);
    pumpTurns();
    tapKey(QStringLiteral("easy-sharers-divide"));

    const auto& plots = state->model().drawing().plots;
    ASSERT_EQ(plots.size(), 2u);
    for (const EasyPoint& p : plots[0].points) EXPECT_LE(p.y, 25 + 1e-6);
    for (const EasyPoint& p : plots[1].points) EXPECT_GE(p.y, 25 - 1e-6);
    for (const EasyPoint& p : plots[0].points) EXPECT_TRUE(p.x < 1e-6 || p.x > 100 - 1e-6);
}

// Each sharer's name and amount field carries its label in sight above it while the field holds
// its text, and the rows added later carry them too.
TEST_F(EasySharersSheetTest, TheNameAndAmountFieldsKeepTheirLabelsWhileFilled) {
    openSheetOnSquare();
    ASSERT_TRUE(anywhere(QStringLiteral("easy-sharers-sheet")));
    tapKey(QStringLiteral("easy-sharers-add"));
    pumpTurns(5);
    QWidget* window = screen->window();
    // The shown labels reading `text`, in window coordinates.
    const auto shownLabels = [&](const QString& text) {
        std::vector<QRect> out;
        for (QWidget* label : anywhere(QStringLiteral("easy-sharers-sheet"))
                                  ->findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(label)) continue;
            if (label->property("text").toString() == text && label->isVisibleTo(window)) {
                out.emplace_back(label->mapTo(window, QPoint(0, 0)), label->size());
            }
        }
        return out;
    };
    for (const auto& [caption, field] :
         {std::pair{QStringLiteral("নাম"), QStringLiteral("easy-sharer-name-")},
          std::pair{QStringLiteral("পরিমাণ"), QStringLiteral("easy-sharer-amount-")}}) {
        const std::vector<QRect> labels = shownLabels(caption);
        ASSERT_EQ(labels.size(), 3u) << caption.toStdString();
        for (int i = 0; i < 3; ++i) {
            auto* entry = qobject_cast<QLineEdit*>(anywhere(field + QString::number(i)));
            ASSERT_TRUE(entry) << i;
            EXPECT_FALSE(entry->text().isEmpty()) << i;
            const QRect box(entry->mapTo(window, QPoint(0, 0)), entry->size());
            const auto above = std::count_if(labels.begin(), labels.end(), [&](const QRect& r) {
                return r.bottom() <= box.top() && r.bottom() >= box.top() - 24 &&
                       r.left() >= box.left() - 1 && r.left() <= box.left() + 12;
            });
            EXPECT_EQ(above, 1) << caption.toStdString() << " over row " << i;
        }
    }
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        window->grab().save(dir + "/sharers-sheet.png");
    }
}

TEST_F(EasySharersSheetTest, CancelDividesNothing) {
    openSheetOnSquare();
    ASSERT_TRUE(anywhere(QStringLiteral("easy-sharers-sheet")));
    tapKey(QStringLiteral("easy-sharers-cancel"));
    EXPECT_TRUE(pumpUntil([&] { return !anywhere(QStringLiteral("easy-sharers-sheet")); }));
    EXPECT_EQ(state->model().drawing().plots.size(), 1u);
    EXPECT_FALSE(anywhere(QStringLiteral("division-report-dialog")));
}

}  // namespace
}  // namespace quillmark::easy
