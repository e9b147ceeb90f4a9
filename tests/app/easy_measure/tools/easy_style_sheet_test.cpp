// The CAD line and text sheet of the easy workspace: starting values from the settings, the quick
// switches, the line style with its gap row, the corner marker choice, the dimension text outline
// with its colour prompt, a slider with its shown value, the reset to the drawing defaults, the
// info button, and the sheet opened from the tool rail.
#include "easy_measure/tools/easy_style_sheet.h"

#include <QAccessible>
#include <algorithm>
#include <set>
#include <QLabel>
#include <QToolTip>

#include "easy_measure/model/easy_view_settings.h"
#include "easy_measure/tools/easy_tool_rail.h"
#include "measuring/preview_painters.h"
#include "services/client/measure_defaults_service.h"
#include "shell/kits/compact_dialog_button.h"
#include "storage/primer_store/easy_restore.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"

namespace quillmark::easy {
namespace {

using testing_support::EasyScreenFixture;
using testing_support::pumpTurns;
using testing_support::pumpUntil;

// Tests that need other starting values write them to model->settings() first and call open()
// afterwards, so the sheet is built from them. The counters then tell apart what the model
// reported (notified) from what the sheet reported through its callbacks (saved, closed).
class EasyStyleSheetTest : public EasyScreenFixture {
  protected:
    void SetUp() override {
        EasyScreenFixture::SetUp();
        // The flag is kept in primer_store and not in the model made below, so a new model does
        // not clear it. Tests that later expect it to be true would prove nothing if it started
        // out set.
        primer_store::setEasyDrawStyleConfigured(false);
        model = std::make_shared<EasyWorkspaceModel>();
        // The returned handle stays in the fixture as long as the test runs, and each notification
        // of the model raises the counter by one.
        listening = model->listen([this] { ++notified; });
    }
    CadLineTextSheet* open() {
        StyleSheetOptions o;
        o.onChange = [this] { ++saved; };
        o.onClose = [this] { ++closed; };
        o.prompt = [this](const QString& title, const QString& initial) {
            prompts.emplace_back(title, initial);
            return framework::readyFuture(promptAnswer);
        };
        // Read when the sheet asks for it and not when it is opened: a test may change a field of
        // defaults at any time before it taps reset.
        o.resetDefaults = [this] { return defaults; };
        sheet = new CadLineTextSheet(model, std::move(o), anchor);
        // The fixed size gives the layout tests known room. Tile widths and label wrapping are
        // measured against these 360 pixels.
        sheet->resize(360, 900);
        sheet->show();
        pumpTurns();
        return sheet;
    }
    // Returns null when no widget carries the key, which the tests use as proof that a row is not
    // built. Look a control up again after a tap instead of keeping its pointer, since a rebuild
    // of the sheet can replace it.
    QWidget* find(const QString& key) { return framework::findByKey<QWidget>(sheet, key); }
    // A missing widget records a failure and then reads as not selected, so
    // EXPECT_FALSE(selected(...)) cannot pass quietly on a mistyped key.
    bool selected(const QString& key) {
        QWidget* w = find(key);
        EXPECT_NE(w, nullptr) << key.toStdString();
        return w && w->property("selected").toBool();
    }
    // An ASSERT in a helper returns from the helper only. If the key is missing the test is marked
    // failed but goes on with its next line, without the click.
    void tap(const QString& key) {
        QWidget* w = find(key);
        ASSERT_NE(w, nullptr) << key.toStdString();
        // A control made by the last rebuild is tapped once it is shown and laid out.
        ASSERT_TRUE(pumpUntil([w] { return w->isVisible() && !w->rect().isEmpty(); }));
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        // The event loop runs before the method returns, so callbacks and a rebuild queued by the
        // click are done when the caller looks at the sheet again.
        pumpTurns();
    }
    // A reference to the live settings, so a read after a tap sees the value the tap wrote.
    const MeasureViewSettings& settings() const { return model->settings(); }

