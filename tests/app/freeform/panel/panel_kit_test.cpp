// The Freeform panel kit's controls: what each draws and which taps reach its handler.

#include "freeform/panel/panel_kit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>
#include <memory>
#include <optional>
#include <vector>

#include "framework/keys.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform::kit {
namespace {

// Owns the one window that holds the widget under test. Each call of shown() replaces that window
// and destroys the widget in it, so a pointer from an earlier call must not be used after the next
// one.
class PanelKit : public ::testing::Test {
  protected:
    // The application has to exist before the first widget is made.
    PanelKit() : app_(quillmark::testing::ensureApp()) {}

    // Shows `widget` in a window of its own and answers it.
    template <class T>
    T* shown(T* widget, QSize size = {}) {
        window_ = std::make_unique<QWidget>();
        widget->setParent(window_.get());
        // A default QSize is invalid, so a call without a size lets the widget take its own. A
        // given size is fixed, which the tool card tests need for their positions.
        if (size.isValid()) {
            widget->setFixedSize(size);
        } else {
            widget->adjustSize();
        }
        // The window is at least 10 by 10, so a widget that comes out empty still gets a real
        // window.
        window_->resize(std::max(widget->width(), 10), std::max(widget->height(), 10));
        window_->show();
        quillmark::testing::pumpTurns(2);
        return widget;
    }

