// The app's title bar: the page text and window title, the caption buttons' looks and labels,
// the layout and title sent to the runner after a frame, and the frame around the screens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "framework/media_settings.h"
#include "shell/app_observables.h"
#include "shell/caption/caption_button.h"
#include "shell/caption/title_bar.h"
#include "shell/caption/window_frame.h"
#include "shell/registry/tool_catalog.h"
#include "shell/tabs/desktop_tab_strip.h"
#include "shell/tabs/tool_session_manager.h"
#include "tests/app/shell/settings/settings_test_support.h"

using namespace quillmark;
using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using quillmark::testing::NativeSide;
using quillmark::testing::pumpUntil;

namespace {

EncodableValue stateMap(bool active, bool maximized, std::int64_t sequence,
                        const char* hovered = nullptr, const char* pressed = nullptr) {
    return EncodableValue(EncodableMap{
        {EncodableValue("active"), EncodableValue(active)},
        {EncodableValue("maximized"), EncodableValue(maximized)},
        {EncodableValue("hovered"), hovered ? EncodableValue(hovered) : EncodableValue()},
        {EncodableValue("pressed"), pressed ? EncodableValue(pressed) : EncodableValue()},
        {EncodableValue("sequence"), EncodableValue(sequence)},
    });
}

std::vector<double> rectOf(const EncodableValue& layout, const char* key) {
    std::vector<double> out;
    const EncodableValue* rect = embedding::findStringKey(layout, key);
    if (!rect || !rect->is<EncodableList>()) return out;
    for (const EncodableValue& v : rect->as<EncodableList>()) out.push_back(v.as<double>());
    return out;
}

class CaptionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        titleBarState().setValue(TitleBarState());
        appReady().setValue(false);
    }
    void TearDown() override { appReady().setValue(false); }

    // The runner: answers the layout with its current state and accepts titles and commands.
    void installRunner(NativeSide& native, EncodableValue replyState) {
        native.answer(kTitleBarChannel, "setLayout", [replyState](const EncodableValue&) {
            return std::optional<EncodableValue>(replyState);
        });
        for (const char* method : {"minimize", "toggleMaximize", "close"}) {
            native.answer(kTitleBarChannel, method, [](const EncodableValue&) {
                return std::optional<EncodableValue>(EncodableValue(true));
            });
        }
        native.answer("quillmark/window", "setTitle", [](const EncodableValue&) {
            return std::optional<EncodableValue>(EncodableValue(true));
        });
    }

    static std::vector<const quillmark::testing::RecordedCall*> callsOf(const NativeSide& native,
                                                                        const std::string& method) {
        std::vector<const quillmark::testing::RecordedCall*> out;
        for (const auto& call : native.calls) {
            if (call.method == method) out.push_back(&call);
        }
        return out;
    }

    static std::string titleOf(const quillmark::testing::RecordedCall& call) {
        return embedding::findStringKey(call.arguments, "title")->as<std::string>();
    }

    ToolSessionManager manager;
};

}  // namespace

TEST_F(CaptionTest, TitleTextFollowsTheTextScaleHeldToOneToOnePointTwo) {
    struct Case {
        double scale;
        double exact;
        int pixels;
    };
    const Case cases[] = {{0.8, 13.0, 13}, {1.0, 13.0, 13}, {1.1, 14.3, 14},
                          {1.2, 15.6, 16}, {1.6, 15.6, 16}, {2.0, 15.6, 16}};
    QWidget window;
    window.resize(800, 300);
    framework::MediaSettings media;
    media.size = QSizeF(800, 300);
    framework::MediaSettingsHost host(&window, media);
    auto* bar = new TitleBar(manager, {}, &window);
    bar->setGeometry(0, 0, 800, kTitleBarPixelHeight);
    window.show();
    // How far right the drawn title reaches, in pixels.
    auto titleReach = [bar] {
        QImage image(bar->size(), QImage::Format_ARGB32);
        bar->render(&image);
        const QColor background = image.pixelColor(image.width() / 2, 1);
        int reach = 0;
        for (int x = 40; x < image.width() - 3 * kCaptionButtonWidth; ++x) {
            for (int y = 4; y < image.height() - 4; ++y) {
                if (image.pixelColor(x, y) != background) reach = x;
            }
        }
        return reach;
    };
    std::vector<int> reaches;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_NEAR(titleBarTextPixelSize(c.scale), c.exact, 1e-9);
        media.textScale = c.scale;
        host.setValue(media);
        EXPECT_EQ(bar->titlePixelSize(), c.pixels);
        reaches.push_back(titleReach());
    }
    // The drawn name grows up to 1.2 and no further; below 1.0 it keeps its size.
    EXPECT_EQ(reaches[0], reaches[1]);
    EXPECT_GT(reaches[3], reaches[1]);
    EXPECT_EQ(reaches[4], reaches[3]);
}