    std::shared_ptr<EasyWorkspaceModel> model;
    framework::ListenerHandle listening;
    CadLineTextSheet* sheet = nullptr;
    MeasureDisplayDefaults defaults = builtInMeasureDefaults();
    std::vector<std::pair<QString, QString>> prompts;
    // Empty means that the user cancelled the prompt. This is the state each test starts in.
    std::optional<QString> promptAnswer;
    int notified = 0;
    int saved = 0;
    int closed = 0;
};

// Nothing is written before open(), so this test pins the starting values of a new model as well
// as the way the sheet shows them. A changed default in the settings shows up here first.
TEST_F(EasyStyleSheetTest, StartsFromTheSettings) {
    open();
    for (const char* on :
         {"easy-style-magnifier", "easy-style-smart-labels", "easy-style-live-sides",
          "easy-style-zoom-drawing", "easy-style-line-normal", "easy-style-point-dot",
          "easy-style-dim-stroke-none"}) {
        EXPECT_TRUE(selected(QString::fromUtf8(on))) << on;
    }
    // The pin tile counts as selected only for the fixed size. With the zoom size it is off, and
    // its label names the size in use.
    EXPECT_FALSE(selected("easy-style-corner-pin"));
    EXPECT_EQ(find("easy-style-corner-pin")->accessibleName(), QStringLiteral("পিন: জুমে"));
    // The gap row belongs to broken lines, and the starting style is solid, so the row must not
    // exist at all.
    EXPECT_EQ(find("easy-style-gap"), nullptr);
    // The percentage is the stored scale times one hundred: a scale of 1.25 reads 125%, so 230%
    // stands for 2.3.
    EXPECT_EQ(framework::findByKey<QLabel>(sheet, "easy-style-line-weight-value")->text(), QStringLiteral("230%"));
    EXPECT_EQ(framework::findByKey<QLabel>(sheet, "easy-style-ring-opacity-value")->text(), QStringLiteral("38%"));
    EXPECT_EQ(find("easy-style-info")->toolTip(),
              QStringLiteral("লাইনের পুরুত্ব সবকিছুতে প্রযোজ্য। লাইনের ধরন শুধু এরপর আঁকা নতুন "
                             "লাইনে। লেখার স্ট্রোক লেখার মাপ অনুযায়ী চিকন কিনারা।"));
    // Building the sheet sets many controls to their values, and none of that may count as a
    // change by the user.
    EXPECT_EQ(saved, 0);
}

TEST_F(EasyStyleSheetTest, QuickSwitchesFlipAndEveryChangeCountsAsAStyleChange) {
    open();
    tap("easy-style-magnifier");
    tap("easy-style-live-sides");
    tap("easy-style-corner-pin");
    EXPECT_FALSE(settings().showMagnifier);
    EXPECT_FALSE(settings().liveSideLengths);
    // The switch between the two tapped ones keeps its value, so a tap reaches its own field only.
    EXPECT_TRUE(settings().smartLabels);
    EXPECT_EQ(settings().cornerPinSize, "fixed");
    EXPECT_TRUE(selected("easy-style-corner-pin"));
    EXPECT_EQ(find("easy-style-corner-pin")->accessibleName(), QStringLiteral("পিন: স্থির"));
    // The pin tile is a toggle between two sizes and not a plain on and off: zoom, then fixed,
    // then zoom again.
    tap("easy-style-corner-pin");
    EXPECT_EQ(settings().cornerPinSize, "zoom");
    EXPECT_TRUE(primer_store::easyDrawStyleConfigured());
    // Two switches tapped once and the pin tapped twice make four changes. Each tap has to save
    // once and notify once, since a doubled or dropped call would move one of the two counters.
    EXPECT_EQ(saved, 4);
    EXPECT_EQ(notified, 4);
    // Four style changes leave a history of one entry, so they do not become steps of undo and
    // redo.
    EXPECT_EQ(model->history.size(), 1);
}

// Assistive technology meets every tile of the sheet as a button named by its label, whose
// checked state is the tile's on or selected state, and which it can press.
TEST_F(EasyStyleSheetTest, EveryTileReportsItselfAsAButtonWithItsLabelAndState) {
    // Switched off before the sheet is built, for two reasons: the table gets a switch in its off
    // state, and the press at the end has something to turn on.
    model->settings().showMagnifier = false;
    open();
    struct Case {
        const char* key;
        QString label;
        bool on;
    };
    // The table covers the three kinds of tile (quick switch, line style, text outline) and holds
    // both states. The pin is listed as off although its label names the zoom size.
    const std::vector<Case> cases{{"easy-style-magnifier", QStringLiteral("জুম বল"), false},
                                  {"easy-style-smart-labels", QStringLiteral("স্মার্ট সাইজ"), true},
                                  {"easy-style-corner-pin", QStringLiteral("পিন: জুমে"), false},
                                  {"easy-style-line-normal", QStringLiteral("সলিড"), true},
                                  {"easy-style-line-dashed", QStringLiteral("ড্যাশ"), false},
                                  {"easy-style-dim-stroke-none", QStringLiteral("নেই"), true}};
    for (const Case& c : cases) {
        QWidget* tile = find(QString::fromUtf8(c.key));
        ASSERT_NE(tile, nullptr) << c.key;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(tile);
        // The query gives null for an object without an accessible interface, and the lines below
        // use the pointer, so the test has to stop here.
        ASSERT_NE(node, nullptr) << c.key;
        EXPECT_EQ(node->role(), QAccessible::Button) << c.key;
        EXPECT_EQ(node->text(QAccessible::Name), c.label) << c.key;
        EXPECT_TRUE(node->state().checkable) << c.key;
        // The checked state is a one-bit field of QAccessible::State. The cast makes it a bool
        // that compares directly with the expected value.
        EXPECT_EQ(static_cast<bool>(node->state().checked), c.on) << c.key;
    }
    // Pressing through the accessible action does what a tap does.
    QAccessibleInterface* magnifier =
        QAccessible::queryAccessibleInterface(find("easy-style-magnifier"));
    ASSERT_NE(magnifier->actionInterface(), nullptr);
    magnifier->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The new value is waited for and not read at once, so the test holds whether the press acts
    // directly or in a later turn of the event loop.
    EXPECT_TRUE(pumpUntil([&] { return settings().showMagnifier; }));
    EXPECT_EQ(saved, 1);
}

// Every row name of the sheet is shown whole in its 58-pixel column: a name too long for one
// line ("Dim. স্ট্রোক") takes two lines within the row instead of losing its last letters.
TEST_F(EasyStyleSheetTest, EveryRowNameIsShownWholeInItsColumn) {
    // The gap row is built only for a line that is not solid, and its name is among those checked
    // below. The style has to be set before open().
    model->settings().newLineStyle = "dashed";
    open();
    const QStringList names{QStringLiteral("লেখা"),  QStringLiteral("লাইন"), QStringLiteral("জুমে"),
                            QStringLiteral("ধরন"),   QStringLiteral("ফাঁক"), QStringLiteral("পয়েন্ট"),
                            QStringLiteral("সাইজ"), QStringLiteral("স্বচ্ছতা"), QStringLiteral("রং"),
                            QStringLiteral("Dim. স্ট্রোক")};
    for (const QString& name : names) {
        QLabel* label = nullptr;
        for (QLabel* l : sheet->findChildren<QLabel*>()) {
            // The text alone is not enough to find a row name, because the same word may stand
            // elsewhere on the sheet. The width of 58 picks the label in the name column.
            if (l->text() == name && l->isVisible() && l->width() == 58) label = l;
        }
        ASSERT_NE(label, nullptr) << name.toStdString();
        const QFontMetrics metrics(label->font());
        // The text is measured with the label's own font. A wrapping label is measured in a box of
        // its width and 10000 pixels high, so height sets no limit and the result is what the text
        // needs. A label that does not wrap is measured as one line.
        const QRect needed =
            label->wordWrap()
                ? metrics.boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, name)
                : metrics.boundingRect(name);
        EXPECT_LE(needed.width(), label->width()) << name.toStdString();
        // The height matters for a wrapped name: two lines fit the width easily, but a row only
        // one line high would cut the second.
        EXPECT_LE(needed.height(), label->height()) << name.toStdString();
    }
}

// The four quick switches share their row in equal widths, however long their labels, and so do
// the tiles of a choice strip.
TEST_F(EasyStyleSheetTest, QuickSwitchesAndChoiceTilesShareTheirRowEqually) {
    open();
    const std::vector<std::vector<const char*>> rows{
        {"easy-style-magnifier", "easy-style-smart-labels", "easy-style-live-sides",
         "easy-style-corner-pin"},
        {"easy-style-line-normal", "easy-style-line-dashed", "easy-style-line-dotted"},
        {"easy-style-dim-stroke-none", "easy-style-dim-stroke-#ffffff",
         "easy-style-dim-stroke-#111827", "easy-style-dim-stroke-other"}};
    for (const auto& keys : rows) {
        std::vector<int> widths;
        for (const char* k : keys) {
            QWidget* tile = find(QString::fromUtf8(k));
            ASSERT_NE(tile, nullptr) << k;
            widths.push_back(tile->width());
        }
        // One pixel of difference is allowed because whole pixels cannot always be shared out
        // evenly: 301 pixels over four tiles give 75, 75, 75 and 76.
        const auto [low, high] = std::minmax_element(widths.begin(), widths.end());
        EXPECT_LE(*high - *low, 1) << keys.front();
        // Equal widths alone would also hold for tiles that had all collapsed to almost nothing,
        // so the narrowest has to keep a usable width.
        EXPECT_GT(*low, 40) << keys.front();
    }
}

TEST_F(EasyStyleSheetTest, ADashedLineShowsTheGapRowAndSolidHidesItKeepingTheGap) {
    open();
    tap("easy-style-line-dashed");
    EXPECT_EQ(settings().newLineStyle, "dashed");
    ASSERT_NE(find("easy-style-gap"), nullptr);
    // The gap factor is written with Bengali digits, unlike the percentages of the other sliders,
    // which use Latin digits.
    EXPECT_EQ(framework::findByKey<QLabel>(sheet, "easy-style-gap-value")->text(),
              QStringLiteral("১.০×"));
    // The position 2.04 lies between two steps. The slider rounds it to 2.0 before it writes, so
    // the setting and the shown text agree.
    dynamic_cast<PanelStepSlider*>(find("easy-style-gap"))->dragTo(2.04);
    EXPECT_DOUBLE_EQ(settings().newLineDashSpacing, 2.0);
    EXPECT_EQ(framework::findByKey<QLabel>(sheet, "easy-style-gap-value")->text(),
              QStringLiteral("২.০×"));
    tap("easy-style-line-normal");
    EXPECT_EQ(find("easy-style-gap"), nullptr);
    // Going back to solid removes the row but leaves the number in the settings, so the next
    // dashed line starts with the gap of 2.0 again.
    EXPECT_DOUBLE_EQ(settings().newLineDashSpacing, 2.0);
}

// A choice tile's label keeps to two lines, the second ending in an ellipsis, when the sheet
// leaves its tile too little width; the whole label stays the tile's tooltip.
TEST_F(EasyStyleSheetTest, AChoiceTilesLabelIsCutAtTwoLinesWithAnEllipsis) {
    open();
    QWidget* tile = find("easy-style-line-normal");
    ASSERT_NE(tile, nullptr);
    auto* label = tile->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("সলিড")) << "a wide tile shows the whole label";
    // The line height is taken before the label is narrowed and serves below as the measure for
    // two lines.
    const int line = label->fontMetrics().lineSpacing();
    // Three pixels less than the word needs, so it cannot stand on one line and has to be
    // shortened, whatever font the machine uses.
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("সলিড")) - 3);
    pumpTurns();
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("…"))) << label->text().toStdString();
    EXPECT_LE(label->text().count(QLatin1Char('\n')), 1) << "at most two lines";
    // The two extra pixels leave room for rounding in the font metrics, and a third line would
    // still be far too high.
    EXPECT_LE(label->heightForWidth(label->width()), 2 * line + 2);
    EXPECT_EQ(tile->toolTip(), QStringLiteral("সলিড"));
}