    // A fixed format without transparency lets the tests compare pixels directly.
    static QImage painted(QWidget* widget) {
        return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Adds up the differences of the three channels, from 0 for equal colours to 765 between black
    // and white. The cyan and orange of the mode chip are 48 + 13 + 41 = 102 apart, so a limit of
    // 12 cannot mistake one for the other.
    static int distance(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    }

    QApplication* app_;
    std::unique_ptr<QWidget> window_;
};

TEST_F(PanelKit, TheSwatchRowRingsTheSelectedColourWhateverItsCaseAndReportsTaps) {
    struct Case {
        std::optional<QString> selected;
        std::optional<QString> ringed;
    };
    const std::vector<Case> cases = {{QStringLiteral("#2563EB"), QStringLiteral("#2563eb")},
                                     {std::nullopt, std::nullopt},
                                     {QStringLiteral("#123456"), std::nullopt},
                                     // Only the letters' case is forgiven, not spaces around.
                                     {QStringLiteral(" #2563eb "), std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.value_or(QStringLiteral("none")).toStdString());
        std::vector<QString> reported;
        auto* row = shown(new ColourSwatchRow(
            c.selected, [&reported](const QString& colour) { reported.push_back(colour); },
            QStringLiteral("swatch")));
        // The row answers the palette's own spelling, so "#2563EB" comes back as "#2563eb". A
        // colour that is not in the palette gives no value at all.
        EXPECT_EQ(row->ringed(), c.ringed);
        ASSERT_EQ(row->findChildren<QAbstractButton*>().size(), 12u);
        auto* blue = framework::findByKey<QAbstractButton>(row, QStringLiteral("swatch-#2563eb"));
        ASSERT_NE(blue, nullptr);
        // The ring is drawn at the swatch's edge: green when selected, a hairline otherwise.
        const QImage image = painted(blue);
        // The sample is the middle of the second row from the top, where the ring runs.
        const QColor edge = image.pixelColor(image.width() / 2, 1);
        const bool green = distance(edge, kGreen) < 90;
        // Blue is the only colour any of the cases rings, so a ringed value is the same as a green
        // edge on this swatch.
        EXPECT_EQ(green, c.ringed.has_value());
        auto* white = framework::findByKey<QAbstractButton>(row, QStringLiteral("swatch-#ffffff"));
        ASSERT_NE(white, nullptr);
        QTest::mouseClick(white, Qt::LeftButton);
        EXPECT_EQ(reported, std::vector<QString>{QStringLiteral("#ffffff")});
    }
}

TEST_F(PanelKit, CommandTilesFillADialogRowAndFloatingSheetsTheWindow) {
    // The sheet stays 24 narrower than a small window, 400 - 24 = 376, and stops growing at 448: a
    // window of 1000 does not give 976.
    EXPECT_DOUBLE_EQ(CadCommandCard::widthFor(1280), 127.5);
    EXPECT_DOUBLE_EQ(CadCommandCard::widthFor(400), 87.5);
    EXPECT_EQ(FloatingToolSheet::widthFor(1000), 448);
    EXPECT_EQ(FloatingToolSheet::widthFor(400), 376);

    int taps = 0;
    auto* card = shown(new CadCommandCard(
        {QStringLiteral("line"), QStringLiteral("Line"), QStringLiteral("LINE"),
         QStringLiteral("line")},
        [&taps] { ++taps; }, 400));
    EXPECT_EQ(framework::keyOf(card), QStringLiteral("cad-card-line"));
    EXPECT_EQ(card->height(), 62);
    // The 87.5 worked out for a width of 400 is cut down to whole pixels.
    EXPECT_EQ(card->width(), 87);
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(PanelKit, AFinishButtonWithoutEnabledIgnoresPresses) {
    // The handler is given in both rounds, so it is the flag alone that decides whether a press
    // gets through.
    for (const bool enabled : {false, true}) {
        int presses = 0;
        auto* finish = shown(new FinishButton([&presses] { ++presses; }, enabled,
                                              QStringLiteral("polyline-hint-finish")));
        EXPECT_EQ(finish->text(), QStringLiteral("শেষ করুন"));
        EXPECT_EQ(finish->isEnabled(), enabled);
        QTest::mouseClick(finish, Qt::LeftButton);
        EXPECT_EQ(presses, enabled ? 1 : 0);
    }
}

TEST_F(PanelKit, ALongStatusKeepsTwoLinesAndTheCloseButtonStaysAtTheRightEnd) {
    int closed = 0;
    CadToolCardSpec spec;
    spec.key = QStringLiteral("line-tool-bar");
    spec.icon = QStringLiteral("line");
    spec.kicker = QStringLiteral("Line");
    // Twelve repetitions make a text far longer than two lines of a card 420 wide, which forces
    // the label to cut it.
    spec.status =
        QString(QStringLiteral("অনেক লম্বা একটি অবস্থা বার্তা যা দুই লাইনে ধরে না ")).repeated(12);
    // The button is created without a parent and handed over in the spec. The card places it among
    // its own children, where the lookup by key finds it further down.
    spec.actions.push_back(new CadToolCardButton(QStringLiteral("line-tool-finish"),
                                                 QStringLiteral("শেষ করুন"), QStringLiteral("check"),
                                                 [] {}));
    spec.onClose = [&closed] { ++closed; };
    spec.closeKey = QStringLiteral("line-tool-cancel");
    auto* card = shown(new CadToolCard(std::move(spec)), QSize(420, 140));
    QLabel* status = card->statusLabel();
    const int line = status->fontMetrics().lineSpacing();
    // Two pixels are allowed over the height of two lines.
    EXPECT_LE(status->height(), line * 2 + 2);
    // Two lines are painted, the last one ending in an ellipsis; nothing below them.
    const QImage picture = painted(status);
    // Looks for any dark pixel in the rows from top up to but not including bottom, cut to the
    // picture. A range that lies wholly below the picture is empty and counts as having no ink.
    const auto inkIn = [&picture](int top, int bottom) {
        for (int y = std::max(top, 0); y < std::min(bottom, picture.height()); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (qGray(picture.pixel(x, y)) < 140) return true;
            }
        }
        return false;
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(inkIn(i * line, (i + 1) * line)) << "line " << i + 1 << " is not painted";
    }
    // Starts 2 pixels under the second line, so strokes that reach slightly below it are not taken
    // for a third line.
    EXPECT_FALSE(inkIn(2 * line + 2, picture.height()));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("অনেক লম্বা"))) << "the text stays whole";
    QAbstractButton* close = card->closeButton();
    EXPECT_EQ(framework::keyOf(close), QStringLiteral("line-tool-cancel"));
    // The right edge may be at most 12 from the card's, so on a width of 420 it has to lie at 408
    // or beyond, however much room the status would like to take.
    EXPECT_GE(close->geometry().right(), card->width() - 12);
    auto* finish = framework::findByKey<QAbstractButton>(card, QStringLiteral("line-tool-finish"));
    ASSERT_NE(finish, nullptr);
    EXPECT_LT(finish->geometry().right(), close->geometry().left());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}