TEST_F(CaptionTest, PageTextAndWindowTitleFollowTheSessionInFront) {
    const QString tetrawise = findCatalogEntry("tetrawise")->title;
    EXPECT_EQ(titleBarPageText(manager, {}), std::nullopt);
    EXPECT_EQ(windowTitleFor(std::nullopt), QStringLiteral("Quillmark"));

    auto session = manager.addSession("tetrawise");
    EXPECT_EQ(titleBarPageText(manager, {}), std::nullopt);  // added, not in front yet
    manager.activate(session);
    EXPECT_EQ(titleBarPageText(manager, {}), tetrawise);
    EXPECT_EQ(windowTitleFor(titleBarPageText(manager, {})),
              QStringLiteral("Quillmark — ") + tetrawise);

    session->title.setValue(QStringLiteral("দাগ ১২৩"));
    EXPECT_EQ(titleBarPageText(manager, {}), tetrawise + QStringLiteral(" — দাগ ১২৩"));

    // A slug the catalogue does not know is named by the lookup the frame hands in.
    auto other = manager.addSession("boundary-walker");
    manager.activate(other);
    EXPECT_EQ(titleBarPageText(manager, [](const std::string&) { return QStringLiteral("টুল"); }),
              QStringLiteral("টুল"));
    // Without one it takes the tool tabs' fallback title, never the bare slug.
    EXPECT_EQ(titleBarPageText(manager, {}), toolNameForSlug("boundary-walker"));
    EXPECT_EQ(titleBarPageText(manager, {}), QStringLiteral("এই টুল"));
}

TEST_F(CaptionTest, ColoursAreTheStartUpSchemeUntilTheAppIsReady) {
    const auto light = framework::ThemeData::fromPalette(framework::Brightness::light);
    const auto dark = framework::ThemeData::fromPalette(framework::Brightness::dark);
    const TitleBarColours startUp = titleBarColours(false, dark);
    EXPECT_EQ(startUp.background, QColor(0x0B, 0x2B, 0x1F));
    EXPECT_EQ(startUp.text, QColor(0xE9, 0xD9, 0xB0));
    EXPECT_EQ(startUp.accent, startUp.text);
    EXPECT_EQ(startUp.page, startUp.text);
    EXPECT_EQ(startUp.bottomLine, startUp.background);

    const TitleBarColours lightColours = titleBarColours(true, light);
    EXPECT_EQ(lightColours.background, light.palette.cardSurface);
    EXPECT_EQ(lightColours.text, light.palette.ink);
    EXPECT_EQ(lightColours.page, light.palette.mutedText);
    EXPECT_EQ(lightColours.accent, light.primary);
    EXPECT_EQ(lightColours.bottomLine, light.palette.border);
    EXPECT_EQ(titleBarColours(true, dark).accent, dark.palette.gold);
}

TEST_F(CaptionTest, ButtonsReportTheirRectanglesAndTheTitleOnceAfterAFrame) {
    NativeSide native;
    installRunner(native, stateMap(true, false, 3));
    WindowFrame frame(new QWidget, manager);
    frame.resize(800, 600);
    frame.show();
    ASSERT_TRUE(pumpUntil([&] { return !callsOf(native, "setTitle").empty(); }));

    const auto layouts = callsOf(native, "setLayout");
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(rectOf(layouts[0]->arguments, "minimize"), (std::vector<double>{662, 0, 708, 40}));
    EXPECT_EQ(rectOf(layouts[0]->arguments, "maximize"), (std::vector<double>{708, 0, 754, 40}));
    EXPECT_EQ(rectOf(layouts[0]->arguments, "close"), (std::vector<double>{754, 0, 800, 40}));
    EXPECT_EQ(titleOf(*callsOf(native, "setTitle")[0]), "Quillmark");
    // The reply, which comes on a later turn, brought the runner's state.
    EXPECT_TRUE(pumpUntil([&] { return titleBarState().value().sequence == 3; }))
        << titleBarState().value().sequence;

    // A rebuild that moves nothing sends nothing; a resize sends the new rectangles.
    titleBarState().setValue(TitleBarState{true, false, std::nullopt, std::nullopt, 4});
    quillmark::testing::pumpTurns(6);
    EXPECT_EQ(callsOf(native, "setLayout").size(), 1u);
    EXPECT_EQ(callsOf(native, "setTitle").size(), 1u);
    frame.resize(1000, 600);
    ASSERT_TRUE(pumpUntil([&] { return callsOf(native, "setLayout").size() == 2; }));
    EXPECT_EQ(rectOf(callsOf(native, "setLayout")[1]->arguments, "close"),
              (std::vector<double>{954, 0, 1000, 40}));

    // A session in front changes the title once per distinct value.
    auto session = manager.addSession("tetrawise");
    manager.activate(session);
    ASSERT_TRUE(pumpUntil([&] { return callsOf(native, "setTitle").size() == 2; }));
    const std::string expected =
        (QStringLiteral("Quillmark — ") + findCatalogEntry("tetrawise")->title).toStdString();
    EXPECT_EQ(titleOf(*callsOf(native, "setTitle")[1]), expected);
    EXPECT_EQ(frame.titleBar()->pageText(), findCatalogEntry("tetrawise")->title);
    session->title.setValue(QStringLiteral("প্রকল্প"));
    ASSERT_TRUE(pumpUntil([&] { return callsOf(native, "setTitle").size() == 3; }));
    EXPECT_EQ(titleOf(*callsOf(native, "setTitle")[2]), expected + " — প্রকল্প");
    manager.closeSession(session);
    ASSERT_TRUE(pumpUntil([&] { return callsOf(native, "setTitle").size() == 4; }));
    EXPECT_EQ(titleOf(*callsOf(native, "setTitle")[3]), "Quillmark");
}

