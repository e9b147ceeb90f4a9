// The refine settings card: every control sends the screen a new value, the line colour row
// follows the transparent switch, the sliders clamp, the body opens with or without animation,
// and the opening hint runs at most three times. The render strip's texts per progress.
#include "maps/georef/georef_refine_panel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <cmath>
#include <memory>
#include <optional>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "shell/seams/app_folders.h"
#include "storage/workfolders/desk_prefs.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpUntil;

namespace {

struct PanelFixture {
    bool app = (ensureApp(), true);
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<framework::MediaSettingsHost> media;
    RefineSettingsPanel* panel = nullptr;
    std::optional<OverlayCleaning> sentOptions;
    std::optional<double> sentOpacity;
    std::optional<bool> sentLabels;
    int removed = 0;
    int exported = 0;

    explicit PanelFixture(bool withExport = true, bool animationsOff = false) {
        framework::MediaSettings settings;
        settings.size = QSizeF(800, 600);
        settings.disableAnimations = animationsOff;
        media = std::make_unique<framework::MediaSettingsHost>(window.get(), settings);
        RefineSettingsHandlers h;
        h.onOptionsChanged = [this](const OverlayCleaning& o) {
            sentOptions = o;
            // The screen stores the value and hands it back.
            RefineSettingsInputs next = panel->inputs();
            next.options = o;
            panel->setInputs(next);
        };
        h.onOpacityChanged = [this](double v) { sentOpacity = v; };
        h.onLabelsChanged = [this](bool v) { sentLabels = v; };
        h.onRemoveLastPoint = [this] { ++removed; };
        if (withExport) h.onExport = [this] { ++exported; };
        panel = new RefineSettingsPanel(std::move(h), window.get());
        window->resize(800, 600);
        window->show();
    }
    template <class T>
    T* find(const QString& key) {
        return findByKey<T>(window.get(), key);
    }
    template <class T>
    T* find(const char* key) {
        return find<T>(QString::fromUtf8(key));
    }
    QScrollArea* body() { return find<QScrollArea>("mouza-refine-settings-body"); }
};

}  // namespace

TEST(RefineSettingsPanel, ControlsSendNewOptionsAndValues) {
    PanelFixture f;
    RefineSettingsInputs in;
    in.options = {true, 0xF8C83D, 50};
    in.opacity = 0.8;
    in.labels = true;
    f.panel->setInputs(in);
    // Showing the values sends nothing back.
    EXPECT_FALSE(f.sentOptions);
    EXPECT_FALSE(f.sentOpacity);
    EXPECT_FALSE(f.sentLabels);

    f.find<QSlider>("mouza-refine-clear")->setValue(120);
    ASSERT_TRUE(f.sentOptions);
    EXPECT_EQ(f.sentOptions->clear, 120);
    EXPECT_TRUE(f.sentOptions->transparent);
    EXPECT_EQ(f.sentOptions->color, 0xF8C83Du);

    f.find<QAbstractButton>("mouza-refine-labels")->click();
    EXPECT_EQ(f.sentLabels, std::optional<bool>(false));

    f.find<QSlider>("mouza-refine-opacity")->setValue(45);
    ASSERT_TRUE(f.sentOpacity);
    EXPECT_DOUBLE_EQ(*f.sentOpacity, 0.45);

    f.find<QToolButton>("mouza-refine-swatch-2")->click();
    EXPECT_EQ(f.sentOptions->color, 0x3B82F6u);
    EXPECT_EQ(f.sentOptions->clear, 120);

    f.find<QToolButton>("mouza-refine-remove-last")->click();
    EXPECT_EQ(f.removed, 1);
    EXPECT_EQ(f.find<QToolButton>("mouza-refine-remove-last")->toolTip(),
              QStringLiteral("শেষ পয়েন্ট মুছুন"));
}