TEST_F(EasyStyleSheetTest, AChoiceWithAnIconShowsTheIconWhiteWhenSelected) {
    std::vector<QString> picked;
    // The strip is tested alone, without a sheet or a model: a name, the selected value, the
    // options as value, label and optional icon, and the callback. The name and the value form the
    // widget key, as in easy-style-pin-zoom. It gets no parent, so the unique_ptr owns it.
    std::unique_ptr<QWidget> strip(new StyleChoiceStrip(
        QStringLiteral("pin"), QStringLiteral("zoom"),
        {{QStringLiteral("fixed"), QStringLiteral("স্থির"), QStringLiteral("push_pin")},
         {QStringLiteral("zoom"), QStringLiteral("জুমে"), QStringLiteral("zoom_in")},
         {QStringLiteral("plain"), QStringLiteral("সাধারণ")}},
        [&picked](const QString& value) { picked.push_back(value); }));
    strip->resize(300, 46);
    strip->show();
    pumpTurns();
    // The image of an icon label: the pixels of its glyph in one colour.
    auto glyphColours = [](QLabel* label) {
        std::set<QRgb> colours;
        // The format without premultiplied alpha keeps the true colour of each pixel, so the
        // colours can be compared directly.
        const QImage image = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Only fully opaque pixels count. The softened edges of a glyph are partly
                // transparent and would add shades that say nothing about its colour.
                if (c.alpha() == 255) colours.insert(c.rgb());
            }
        }
        return colours;
    };
    struct Case {
        const char* key;
        bool selected;
    };
    for (const Case& c : {Case{"easy-style-pin-fixed", false}, Case{"easy-style-pin-zoom", true}}) {
        QWidget* tile = framework::findByKey<QWidget>(strip.get(), QString::fromLatin1(c.key));
        ASSERT_NE(tile, nullptr) << c.key;
        auto* icon = tile->findChild<QLabel*>();
        ASSERT_NE(icon, nullptr) << c.key;
        EXPECT_TRUE(icon->text().isEmpty()) << "the icon stands in for the label: " << c.key;
        ASSERT_FALSE(icon->pixmap().isNull()) << c.key;
        // The size is taken in device independent pixels, so 18 by 18 holds on a screen with a
        // higher pixel ratio too, where the pixmap itself is larger.
        EXPECT_EQ(icon->pixmap().deviceIndependentSize().toSize(), QSize(18, 18)) << c.key;
        const auto colours = glyphColours(icon);
        ASSERT_FALSE(colours.empty()) << c.key;
        // The check works both ways: the selected tile must have white pixels in its icon, and the
        // other tile must have none.
        EXPECT_EQ(colours.count(QColor(Qt::white).rgb()) == 1, c.selected) << c.key;
    }
    // An option without an icon keeps its label.
    QWidget* plain = framework::findByKey<QWidget>(strip.get(), QStringLiteral("easy-style-pin-plain"));
    ASSERT_NE(plain, nullptr);
    auto* label = plain->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("সাধারণ"));
    QWidget* fixed = framework::findByKey<QWidget>(strip.get(), QStringLiteral("easy-style-pin-fixed"));
    QTest::mouseClick(fixed, Qt::LeftButton, {}, fixed->rect().center());
    pumpTurns();
    // The callback gets the value of the option and not its label, and exactly once for one click.
    EXPECT_EQ(picked, std::vector<QString>{QStringLiteral("fixed")});
}