TEST_F(PanelKit, ToolCardActionsStandFourPixelsAfterWhatPrecedesThem) {
    CadToolCardSpec spec;
    spec.key = QStringLiteral("dimension-tool-bar");
    spec.icon = QStringLiteral("line");
    spec.kicker = QStringLiteral("Dimension");
    spec.status = QStringLiteral("প্রথম point দিন");
    spec.actions.push_back(new CadToolCardButton(QStringLiteral("dimension-tool-finish"),
                                                 QStringLiteral("শেষ করুন"), QStringLiteral("check"),
                                                 [] {}));
    spec.actions.push_back(new CadToolCardButton(QStringLiteral("dimension-tool-repeat"),
                                                 QStringLiteral("Repeat"), QStringLiteral("replay"),
                                                 [] {}));
    spec.actions.push_back(
        new CadModeChip(QStringLiteral("dimension-mode"), QStringLiteral("Measured"), true, [] {}));
    spec.onClose = [] {};
    spec.closeKey = QStringLiteral("dimension-tool-cancel");
    auto* card = shown(new CadToolCard(std::move(spec)), QSize(560, 64));
    // Geometry is relative to the parent, so the distances below hold only while the actions, the
    // status label and the close button are siblings. A missing key is recorded as a failure and
    // gives an empty rectangle, as an assertion that returns cannot stand in a lambda with a
    // result.
    const auto at = [card](const char* key) {
        auto* widget = framework::findByKey<QWidget>(card, QString::fromLatin1(key));
        EXPECT_NE(widget, nullptr) << key;
        return widget != nullptr ? widget->geometry() : QRect();
    };
    const QRect status = card->statusLabel()->geometry();
    const QRect finish = at("dimension-tool-finish");
    const QRect repeat = at("dimension-tool-repeat");
    const QRect chip = at("dimension-mode");
    // Each action begins 4 px after the element before it, the first one after the texts.
    EXPECT_EQ(finish.left() - (status.left() + status.width()), 4);
    EXPECT_EQ(repeat.left() - (finish.left() + finish.width()), 4);
    EXPECT_EQ(chip.left() - (repeat.left() + repeat.width()), 4);
    EXPECT_LT(chip.right(), card->closeButton()->geometry().left());
}

TEST_F(PanelKit, ChipsShowTheirStateInTheirColours) {
    struct Case {
        bool on;
        QColor pinFill;
        QColor modeFill;
    };
    // The pin chip goes from white to pale green when switched on, the mode chip from cyan to
    // orange.
    for (const Case& c : {Case{true, kPaleGreen, QColor(0xFF, 0xED, 0xD5)},
                          Case{false, QColor(Qt::white), QColor(0xCF, 0xFA, 0xFE)}}) {
        SCOPED_TRACE(c.on);
        int taps = 0;
        // Keys of their own: a chip first built under a key shows its state without a glide.
        const QString suffix = c.on ? QStringLiteral("-on") : QStringLiteral("-off");
        auto* pin = shown(new PinToggleChip(QStringLiteral("pin-arc") + suffix,
                                            QStringLiteral("Arc"), c.on, [&taps] { ++taps; }));
        EXPECT_EQ(pin->ticked(), c.on);
        const QImage chip = painted(pin);
        // Taken 8 pixels from the right end at half height, where the chip's fill shows.
        EXPECT_LT(distance(chip.pixelColor(chip.width() - 8, chip.height() / 2), c.pinFill), 12);
        QTest::mouseClick(pin, Qt::LeftButton);
        EXPECT_EQ(taps, 1);

        // Showing the mode chip destroys the pin chip, but both count into the same variable, so
        // its tap brings the total to 2.
        auto* mode = shown(new CadModeChip(QStringLiteral("dimension-tool-mode") + suffix,
                                           QStringLiteral("Measured"), c.on, [&taps] { ++taps; }));
        const QImage fill = painted(mode);
        EXPECT_LT(distance(fill.pixelColor(fill.width() / 2, 3), c.modeFill), 12);
        QTest::mouseClick(mode, Qt::LeftButton);
        EXPECT_EQ(taps, 2);
    }
}

