// "পরিমাপ করুন" of Map Splice and the Rescaler driven by their controls: the refusals before any
// dialog, the measure-mode dialogs with their lists, notes and crop switch, cancelling, the
// document handed to the chosen workspace (with a cropped copy rendered from native tiles), and
// the simple workspace's limit of two maps.

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <functional>

#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/kit_icons.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"
#include "storage/handoffs/handoff_arguments.h"
#include "tests/app/tools/map_splice/map_splice_rest_fixture.h"
#include "tests/app/tools/rescaler/rescaler_fixture.h"
#include "tools/sheet_common/map_splice_model.h"
#include "tools/sheet_common/sheet_primer_handoff.h"
#include "tools/sheet_common/sheet_tool_header.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;
using Json = nlohmann::ordered_json;

// Drives the measure action of Map Splice and the Rescaler through their own controls and records
// what would be handed over. Each fixture's ready() builds the screen with an openPrimer callback
// that stores the document and the easy flag, waits for the autosave, then loads two maps and
// gives them a known placement. A test changes the project, clicks the rail button or runs the
// menu entry, answers the dialog and reads the opened list. That list is filled only after the
// dialog is answered, so tests pump events until it has an entry before they index it. The last
// test calls the opening function directly, without a screen.
struct Opened {
    Json document;
    // True when the document was sent with primer-handoff-easy, false with primer-handoff-advance.
    bool easy = false;
};

// Only text that begins with the PNG data URL prefix is decoded; anything else gives a null image,
// whose 0 × 0 size fails the caller's size check.
QImage decodedPng(const Json& url) {
    const std::string text = url.get<std::string>();
    const std::string prefix = "data:image/png;base64,";
    QImage image;
    if (text.rfind(prefix, 0) != 0) return image;
    image.loadFromData(
        QByteArray::fromBase64(QByteArray::fromStdString(text.substr(prefix.size()))), "PNG");
    return image;
}