TEST_F(EasyStyleSheetTest, ASelectedMarkerShapeTappedAgainStillCountsAsChosen) {
    // Only the style is written here, not pointRingStyleChosen. Setting that flag is left to the
    // tap.
    model->settings().pointRingStyle = "ring";
    open();
    EXPECT_TRUE(selected("easy-style-point-ring"));
    tap("easy-style-point-ring");
    EXPECT_TRUE(settings().pointRingStyleChosen);
    // The shape does not change, yet the tap saves once, because a marker that was merely preset
    // has now been picked by the user.
    EXPECT_EQ(saved, 1);
    tap("easy-style-point-cross");
    EXPECT_EQ(settings().pointRingStyle, "cross");
}

// Each point choice shows the canvas's own marker of its shape on two leader lines: what the
// tile shows is what the canvas draws, in the line colour (white on the chosen tile).
TEST_F(EasyStyleSheetTest, ThePointChoicesShowTheCanvassMarkersOnLeaderLines) {
    // The square is the chosen tile and the line colour is blue, so the loop meets both cases:
    // four tiles drawn in the line colour and one drawn in white.
    model->settings().pointRingStyle = "square";
    model->settings().lineColor = "#2563EB";
    open();
    for (const char* shape : {"dot", "ring", "square", "cross", "hollow"}) {
        SCOPED_TRACE(shape);
        QWidget* tile = find(QStringLiteral("easy-style-point-") + QString::fromLatin1(shape));
        ASSERT_NE(tile, nullptr);
        QWidget* swatch = nullptr;
        for (QWidget* child : tile->findChildren<QWidget*>()) {
            // The swatch has no key of its own and is recognised by its size of 40 by 28. A change
            // of that size in the sheet has to be made here too.
            if (child->size() == QSize(40, 28)) swatch = child;
        }
        ASSERT_NE(swatch, nullptr);
        const bool chosen = std::string(shape) == "square";
        QImage drawn(swatch->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // Drawing with DrawChildren alone leaves out the window background, so the image holds
        // just the marker and its lines on transparent ground, like the expected one.
        swatch->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        // The marker drawn by the canvas's routine at the swatch's size, on its leader lines.
        QImage expected(swatch->size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            // The painter lives in a block of its own, so it has finished with the image before
            // the two are compared.
            QPainter painter(&expected);
            const QColor line = chosen ? QColor(Qt::white) : QColor(0x25, 0x63, 0xEB);
            // The two colours swap on the chosen tile: a white line on a blue ground there, a blue
            // line on a white ground elsewhere. The blue is the lineColor set above.
            measuring::MarkerStylePreviewPainter(
                shape, line, chosen ? QColor(0x25, 0x63, 0xEB) : QColor(Qt::white))
                .paint(painter, QSizeF(swatch->size()));
        }
        EXPECT_EQ(drawn, expected);
        // The leader line runs in from the left edge.
        EXPECT_GT(qAlpha(drawn.pixel(4, 20)), 0);
    }
}

TEST_F(EasyStyleSheetTest, TheOutlineChoiceFollowsTheStrokeColourInAnyCase) {
    struct Case {
        bool on;
        const char* colour;
        const char* choice;
    };
    // The switch is looked at before the colour: the last case has the colour of the white tile
    // but gives none, because the outline is off. A colour without a tile of its own gives other,
    // and capitals in the stored colour make no difference.
    const Case cases[] = {{true, "#FFFFFF", "#ffffff"},
                          {true, "#111827", "#111827"},
                          {true, "#ef4444", "other"},
                          {false, "#ffffff", "none"}};
    for (const Case& c : cases) {
        MeasureViewSettings s;
        s.dimTextStroke = c.on;
        s.dimTextStrokeColor = c.colour;
        EXPECT_EQ(dimTextStrokeChoice(s), QString::fromUtf8(c.choice)) << c.colour;
    }
}

TEST_F(EasyStyleSheetTest, NoneKeepsTheStrokeColourForTheNextPickAndOtherAsksForOne) {
    // The starting colour has no tile of its own, so the sheet opens with the other choice
    // selected and its colour dot shown.
    model->settings().dimTextStroke = true;
    model->settings().dimTextStrokeColor = "#ef4444";
    open();
    EXPECT_TRUE(selected("easy-style-dim-stroke-other"));
    EXPECT_NE(find("easy-style-stroke-dot"), nullptr);
    tap("easy-style-dim-stroke-none");
    EXPECT_FALSE(settings().dimTextStroke);
    // Choosing none clears the switch only. The colour stays behind and becomes the starting value
    // of the next prompt.
    EXPECT_EQ(settings().dimTextStrokeColor, "#ef4444");
    EXPECT_EQ(find("easy-style-stroke-dot"), nullptr);

    // A cancelled pick changes nothing.
    tap("easy-style-dim-stroke-other");
    // The answer is still empty here, so the prompt counts as cancelled. It was asked once, with
    // the kept colour, and the outline stays off.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], std::make_pair(QStringLiteral("রং বাছুন"), QStringLiteral("#ef4444")));
    EXPECT_FALSE(settings().dimTextStroke);
    promptAnswer = QStringLiteral("#0EA5E9");
    tap("easy-style-dim-stroke-other");
    EXPECT_TRUE(settings().dimTextStroke);
    // The colour is stored in small letters, however it was typed in the prompt.
    EXPECT_EQ(settings().dimTextStrokeColor, "#0ea5e9");
    tap("easy-style-dim-stroke-#111827");
    EXPECT_EQ(settings().dimTextStrokeColor, "#111827");
    // Three changes were saved: none, the answered prompt and the dark tile. The cancelled prompt
    // is not among them.
    EXPECT_EQ(saved, 3);
}

TEST_F(EasyStyleSheetTest, SlidersStoreStepsAndShowTheirPercentWithLatinDigits) {
    open();
    // The drag ends between two steps, and the nearest one is stored: 1.23 becomes 1.25, shown as
    // 125%.
    dynamic_cast<PanelStepSlider*>(find("easy-style-line-weight"))->dragTo(1.23);
    EXPECT_DOUBLE_EQ(settings().lineThicknessScale, 1.25);
    EXPECT_EQ(framework::findByKey<QLabel>(sheet, "easy-style-line-weight-value")->text(), QStringLiteral("125%"));
    dynamic_cast<PanelStepSlider*>(find("easy-style-label-height"))->dragTo(12.3);
    EXPECT_DOUBLE_EQ(settings().labelHeightFt, 12.5);
    // Moving the height slider also marks the height as the user's own. The reset clears this mark
    // again.
    EXPECT_TRUE(settings().labelHeightUser);
    tap("easy-style-zoom-screen");
    // The row of the visual scale appears once labels keep their size on the screen. Its 110% is
    // the starting scale of 1.1.
    ASSERT_NE(find("easy-style-visual-scale"), nullptr);
    EXPECT_EQ(framework::findByKey<QLabel>(sheet, "easy-style-visual-scale-value")->text(), QStringLiteral("110%"));
}

TEST_F(EasyStyleSheetTest, ResetRestoresTheStyleAndLaysTheServiceDefaultsOverIt) {
    // The reference points into the model, so the checks after the reset read the new values
    // without fetching the settings again.
    MeasureViewSettings& s = model->settings();
    // The style fields are moved away from the values expected after the reset, so a field that
    // the reset left out would keep its odd value and fail below.
    s.visualScale = 3;
    s.lineThicknessScale = 0.5;
    s.pointRingStyle = "cross";
    s.pointRingStyleChosen = true;
    s.newLineStyle = "dotted";
    s.labelScaleMode = "screen";
    s.labelHeightFt = 20;
    s.labelHeightUser = true;
    s.textColor = "#ff0000";
    // This field, the magnifier and the area decimals are not part of the drawing style. They are
    // changed here to show that the reset leaves them alone.
    s.measurementLabelUnits = {"meter"};
    s.showMagnifier = false;
    s.areaLabelPrecision = 2;
    defaults.lineColor = "#000000";
    open();
    tap("easy-style-reset");
    EXPECT_DOUBLE_EQ(s.visualScale, 1.1);
    EXPECT_EQ(s.pointRingStyle, "dot");
    EXPECT_FALSE(s.pointRingStyleChosen);
    EXPECT_EQ(s.newLineStyle, "normal");
    EXPECT_EQ(s.labelScaleMode, "drawing");
    EXPECT_DOUBLE_EQ(s.labelHeightFt, 8) << "no map: the fixed height";
    EXPECT_FALSE(s.labelHeightUser);
    EXPECT_EQ(s.textColor, "#111827");
    // The service's value wins over the fixed one.
    EXPECT_EQ(s.lineColor, "#000000");
    // The settings keep the complete set of service values that was laid over them, not just the
    // one colour that this test changed.
    EXPECT_EQ(s.remoteApplied, defaults.toSettingsMap());
    // Units, decimals and quick switches stay.
    EXPECT_EQ(s.measurementLabelUnits, std::vector<std::string>{"meter"});
    EXPECT_FALSE(s.showMagnifier);
    EXPECT_EQ(s.areaLabelPrecision, 2);
    EXPECT_TRUE(primer_store::easyDrawStyleConfigured());
    // The reset writes many fields but reports a single change.
    EXPECT_EQ(saved, 1);
}

TEST_F(EasyStyleSheetTest, ResetWithAMapLetsTheLabelHeightFollowTheMapScale) {
    // With one map and a project scale the reset has something to derive the label height from.
    // Without a map it falls back to the fixed height of 8.
    model->maps.emplace_back();
    model->project.inchPerMile = 32;
    model->settings().labelHeightFt = 20;
    model->settings().labelHeightUser = true;
    open();
    tap("easy-style-reset");
    const auto expected = labelScaleForFeetPerPixel(32, model->labelBase);
    ASSERT_TRUE(expected);
    // Guards the test itself: if the derived height happened to be 8, the last check could not
    // tell it from the fixed height.
    EXPECT_NE(*expected, 8.0);
    EXPECT_DOUBLE_EQ(settings().labelHeightFt, *expected);
}

TEST_F(EasyStyleSheetTest, ATapOnTheInfoButtonShowsItsExplanation) {
    open();
    // A tooltip belongs to the whole application and may be left over from another test. It is
    // hidden first, so the visible one below comes from this tap.
    QToolTip::hideText();
    pumpTurns();
    tap("easy-style-info");
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(),
              QStringLiteral("লাইনের পুরুত্ব সবকিছুতে প্রযোজ্য। লাইনের ধরন শুধু এরপর আঁকা নতুন লাইনে। "
                             "লেখার স্ট্রোক লেখার মাপ অনুযায়ী চিকন কিনারা।"));
    EXPECT_EQ(saved, 0);
    QToolTip::hideText();
}