TEST(RefineSettingsPanel, SliderValuesAreRoundedAndClamped) {
    struct Case {
        double position;
        int clear;
    } cases[] = {{73.6, 74}, {73.4, 73}, {-5, 0}, {151, 150}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(clearStrengthOfSlider(c.position), c.clear) << c.position;
    EXPECT_EQ(clearSliderPosition(400), 150);
    EXPECT_EQ(clearSliderPosition(-1), 0);
    // Opacity 0.1 shows at the slider's minimum and the slider never sends less than 0.2.
    EXPECT_EQ(opacitySliderPosition(0.1), 20);
    EXPECT_EQ(opacitySliderPosition(0.555), 56);
    EXPECT_DOUBLE_EQ(opacityOfSlider(10), 0.2);
    EXPECT_DOUBLE_EQ(opacityOfSlider(100), 1.0);

    PanelFixture f;
    RefineSettingsInputs in;
    in.opacity = 0.1;
    f.panel->setInputs(in);
    EXPECT_EQ(f.find<QSlider>("mouza-refine-opacity")->value(), 20);
}

TEST(RefineSettingsPanel, LineColourRowFollowsTransparentAndMarksTheCurrentSwatch) {
    PanelFixture f;
    RefineSettingsInputs in;
    in.options = {false, 0xEF4444, 50};
    f.panel->setInputs(in);
    f.panel->setExpanded(true);
    ASSERT_TRUE(pumpUntil([&] { return f.panel->expandValue() >= 1.0; }));
    auto* row = f.find<QWidget>("mouza-refine-colour-row");
    EXPECT_FALSE(row->isVisible());

    f.find<QAbstractButton>("mouza-refine-transparent")->click();
    ASSERT_TRUE(f.sentOptions);
    EXPECT_TRUE(f.sentOptions->transparent);
    EXPECT_TRUE(row->isVisible());
    for (int i = 0; i < 5; ++i) {
        auto* s = f.find<QToolButton>(QStringLiteral("mouza-refine-swatch-%1").arg(i));
        // The marked swatch carries the white check.
        EXPECT_EQ(s->icon().isNull(), i != 1) << i;
    }

    // A colour that is none of the swatches leaves all unmarked; picking one replaces it.
    in.options = {true, 0x123456, 50};
    f.panel->setInputs(in);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(
            f.find<QToolButton>(QStringLiteral("mouza-refine-swatch-%1").arg(i))->icon().isNull());
    }
    f.find<QToolButton>("mouza-refine-swatch-4")->click();
    EXPECT_EQ(f.panel->inputs().options.color, 0x10B981u);
    EXPECT_FALSE(f.find<QToolButton>("mouza-refine-swatch-4")->icon().isNull());
}

TEST(RefineSettingsPanel, ExportButtonFollowsFitAndIsLeftOutWithoutAnExport) {
    PanelFixture f;
    auto* button = f.find<QPushButton>("mouza-refine-export");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    RefineSettingsInputs in;
    in.canExport = true;
    f.panel->setInputs(in);
    button->click();
    EXPECT_EQ(f.exported, 1);

    PanelFixture none(false);
    EXPECT_EQ(none.find<QPushButton>("mouza-refine-export"), nullptr);
}

TEST(RefineSettingsPanel, SettingsButtonOpensAndClosesTheBody) {
    PanelFixture f;
    auto* button = f.find<QPushButton>("mouza-refine-settings");
    EXPECT_FALSE(f.body()->isVisible());
    button->click();
    EXPECT_TRUE(f.panel->expanded());
    ASSERT_TRUE(pumpUntil([&] { return f.panel->expandValue() >= 1.0; }));
    EXPECT_TRUE(f.body()->isVisible());
    button->click();
    EXPECT_FALSE(f.panel->expanded());
    ASSERT_TRUE(pumpUntil([&] { return !f.body()->isVisible(); }));
    EXPECT_EQ(f.panel->expandValue(), 0.0);
}

// Half way through its opening the body shows half faded; open, it is fully opaque.
TEST(RefineSettingsPanel, TheBodyFadesWithTheOpening) {
    PanelFixture f;
    f.find<QPushButton>("mouza-refine-settings")->click();
    QVariantAnimation* opening = nullptr;
    for (auto* animation : f.panel->findChildren<QVariantAnimation*>()) {
        if (animation->duration() == 320) opening = animation;
    }
    ASSERT_NE(opening, nullptr);
    opening->pause();
    opening->setCurrentTime(160);
    const double half = f.panel->expandValue();
    EXPECT_GT(half, 0.0);
    EXPECT_LT(half, 1.0);
    EXPECT_DOUBLE_EQ(f.panel->bodyOpacity(), half);
    opening->setCurrentTime(320);
    EXPECT_DOUBLE_EQ(f.panel->bodyOpacity(), 1.0);
}