class SplicePrimerTest : public MapSpliceRestFixture {
  protected:
    // Two loaded sheets of 200 × 100 on each other, sheet 1 at 16 inches to the mile and 300 DPI;
    // tiles are rendered from a half red, half blue picture.
    SpliceWorkspace& ready() {
        // Answers native file calls as they arrive. It is set before the screen is built, so the
        // loads further down already get their replies.
        files.autoAnswer = [this](const FakeNativeFiles::Call& call) {
            if (call.method == "openMapSource") {
                call.answer(openReply());
            } else if (call.method == "closeMapSource") {
                call.answer(embedding::EncodableValue());
            } else if (call.method == "renderMapTile") {
                // Kept so that a test can count the tiles rendered for a cropped copy, or show
                // that none were asked for.
                tileRequests.push_back(call.arguments);
                QImage picture(200, 100, QImage::Format_ARGB32);
                picture.fill(Qt::red);
                const auto number = [&](const char* key) {
                    return *mapsources::numberValue(&call.arg(key));
                };
                // left, top, right and bottom are in pixels of the 200 × 100 picture, while width
                // and height are the size of the wanted tile. The part is widened outward to whole
                // pixels and then stretched to that size without keeping its aspect ratio.
                const QImage part = picture
                                        .copy(QRectF(number("left"), number("top"),
                                                     number("right") - number("left"),
                                                     number("bottom") - number("top"))
                                                  .toAlignedRect())
                                        .scaled(static_cast<int>(number("width")),
                                                static_cast<int>(number("height")));
                call.answer(embedding::EncodableValue(testing::pngOf(part)));
            }
        };
        MapSpliceOptions o = options();
        // Takes the place of opening a workspace. The finished future lets the sending tool
        // complete its handoff at once, so a test can check that the busy message is gone.
        o.openPrimer = [this](QWidget*, Json document, bool easy) {
            opened.push_back({std::move(document), easy});
            return framework::readyFuture();
        };
        screen = place(new MapSpliceScreen(o), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->spliceState();
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and
        // this one returns a reference.
        EXPECT_TRUE(pumpUntil([&] { return state->autosaveReady().isCompleted(); }));
        // Starts from an empty project once the autosave is ready, so that the two loads below
        // make up its sheets.
        state->openSpliceProject(newSpliceProject());
        pumpTurns();
        load(1, "one.png", 1);
        load(2, "two.png", 2);
        state->updateProject([](SpliceProject& p) {
            for (SpliceSheetLayer& sheet : p.maps) {
                // The middle of a 200 × 100 picture, so at scale 1 each sheet covers (0, 0) to
                // (200, 100).
                sheet.center = {100, 50};
                sheet.scale = 1;
                sheet.rotation = 0;
                sheet.affine.reset();
                sheet.dpi = 300;
            }
            // Only sheet 1 gets a scale here. A mile is 5280 feet, so 16 inches to the mile is 330
            // feet per inch, and at 300 DPI 1.1 feet per pixel.
            p.findSheet(1)->inchPerMile = 16;
        });
        pumpTurns();
        return *state;
    }
    QWidget* measureDialog() { return waitForDialogControl<QWidget>("primer-send-dialog"); }
    // Reads the state label of one sheet's row in the open dialog. A missing label gives "(none)",
    // so the comparison fails with readable text instead of using a null pointer.
    QString stateOf(std::int64_t sheetId) {
        auto* label = framework::findByKey<QLabel>(
            dialogPage(), QStringLiteral("primer-send-sheet-%1-state").arg(sheetId));
        return label ? label->text() : QStringLiteral("(none)");
    }
    // A widget that does not exist counts as not shown. isHidden asks about the widget's own
    // state, so the answer does not depend on whether its parents are on screen.
    bool shown(const char* key) {
        QWidget* w = framework::findByKey<QWidget>(dialogPage(), QString::fromUtf8(key));
        return w && !w->isHidden();
    }

    // One entry per handoff, in order; it stays empty after a refusal or a cancel.
    std::vector<Opened> opened;
    std::vector<embedding::EncodableValue> tileRequests;
};

// Each case breaks one condition of sending and expects the message alone, with no measure dialog
// behind it and nothing handed over.
TEST_F(SplicePrimerTest, ProblemsAreToldBeforeAnyDialog) {
    struct Case {
        const char* what;
        std::function<void(SpliceProject&)> change;
        RescTransferProblem problem;
    };
    const Case cases[] = {
        {"every sheet hidden",
         [](SpliceProject& p) {
             // The sheets stay in the project; hiding them all is enough to leave nothing to send.
             for (SpliceSheetLayer& s : p.maps) s.visible = false;
         },
         RescTransferProblem::noMaps},
        {"no scale on the reference", [](SpliceProject& p) { p.findSheet(1)->inchPerMile.reset(); },
         RescTransferProblem::noScale},
        {"nine sheets",
         [](SpliceProject& p) {
             // Two loaded sheets and seven copies make nine, one over the limit. The copies take
             // ids 10 to 16 so that they do not clash with sheets 1 and 2.
             for (int i = 0; i < 7; ++i) {
                 SpliceSheetLayer extra = p.maps[1];
                 extra.id = 10 + i;
                 p.maps.push_back(extra);
             }
         },
         RescTransferProblem::tooMany},
    };
    ready();
    // A copy by value, from which every case starts again.
    const SpliceProject original = state->project();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state->updateProject([&](SpliceProject& p) {
            // Without this reset the changes would add up, and the later cases would still have
            // the hidden sheets of the first.
            p = original;
            c.change(p);
        });
        pumpTurns();
        click("splice-rail-measure");
        EXPECT_EQ(dialogText("sheet-message-text"), u(transferProblemText(c.problem).c_str()));
        EXPECT_EQ(framework::findByKey<QWidget>(dialogPage(), "primer-send-dialog"), nullptr);
        // The message has to be closed before the next case, which clicks the rail button under it
        // again.
        press("sheet-message-ok");
    }
    EXPECT_TRUE(opened.empty());
    // Eight sheets are allowed.
    state->updateProject([&](SpliceProject& p) {
        p = original;
        // Two sheets and six copies make eight, the largest count accepted, so this time the
        // dialog must open.
        for (int i = 0; i < 6; ++i) {
            SpliceSheetLayer extra = p.maps[1];
            extra.id = 10 + i;
            p.maps.push_back(extra);
        }
    });
    click("splice-rail-measure");
    ASSERT_NE(measureDialog(), nullptr);
    press("primer-send-cancel");
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(state->busyMessage());
}

