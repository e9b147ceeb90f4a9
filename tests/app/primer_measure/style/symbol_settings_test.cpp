// Symbol settings: the dialog's starting texts and checks, placing with the chosen look, changing
// the selected symbols together; and the side command row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "framework/keys.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/style/measure_item_styles.h"
#include "primer_measure/style/measure_symbol_settings.h"
#include "primer_measure/style/symbol_tile.h"
#include "style_test_support.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;

// Lookups start from the dialog that is open at the time of the call, so a test waits for the
// dialog first and must not keep a widget pointer once the dialog has closed.
class SymbolSettings : public StyleFixture {
  protected:
    // Gives null both when no dialog page is up and when the page holds some other dialog, which
    // lets the tests poll it while waiting.
    QWidget* symbolDialog() const {
        QWidget* page = dialogPage();
        return page ? framework::findByKey<QWidget>(page, "measure-symbol-dialog") : nullptr;
    }
    // Callers dereference the result at once, so the dialog must be open and the key must belong
    // to a line edit; a push button's key would not match.
    QLineEdit* field(const char* key) const {
        return framework::findByKey<QLineEdit>(symbolDialog(), key);
    }
    // Searching for the abstract button class lets one helper press push buttons, tiles and colour
    // presets alike. A failed assertion here leaves only this helper: the test is marked failed
    // but carries on after the call.
    void click(const QString& key) {
        auto* button = framework::findByKey<QAbstractButton>(symbolDialog(), key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(SymbolSettings, StartingTextsTakeDefaultsAndDropTrailingZeros) {
    const Json drawing{{"lineColor", "#2563eb"}};
    // With empty settings the colour comes from the drawing's lineColor, while symbol, size and
    // rotation have fixed defaults.
    primer::SymbolDialogState first = primer::symbolDialogState(Json::object(), drawing);
    EXPECT_EQ(first.symbol, "arrow");
    EXPECT_EQ(first.colour, "#2563eb");
    // Shown in Bengali digits like every number on screen; the check reads either form.
    EXPECT_EQ(first.sizeText, QString::fromUtf8("২০"));
    EXPECT_EQ(first.rotationText, QString::fromUtf8("০"));
    EXPECT_EQ(first.labelText, "");

    const primer::SymbolDialogState own = primer::symbolDialogState(Json{{"symbol", "tree"},
                                                                         {"color", "#16a34a"},
                                                                         {"sizeFt", 12.5},
                                                                         {"rotation", 33.333},
                                                                         {"label", "আম"}},
                                                                    drawing);
    EXPECT_EQ(own.symbol, "tree");
    EXPECT_EQ(own.colour, "#16a34a");
    EXPECT_EQ(own.sizeText, QString::fromUtf8("১২.৫"));
    EXPECT_EQ(own.rotationText, QString::fromUtf8("৩৩.৩"));

    struct Case {
        double size;
        double rotation;
        const char* sizeText;
        const char* rotationText;
    };
    // Size is shown with at most two decimals and rotation with at most one: 0.126 becomes 0.13
    // and 45.26 becomes 45.3. Rounding 359.99 gives 360, which is not wrapped to 0. Only zeros
    // after the decimal point are dropped, so 100000 keeps all of its own.
    for (const Case& c : {Case{20, 45.26, "২০", "৪৫.৩"}, Case{0.126, -90, "০.১৩", "-৯০"},
                          Case{100000, 359.99, "১০০০০০", "৩৬০"}}) {
        const primer::SymbolDialogState shown = primer::symbolDialogState(
            Json{{"sizeFt", c.size}, {"rotation", c.rotation}}, drawing);
        EXPECT_EQ(shown.sizeText, QString::fromUtf8(c.sizeText)) << c.size;
        EXPECT_EQ(shown.rotationText, QString::fromUtf8(c.rotationText)) << c.rotation;
    }
    EXPECT_EQ(own.labelText, QString::fromUtf8("আম"));
}

TEST_F(SymbolSettings, ConfirmChecksSizeAndRotation) {
    const QString sizeError = QString::fromUtf8(primer::kSymbolBadSize);
    const QString turnError = QString::fromUtf8(primer::kSymbolBadRotation);
    struct Case {
        const char* size;
        const char* rotation;
        std::optional<QString> error;
    };
    // A size must be above 0 and at most 100000, both ends being tried here. Commas between digits
    // are accepted, and so are Bengali digits with a danda between them. An empty rotation is
    // refused rather than read as 0, and Infinity is refused although many number parsers take
    // that word.
    const Case cases[] = {
        {"100000", "0", std::nullopt}, {"100,000", "-90", std::nullopt},
        {"100001", "0", sizeError},    {"0", "0", sizeError},
        {"-5", "0", sizeError},        {"", "0", sizeError},
        {"১০।৫", "৪৫", std::nullopt},  {"10", "", turnError},
        {"10", "উত্তর", turnError},     {"Infinity", "0", sizeError},
    };
    for (const Case& c : cases) {
        primer::SymbolDialogState dialog =
            primer::symbolDialogState(Json::object(), Json::object());
        dialog.sizeText = QString::fromUtf8(c.size);
        dialog.rotationText = QString::fromUtf8(c.rotation);
        dialog.labelText = "  পুকুর ";
        // Confirming either returns the settings or returns nothing and writes the message into
        // the dialog state passed to it, so both outcomes are read from the same object.
        const std::optional<Json> result = primer::confirmSymbolDialog(dialog);
        EXPECT_EQ(result.has_value(), !c.error.has_value()) << c.size << " " << c.rotation;
        // Comparing the optionals covers both sides: an accepted row must leave no message, and a
        // refused row must name the field that is wrong, not merely fail.
        EXPECT_EQ(dialog.error, c.error) << c.size << " " << c.rotation;
        if (result) {
            EXPECT_EQ((*result)["label"], "পুকুর");
        }
    }
}

TEST_F(SymbolSettings, PlacingArmsTheToolWithTheChosenLook) {
    editor->document.feetPerPixel = 1;
    // The call returns before the dialog has been answered, so the test has to turn the event loop
    // until the dialog appears, and later until its answer has taken effect.
    auto done = primer::chooseSymbol(*state);
    ASSERT_TRUE(pumpUntil([&] { return symbolDialog() != nullptr; }));
    EXPECT_EQ(field("symbol-size")->text(), QString::fromUtf8("২০"));
    EXPECT_EQ(field("symbol-turn")->text(), QString::fromUtf8("০"));
    EXPECT_EQ(framework::findByKey<QPushButton>(symbolDialog(), "symbol-confirm")->text(),
              QString::fromUtf8("বসান"));
    EXPECT_TRUE(framework::findByKey<QWidget>(symbolDialog(), "symbol-error")->isHidden());
    EXPECT_TRUE(framework::findByKey<QWidget>(symbolDialog(), "symbol-error-gap")->isHidden());
    click("symbol-choice-star");
    click("symbol-colour-preset-6");  // বেগুনি #9333ea
    // A size of 0 fails the check, so this confirm must be refused. The star and the colour picked
    // just before are not clicked again, which means the refusal has to keep them for the second
    // confirm.
    field("symbol-size")->setText("0");
    click("symbol-confirm");
    // Nothing is expected to change here, so there is no condition to wait for; turning the loop
    // gives a wrongly accepted dialog time to close before the check.
    pumpTurns();
    ASSERT_NE(symbolDialog(), nullptr) << "refused, stays open";
    EXPECT_FALSE(framework::findByKey<QWidget>(symbolDialog(), "symbol-error")->isHidden());
    // The note stands 8 below the label field.
    QWidget* gap = framework::findByKey<QWidget>(symbolDialog(), "symbol-error-gap");
    ASSERT_NE(gap, nullptr);
    EXPECT_FALSE(gap->isHidden());
    EXPECT_EQ(gap->height(), 8);

    field("symbol-size")->setText("35");
    field("symbol-label")->setText(" ক ");
    click("symbol-confirm");
    ASSERT_TRUE(pumpUntil([&] { return state->tool == primer::MeasureEditorTool::symbol; }));
    // The untouched rotation field still counts and arrives as 0, and the label loses its outer
    // spaces. Ordered JSON objects compare key by key in sequence, so the settings must also be
    // written in this order.
    EXPECT_EQ(state->symbolSettings, (Json{{"symbol", "star"},
                                           {"color", "#9333ea"},
                                           {"sizeFt", 35.0},
                                           {"rotation", 0.0},
                                           {"label", "ক"}}));
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kSymbolPlaceHint));
    // Confirming only arms the tool. No item has been placed yet, so there is nothing to undo.
    EXPECT_TRUE(undoLabels().empty());
}

// The catalogue's tiles draw their symbols in the chosen colour; choosing a tile moves the
// selection at once, and a colour from the row redraws every tile.
// The fields open with the stored numbers in Bengali digits, and confirming them untouched keeps
// the same numbers.
TEST_F(SymbolSettings, PrefilledBengaliNumbersConfirmAsTheyStand) {
    editor->document.feetPerPixel = 1;
    state->symbolSettings = Json{{"symbol", "pin"}, {"color", "#dc2626"}, {"sizeFt", 12.5},
                                 {"rotation", -45.26}, {"label", ""}};
    auto done = primer::chooseSymbol(*state);
    ASSERT_TRUE(pumpUntil([&] { return symbolDialog() != nullptr; }));
    EXPECT_EQ(field("symbol-size")->text(), QString::fromUtf8("১২.৫"));
    EXPECT_EQ(field("symbol-turn")->text(), QString::fromUtf8("-৪৫.৩"));
    click("symbol-confirm");
    ASSERT_TRUE(pumpUntil([&] { return state->tool == primer::MeasureEditorTool::symbol; }));
    EXPECT_EQ(state->symbolSettings["sizeFt"], 12.5);
    // The number is read back from the field, which shows one decimal, so the stored -45.26
    // returns as -45.3. The size 12.5 fits within its two decimals and returns unchanged.
    EXPECT_EQ(state->symbolSettings["rotation"], -45.3);
}

TEST_F(SymbolSettings, TilesFollowTheChosenSymbolAndColour) {
    auto done = primer::chooseSymbol(*state);
    ASSERT_TRUE(pumpUntil([&] { return symbolDialog() != nullptr; }));
    // The tile class carries no meta-object of its own: found as buttons, then cast.
    std::vector<primer::SymbolTile*> tiles;
    for (QAbstractButton* button : symbolDialog()->findChildren<QAbstractButton*>()) {
        if (auto* t = dynamic_cast<primer::SymbolTile*>(button)) tiles.push_back(t);
    }
    // A button that failed the cast is left out of the list silently, so the count is compared
    // with the catalogue before the loops below speak for every tile.
    ASSERT_EQ(tiles.size(), primer::symbolCatalog().size());
    const auto tile = [this](const char* id) {
        return dynamic_cast<primer::SymbolTile*>(framework::findByKey<QAbstractButton>(
            symbolDialog(), QStringLiteral("symbol-choice-") + QString::fromLatin1(id)));
    };
    ASSERT_NE(tile("tree"), nullptr);
    // Collects every selected tile instead of stopping at the first, so an old selection that was
    // not cleared shows up as a second id. The pointers are used again after each click, so the
    // dialog has to update its tiles in place; rebuilding them would leave the pointers dangling.
    const auto selectedIds = [&tiles] {
        std::vector<std::string> ids;
        for (const primer::SymbolTile* t : tiles) {
            if (t->selected()) ids.push_back(t->definition().id);
        }
        return ids;
    };
    EXPECT_EQ(selectedIds(), std::vector<std::string>{"arrow"});
    EXPECT_EQ(
        tile("tree")->toolTip(),
        QString::fromUtf8("চিহ্ন: ") + QString::fromStdString(primer::findSymbol("tree").label));
    // No colour has been picked yet, so all tiles must share the starting colour #dc2626.
    for (const primer::SymbolTile* t : tiles) EXPECT_EQ(t->colour(), QColor(0xdc, 0x26, 0x26));

    click("symbol-choice-tree");
    EXPECT_EQ(selectedIds(), std::vector<std::string>{"tree"});
    click("symbol-colour-preset-1");  // নীল #2563eb
    for (const primer::SymbolTile* t : tiles) EXPECT_EQ(t->colour(), QColor(0x25, 0x63, 0xeb));
    // The label shows the colour in capitals, while the confirmed settings further down keep it in
    // lower case.
    EXPECT_EQ(framework::findByKey<QLabel>(symbolDialog(), "symbol-colour-value")->text(),
              QStringLiteral("#2563EB"));
    // The painted tile shows its symbol in that colour.
    const QImage image = tile("tree")->grab().toImage();
    // Smoothed edges blend the symbol's colour with the background, so a pixel counts when each
    // channel is less than 24 away; for red, 0x25 is 37 and 14 to 60 passes. Asking for more than
    // 20 such pixels keeps a few stray ones from passing for a drawn symbol.
    int blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - 0x25) < 24 && std::abs(c.green() - 0x63) < 24 &&
                std::abs(c.blue() - 0xeb) < 24) {
                ++blue;
            }
        }
    }
    EXPECT_GT(blue, 20);

    click("symbol-confirm");
    ASSERT_TRUE(pumpUntil([&] { return state->tool == primer::MeasureEditorTool::symbol; }));
    EXPECT_EQ(state->symbolSettings["symbol"], "tree");
    EXPECT_EQ(state->symbolSettings["color"], "#2563eb");
}