TEST_F(EasyStyleSheetTest, TheInfoButtonChangesNothingAndCloseCallsTheCallback) {
    open();
    // The settings are compared as a whole in their Json form, so a change in any field written
    // there would be noticed, not only in those a test names.
    const Json before = settings().toJson();
    tap("easy-style-info");
    EXPECT_EQ(settings().toJson(), before);
    EXPECT_EQ(saved, 0);
    // Neither opening the sheet by itself nor the info button sets the flag. In this fixture it
    // takes a real change of style.
    EXPECT_FALSE(primer_store::easyDrawStyleConfigured());
    tap("easy-style-close");
    EXPECT_EQ(closed, 1);
}

// These tests run the sheet inside the workspace screen, as a page of the navigator. That is
// needed for the rail button, for the card's place in the window and for closing.
class EasyStyleSheetScreenTest : public EasyScreenFixture {};

TEST_F(EasyStyleSheetScreenTest, TheRailButtonOpensTheSheetAndMarksTheStyleConfigured) {
    // This fixture has no SetUp of its own, so the flag is cleared here by the test that checks
    // it.
    primer_store::setEasyDrawStyleConfigured(false);
    EasyWorkspace& s = openScreen();
    drawSquare();
    pumpTurns();
    auto* button = key("easy-tool-style");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(s.toolSide(), nullptr);
    // The rail scrolls, and the button may lie outside its visible part. It is brought into view
    // before the click.
    s.toolSide()->railScroll()->ensureWidgetVisible(button);
    pumpTurns();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // The open sheet is a route on top of the screen, so a count above one means that it is shown.
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
    // Opening from the rail is enough to set the flag, although no setting was changed.
    EXPECT_TRUE(primer_store::easyDrawStyleConfigured());
    QWidget* page = nav->currentRoute()->page();
    auto* close = framework::findByKey<QWidget>(page, "easy-style-close");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
}