// Follows one cropped sheet from the dialog to the document: row states, scale, the crop switch,
// then the pixels and the position of the copy that is sent.
TEST_F(SplicePrimerTest, TheDialogListsTheSheetsAndTheSwitchDecidesTheCrops) {
    ready();
    state->updateProject([](SpliceProject& p) {
        SpliceSheetLayer* two = p.findSheet(2);
        two->joined = true;
        // Sheet 2 now covers x from 200 to 400, so its left edge touches the right edge of sheet
        // 1.
        two->center = {300, 50};
        // Keeps the rectangle from (20, 10) to (120, 60) in the sheet's own pixels. This mask is
        // what makes the dialog offer the crop switch.
        two->masks.push_back({"keep", {{20, 10}, {120, 10}, {120, 60}, {20, 60}}, 0});
        // Erases a triangle inside the kept rectangle, so the copy must honour both kinds of mask.
        two->masks.push_back({"polygon", {{40, 20}, {60, 20}, {60, 40}}, 0});
    });
    pumpTurns();
    click("splice-rail-measure");
    ASSERT_NE(measureDialog(), nullptr);
    EXPECT_EQ(stateOf(1), u("রেফারেন্স"));
    EXPECT_EQ(stateOf(2), u("জয়েন্ট হয়েছে"));
    auto* scale = framework::findByKey<ValueRow>(dialogPage(), "primer-send-scale");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->labelText()->text(), u("স্কেল (সিট ১)"));
    EXPECT_EQ(scale->valueText()->text(), u("১৬ ইঞ্চি = ১ মাইল"));
    EXPECT_FALSE(shown("primer-send-note-unjoined"));
    EXPECT_FALSE(shown("primer-send-note-affine"));
    // The crop choice is a switch on the row of its title, starting on for a cropped sheet;
    // each click flips it and the note of the kept masks with it.
    auto* crop = framework::findByKey<kit::ToggleSwitch>(dialogPage(), "primer-send-crop");
    ASSERT_NE(crop, nullptr);
    EXPECT_TRUE(crop->isOn());
    const QWidget* title = nullptr;
    // The title is looked for only among the labels under the switch's own parent, and its text
    // must match exactly.
    for (const QLabel* label : crop->parentWidget()->findChildren<QLabel*>()) {
        if (label->text() == u("ক্রপ মেনে পাঠান")) title = label;
    }
    ASSERT_NE(title, nullptr);
    // Global coordinates make the two centres comparable although the widgets may have different
    // parents. A gap of at most half the title's height means they sit on one line.
    EXPECT_LE(std::abs(title->mapToGlobal(title->rect().center()).y() -
                       crop->mapToGlobal(crop->rect().center()).y()),
              title->height() / 2);
    // With the crop honoured no mask is left behind, so there is nothing to note.
    EXPECT_FALSE(shown("primer-send-mask-note"));
    QTest::mouseClick(crop, Qt::LeftButton);
    pumpTurns();
    EXPECT_FALSE(crop->isOn());
    EXPECT_TRUE(shown("primer-send-mask-note"));
    // Switched on again, because the handoff below must carry the cropped copy.
    QTest::mouseClick(crop, Qt::LeftButton);
    pumpTurns();
    EXPECT_TRUE(crop->isOn());
    EXPECT_FALSE(shown("primer-send-mask-note"));

    press("primer-handoff-easy");
    ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }));
    pumpTurns();
    EXPECT_FALSE(state->busyMessage());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].easy);
    const Json& layer = opened[0].document["mapLayersData"][1];
    EXPECT_EQ(layer["mapSplice"]["croppedCopy"], true);
    // The order is left, top, right, bottom, in pixels of the source image.
    EXPECT_EQ(layer["mapSplice"]["cropLocalRect"], (Json{20.0, 10.0, 120.0, 60.0}));
    // The copy is the crop at source resolution: 100 × 50 pixels, its erased corner empty.
    const QImage copy = decodedPng(layer["imageDataUrl"]);
    EXPECT_EQ(copy.size(), QSize(100, 50));
    // Copy pixel (5, 40) is image pixel (25, 50): inside the kept rectangle and outside the
    // triangle, so it keeps the picture's red.
    EXPECT_EQ(copy.pixelColor(5, 40), QColor(Qt::red));
    EXPECT_EQ(copy.pixelColor(35, 12).alpha(), 0);  // image (55, 22), inside the erased triangle
    // Only sheet 2 is cropped, and its 100 × 50 crop fits in a single tile.
    EXPECT_EQ(tileRequests.size(), 1u);
    // The copy starts at its crop, not at the sheet's edge: the sheet's left edge is 300 − 100 =
    // 200, and the crop begins 20 further in.
    EXPECT_DOUBLE_EQ(layer["x"].get<double>(), 220);
    EXPECT_EQ(opened[0].document["mapSpliceTransfer"]["sheetOrder"], (Json{1, 2}));
}