// The glide of a chip built anew for its changed state, held at `ms` of its run.
void holdChipGlide(QWidget* chip, int ms) {
    // Found by name, so the helper fails when the chip was built without a glide. The assertion
    // leaves only this helper, and the caller's colour checks still run.
    auto* glide = chip->findChild<QVariantAnimation*>(QStringLiteral("chip-glide"));
    ASSERT_NE(glide, nullptr);
    EXPECT_EQ(glide->duration(), 200);
    // Paused first, so that turns of the event loop cannot move the time on and the colour painted
    // next depends on `ms` alone.
    glide->pause();
    glide->setCurrentTime(ms);
}

// A chip is built anew whenever what it shows changes: one built for the other state under the
// same key glides from the old colours to the new ones over 200 ms; one built for the same state
// shows it at once.
TEST_F(PanelKit, ChipsGlideToTheirNewStateOver200Ms) {
    const QColor cyan(0xCF, 0xFA, 0xFE);
    const QColor orange(0xFF, 0xED, 0xD5);
    // The order of the calls matters: the state last shown under a key decides whether the next
    // chip glides. Off, on, on therefore gives no glide, a glide, and no glide again.
    auto modeFill = [this](bool on) {
        auto* mode = shown(
            new CadModeChip(QStringLiteral("glide-mode"), QStringLiteral("Measured"), on, [] {}));
        return mode;
    };
    CadModeChip* first = modeFill(false);
    EXPECT_EQ(first->findChild<QVariantAnimation*>(), nullptr);
    EXPECT_LT(distance(painted(first).pixelColor(first->width() / 2, 3), cyan), 12);
    CadModeChip* turned = modeFill(true);
    // At the start of its run the new chip still has to show the old cyan, although it was built
    // for the state that ends in orange.
    holdChipGlide(turned, 0);
    EXPECT_LT(distance(painted(turned).pixelColor(turned->width() / 2, 3), cyan), 12);
    holdChipGlide(turned, 100);
    const QColor between = painted(turned).pixelColor(turned->width() / 2, 3);
    // Cyan and orange are 102 apart, so an even blend at half time lies 51 from each. Asking for
    // more than 40 on both sides leaves some room for rounding and rules out a jump at either end.
    EXPECT_GT(distance(between, cyan), 40);
    EXPECT_GT(distance(between, orange), 40);
    holdChipGlide(turned, 200);
    EXPECT_LT(distance(painted(turned).pixelColor(turned->width() / 2, 3), orange), 12);
    // The state is the same as before, so there is nothing to glide from and no animation is
    // created.
    CadModeChip* again = modeFill(true);
    EXPECT_EQ(again->findChild<QVariantAnimation*>(), nullptr);

    // The pin has a key of its own, so the mode chip's history does not decide whether it glides.
    auto pin = [this](bool on) {
        return shown(
            new PinToggleChip(QStringLiteral("glide-pin"), QStringLiteral("Arc"), on, [] {}));
    };
    PinToggleChip* empty = pin(false);
    EXPECT_EQ(empty->findChild<QVariantAnimation*>(), nullptr);
    PinToggleChip* ticked = pin(true);
    const auto face = [](QWidget* chip) {
        return painted(chip).pixelColor(chip->width() - 8, chip->height() / 2);
    };
    holdChipGlide(ticked, 0);
    EXPECT_LT(distance(face(ticked), QColor(Qt::white)), 12);
    holdChipGlide(ticked, 100);
    // Halfway the fill has to differ from both ends. A chip that switched at once would match one
    // of them and fail one of the two checks.
    EXPECT_GT(distance(face(ticked), QColor(Qt::white)), 6);
    EXPECT_GT(distance(face(ticked), kPaleGreen), 6);
    holdChipGlide(ticked, 200);
    EXPECT_LT(distance(face(ticked), kPaleGreen), 12);
}

}  // namespace
}  // namespace quillmark::freeform::kit