TEST(RefineSettingsPanel, WithoutAnimationsTheBodyJumpsAndTheHintHighlights) {
    PanelFixture f(true, true);
    f.find<QPushButton>("mouza-refine-settings")->click();
    EXPECT_EQ(f.panel->expandValue(), 1.0);
    EXPECT_TRUE(f.body()->isVisible());
    f.find<QPushButton>("mouza-refine-settings")->click();
    EXPECT_EQ(f.panel->expandValue(), 0.0);
    EXPECT_FALSE(f.body()->isVisible());

    f.panel->startHint();
    EXPECT_TRUE(f.panel->highlighted());
    EXPECT_FALSE(f.panel->expanded());
    EXPECT_TRUE(pumpUntil([&] { return !f.panel->highlighted(); }, kRefineHighlightMs + 1500));
}

TEST(RefineSettingsPanel, PeekClosesByItselfUnlessTheUserTouchesTheCard) {
    PanelFixture f;
    f.panel->startHint();
    EXPECT_TRUE(f.panel->peeking());
    EXPECT_TRUE(f.panel->expanded());
    ASSERT_TRUE(pumpUntil([&] { return !f.panel->expanded(); }, kRefinePeekMs + 1500));
    EXPECT_FALSE(f.panel->peeking());

    // Grabbing the card while it peeks keeps it open, and the button then leaves it open.
    f.panel->startHint();
    QTest::mousePress(f.find<QWidget>("mouza-refine-card"), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(f.panel->peeking());
    EXPECT_TRUE(f.panel->touchedDuringPeek());
    f.find<QPushButton>("mouza-refine-settings")->click();
    EXPECT_TRUE(f.panel->expanded());
    EXPECT_FALSE(f.panel->touchedDuringPeek());
    QTest::qWait(kRefinePeekMs + 200);
    EXPECT_TRUE(f.panel->expanded());
}

// The settings button is the likeliest place to grab a peeking panel: a click on it (its press
// reaching the card's watch before the button reacts) keeps the body open, as a touch on the
// card's bare ground does.
TEST(RefineSettingsPanel, AClickOnTheSettingsButtonWhileThePanelPeeksKeepsItOpen) {
    PanelFixture f;
    f.panel->startHint();
    ASSERT_TRUE(f.panel->peeking());
    auto* button = f.find<QPushButton>("mouza-refine-settings");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_FALSE(f.panel->peeking());
    EXPECT_TRUE(f.panel->expanded());
    QTest::qWait(kRefinePeekMs + 200);
    EXPECT_TRUE(f.panel->expanded()) << "the peek's end closed what the user opened";
}

TEST(RefineSettingsPanel, HintRunsOnlyWhileTheStoredCountAllows) {
    struct Case {
        int stored;
        bool hint;
    } cases[] = {{2, true}, {3, false}};
    for (const Case& c : cases) {
        QTemporaryDir home;
        workfolders::DeskPrefs prefs(fixedFolder(home.path().toStdString()));
        auto set = prefs.setRefineSettingsPeeks(c.stored);
        ASSERT_TRUE(pumpUntil([&] { return set.isCompleted(); }));
        PanelFixture f;
        f.panel->requestHint(prefs);
        const bool started = pumpUntil([&] { return f.panel->peeking(); }, 1500);
        EXPECT_EQ(started, c.hint) << c.stored;
    }
}

// The rendering wave: a band of the accent colour centred at (H + 100) v - 50, that is from
// above the view at the start of its run to below it at the end, with faint sine lines in it.
TEST(RenderProgressStrip, TheWaveBandRollsDownTheViewAsItRuns) {
    ensureApp();
    QWidget window;
    framework::MediaSettings settings;
    framework::MediaSettingsHost media(&window, settings);
    auto* strip = new RenderProgressStrip(&window);
    window.resize(400, 300);
    strip->resize(400, 300);
    window.show();
    QWidget* wave = findByKey<QWidget>(&window, QStringLiteral("mouza-render-wave"));
    ASSERT_NE(wave, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wave->size() == QSize(400, 300); }));
    auto* run = strip->findChild<QVariantAnimation*>();
    ASSERT_NE(run, nullptr);
    run->pause();
    // The band's ink, row by row, at a point of the run.
    const auto inkAt = [&](double v, int y) {
        run->setCurrentTime(static_cast<int>(std::lround(v * run->duration())));
        QImage picture(wave->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        wave->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        int ink = 0;
        for (int x = 0; x < picture.width(); ++x) ink += qAlpha(picture.pixel(x, y));
        return ink;
    };
    struct Case {
        double v;
        int inside;   // a row within the band: (300 + 100) v - 50
        int outside;  // a row 60 or more away from it
    } cases[] = {{0.25, 50, 200}, {0.5, 150, 40}, {0.75, 250, 120}};
    for (const Case& c : cases) {
        EXPECT_GT(inkAt(c.v, c.inside), 400 * 10) << c.v;
        EXPECT_EQ(inkAt(c.v, c.outside), 0) << c.v;
    }
    // At the start the band stands above the view and at the end below it: nothing shows.
    for (int y : {0, 150, 299}) EXPECT_EQ(inkAt(0.0, y), 0) << y;
}