// The glyph square of a painted option row (22 × 22, 12 in from the left, centred on the tile
// above the row's 8 of space) as grabbed, and the same square painted with `sign` alone.
std::pair<QImage, QImage> optionGlyph(QWidget* row, const QString& sign, const QColor& tint,
                                      const QColor& colour) {
    // Both images are brought to one pixel format, so their pixels can be compared directly.
    const QImage grabbed = row->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const double ratio = grabbed.devicePixelRatio();
    QImage expected(grabbed.size(), QImage::Format_ARGB32);
    // With the same ratio as the grab, the painter below can work in the row's logical coordinates
    // on any display scale.
    expected.setDevicePixelRatio(ratio);
    expected.fill(tint);
    // For a row 72 high the tile takes 64, its centre lies at 32 and the glyph starts at 21.
    const QRectF glyph(12, (row->height() - 8) / 2.0 - 11, 22, 22);
    {
        // The inner block ends the painter before the image is copied, so all painting is finished
        // by then.
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSign(painter, sign, glyph, colour);
    }
    // Copying works in device pixels: at a ratio of 2 the square starts 48 / 2 × 2 / 2 = 24 pixels
    // in and is 44 wide.
    const QRect square = QRectF(glyph.topLeft() * ratio, glyph.size() * ratio).toAlignedRect();
    return {grabbed.copy(square), expected.copy(square)};
}

// Counts the pixels that differ visibly. Images of different sizes give one more than the pixel
// count of the first, so they never pass for a partial match.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            // The three channel differences are added up: 8 in each makes 24 and still counts as
            // equal, 25 does not. This absorbs small antialiasing differences; alpha is not
            // compared.
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                    std::abs(p.blue() - q.blue()) >
                24) {
                ++count;
            }
        }
    }
    return count;
}

