// The drawing style panel: sizes with the user's size keys, colours, the new line style, drawing
// aids, the display chips over groups of settings and the app-wide pin and magnifier switches.

#include "primer_measure/maptools/drawing_style_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_size_input.h"
#include "primer_measure/maptools/panel_chips.h"
#include "primer_measure/screen/measure_bar_buttons.h"
#include "shell/prefs/app_measure_preferences.h"
#include "tests/app/primer_measure/document/state_test_support.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;

class StylePanel : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        savedPrefs = appMeasurePreferences().value();
        editor->documentOpen = true;
        // The cases read the edits' state before any autosave: on a loaded machine the
        // default two seconds passed between one edit and the check, and the save cleared it.
        editor->autosaveDelay = std::chrono::hours(1);
        editor->document.drawingStyle = primer::normalizeDrawingSettings(std::nullopt);
        services.savePreferences = [this](const MeasurePreferences& prefs) {
            ++prefsSaved;
            appMeasurePreferences().setValue(prefs);
        };
    }
    void TearDown() override {
        panel.reset();
        appMeasurePreferences().setValue(savedPrefs);
        StateFixture::TearDown();
    }
    void build() {
        panel = std::make_unique<primer::DrawingStylePanel>(*state, services, anchor);
        panel->show();
        pumpTurns();
    }
    template <class W>
    W* find(const QString& key) {
        return framework::findByKey<W>(panel.get(), key);
    }
    void click(const QString& key) {
        auto* b = find<QAbstractButton>(key);
        ASSERT_NE(b, nullptr) << key.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        pumpTurns();
    }
    bool chosen(const QString& key) {
        auto* b = find<QPushButton>(key);
        return b && b->isChecked();
    }
    Json& settings() { return editor->document.drawingStyle; }
    std::string lastUndo() const {
        return state->history.undoLabels.empty() ? "" : state->history.undoLabels.back();
    }

    primer::DrawingStyleServices services;
    std::unique_ptr<primer::DrawingStylePanel> panel;
    MeasurePreferences savedPrefs;
    int prefsSaved = 0;
};

TEST_F(StylePanel, SizesAreCheckedAndOnlyLabelSizesCountAsTheUsers) {
    settings()["userSizeKeys"] = Json::array();
    build();
    auto setSize = [&](const char* prefix, const char* feet, const char* inches) {
        find<QLineEdit>(QString::fromUtf8(prefix) + "-feet")->setText(QString::fromUtf8(feet));
        find<QLineEdit>(QString::fromUtf8(prefix) + "-inches")->setText(QString::fromUtf8(inches));
        click(QString::fromUtf8(prefix) + "-apply");
    };
    setSize("font-size", "0", "0");
    EXPECT_EQ(find<primer::FeetValueField>("font-size")->errorText(),
              QString::fromUtf8("শূন্যের বেশি সাইজ দিন"));
    EXPECT_TRUE(state->history.undoEntries.empty());

    setSize("font-size", "0", "6");
    EXPECT_EQ(settings()["fontHeightFt"], 0.5);
    EXPECT_EQ(primer::userSizeKeys(settings()), std::vector<std::string>{"fontHeightFt"});
    EXPECT_EQ(lastUndo(), "লেখার সাইজ");

    setSize("line-width", "2", "");
    EXPECT_EQ(settings()["lineWidthFt"], 2.0);
    EXPECT_EQ(primer::userSizeKeys(settings()), std::vector<std::string>{"fontHeightFt"});
    EXPECT_EQ(lastUndo(), "লাইনের পুরুত্ব");
    EXPECT_EQ(state->history.undoEntries.size(), 2u);
    EXPECT_TRUE(editor->dirty);
}