// Each group of the catalogue stands under its name: 12 px semibold grey, in catalogue order,
// painted in that grey.
TEST_F(SymbolSettings, GroupNamesStandSmallAndGreyInCatalogueOrder) {
    auto done = primer::chooseSymbol(*state);
    ASSERT_TRUE(pumpUntil([&] { return symbolDialog() != nullptr; }));
    std::vector<QString> groupNames;
    for (const auto& [group, entries] : primer::symbolGroups()) {
        groupNames.push_back(QString::fromStdString(group));
    }
    // With a single group the order check below would hold for any layout.
    ASSERT_GT(groupNames.size(), 1u);
    std::vector<QLabel*> headings;
    for (QLabel* label : symbolDialog()->findChildren<QLabel*>()) {
        // Headings are recognised by their text alone. Another label in the dialog with the same
        // words as a group would be collected too and make the count below differ.
        if (std::find(groupNames.begin(), groupNames.end(), label->text()) != groupNames.end())
            headings.push_back(label);
    }
    ASSERT_EQ(headings.size(), groupNames.size());
    // The search returns labels in the order of the widget tree, which need not be the order on
    // screen. Heights are mapped into the dialog's coordinates because a label's own position is
    // relative to its parent, and the headings may have different parents.
    std::sort(headings.begin(), headings.end(), [this](QLabel* a, QLabel* b) {
        return a->mapTo(symbolDialog(), QPoint()).y() < b->mapTo(symbolDialog(), QPoint()).y();
    });
    for (std::size_t i = 0; i < headings.size(); ++i) {
        QLabel* heading = headings[i];
        EXPECT_EQ(heading->text(), groupNames[i]);
        // QFontInfo reports the size of the font really in use after matching. The weight below is
        // read from the requested font instead, since a family without a semibold face would
        // report a different one.
        EXPECT_EQ(QFontInfo(heading->font()).pixelSize(), 12) << i;
        EXPECT_EQ(heading->font().weight(), QFont::DemiBold) << i;
        const QImage image = heading->grab().toImage();
        int grey = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The tolerance is tighter than for the tile. Strokes this thin are mostly
                // smoothed edges, so only a handful of pixels need to reach the full grey.
                if (std::abs(c.red() - 0x8B) < 12 && std::abs(c.green() - 0x98) < 12 &&
                    std::abs(c.blue() - 0xAC) < 12) {
                    ++grey;
                }
            }
        }
        EXPECT_GT(grey, 3) << i;
    }
}