// The measure dialog's two workspace rows, as both sheet tools offer them: each with its title
// and note, painted with its own glyph and not the other's. Neither is recommended: no mark after
// the title, grey on grey.
void expectWorkspaceOptionRows(const std::function<QPushButton*(const char*)>& find) {
    // The lookup comes from the caller, so both fixtures can share this check. A fatal assertion
    // in here leaves only this function, and the calling test goes on.
    struct Row {
        const char* key;
        const char* text;
        const char* glyph;
        const char* otherGlyph;
    };
    const Row rows[] = {
        {"primer-handoff-easy", "সহজ মাপ\nসহজ ধাপে প্লট আঁকুন, ক্ষেত্রফল ও প্রিন্ট", "touch_app",
         "architecture"},
        {"primer-handoff-advance", "অ্যাডভান্স মাপ\nCAD-মানের মাপ, ভাগবণ্টন, DXF", "architecture",
         "touch_app"},
    };
    const QColor grey(0xE9, 0xEB, 0xE8), glyphGrey(0x4A, 0x5A, 0x70);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        QPushButton* option = find(row.key);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->text(), QString::fromUtf8(row.text));
        const auto [shown, painted] =
            optionGlyph(option, QString::fromUtf8(row.glyph), grey, glyphGrey);
        // A few stray pixels are tolerated at the edges of the glyph.
        EXPECT_LE(differingPixels(shown, painted), 4);
        const auto [same, other] =
            optionGlyph(option, QString::fromUtf8(row.otherGlyph), grey, glyphGrey);
        // The counter-check: if both signs painted alike, for instance as an empty square, the
        // match above would prove nothing.
        EXPECT_GT(differingPixels(same, other), 4);
    }
}

TEST_F(SplicePrimerTest, TheWorkspacesAreOfferedAsOptionRowsWithTheirGlyphs) {
    ready();
    click("splice-rail-measure");
    ASSERT_NE(measureDialog(), nullptr);
    // Waiting for each row also covers a dialog that is still building its controls.
    expectWorkspaceOptionRows(
        [this](const char* key) { return waitForDialogControl<QPushButton>(key); });
    press("primer-handoff-advance");
    ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }));
    EXPECT_FALSE(opened[0].easy);
}

// Compares the icon as painted, since the widget tree alone does not tell which glyph it shows.
TEST_F(SplicePrimerTest, ThePointCountDialogCarriesTheLocationIcon) {
    ready();
    click("splice-rail-joint");
    QWidget* dialog = waitForDialogControl<QWidget>("point-count-dialog");
    ASSERT_NE(dialog, nullptr);
    auto* box = framework::findByKey<QWidget>(dialog, "dialog-frame-icon");
    ASSERT_NE(box, nullptr);
    auto* icon = box->findChild<kit::IconView*>();
    ASSERT_NE(icon, nullptr);
    const auto drawn = [](kit::IconView* view) {
        return view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    kit::IconView location(namedFontIcon("location_on", kit::kIndigo, 18), 18, kit::kIndigo);
    // QImage equality includes the size, so the reference views must be as large as the icon in
    // the dialog.
    location.resize(icon->size());
    kit::IconView crosshair(namedFontIcon("my_location", kit::kIndigo, 18), 18, kit::kIndigo);
    crosshair.resize(icon->size());
    EXPECT_EQ(drawn(icon), drawn(&location));
    // Shows that the comparison can tell this glyph from another one in the same colour and size.
    EXPECT_NE(drawn(icon), drawn(&crosshair));
    press("point-count-cancel");
}

// Sheet 2 is cropped, has an affine and is not joined, so both notes must show. With the switch
// off it goes whole, and the document records what was left out.
TEST_F(SplicePrimerTest, WithTheSwitchOffTheSheetsGoWholeToTheAdvancedEditor) {
    ready();
    state->updateProject([](SpliceProject& p) {
        // Here the kept area is given by two opposite corners instead of four points.
        p.findSheet(2)->masks.push_back({"keep", {{20, 10}, {120, 60}}, 0});
        p.findSheet(2)->affine = RescAffine{1, 0.1, -0.1, 1, 5, 5};
    });
    pumpTurns();
    // The page menu's entry opens the same dialog.
    const std::vector<ToolbarMenuEntry> entries = sheetToolMenuEntries(*state);
    // Found by key, so the entry's place in the menu does not matter to this test.
    const auto entry = std::find_if(entries.begin(), entries.end(), [](const ToolbarMenuEntry& e) {
        return e.key == QStringLiteral("splice-menu-measure");
    });
    ASSERT_NE(entry, entries.end());
    EXPECT_EQ(entry->label, u("পরিমাপ করুন"));
    entry->action();
    ASSERT_NE(measureDialog(), nullptr);
    EXPECT_EQ(stateOf(2), u("জয়েন্ট বাকি"));
    EXPECT_TRUE(shown("primer-send-note-unjoined"));
    EXPECT_TRUE(shown("primer-send-note-affine"));
    auto* crop = framework::findByKey<kit::ToggleSwitch>(dialogPage(), "primer-send-crop");
    ASSERT_NE(crop, nullptr);
    // The switch starts on for a sheet with a kept area, so one click turns the crop off.
    QTest::mouseClick(crop, Qt::LeftButton);
    pumpTurns();
    press("primer-handoff-advance");
    ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }));
    EXPECT_FALSE(opened[0].easy);
    const Json& layer = opened[0].document["mapLayersData"][1];
    EXPECT_EQ(layer["mapSplice"]["croppedCopy"], false);
    // The single mask is counted as not carried over, because the sheet is sent uncropped.
    EXPECT_EQ(layer["mapSplice"]["masksNotTransferred"], 1);
    EXPECT_EQ(layer["rescaler"]["affineApproximated"], true);
    // Without a cropped copy there is nothing to render, so no tile is asked for.
    EXPECT_TRUE(tileRequests.empty());
}