// The sheet's card takes 94 % of the window's width up to 360 pixels, stands centred at the
// bottom 8 pixels above the window's edge, and is never taller than the window less 76 pixels.
TEST_F(EasyStyleSheetScreenTest, TheCardTakesMostOfANarrowWindowAndStaysCentredAtTheBottom) {
    struct Case {
        int windowWidth;
        int windowHeight;
        int cardWidth;
    };
    // Worked out: 94 % of 900 is 846, which is held to 360; 94 % of 350 is 329; 94 % of 300 is
    // 282. The first case tests the upper limit and the other two the share.
    const Case cases[] = {{900, 700, 360}, {350, 700, 329}, {300, 520, 282}};
    EasyWorkspace& s = openScreen();
    drawSquare();
    pumpTurns();
    for (const Case& c : cases) {
        resizeTo(c.windowWidth, c.windowHeight);
        screen->setGeometry(0, 0, c.windowWidth, c.windowHeight);
        pumpTurns();
        // The sheet is opened by the function and not through the rail, so the narrow cases do not
        // depend on where the rail button stands.
        openDisplayStyleSheet(s);
        ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; })) << c.windowWidth;
        QWidget* page = nav->currentRoute()->page();
        auto* card = framework::findByKey<QWidget>(page, "easy-style-sheet");
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return card->isVisible() && card->width() > 0; }));
        pumpTurns();
        // The card is measured in window coordinates, because its own position is relative to its
        // parent inside the page.
        const QRect onWindow(card->mapTo(window.get(), QPoint(0, 0)), card->size());
        EXPECT_EQ(onWindow.width(), c.cardWidth) << c.windowWidth;
        EXPECT_LE(std::abs(onWindow.center().x() - (c.windowWidth - 1) / 2), 1) << c.windowWidth;
        // The bottom of a QRect is its last row and not the one below it, hence the minus one: in
        // a window 700 high the last row is 699 and the card ends at 691.
        EXPECT_EQ(onWindow.bottom(), c.windowHeight - 1 - 8) << c.windowWidth;
        EXPECT_LE(onWindow.height(), c.windowHeight - 76) << c.windowWidth;
        nav->pop();
        // The sheet has to be gone before the next case starts. With the old route still there,
        // the next wait for a count above one would end at once on the old card.
        ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; })) << c.windowWidth;
    }
    // A window made lower while the sheet is shown holds the card to its new limit.
    resizeTo(900, 700);
    screen->setGeometry(0, 0, 900, 700);
    openDisplayStyleSheet(s);
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
    auto* card = framework::findByKey<QWidget>(nav->currentRoute()->page(), "easy-style-sheet");
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return card->isVisible() && card->width() > 0; }));
    const int tall = card->height();
    resizeTo(900, 500);
    pumpTurns();
    // The card has to be taller than the new limit of 424 before the window shrinks. Otherwise the
    // next check would not show that the limit took hold.
    EXPECT_GT(tall, 500 - 76);
    EXPECT_EQ(card->height(), 500 - 76);
    EXPECT_EQ(card->mapTo(window.get(), QPoint(0, card->height() - 1)).y(), 500 - 1 - 8);
}