TEST_F(StylePanel, ChipsFlipTheirSettingsWithTheirUndoLabels) {
    settings()["snap"] = false;
    settings()["showCornerDots"] = true;
    settings()["segLabelPos"] = "middle";
    settings()["newLineStyle"] = "normal";
    build();
    EXPECT_TRUE(chosen("style-line-normal"));
    struct Case {
        const char* key;
        const char* setting;
        Json after;
        const char* undo;
    };
    const Case cases[] = {
        {"style-line-dashed", "newLineStyle", "dashed", "লাইন স্টাইল"},
        {"style-line-dotted", "newLineStyle", "dotted", "লাইন স্টাইল"},
        {"style-snap", "snap", true, "স্ন্যাপ"},
        {"style-corner-dots", "showCornerDots", false, "পয়েন্ট দেখান / লুকান"},
        {"style-side-labels-outside", "segLabelPos", "outside", "বাহুর লেবেলের অবস্থান"},
        {"style-side-labels-outside", "segLabelPos", "middle", "বাহুর লেবেলের অবস্থান"},
    };
    for (const Case& c : cases) {
        click(QString::fromUtf8(c.key));
        EXPECT_EQ(settings()[c.setting], c.after) << c.key;
        EXPECT_EQ(lastUndo(), c.undo) << c.key;
    }
    EXPECT_TRUE(chosen("style-line-dotted"));
    EXPECT_FALSE(chosen("style-line-normal"));
    EXPECT_TRUE(chosen("style-snap"));
    EXPECT_FALSE(chosen("style-side-labels-outside"));
    EXPECT_EQ(state->history.undoEntries.size(), std::size(cases));
}

TEST_F(StylePanel, DisplayChipsTurnAPartlyOnGroupFullyOn) {
    settings()["labelBackground"] = true;
    settings()["areaBackground"] = true;
    settings()["textBackground"] = false;
    settings()["showGrid"] = true;
    build();
    const QString backgrounds = QStringLiteral("style-show-5");
    EXPECT_FALSE(chosen(backgrounds));
    EXPECT_TRUE(chosen("style-show-7"));
    click(backgrounds);
    for (const char* key : {"labelBackground", "areaBackground", "textBackground"}) {
        EXPECT_EQ(settings()[key], true) << key;
    }
    EXPECT_EQ(lastUndo(), "লেখার পটভূমি");
    EXPECT_TRUE(chosen(backgrounds));
    click(backgrounds);
    for (const char* key : {"labelBackground", "areaBackground", "textBackground"}) {
        EXPECT_EQ(settings()[key], false) << key;
    }
    click("style-show-7");
    EXPECT_EQ(settings()["showGrid"], false);
    EXPECT_EQ(lastUndo(), "গ্রিড");
}

TEST_F(StylePanel, SwatchesMarkTheFirstKeysColourAndRecolourEveryKey) {
    settings()["lineColor"] = "#DC2626";
    build();
    EXPECT_TRUE(chosen("style-line-colour-0"));
    EXPECT_FALSE(chosen("style-line-colour-1"));
    EXPECT_EQ(find<QPushButton>("style-line-colour-0")->toolTip(),
              QString::fromUtf8("রেখার রং: লাল"));
    click("style-text-colour-1");
    for (const char* key : {"labelTextColor", "areaTextColor", "textColor"}) {
        EXPECT_EQ(settings()[key], "#2563eb") << key;
    }
    EXPECT_EQ(lastUndo(), primer::kPaletteUndoLabel);
    EXPECT_TRUE(chosen("style-text-colour-1"));
}

TEST_F(StylePanel, PinSizeAndMagnifierArePreferencesWithoutUndo) {
    MeasurePreferencesChanges start;
    start.measureCornerPinSize = std::string(kCornerPinFixed);
    start.measureMagnifier = true;
    appMeasurePreferences().setValue(appMeasurePreferences().value().copyWith(start));
    build();
    auto* pin = find<QPushButton>("style-pin-size");
    EXPECT_TRUE(pin->text().endsWith(QString::fromUtf8("পিনের আকার: স্থির")));
    EXPECT_FALSE(pin->isChecked());
    click("style-pin-size");
    EXPECT_EQ(appMeasurePreferences().value().measureCornerPinSize, kCornerPinZoom);
    EXPECT_TRUE(find<QPushButton>("style-pin-size")
                    ->text()
                    .endsWith(QString::fromUtf8("পিনের আকার: জুম অনুযায়ী")));
    EXPECT_TRUE(chosen("style-pin-size"));
    click("style-pin-size");
    EXPECT_EQ(appMeasurePreferences().value().measureCornerPinSize, kCornerPinFixed);
    EXPECT_TRUE(chosen("style-magnifier"));
    click("style-magnifier");
    EXPECT_FALSE(appMeasurePreferences().value().measureMagnifier);
    EXPECT_FALSE(chosen("style-magnifier"));
    EXPECT_EQ(prefsSaved, 3);
    EXPECT_TRUE(state->history.undoEntries.empty());
}