// A switch is offered only for a kept area. An erasing mask alone is not applied to the sent
// sheet, so the note is visible from the start and the sheet goes whole.
TEST_F(SplicePrimerTest, EraseMasksAloneShowTheNoteWithoutASwitch) {
    ready();
    state->updateProject([](SpliceProject& p) {
        p.findSheet(2)->masks.push_back({"polygon", {{40, 20}, {60, 20}, {60, 40}}, 0});
    });
    click("splice-rail-measure");
    ASSERT_NE(measureDialog(), nullptr);
    EXPECT_EQ(framework::findByKey<QWidget>(dialogPage(), "primer-send-crop"), nullptr);
    EXPECT_TRUE(shown("primer-send-mask-note"));
    press("primer-handoff-advance");
    ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0].document["mapLayersData"][1]["mapSplice"]["croppedCopy"], false);
}

// The Rescaler's counterpart: the same recording callback, but no scale is set in ready(), so each
// test that wants the mode dialog must first give map 1 its inches to the mile.
class RescalerPrimerTest : public RescalerFixture {
  protected:
    // Base map 1 and comparable map 2 loaded, the comparable listed first in the project.
    RescalerState& ready() {
        RescalerOptions o = options();
        o.openPrimer = [this](QWidget*, Json document, bool easy) {
            opened.push_back({std::move(document), easy});
            return framework::readyFuture();
        };
        screen = place(new RescalerScreen(o), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->rescalerState();
        EXPECT_TRUE(pumpUntil([&] { return state->autosaveReady().isCompleted(); }));
        pumpTurns();
        load(1, "base.png", 1);
        load(2, "overlay.png", 2);
        state->updateProject([](SheetProject& p) {
            // Reversed on purpose: a handoff that merely followed the list would put map 2 first,
            // and the order test would catch it. Later lookups go by id and are not affected.
            std::reverse(p.maps.begin(), p.maps.end());
            for (SheetLayer& map : p.maps) {
                map.center = {100, 50};
                map.scale = 1;
                map.dpi = 300;
                map.recolor = false;
                // Without masks the mode dialog has no mask note to show.
                map.masks.clear();
            }
        });
        pumpTurns();
        return *state;
    }
    void closeMessage() { press("sheet-message-ok"); }
    // Looks for the button on the screen, not in a dialog. If it is missing, the assertion names
    // the key but leaves only this helper.
    void click(const char* key) {
        auto* button = framework::findByKey<QPushButton>(screen, QString::fromUtf8(key));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
        pumpTurns();
    }
    std::vector<Opened> opened;
};

// ready() sets a DPI but no inches to the mile, so feet per pixel cannot be worked out for the
// base map.
TEST_F(RescalerPrimerTest, WithoutAScaleTheRescalerSaysSoBeforeAnyDialog) {
    ready();
    click("resc-rail-measure");
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("আগে ভিত্তি (সাবেক) ম্যাপের স্কেল নির্ধারণ করুন — তবেই Primer-এ "
                                "সঠিক মাপ হবে।"));
    EXPECT_EQ(framework::findByKey<QWidget>(dialogPage(), "primer-mode-dialog"), nullptr);
    closeMessage();
    EXPECT_TRUE(opened.empty());
}

