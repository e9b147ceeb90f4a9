// The sub-plot hatch sheet, offscreen: where it starts for a plot, what apply, remove and cancel
// write into the record's "hatch" key, the toasts, one undo step, and the palette's hatch button.

#include "shell/kits/hatch_sheet.h"

#include <QLabel>
#include <QSlider>

#include "area_fix_test_support.h"
#include "freeform/partition/palette_actions.h"

namespace quillmark::testing {
namespace {

using quillmark::Json;

class HatchSheetTest : public PartitionWorkspaceFixture {
  protected:
    // Opens the sheet for plot `index` and waits until it shows.
    framework::Future<void> openSheet(int index) {
        auto done = freeform::editPlotHatch(anchor, ws(), index);
        EXPECT_TRUE(pumpUntil([&] {
            auto* sheet = key<QWidget>("hatch-sheet");
            return sheet && sheet->isVisible();
        }));
        return done;
    }
    void answer(const char* button, framework::Future<void>& done) {
        click(button);
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); })) << button;
        ASSERT_TRUE(pumpUntil([&] { return key<QWidget>("hatch-sheet") == nullptr; })) << button;
    }
    std::optional<Json> storedHatch(int index) {
        const Json& extra = record(index).unknownKeys;
        const auto it = extra.find("hatch");
        if (it == extra.end()) return std::nullopt;
        return *it;
    }
    void setHatch(int index, Json hatch) {
        ws().applyChange(
            [index, hatch](freeform::ProjectDocument& d) {
                std::get<freeform::SubPlotRecord>(d.subPlots[static_cast<std::size_t>(index)])
                    .unknownKeys["hatch"] = hatch;
            },
            false);
    }
    QString detail() { return key<QLabel>("hatch-preview-detail")->text(); }
};