TEST_F(SymbolSettings, CancellingKeepsTheToolAndSettings) {
    const Json before = state->symbolSettings;
    // Starting from a named tool makes a reset to some default visible as well as a switch to the
    // symbol tool.
    state->tool = primer::MeasureEditorTool::line;
    auto done = primer::chooseSymbol(*state);
    ASSERT_TRUE(pumpUntil([&] { return symbolDialog() != nullptr; }));
    click("symbol-cancel");
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    // The code waiting on the dialog may still run after the page has gone, so it gets its turns
    // before the test claims that nothing changed.
    pumpTurns();
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::line);
    EXPECT_EQ(state->symbolSettings, before);
}

TEST_F(SymbolSettings, RefusedToolSwitchKeepsTheNewSettingsAndTheHint) {
    // This flag makes the document refuse the switch to the symbol tool. The chosen look must be
    // stored all the same, while the hint about placing may appear only if the tool really
    // changed.
    editor->document.projectMap["cadReadOnly"] = true;
    state->setStatusHint("before");
    primer::armSymbolTool(*state, Json{{"symbol", "flag"}});
    EXPECT_NE(state->tool, primer::MeasureEditorTool::symbol);
    EXPECT_EQ(state->symbolSettings["symbol"], "flag");
    EXPECT_EQ(state->statusHint(), "before");
}