TEST_F(StylePanel, MoreButtonsOnlyForGivenCommands) {
    build();
    EXPECT_EQ(find<QAbstractButton>("style-more-sheet"), nullptr);
    EXPECT_EQ(find<QAbstractButton>("style-more-quick-select"), nullptr);
    int sheets = 0;
    services.openStyleSheet = [&] { ++sheets; };
    build();
    EXPECT_EQ(find<QAbstractButton>("style-more-quick-select"), nullptr);
    click("style-more-sheet");
    EXPECT_EQ(sheets, 1);
}

// The section "আরও" holds the ribbon's buttons, each with its icon over its label.
TEST_F(StylePanel, MoreButtonsAreRibbonButtonsWithTheirIcons) {
    int sheets = 0;
    int picks = 0;
    services.openStyleSheet = [&] { ++sheets; };
    services.quickSelect = [&] { ++picks; };
    build();
    struct Case {
        const char* key;
        const char* label;
        const char* glyph;
    };
    for (const Case c : {Case{"style-more-sheet", "রং / পটভূমি / লেবেল", "palette"},
                         Case{"style-more-quick-select", "Quick Select", "filter_alt"}}) {
        auto* b = find<QAbstractButton>(QString::fromLatin1(c.key));
        ASSERT_NE(b, nullptr) << c.key;
        EXPECT_NE(qobject_cast<primer::PanelButton*>(b), nullptr) << c.key;
        EXPECT_EQ(b->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(b->property("glyph").toString(), QString::fromLatin1(c.glyph));
    }
    click("style-more-quick-select");
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(sheets, 0);
}

// The panel's sections open with a small bold grey heading across the panel's width.
TEST_F(StylePanel, SectionsOpenWithASmallBoldGreyHeadingAcrossThePanel) {
    build();
    panel->resize(360, panel->sizeHint().height());
    pumpTurns();
    const QFont body = find<QPushButton>(QStringLiteral("style-snap"))->font();
    for (const char* title : {"আকার", "রং"}) {
        SCOPED_TRACE(title);
        QLabel* heading = nullptr;
        for (QLabel* label : panel->findChildren<QLabel*>()) {
            if (label->text() == QString::fromUtf8(title) && label->isVisible()) heading = label;
        }
        ASSERT_NE(heading, nullptr);
        const QFontInfo shown(heading->font());
        EXPECT_GE(shown.weight(), QFont::Bold);
        EXPECT_LT(shown.pixelSize(), QFontInfo(body).pixelSize());
        const QImage picture = heading->grab().toImage();
        bool grey = false;
        for (int y = 0; y < picture.height() && !grey; ++y) {
            for (int x = 0; x < picture.width() && !grey; ++x) {
                const QColor c = picture.pixelColor(x, y);
                grey = c.red() > 60 && c.red() < 150 && std::abs(c.red() - c.blue()) < 30;
            }
        }
        EXPECT_TRUE(grey) << "no grey ink";
        const QWidget* holder = heading->parentWidget();
        EXPECT_GE(heading->width(), holder->contentsRect().width() - 24);
    }
    QLabel* made = primer::panelSectionHeader(QStringLiteral("শিরোনাম"));
    EXPECT_EQ(made->text(), QStringLiteral("শিরোনাম"));
    delete made;
}

}  // namespace
}  // namespace quillmark::testing