TEST_F(CaptionTest, MissingRunnerKeepsTheBarWorkingAndDoesNotRepeatTheTitle) {
    NativeSide native;  // every call fails
    for (const auto& [channel, method] :
         {std::pair{kTitleBarChannel, "setLayout"}, std::pair{"quillmark/window", "setTitle"}}) {
        native.answer(channel, method,
                      [](const EncodableValue&) { return std::optional<EncodableValue>(); });
    }
    WindowFrame frame(new QWidget, manager);
    frame.resize(500, 300);
    frame.show();
    ASSERT_TRUE(pumpUntil([&] { return frame.titleBar()->lastTitleSent().has_value(); }));
    quillmark::testing::pumpTurns(6);
    EXPECT_EQ(callsOf(native, "setTitle").size(), 1u);
    frame.titleBar()->syncWindowChrome();
    quillmark::testing::pumpTurns(4);
    EXPECT_EQ(callsOf(native, "setTitle").size(), 1u);
    EXPECT_EQ(callsOf(native, "setLayout").size(), 1u);
}

TEST_F(CaptionTest, MaximizedWindowShowsTheRestoreGlyphAndLabel) {
    TitleBar bar(manager);
    bar.resize(600, 40);
    CaptionButton* maximize = bar.button(TitleBarButton::maximize);
    EXPECT_EQ(maximize->accessibleName(), QStringLiteral("বড় করুন"));
    const QImage before = maximize->grab().toImage();
    ASSERT_TRUE(applyTitleBarState(stateMap(true, true, 1)));
    EXPECT_TRUE(maximize->look().maximized);
    EXPECT_EQ(maximize->accessibleName(), QStringLiteral("আগের মাপে আনুন"));
    EXPECT_NE(maximize->grab().toImage(), before);
    EXPECT_EQ(bar.button(TitleBarButton::minimize)->accessibleName(), QStringLiteral("ছোট করুন"));
    EXPECT_EQ(bar.button(TitleBarButton::close)->accessibleName(), QStringLiteral("বন্ধ করুন"));
}