// Checks the scales shown for both maps, then the order and scale in the document. The base map
// must lead although the project lists it last.
TEST_F(RescalerPrimerTest, TheBaseMapGoesFirstAfterTheModeIsChosen) {
    ready();
    state->updateProject([](SheetProject& p) {
        p.findSheet(1)->inchPerMile = 16;
        p.findSheet(2)->scale = 0.5;  // drawn at twice the base map's scale
    });
    pumpTurns();
    click("resc-rail-measure");
    ASSERT_NE(waitForDialogControl<QWidget>("primer-mode-dialog"), nullptr);
    auto* scale = framework::findByKey<ValueRow>(dialogPage(), "primer-mode-scale");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->valueText()->text(), QString::fromUtf8("১৬ ইঞ্চি = ১ মাইল"));
    auto own = [&](std::int64_t id) {
        auto* label = framework::findByKey<QLabel>(
            dialogPage(), QStringLiteral("primer-mode-map-%1-state").arg(id));
        return label ? label->text() : QStringLiteral("(none)");
    };
    EXPECT_EQ(own(1), QString::fromUtf8("১৬ ইঞ্চি = ১ মাইল"));
    // Map 2 has no scale of its own set here, so its figure follows from the base map's: 16 / 0.5
    // = 32 inches to the mile.
    EXPECT_EQ(own(2), QString::fromUtf8("৩২ ইঞ্চি = ১ মাইল"));
    // Neither map has masks or an affine, so the notes are not built at all.
    EXPECT_EQ(framework::findByKey<QWidget>(dialogPage(), "primer-mode-note-masks"), nullptr);
    EXPECT_EQ(framework::findByKey<QWidget>(dialogPage(), "primer-mode-note-affine"), nullptr);
    press("primer-handoff-easy");
    ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }));
    EXPECT_TRUE(opened[0].easy);
    const Json& doc = opened[0].document;
    ASSERT_EQ(doc["mapLayersData"].size(), 2u);
    EXPECT_EQ(doc["mapLayersData"][0]["rescaler"]["mapId"], 1);
    EXPECT_EQ(doc["mapLayersData"][1]["rescaler"]["mapId"], 2);
    // 5280 feet / 16 inches / 300 DPI = 1.1, the scale of the base map.
    EXPECT_DOUBLE_EQ(doc["feetPerPixel"].get<double>(), 1.1);
    EXPECT_EQ(doc["rescalerTransfer"]["originatingTool"], "comparative-rescaler");
    EXPECT_FALSE(doc.contains("mapSpliceTransfer"));
    EXPECT_FALSE(state->busyMessage());

    // The header menu's entry asks the same; cancelling opens nothing more.
    const std::vector<ToolbarMenuEntry> entries = sheetToolMenuEntries(*state);
    // The position is part of the check; at() throws if the menu has fewer than four entries.
    ASSERT_EQ(entries.at(3).key, QStringLiteral("resc-menu-measure"));
    entries.at(3).action();
    ASSERT_NE(waitForDialogControl<QWidget>("primer-mode-dialog"), nullptr);
    press("primer-mode-cancel");
    // Still the one document from the first round.
    EXPECT_EQ(opened.size(), 1u);
}