TEST_F(SymbolSettings, ChangingSelectedSymbolsKeepsPlacesAndReachesTheTool) {
    const std::size_t a = add("symbol", {{1, 2}}, Json{{"symbol", "arrow"}, {"label", "ক"}});
    const std::size_t b = add("symbol", {{3, 4}}, Json{{"symbol", "pin"}, {"sizeFt", 9}});
    const std::size_t plot = addPlot();
    const std::size_t c = add("symbol", {{5, 6}}, Json{{"symbol", "well"}, {"label", "খ"}});
    // The order matters: b is listed before a although it was added later. The size 9 expected in
    // the field therefore shows that the selection's order decides which symbol fills the dialog;
    // a has no size and would show the default 20. The plot between them must be passed over.
    state->itemSelection() = {b, plot, a, c};
    auto done = primer::editSelectedSymbols(*state);
    ASSERT_TRUE(pumpUntil([&] { return symbolDialog() != nullptr; }));
    EXPECT_EQ(field("symbol-size")->text(), QString::fromUtf8("৯"))
        << "from the first selected symbol";
    EXPECT_EQ(framework::findByKey<QPushButton>(symbolDialog(), "symbol-confirm")->text(),
              QString::fromUtf8("প্রয়োগ"));
    click("symbol-choice-tree");
    click("symbol-colour-preset-2");  // সবুজ #16a34a
    // Only spaces, so the label trims to nothing. The key is then removed from the items that had
    // one, not kept with an empty text.
    field("symbol-label")->setText("   ");
    click("symbol-confirm");
    ASSERT_TRUE(pumpUntil([&] { return !undoLabels().empty(); }));
    // Three symbols change but one label is recorded, so a single undo covers them together.
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{"চিহ্ন বদলান"}));
    for (std::size_t i : {a, b, c}) {
        EXPECT_EQ(data(i)["symbol"], "tree") << i;
        EXPECT_EQ(data(i)["color"], "#16a34a") << i;
        // The whole look is applied, not just the fields touched in the dialog: a and c had no
        // size of their own and take the 9 that b brought into it.
        EXPECT_EQ(data(i)["sizeFt"], 9.0) << i;
        EXPECT_FALSE(data(i).contains("label")) << i;
    }
    EXPECT_EQ(editor->document.items[c].points, (std::vector<std::pair<double, double>>{{5, 6}}));
    EXPECT_FALSE(data(plot).contains("symbol"));
    EXPECT_EQ(state->symbolSettings["symbol"], "tree") << "the next placed symbol looks the same";
    EXPECT_EQ(state->symbolSettings["color"], "#16a34a");
}

