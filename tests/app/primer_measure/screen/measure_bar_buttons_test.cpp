// The bar buttons' looks follow their flags, and a tap runs the action exactly when one is given.

#include "primer_measure/screen/measure_bar_buttons.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QVariantAnimation>
#include <memory>
#include <optional>

#include "tests/app/program_painted_text.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::primer {
namespace {

TEST(PanelButtonLook, FlagsChooseColoursBorderAndWeight) {
    testing::ensureApp();
    struct Case {
        bool active;
        bool danger;
        const char* foreground;
        const char* fill;
        const char* border;
        double borderWidth;
        int weight;
    };
    const Case cases[] = {
        {false, false, "#4a5a70", "#ffffff", "#e0e3de", 1.0, 500},
        {true, false, "#3730a3", "#eef0ff", "#4f46e5", 1.4, 700},
        {false, true, "#dc2626", "#ffffff", "#fef2f2", 1.0, 500},
        // Danger keeps its red text even while active; the frame is the active one.
        {true, true, "#dc2626", "#eef0ff", "#4f46e5", 1.4, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "active " << c.active << " danger " << c.danger);
        PanelButton button(
            {QStringLiteral("Manage"), barIcon("edit", 0xE3C9), {}, QString(), c.active, c.danger});
        EXPECT_EQ(button.foreground().name().toStdString(), c.foreground);
        EXPECT_EQ(button.fillColour().name().toStdString(), c.fill);
        EXPECT_EQ(button.borderColour().name().toStdString(), c.border);
        EXPECT_DOUBLE_EQ(button.borderWidth(), c.borderWidth);
        EXPECT_EQ(button.labelWeight(), c.weight);
        EXPECT_EQ(button.size(), QSize(64, 44));
    }
}

// The bars are built anew for every change: a panel button built active under a key that was last
// shown resting (or the other way round) glides to its new look over 200 ms; one built in the
// state it was shown in before, or under a new key, shows its look at once.
TEST(PanelButtonLook, AChangedActiveStateGlidesOver200Ms) {
    testing::ensureApp();
    const auto build = [](const QString& key, bool active) {
        auto button = std::make_unique<PanelButton>(PanelButton::Options{
            QStringLiteral("ড্যাশ"), barIcon("line_style", 0xE919), {}, QString(), active, false});
        button->setObjectName(key);
        return button;
    };
    const auto glideOf = [](PanelButton& button) {
        return button.findChild<QVariantAnimation*>(QStringLiteral("panel-button-glide"));
    };
    auto first = build(QStringLiteral("glide-side-dashed"), false);
    EXPECT_EQ(glideOf(*first), nullptr);
    EXPECT_EQ(first->fillColour().name(), QStringLiteral("#ffffff"));

    auto lit = build(QStringLiteral("glide-side-dashed"), true);
    QVariantAnimation* glide = glideOf(*lit);
    ASSERT_NE(glide, nullptr);
    EXPECT_EQ(glide->duration(), 200);
    glide->pause();
    glide->setCurrentTime(0);
    EXPECT_EQ(lit->fillColour().name(), QStringLiteral("#ffffff"));
    EXPECT_EQ(lit->foreground().name(), QStringLiteral("#4a5a70"));
    glide->setCurrentTime(100);
    EXPECT_NE(lit->fillColour().name(), QStringLiteral("#ffffff"));
    EXPECT_NE(lit->fillColour().name(), QStringLiteral("#eef0ff"));
    EXPECT_GT(lit->borderWidth(), 1.0);
    EXPECT_LT(lit->borderWidth(), 1.4);
    glide->setCurrentTime(200);
    EXPECT_EQ(lit->fillColour().name(), QStringLiteral("#eef0ff"));
    EXPECT_EQ(lit->borderColour().name(), QStringLiteral("#4f46e5"));
    EXPECT_EQ(lit->labelWeight(), 700);

    // Built again in the same state: no glide.
    auto again = build(QStringLiteral("glide-side-dashed"), true);
    EXPECT_EQ(glideOf(*again), nullptr);
    EXPECT_EQ(again->fillColour().name(), QStringLiteral("#eef0ff"));
    // And back: the glide runs the other way.
    auto out = build(QStringLiteral("glide-side-dashed"), false);
    ASSERT_NE(glideOf(*out), nullptr);
    glideOf(*out)->pause();
    glideOf(*out)->setCurrentTime(0);
    EXPECT_EQ(out->fillColour().name(), QStringLiteral("#eef0ff"));
}

// Every panel button is the same 64 by 44 box, whatever its label: a label wider than the box is
// cut with an ellipsis, one that fits shows whole; the tooltip keeps the whole label.
TEST(PanelButtonLook, TheBoxKeepsItsSizeAndCutsALongLabel) {
    testing::ensureApp();
    struct Case {
        const char* label;
        bool cut;
    };
    const Case cases[] = {
        {"বেস পয়েন্টে সরান", true},
        {"নির্বাচনের স্টাইল", true},
        {"Copy", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString label = QString::fromUtf8(c.label);
        for (const bool active : {false, true}) {
            PanelButton button({label, barIcon("edit", 0xE3C9), {}, QString(), active, false});
            EXPECT_EQ(button.size(), QSize(64, 44));
            EXPECT_EQ(button.sizeHint(), QSize(64, 44));
            EXPECT_EQ(button.toolTip(), label);
            QString painted;
            for (const program_test::PaintedText& run :
                 program_test::paintedTexts(&button, QWidget::RenderFlags())) {
                // The icon font draws its glyph from the icon's name.
                if (run.text != QStringLiteral("edit")) painted += run.text;
            }
            if (c.cut) {
                EXPECT_TRUE(painted.endsWith(QChar(0x2026))) << painted.toStdString();
                EXPECT_LT(painted.size(), label.size());
            } else {
                EXPECT_EQ(painted, label);
            }
        }
    }
}

TEST(PanelButtonLook, TooltipDefaultsToLabelAndTapRunsAction) {
    testing::ensureApp();
    int taps = 0;
    PanelButton plain({QStringLiteral("লেয়ার"), barIcon("layers", 0xE53B), [&] { ++taps; },
                       QString(), false, false});
    PanelButton named({QStringLiteral("লেয়ার"),
                       barIcon("layers", 0xE53B),
                       {},
                       QStringLiteral("সব লেয়ার"),
                       false,
                       false});
    EXPECT_EQ(plain.toolTip(), QStringLiteral("লেয়ার"));
    EXPECT_EQ(named.toolTip(), QStringLiteral("সব লেয়ার"));
    plain.click();
    named.click();
    EXPECT_EQ(taps, 1);
}

TEST(ToolbarIconButtonLook, WithoutActionItIsDisabledAndMuted) {
    testing::ensureApp();
    int taps = 0;
    ToolbarIconButton live({barIcon("undo", 0xE166), QStringLiteral("Undo"), [&] { ++taps; },
                            QColor("#4F46E5"), QString(), QString()});
    ToolbarIconButton dead({barIcon("redo", 0xE15A),
                            QStringLiteral("Redo"),
                            {},
                            QColor("#4A5A70"),
                            QString(),
                            QString()});
    EXPECT_TRUE(live.isEnabled());
    EXPECT_EQ(live.iconColour(), QColor("#4F46E5"));
    EXPECT_EQ(live.labelColour(), QColor("#4F46E5"));
    EXPECT_FALSE(dead.isEnabled());
    EXPECT_EQ(dead.iconColour(), QColor("#E0E3DE"));
    EXPECT_EQ(dead.labelColour(), QColor("#8B98AC"));
    live.click();
    dead.click();
    EXPECT_EQ(taps, 1);
}

TEST(ToolPaletteButtonLook, HighlightTintsAndTurnsThePanelArrow) {
    testing::ensureApp();
    struct Case {
        bool highlighted;
        bool opensPanel;
        bool arrowUp;
        const char* foreground;
    };
    const Case cases[] = {{false, false, false, "#4a5a70"},
                          {true, false, false, "#4f46e5"},
                          {false, true, false, "#4a5a70"},
                          {true, true, true, "#4f46e5"}};
    for (const Case& c : cases) {
        ToolPaletteButton button({QStringLiteral("আঁকুন"),
                                  barIcon("polyline", 0xEBBB),
                                  {},
                                  c.highlighted,
                                  c.opensPanel,
                                  std::nullopt});
        EXPECT_EQ(button.arrowUp(), c.arrowUp);
        EXPECT_EQ(button.foreground().name().toStdString(), c.foreground);
        EXPECT_EQ(button.fillColour().alpha() != 0, c.highlighted);
    }
}

// A button whose highlight changed since the palette's last build passes from the old look to the
// new one over 180 ms; one whose highlight stayed shows its look at once; a fade cut short by a
// rebuild goes on from where it stood for the time it had left.
TEST(ToolPaletteButtonLook, AChangedHighlightFadesOver180Ms) {
    testing::ensureApp();
    const auto build = [](bool highlighted, std::optional<PaletteLook> before) {
        return std::make_unique<ToolPaletteButton>(ToolPaletteButton::Options{
            QStringLiteral("লাইন"), barIcon("timeline", 0xE922), {}, highlighted, false, before});
    };
    const PaletteLook plain = build(false, std::nullopt)->look();
    const PaletteLook lit = build(true, std::nullopt)->look();
    EXPECT_EQ(plain.fill.alpha(), 0);
    EXPECT_EQ(lit.fill.name(), QStringLiteral("#eef0ff"));
    EXPECT_EQ(lit.ink.name(), QStringLiteral("#4f46e5"));

    struct Case {
        const char* name;
        bool was;
        bool now;
        bool fades;
    };
    for (const Case& c :
         {Case{"lit", false, true, true}, Case{"put out", true, false, true},
          Case{"stays lit", true, true, false}, Case{"stays plain", false, false, false}}) {
        auto button = build(c.now, c.was ? lit : plain);
        auto* fade = button->findChild<QVariantAnimation*>(QStringLiteral("measure-palette-fade"));
        EXPECT_EQ(fade != nullptr, c.fades) << c.name;
        const PaletteLook end = c.now ? lit : plain;
        if (!fade) {
            EXPECT_EQ(button->fillColour(), end.fill) << c.name;
            continue;
        }
        EXPECT_EQ(fade->duration(), ToolPaletteButton::kFadeMs) << c.name;
        EXPECT_EQ(ToolPaletteButton::kFadeMs, 180);
        fade->pause();
        fade->setCurrentTime(0);
        EXPECT_EQ(button->fillColour(), (c.was ? lit : plain).fill) << c.name;
        EXPECT_EQ(button->foreground(), (c.was ? lit : plain).ink) << c.name;
        fade->setCurrentTime(90);
        const QColor half = button->fillColour();
        EXPECT_GT(half.alpha(), 0) << c.name;
        EXPECT_LT(half.alpha(), 255) << c.name;
        EXPECT_NE(button->foreground(), lit.ink) << c.name;
        EXPECT_NE(button->foreground(), plain.ink) << c.name;
        // Rebuilt halfway: the new button goes on from the half look for the 90 ms left.
        fade->resume();
        const PaletteLook middle = button->look();
        EXPECT_EQ(middle.remainingMs, 90) << c.name;
        auto again = build(c.now, middle);
        auto* rest = again->findChild<QVariantAnimation*>(QStringLiteral("measure-palette-fade"));
        ASSERT_NE(rest, nullptr) << c.name;
        EXPECT_EQ(rest->duration(), 90) << c.name;
        rest->pause();
        rest->setCurrentTime(0);
        EXPECT_EQ(again->fillColour(), half) << c.name;
        rest->setCurrentTime(90);
        EXPECT_EQ(again->fillColour(), end.fill) << c.name;
        EXPECT_EQ(again->foreground(), end.ink) << c.name;
    }
}

}  // namespace
}  // namespace quillmark::primer