TEST_F(HatchSheetTest, AWhitePlotStartsRedAndApplyStoresTheHatch) {
    open({halfRecord("PLOT_a", "প্লট ক", 0), halfRecord("PLOT_b", "খ", 50)});
    auto done = openSheet(0);
    // At most 560 wide, and as tall as its content rather than the whole window.
    auto* sheet = key<QWidget>("hatch-sheet");
    EXPECT_LE(sheet->width(), 560);
    EXPECT_LT(sheet->height(), height);
    EXPECT_GE(sheet->height(), key<QWidget>("hatch-apply")->height());
    EXPECT_EQ(key<QLabel>("hatch-title")->text(), QStringLiteral("হ্যাচ"));
    EXPECT_EQ(key<QLabel>("hatch-plot-title")->text(), QStringLiteral("প্লট ক"));
    EXPECT_EQ(key<QWidget>("hatch-remove"), nullptr);
    EXPECT_EQ(key<QAbstractButton>("hatch-apply")->text(), QStringLiteral("প্রয়োগ"));
    EXPECT_EQ(key<QAbstractButton>("hatch-cancel")->text(), QStringLiteral("বাতিল"));
    EXPECT_EQ(key<QLabel>("hatch-preview-name")->text(), QStringLiteral("ডানে হেলানো"));
    EXPECT_EQ(detail(), QStringLiteral("#DC2626 · ৮৫%"));
    EXPECT_TRUE(key<QAbstractButton>("hatch-pattern-diagonalUp")->isChecked());
    // The slider runs from 0.1 to 1.0 in steps of 0.05: 0.85 is its 17th step.
    EXPECT_EQ(key<QSlider>("hatch-opacity")->value(), 17);
    // The ten colours and the free colour; red is the current one.
    for (const std::string& colour : freeform::hatchChooserColours()) {
        const std::string name = "hatch-color-" + colour;
        ASSERT_NE(key<QAbstractButton>(name.c_str()), nullptr) << colour;
    }
    EXPECT_TRUE(key<QAbstractButton>("hatch-color-#dc2626")->isChecked());
    EXPECT_EQ(key<QAbstractButton>("hatch-color-own")->text(), QStringLiteral("নিজের রং"));

    answer("hatch-apply", done);
    const auto stored = storedHatch(0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->dump(),
              R"({"pattern":"diagonalUp","color":"#dc2626","spacingFt":10.0,"opacity":0.85})");
    EXPECT_EQ(lastToast(), "হ্যাচ দেওয়া হলো");
    EXPECT_EQ(lastToastKind(), ToastKind::info);
    EXPECT_FALSE(storedHatch(1));

    // One undo takes it away again.
    ws().undo();
    EXPECT_FALSE(storedHatch(0));
    EXPECT_FALSE(ws().canUndo());
}

TEST_F(HatchSheetTest, ChangesInTheChooserReachTheStoredHatch) {
    open({halfRecord("PLOT_a", "ক", 0, "#2563EB")});
    auto done = openSheet(0);
    // The plot's own colour, lower-cased, and offered as the current swatch.
    EXPECT_EQ(detail(), QStringLiteral("#2563EB · ৮৫%"));
    EXPECT_TRUE(key<QAbstractButton>("hatch-color-#2563eb")->isChecked());

    click("hatch-pattern-dots");
    EXPECT_EQ(key<QLabel>("hatch-preview-name")->text(), QStringLiteral("বিন্দু"));
    EXPECT_TRUE(key<QAbstractButton>("hatch-pattern-dots")->isChecked());
    EXPECT_FALSE(key<QAbstractButton>("hatch-pattern-diagonalUp")->isChecked());
    click("hatch-color-#16a34a");
    key<QSlider>("hatch-opacity")->setValue(8);
    pumpTurns();
    EXPECT_EQ(detail(), QStringLiteral("#16A34A · ৪০%"));
    EXPECT_TRUE(key<QAbstractButton>("hatch-color-#16a34a")->isChecked());

    answer("hatch-apply", done);
    EXPECT_EQ(storedHatch(0)->dump(),
              R"({"pattern":"dots","color":"#16a34a","spacingFt":10.0,"opacity":0.4})");
}

// Between a fill and lines the chooser moves the opacity to the one that reads well; between two
// kinds of lines it leaves it; choosing the current pattern again changes nothing. An opacity
// below the slider's least shows the slider at 0.1 while the texts keep the stored value.
TEST(HatchChooser, PatternTapsMoveTheOpacityBetweenFillAndLines) {
    ensureApp();
    const struct {
        const char* from;
        const char* to;
        std::vector<std::string> calls;
    } cases[] = {
        {"diagonalUp", "solid", {"pattern solid", "opacity 0.35"}},
        {"solid", "dots", {"pattern dots", "opacity 0.85"}},
        {"cross", "vertical", {"pattern vertical"}},
        {"cross", "cross", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        std::vector<std::string> calls;
        kit::HatchSheet sheet(
            c.from, "#dc2626", 0.6, [&](const std::string& p) { calls.push_back("pattern " + p); },
            [](const std::string&) {},
            [&](double o) { calls.push_back("opacity " + QString::number(o).toStdString()); });
        sheet.show();
        auto* chip = sheet.findChild<QAbstractButton*>(QStringLiteral("hatch-pattern-") +
                                                       QString::fromLatin1(c.to));
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->width(), 74);
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        EXPECT_EQ(calls, c.calls);
    }
    kit::HatchSheet faint(
        "dots", "#dc2626", 0.05, [](const std::string&) {}, [](const std::string&) {},
        [](double) {});
    auto* slider = faint.findChild<QSlider*>(QStringLiteral("hatch-opacity"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), 2);
    EXPECT_EQ(slider->maximum(), 20);
    EXPECT_EQ(slider->value(), 2);
    bool found = false;
    for (auto* label : faint.findChildren<QLabel*>())
        found = found || label->text().endsWith(QStringLiteral("৫%"));
    EXPECT_TRUE(found) << "the rounded percent of the stored 0.05";
}

// A pattern id the catalogue does not know selects no chip, while the preview shows the
// catalogue's fallback, horizontal lines, under that pattern's name.
TEST(HatchChooser, AnUnknownPatternPreviewsTheCataloguesFallback) {
    ensureApp();
    kit::HatchSheet sheet(
        "zigzag", "#2563eb", 1.0, [](const std::string&) {}, [](const std::string&) {},
        [](double) {});
    sheet.resize(420, sheet.sizeHint().height());
    sheet.show();
    pumpTurns();
    for (auto* chip : sheet.findChildren<QAbstractButton*>()) {
        if (chip->objectName().startsWith(QStringLiteral("hatch-pattern-"))) {
            EXPECT_FALSE(chip->isChecked()) << chip->objectName().toStdString();
        }
    }
    auto* name = sheet.findChild<QLabel*>(QStringLiteral("hatch-preview-name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("আড়াআড়ি"));
    auto* preview = sheet.findChild<QWidget*>(QStringLiteral("hatch-preview"));
    ASSERT_NE(preview, nullptr);
    const QImage seen = preview->grab().toImage();
    // Rows of blue ink across the square, and white between them.
    int inkedRows = 0;
    for (int y = 4; y < seen.height() - 4; ++y) {
        int blue = 0;
        for (int x = 4; x < seen.width() - 4; ++x) {
            const QColor c = seen.pixelColor(x, y);
            blue += c.blue() > 180 && c.red() < 120;
        }
        inkedRows += blue > (seen.width() - 8) * 3 / 4;
    }
    EXPECT_GE(inkedRows, 4);
    EXPECT_LT(inkedRows, seen.height() / 2);
}

TEST_F(HatchSheetTest, AnExistingHatchKeepsSpacingAndAngleAndCanBeRemoved) {
    open({halfRecord("PLOT_a", "ক", 0, "#aabbcc")});
    setHatch(0, Json{{"pattern", "horizontal"},
                     {"color", "#ABCDEF"},
                     {"spacingFt", 6},
                     {"opacity", 0.5},
                     {"angle", 30}});
    struct Case {
        const char* button;
        std::optional<std::string> after;  // JSON text; none: no key
        std::string toast;
    };
    const Case cases[] = {
        {"hatch-cancel",
         R"({"pattern":"horizontal","color":"#ABCDEF","spacingFt":6,"opacity":0.5,"angle":30})",
         ""},
        {"hatch-apply",
         R"({"pattern":"cross","color":"#abcdef","spacingFt":6.0,"opacity":0.5,"angle":30.0})",
         "হ্যাচ দেওয়া হলো"},
        {"hatch-remove", std::nullopt, "হ্যাচ সরানো হলো"},
    };
    for (const Case& c : cases) {
        const std::size_t toasts = ws().toasts().size();
        const bool couldUndo = ws().canUndo();
        auto done = openSheet(0);
        // A stored hatch starts the sheet, with its colour (a colour off the list is offered).
        EXPECT_EQ(detail(), QStringLiteral("#ABCDEF · ৫০%")) << c.button;
        EXPECT_TRUE(key<QAbstractButton>("hatch-color-#abcdef")->isChecked()) << c.button;
        EXPECT_EQ(key<QAbstractButton>("hatch-color-#abcdef")->toolTip(),
                  QStringLiteral("হ্যাচের রং: #ABCDEF"))
            << c.button;
        ASSERT_NE(key<QAbstractButton>("hatch-remove"), nullptr) << c.button;
        EXPECT_EQ(key<QAbstractButton>("hatch-remove")->text(), QStringLiteral("হ্যাচ সরান"));
        click("hatch-pattern-cross");
        answer(c.button, done);
        const auto stored = storedHatch(0);
        ASSERT_EQ(stored.has_value(), c.after.has_value()) << c.button;
        if (stored) {
            EXPECT_EQ(stored->dump(), *c.after) << c.button;
        }
        if (c.toast.empty()) {
            EXPECT_EQ(ws().toasts().size(), toasts) << c.button;
            EXPECT_EQ(ws().canUndo(), couldUndo) << c.button;
        } else {
            EXPECT_EQ(lastToast(), c.toast) << c.button;
            EXPECT_TRUE(ws().canUndo()) << c.button;
        }
    }
    // Undo after the removal brings the applied hatch back.
    ws().undo();
    ASSERT_TRUE(storedHatch(0));
    EXPECT_EQ(storedHatch(0)->at("pattern"), "cross");
    EXPECT_EQ(storedHatch(0)->at("angle"), 30.0);
}

TEST_F(HatchSheetTest, NothingForAMissingPlotOrAShrunkList) {
    open({halfRecord("PLOT_a", "ক", 0), halfRecord("PLOT_b", "খ", 50)});
    auto none = freeform::editPlotHatch(anchor, ws(), 5);
    EXPECT_TRUE(none.isCompleted());
    pumpTurns();
    EXPECT_EQ(key<QWidget>("hatch-sheet"), nullptr);

    // The list shrinks while the sheet is open: the answer is dropped.
    auto done = openSheet(1);
    ws().applyChange([](freeform::ProjectDocument& d) { d.subPlots.pop_back(); }, false);
    answer("hatch-apply", done);
    EXPECT_FALSE(ws().canUndo());
    EXPECT_FALSE(storedHatch(0));
    EXPECT_NE(lastToast(), "হ্যাচ দেওয়া হলো");
}

TEST_F(HatchSheetTest, ThePaletteButtonOpensTheSheetOfTheActivePlot) {
    open({halfRecord("PLOT_a", "ক", 0), halfRecord("PLOT_b", "খ", 50)});
    // The frame builds the rail before any palette button can be pressed.
    (void)ws().railItems();
    ws().setActiveSubPlotIdx(1);
    auto done = freeform::openHatchForSelection(anchor, ws());
    ASSERT_TRUE(pumpUntil([&] { return key<QWidget>("hatch-sheet") != nullptr; }));
    EXPECT_EQ(key<QLabel>("hatch-plot-title")->text(), QStringLiteral("খ"));
    answer("hatch-apply", done);
    EXPECT_TRUE(storedHatch(1));
    EXPECT_FALSE(storedHatch(0));
}

}  // namespace
}  // namespace quillmark::testing