// A stored symbol, colour or label that is not text opens as its text form; only a missing or
// null one takes the default. So a number stored as a symbol's label survives a change of its
// colour instead of being taken for an empty label and dropped.
TEST_F(SymbolSettings, StoredValuesThatAreNoTextOpenAsTheirTextForm) {
    const Json drawing{{"lineColor", "#2563eb"}};
    struct Case {
        Json settings;
        std::string symbol;
        std::string colour;
        QString label;
    };
    // The last row sets every key to null and must open exactly as if the keys were absent, while
    // a number or a boolean counts as a value: 2.5 opens as the text 2.5 and true as the word
    // true.
    const Case cases[] = {
        {Json{{"symbol", 7}, {"color", 255}, {"label", 12}}, "7", "255", "12"},
        {Json{{"label", 2.5}}, "arrow", "#2563eb", "2.5"},
        {Json{{"label", true}}, "arrow", "#2563eb", "true"},
        {Json{{"symbol", nullptr}, {"color", nullptr}, {"label", nullptr}}, "arrow", "#2563eb", ""},
    };
    for (const Case& c : cases) {
        const primer::SymbolDialogState dialog = primer::symbolDialogState(c.settings, drawing);
        EXPECT_EQ(dialog.symbol, c.symbol) << c.settings.dump();
        EXPECT_EQ(dialog.colour, c.colour) << c.settings.dump();
        EXPECT_EQ(dialog.labelText, c.label) << c.settings.dump();
    }

    const std::size_t placed =
        add("symbol", {{1, 2}}, Json{{"symbol", "tree"}, {"color", "#dc2626"}, {"label", 12}});
    state->itemSelection() = {placed};
    auto done = primer::editSelectedSymbols(*state);
    ASSERT_TRUE(pumpUntil([&] { return symbolDialog() != nullptr; }));
    EXPECT_EQ(field("symbol-label")->text(), "12");
    click("symbol-colour-preset-2");  // সবুজ #16a34a
    click("symbol-confirm");
    ASSERT_TRUE(pumpUntil([&] { return !undoLabels().empty(); }));
    EXPECT_EQ(data(placed)["color"], "#16a34a");
    // The label was stored as a number and comes back as text, because confirming writes what the
    // field holds. In JSON the number 12 and the text 12 are not equal, so this also checks the
    // type.
    EXPECT_EQ(data(placed)["label"], "12");
}