TEST(RenderProgressStrip, StatusAndNoteFollowProgress) {
    struct Case {
        double progress;
        const char* status;
    } cases[] = {
        {0.0, "পরিবর্তন প্রস্তুত হচ্ছে…"},
        {-0.3, "পরিবর্তন প্রস্তুত হচ্ছে…"},
        {0.256, "পরিষ্কার ম্যাপ তৈরি হচ্ছে · ২৬%"},
        {1.0, "পরিষ্কার ম্যাপ তৈরি হচ্ছে · ৯৯%"},
        {0.005, "পরিষ্কার ম্যাপ তৈরি হচ্ছে · ১%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(renderStatusText(c.progress), QString::fromUtf8(c.status)) << c.progress;
    }
    EXPECT_EQ(renderNoteText(true), QStringLiteral("শেষ পরিষ্কার ছবিটি দেখানো হচ্ছে"));
    EXPECT_EQ(renderNoteText(false), QStringLiteral("চূড়ান্ত ছবি প্রস্তুত হচ্ছে"));

    ensureApp();
    QWidget window;
    framework::MediaSettings settings;
    framework::MediaSettingsHost media(&window, settings);
    auto* strip = new RenderProgressStrip(&window);
    strip->setProgress(0.256);
    strip->setOlderOverlayShown(true);
    EXPECT_EQ(findByKey<QLabel>(&window, QStringLiteral("mouza-render-status"))->text(),
              QStringLiteral("পরিষ্কার ম্যাপ তৈরি হচ্ছে · ২৬%"));
    EXPECT_TRUE(strip->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(strip->waveRunning());

    // With animations off the wave stops and is not painted.
    settings.disableAnimations = true;
    media.setValue(settings);
    strip->syncMotion();
    EXPECT_FALSE(strip->waveRunning());
    EXPECT_TRUE(findByKey<QWidget>(&window, QStringLiteral("mouza-render-wave"))->isHidden());
}

// The open body scrolls within 36 % of the screen's height, however short the screen is.
TEST(RefineSettingsPanel, TheOpenBodyKeepsWithinAThirdOfTheScreenHeight) {
    for (const int height : {260, 300, 600}) {
        PanelFixture f(true, true);
        f.window->resize(800, height);
        f.find<QPushButton>("mouza-refine-settings")->click();
        ASSERT_TRUE(f.body()->isVisible()) << height;
        const int most = static_cast<int>(height * 0.36);
        EXPECT_LE(f.body()->height(), most) << height;
        EXPECT_GE(f.body()->height(), std::min(most, f.body()->widget()->sizeHint().height()) - 1)
            << height;
    }
}

// The wave runs only while the strip shows a render: a hidden strip (no render running) keeps
// no animation ticking, and showing it again starts the wave anew.
TEST(RenderProgressStrip, TheWaveRunsOnlyWhileTheStripShows) {
    ensureApp();
    QWidget window;
    framework::MediaSettings settings;
    framework::MediaSettingsHost media(&window, settings);
    auto* strip = new RenderProgressStrip(&window);
    window.show();
    EXPECT_TRUE(strip->waveRunning());
    strip->hide();
    EXPECT_FALSE(strip->waveRunning()) << "a hidden strip keeps its wave running";
    strip->show();
    EXPECT_TRUE(strip->waveRunning());
}