// Each colour tile of the sheet shows its whole swatch under the name: nothing of the swatch is
// cut off at the tile's edge, and its colour is painted down to the swatch's bottom row.
TEST_F(EasyStyleSheetScreenTest, EachColourTileShowsItsWholeSwatch) {
    EasyWorkspace& s = openScreen();
    s.model().settings().lineColor = "#dc2626";
    s.model().settings().textColor = "#111827";
    s.model().settings().dimensionColor = "#2563eb";
    drawSquare();
    pumpTurns();
    auto* button = key("easy-tool-style");
    ASSERT_NE(button, nullptr);
    s.toolSide()->railScroll()->ensureWidgetVisible(button);
    pumpTurns();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
    QWidget* page = nav->currentRoute()->page();
    for (const char* name : {"line", "text", "dimension"}) {
        auto* tile = framework::findByKey<QWidget>(page, QStringLiteral("easy-style-color-") +
                                                             QString::fromUtf8(name));
        // The cast gives null both when the key is missing and when the widget is of another type.
        // The assertion below catches both.
        auto* swatch = dynamic_cast<ColorSwatchButton*>(framework::findByKey<QWidget>(
            page, QStringLiteral("easy-style-swatch-") + QString::fromUtf8(name)));
        ASSERT_NE(tile, nullptr) << name;
        ASSERT_NE(swatch, nullptr) << name;
        ASSERT_TRUE(pumpUntil([&] { return swatch->isVisible() && !swatch->rect().isEmpty(); }));
        const QRect drawn = swatch->swatchRect();
        EXPECT_EQ(drawn.size(), QSize(22, 20)) << name;
        // The swatch rectangle is in the coordinates of the button and is moved into those of the
        // tile, where it can be checked for being cut off.
        const QRect inTile(swatch->mapTo(tile, drawn.topLeft()), drawn.size());
        EXPECT_TRUE(tile->rect().contains(inTile)) << name;
        // What the tile paints: the swatch colour in the middle of the swatch's last rows.
        const QImage shown = tile->grab().toImage();
        // The point is in tile coordinates and is used directly as a place in the grabbed image,
        // which fits a grab with one image pixel per widget pixel.
        const QPoint low(inTile.center().x(), inTile.bottom() - 3);
        ASSERT_TRUE(shown.rect().contains(low)) << name;
        EXPECT_EQ(shown.pixelColor(low).name(), swatch->swatchColor().name()) << name;
    }
}

}  // namespace
}  // namespace quillmark::easy