TEST_F(SymbolSettings, ChangeWithoutSymbolsOpensNothing) {
    // The selection is not empty but holds only a plot, so the command has to look at the kind of
    // each item and not just count them.
    state->itemSelection() = {addPlot()};
    auto done = primer::editSelectedSymbols(*state);
    // Gives a dialog opened by mistake time to appear; without these turns the check could pass
    // too early.
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr);
}

// A tile's name: one line when it fits, else broken at a word onto a second line, and a name
// longer than two lines ends the second line in an ellipsis that stays inside the tile's width;
// one long word is broken inside it rather than run over the edge.
TEST_F(SymbolSettings, TileNamesTakeTwoLinesAndCutTheRestWithAnEllipsis) {
    QFont font = QApplication::font();
    font.setPixelSize(13);
    // The same font goes to the function that breaks the lines and to these metrics, so the width
    // check measures the lines as the breaking did.
    const QFontMetrics metrics(font);
    const int width = 68;
    const QString ellipsis(QChar(0x2026));
    struct Case {
        const char* name;
        int lines;
        bool cut;
    };
    const Case cases[] = {
        {"গাছ", 1, false},
        {"দুই মাথার তীর", 2, false},
        {"অনেক লম্বা নামের একটি চিহ্ন যা দুই লাইনে ধরে না", 2, true},
        {"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", 2, true},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QStringList lines = primer::symbolTileNameLines(name, font, width);
        ASSERT_EQ(lines.size(), c.lines) << c.name;
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        }
        // The empty name gives no lines, and asking an empty list for its last line is not
        // allowed.
        if (lines.isEmpty()) continue;
        EXPECT_EQ(lines.back().endsWith(ellipsis), c.cut) << c.name;
        if (!c.cut) {
            // A break at a word takes the place of a space, while a break inside a word adds
            // nothing. Removing all spaces from both sides makes the comparison hold for either,
            // so only lost or changed letters fail.
            EXPECT_EQ(lines.join(QLatin1Char(' ')).remove(QLatin1Char(' ')),
                      QString(name).remove(QLatin1Char(' ')))
                << c.name;
        } else {
            // What is shown is the name's beginning.
            QString shown = lines.join(QString()).remove(QLatin1Char(' '));
            // Drops the ellipsis, which is a single character, before comparing. Lines such as MMM
            // and MM… become MMMMM, which must be how the name begins.
            shown.chop(1);
            EXPECT_TRUE(QString(name).remove(QLatin1Char(' ')).startsWith(shown)) << c.name;
        }
    }
}

}  // namespace
}  // namespace quillmark::testing