TEST_F(CaptionTest, HoverPressAndActivationDecideEachButtonsLook) {
    appReady().setValue(true);
    TitleBar bar(manager);
    struct Case {
        bool active;
        const char* hovered;
        const char* pressed;
        // minimize, maximize, close: hovered / pressed / glyph opacity
        bool hover[3];
        bool press[3];
        double opacity[3];
    };
    const std::vector<Case> cases = {
        {true, "minimize", "close", {true, false, false}, {false, false, false}, {1, 1, 1}},
        {true, "close", "close", {false, false, true}, {false, false, true}, {1, 1, 1}},
        {false, nullptr, nullptr, {false, false, false}, {false, false, false}, {0.5, 0.5, 0.5}},
        {false, "maximize", nullptr, {false, true, false}, {false, false, false}, {0.5, 1, 0.5}},
    };
    std::int64_t sequence = 10;
    for (const Case& c : cases) {
        ASSERT_TRUE(
            applyTitleBarState(stateMap(c.active, false, ++sequence, c.hovered, c.pressed)));
        for (int i = 0; i < 3; ++i) {
            const CaptionButton* button = bar.button(TitleBarButton(i));
            EXPECT_EQ(button->look().hovered, c.hover[i]) << sequence << " " << i;
            EXPECT_EQ(button->look().pressed, c.press[i]) << sequence << " " << i;
            EXPECT_DOUBLE_EQ(button->glyphOpacity(), c.opacity[i]) << sequence << " " << i;
        }
    }
    // The close button turns red with a white glyph; the others take a faint wash of the text.
    ASSERT_TRUE(applyTitleBarState(stateMap(true, false, ++sequence, "close", "close")));
    const CaptionButton* close = bar.button(TitleBarButton::close);
    EXPECT_EQ(close->backgroundColour().rgb(), QColor(0xC4, 0x2B, 0x1C).rgb());
    EXPECT_NEAR(close->backgroundColour().alphaF(), 0.9, 0.01);
    EXPECT_EQ(close->glyphColour(), QColor(Qt::white));
    ASSERT_TRUE(applyTitleBarState(stateMap(true, false, ++sequence, "minimize")));
    const CaptionButton* minimize = bar.button(TitleBarButton::minimize);
    EXPECT_NEAR(minimize->backgroundColour().alphaF(), 0.06, 0.01);
    EXPECT_EQ(minimize->backgroundColour().rgb(), bar.colours().text.rgb());
    // An older state changes nothing.
    EXPECT_FALSE(applyTitleBarState(stateMap(true, false, 2, "close")));
    EXPECT_TRUE(minimize->look().hovered);
}

TEST_F(CaptionTest, ButtonsIgnoreThePointerButSendTheirCommandWhenActivated) {
    NativeSide native;
    installRunner(native, stateMap(true, false, 0));
    TitleBar bar(manager);
    for (int i = 0; i < 3; ++i) {
        CaptionButton* button = bar.button(TitleBarButton(i));
        EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
        button->click();
    }
    ASSERT_TRUE(pumpUntil([&] { return native.calls.size() == 3; }));
    EXPECT_EQ(native.calls[0].method, "minimize");
    EXPECT_EQ(native.calls[1].method, "toggleMaximize");
    EXPECT_EQ(native.calls[2].method, "close");
    for (const auto& call : native.calls) EXPECT_EQ(call.channel, kTitleBarChannel);
}

TEST_F(CaptionTest, BarSwitchesToThePaletteWhenTheAppIsReady) {
    TitleBar bar(manager);
    bar.resize(400, 40);
    EXPECT_EQ(bar.grab().toImage().pixelColor(200, 5), QColor(0x0B, 0x2B, 0x1F));
    appReady().setValue(true);
    EXPECT_EQ(bar.colours(), titleBarColours(true, framework::themeOf(&bar)));
    // The background fades to the palette's card surface.
    const QColor card = framework::AppPalette::light().cardSurface;
    EXPECT_NE(bar.grab().toImage().pixelColor(200, 5), card);
    ASSERT_TRUE(pumpUntil([&] { return bar.grab().toImage().pixelColor(200, 5) == card; }, 3000));
    const QImage ready = bar.grab().toImage();
    EXPECT_EQ(ready.pixelColor(200, 39), framework::AppPalette::light().border);
}

TEST_F(CaptionTest, FrameGivesTheContentTheHeightUnderTheBarNeverLess) {
    struct Case {
        int height;
        bool strip;
        int contentTop;
        int contentHeight;
    };
    const std::vector<Case> cases = {
        {600, false, 40, 560}, {30, false, 40, 0}, {40, false, 40, 0}, {600, true, 89, 511}};
    for (const Case& c : cases) {
        auto* content = new QWidget;
        WindowFrame frame(content, manager);
        if (c.strip) {
            auto* strip = new QWidget;
            strip->setFixedHeight(49);
            frame.setTabStrip(strip);
        }
        frame.resize(300, c.height);
        frame.show();
        EXPECT_EQ(content->height(), c.contentHeight) << c.height;
        if (c.contentHeight > 0) {
            EXPECT_EQ(content->y(), c.contentTop) << c.height;
        }
        EXPECT_EQ(frame.titleBar()->height(), std::min(c.height, 40));
    }
    // A hidden strip gives its room back.
    auto* content = new QWidget;
    WindowFrame frame(content, manager);
    auto* strip = new QWidget;
    strip->setFixedHeight(49);
    frame.setTabStrip(strip);
    frame.resize(300, 400);
    frame.show();
    EXPECT_EQ(content->y(), 89);
    strip->hide();
    EXPECT_EQ(content->y(), 40);
    EXPECT_EQ(content->height(), 360);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