// The Rescaler offers the two workspaces as the very option rows Map Splice shows.
TEST_F(RescalerPrimerTest, TheWorkspacesAreTheSameOptionRowsAsInMapSplice) {
    ready();
    // Needed to reach the dialog, as a base map without a scale ends in a message instead.
    state->updateProject([](SheetProject& p) { p.findSheet(1)->inchPerMile = 16; });
    pumpTurns();
    click("resc-rail-measure");
    ASSERT_NE(waitForDialogControl<QWidget>("primer-mode-dialog"), nullptr);
    expectWorkspaceOptionRows(
        [this](const char* key) { return waitForDialogControl<QPushButton>(key); });
    press("primer-handoff-advance");
    ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }));
    EXPECT_FALSE(opened[0].easy);
}

// The limit depends on the chosen workspace, so the refusal comes only after the mode dialog,
// unlike the missing scale. The same three maps then go through to the advanced editor.
TEST_F(RescalerPrimerTest, TheSimpleWorkspaceTakesAtMostTwoMaps) {
    ready();
    state->updateProject([](SheetProject& p) {
        p.findSheet(1)->inchPerMile = 16;
        SheetLayer third = *p.findSheet(2);
        // A new id keeps the copy distinct from map 2, giving three maps in all.
        third.id = 3;
        p.maps.push_back(third);
    });
    pumpTurns();
    click("resc-rail-measure");
    ASSERT_NE(waitForDialogControl<QWidget>("primer-mode-dialog"), nullptr);
    press("primer-handoff-easy");
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8(kEasyMeasureTooManyMapsText));
    closeMessage();
    EXPECT_TRUE(opened.empty());
    // The refusal must not leave the tool busy, or the second attempt below could not be made.
    EXPECT_FALSE(state->busyMessage());
    // The advanced editor takes all three.
    click("resc-rail-measure");
    ASSERT_NE(waitForDialogControl<QWidget>("primer-mode-dialog"), nullptr);
    press("primer-handoff-advance");
    ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }));
    EXPECT_FALSE(opened[0].easy);
    EXPECT_EQ(opened[0].document["mapLayersData"].size(), 3u);
}

}  // namespace
}  // namespace quillmark::sheets

namespace quillmark::sheets {
namespace {

// A document with more maps than the simple workspace holds opens nothing.
TEST(PrimerHandoffOpening, TheSimpleWorkspaceIsNotOpenedWithMoreThanTwoMaps) {
    // Three empty layers are enough, since the count alone decides the refusal.
    Json document = Json::object();
    document["version"] = "qmk-measure-v1";
    document["mapLayersData"] = Json::array({Json::object(), Json::object(), Json::object()});
    // The refusal arrives as an already failed future and not as a thrown exception, so it can be
    // checked without pumping events.
    const framework::Future<void> opened = openPrimerWithHandoff(nullptr, document, true);
    ASSERT_TRUE(opened.isCompleted());
    // Fatal, because rethrowing below needs a stored exception.
    ASSERT_TRUE(opened.hasError());
    try {
        // Rethrowing is the way to reach the message inside the stored exception; one of another
        // type would escape the handler and fail the test.
        std::rethrow_exception(opened.error());
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), kEasyMeasureTooManyMapsText);
    }
    // No value means no refusal: two maps for the simple workspace and eight for the advanced one
    // are both accepted.
    EXPECT_EQ(primerWorkspaceRefusal(2, true), std::nullopt);
    EXPECT_EQ(primerWorkspaceRefusal(8, false), std::nullopt);
}

}  // namespace
}  // namespace quillmark::sheets
