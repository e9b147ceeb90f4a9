// The view settings panel of the easy workspace and its label units: starting values from the
// settings, the label height slider and box, the zoom behaviour switch, area decimals, the
// visibility toggles, colours, the unit rules with their hints, the per-plot label dialog, and the
// panel opened from the toolbar with each change written to the settings file.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <algorithm>

#include "easy_measure/tools/easy_label_units.h"
#include "easy_measure/tools/easy_undo_column.h"
#include "easy_measure/tools/easy_view_settings_panel.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_text_field.h"
#include "shell/kits/kit_label.h"
#include "storage/primer_store/easy_restore.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"

namespace quillmark::easy {
namespace {

using testing_support::EasyScreenFixture;
using testing_support::pumpTurns;
using testing_support::pumpUntil;

// Tests edit the model first and then call open(), so the panel is built from those values. The
// two counters tell different things apart: notified counts the model's listener calls, saved
// counts the panel's onChange calls. The members of the base fixture, such as anchor and nav,
// carry the panel and the dialogs.
class EasyViewSettingsTest : public EasyScreenFixture {
  protected:
    void SetUp() override {
        EasyScreenFixture::SetUp();
        // This flag is set through a free function and is not part of the model, so a new model
        // does not clear it. Several tests expect it to stay false, and without this line their
        // result would depend on which test ran before.
        primer_store::setEasyDrawStyleConfigured(false);
        model = std::make_shared<EasyWorkspaceModel>();
        model->onHint = [this](const QString& text, int) { hints.push_back(text); };
        // The handle is kept in a member so that the count covers the whole test. Listening must
        // not itself count as a notification, since the first test expects zero after opening.
        listening = model->listen([this] { ++notified; });
    }
    // Each call overwrites the panel pointer without deleting the panel before, so a test that
    // opens more than one deletes each itself. The default width of 700 gives cards side by side;
    // 420 is narrow enough to stack them.
    ViewSettingsPanel* open(int width = 700) {
        ViewSettingsPanelOptions o;
        o.onChange = [this] { ++saved; };
        // The answer is read when the panel asks, and the returned future is already complete. A
        // test therefore sets promptAnswer before it calls pickColor(); an empty optional plays a
        // cancelled prompt.
        o.prompt = [this](const QString& title, const QString& initial) {
            prompts.emplace_back(title, initial);
            return framework::readyFuture(promptAnswer);
        };
        panel = new ViewSettingsPanel(model, std::move(o), anchor);
        panel->resize(width, 1200);
        panel->show();
        pumpTurns();
        return panel;
    }
    // Null comes back both when the key is absent and when the widget has another type. A test
    // that a control is gone must therefore ask for QWidget, since a narrower type could give null
    // for a control that is still there. It searches below panel, so open() has to come first.
    template <class T = QWidget>
    T* find(const char* key) {
        // The panel blocks are plain widgets: looked up as widgets, then cast.
        return dynamic_cast<T*>(framework::findByKey<QWidget>(panel, QString::fromUtf8(key)));
    }
    // The widget is looked up by key on each tap, because a change may rebuild the blocks and
    // leave an older pointer dangling. A failed ASSERT here returns only from tap(), so the
    // calling test still runs on to its next line.
    void tap(const char* key) {
        auto* w = find(key);
        ASSERT_NE(w, nullptr) << key;
        // A control made by the last rebuild is tapped once it is shown and laid out.
        ASSERT_TRUE(pumpUntil([w] { return w->isVisible() && !w->rect().isEmpty(); }));
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpTurns();
    }
    const MeasureViewSettings& settings() const { return model->settings(); }

    std::shared_ptr<EasyWorkspaceModel> model;
    framework::ListenerHandle listening;
    ViewSettingsPanel* panel = nullptr;
    std::vector<QString> hints;
    std::vector<std::pair<QString, QString>> prompts;
    std::optional<QString> promptAnswer;
    int notified = 0;
    int saved = 0;
};

TEST_F(EasyViewSettingsTest, StartsFromTheSettingsWithTheSideLabelBlockClosed) {
    open();
    EXPECT_FALSE(panel->sideLabelsExpanded());
    EXPECT_TRUE(panel->pairedCards());
    auto* slider = find<PanelStepSlider>("easy-view-label-height");
    ASSERT_NE(slider, nullptr);
    EXPECT_DOUBLE_EQ(slider->shownValue(), 8);
    // The box writes its number in Bengali digits, while the slider and the settings hold the
    // plain value 8.
    EXPECT_EQ(find<QLineEdit>("easy-label-height-input")->text(), QStringLiteral("৮"));
    EXPECT_EQ(find<PanelDropdown>("easy-view-label-mode")->shownValue(),
              std::optional<QString>("drawing"));
    EXPECT_EQ(find<PanelDropdown>("easy-view-seg-pos")->shownValue(),
              std::optional<QString>("middle"));
    EXPECT_EQ(find<QLabel>("easy-view-precision-value")->text(), QStringLiteral("৪ ঘর"));
    EXPECT_DOUBLE_EQ(find<PanelStepSlider>("easy-view-line-weight")->shownValue(), 2.3);
    // These two controls are not built at all here: the size slider belongs to the screen mode,
    // while the mode is drawing, and the per-plot button belongs to the side label block, which is
    // closed.
    EXPECT_EQ(find<QWidget>("easy-view-visual-scale"), nullptr);
    EXPECT_EQ(find<QWidget>("easy-view-plot-labels"), nullptr);
    const std::pair<const char*, bool> toggles[] = {
        {"easy-view-toggle-showMap", true},        {"easy-view-toggle-showDiag", false},
        {"easy-view-toggle-showArea", true},       {"easy-view-toggle-snap", true},
        {"easy-view-toggle-showNames", false},     {"easy-view-toggle-showDag", true},
        {"easy-view-toggle-showSegLabels", true},  {"easy-view-toggle-showDecLabels", true},
        {"easy-view-toggle-showCornerDots", true}, {"easy-view-toggle-showAnglesAlways", false}};
    for (const auto& [key, on] : toggles) {
        auto* row = find<PanelCheckRow>(key);
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(row->box()->isChecked(), on) << key;
    }
    for (const char* key : {"easy-unit-ft-in-sym", "easy-unit-decimal"}) {
        EXPECT_TRUE(find(key)->property("selected").toBool()) << key;
    }
    EXPECT_FALSE(find("easy-unit-meter")->property("selected").toBool());
    // Filling the controls with their starting values must not pass for a change by the user. If
    // it did, merely opening the panel would call onChange and notify the model's listeners.
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(notified, 0);
}

TEST_F(EasyViewSettingsTest, TheLabelHeightBoxCarriesItsUnitInside) {
    open();
    auto* box = find<CompactTextField>("easy-label-height-input");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width(), 84);
    // "ফুট" is written inside the box, right of the centred bold number, not beside the box.
    QLabel* unit = nullptr;
    // The unit label has no key of its own here, so it is found by its text among the children of
    // the box. That also proves it is inside the box and not a sibling.
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("ফুট")) unit = label;
    }
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->isVisible());
    EXPECT_TRUE(box->rect().contains(unit->geometry()));
    EXPECT_GT(unit->geometry().left(), box->width() / 2);
    // The right text margin is at least as wide as the unit, which keeps a long number from
    // running under it.
    EXPECT_GE(box->textMargins().right(), unit->width());
    EXPECT_EQ(box->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // The weight may be carried by the widget's font or by the field's own text weight; either one
    // passes.
    EXPECT_TRUE(box->font().bold() || box->textWeight() >= 700);
}

TEST_F(EasyViewSettingsTest, TheLabelHeightBoxIsTheSharedHeightFieldAndHoldsWhatIsTyped) {
    open();
    auto* box = find<CompactTextField>("easy-label-height-input");
    ASSERT_NE(box, nullptr);
    // The box is the height field the label panels share, holding the typed height itself.
    auto* heightField = dynamic_cast<LabelHeightField*>(box->parentWidget());
    ASSERT_NE(heightField, nullptr);
    EXPECT_EQ(heightField->field(), box);
    EXPECT_DOUBLE_EQ(heightField->height(), 8);
    box->setFocus();
    // Selecting all makes the first key replace the shown number. Without it the keys would be
    // added to the "৮" already in the box.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("12.25"));
    // The height is taken while typing, before Return, and is not rounded to the slider's half
    // feet: 12.25 stays 12.25.
    EXPECT_DOUBLE_EQ(heightField->height(), 12.25);
    EXPECT_DOUBLE_EQ(settings().labelHeightFt, 12.25);
    // Return rewrites the text in the panel's own form, so the Latin digits typed above become
    // Bengali ones with the value unchanged.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), QStringLiteral("১২.২৫"));
}

TEST_F(EasyViewSettingsTest, TheHeightSliderStoresHalfFeetAndTheBoxStoresWhatIsTyped) {
    open();
    // Each pair is the value the drag reports and the one stored, rounded to the nearest half. For
    // 7.35, 7.35 / 0.5 is 14.7, which rounds to 15 and gives 7.5; for 7.2 it is 14.4, which rounds
    // to 14 and gives 7.
    const std::pair<double, double> moves[] = {{7.35, 7.5}, {7.2, 7}, {29.8, 30}, {1.0, 1}};
    auto* slider = find<PanelStepSlider>("easy-view-label-height");
    for (const auto& [reported, stored] : moves) {
        slider->dragTo(reported);
        EXPECT_DOUBLE_EQ(settings().labelHeightFt, stored) << reported;
    }
    EXPECT_TRUE(settings().labelHeightUser);
    EXPECT_TRUE(primer_store::easyDrawStyleConfigured());
    // Each of the four drags lands on a new value and counts once, as one save and one
    // notification.
    EXPECT_EQ(saved, 4);
    EXPECT_EQ(notified, 4);
    // The single entry is the one the history starts with; the drags have added none.
    EXPECT_EQ(model->history.size(), 1) << "view settings are not undoable";

    auto* box = find<CompactTextField>("easy-label-height-input");
    // Text goes in one character at a time, so each prefix is applied on the way: "45" passes
    // through 4. The same box pointer serves all the calls, so the box must survive the changes
    // its own typing causes. An empty text is played as Backspace on the full selection, which
    // clears the box.
    auto type = [box](const QString& text) {
        box->setFocus();
        box->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Backspace);
        } else {
            // Typed as key events carrying their text (Bengali digits have no key code).
            for (const QChar ch : text) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(box, &press);
            }
        }
    };
    type(QStringLiteral("৭.৩"));
    EXPECT_DOUBLE_EQ(settings().labelHeightFt, 7.3);
    type(QStringLiteral("45"));
    EXPECT_DOUBLE_EQ(settings().labelHeightFt, 45);
    // The slider shows its end while the stored height stays.
    EXPECT_DOUBLE_EQ(find<PanelStepSlider>("easy-view-label-height")->shownValue(), 30);
    // Neither zero nor an empty box is a usable height, so both leave the stored 45 alone.
    type(QStringLiteral("0"));
    type(QString());
    EXPECT_DOUBLE_EQ(settings().labelHeightFt, 45);
    // The upper limit is 200, well above the slider's end of 30. The prefixes 5 and 50 are within
    // it, and the last digit makes 500, which is cut to 200.
    type(QStringLiteral("500"));
    EXPECT_DOUBLE_EQ(settings().labelHeightFt, 200);
}

TEST_F(EasyViewSettingsTest, ScreenModeSwapsTheFeetSliderForTheSizeSliderAndKeepsTheHeight) {
    // A height other than the starting 8 is set first, so that the last check can tell a kept
    // value from one put back to its default.
    model->settings().labelHeightFt = 12;
    open();
    auto* mode = find<PanelDropdown>("easy-view-label-mode");
    // The index counts from zero, so this picks the second entry of the list.
    mode->choose(1);
    pumpTurns();
    EXPECT_EQ(settings().labelScaleMode, "screen");
    EXPECT_TRUE(primer_store::easyDrawStyleConfigured());
    EXPECT_EQ(find<QWidget>("easy-view-label-height"), nullptr);
    EXPECT_EQ(find<QWidget>("easy-label-height-input"), nullptr);
    auto* size = find<PanelStepSlider>("easy-view-visual-scale");
    ASSERT_NE(size, nullptr);
    EXPECT_DOUBLE_EQ(size->shownValue(), 1.1);
    // The size moves in steps of its own, finer than the height's: 2.03 / 0.05 is 40.6, which
    // rounds to 41 and gives 2.05.
    size->dragTo(2.03);
    EXPECT_DOUBLE_EQ(settings().visualScale, 2.05);
    EXPECT_DOUBLE_EQ(settings().labelHeightFt, 12);
}

TEST_F(EasyViewSettingsTest, AreaDecimalsStepWithinZeroToSixWithoutMarkingTheStyle) {
    struct Case {
        int start;
        const char* key;
        bool enabled;
        int after;
    };
    // At each end of the range one button is refused and the other still works. At 6 plus does
    // nothing while minus gives 5; at 0 minus does nothing while plus gives 1.
    const Case cases[] = {{6, "easy-view-precision-plus", false, 6},
                          {6, "easy-view-precision-minus", true, 5},
                          {0, "easy-view-precision-minus", false, 0},
                          {0, "easy-view-precision-plus", true, 1}};
    for (const Case& c : cases) {
        model->settings().areaLabelPrecision = c.start;
        open();
        auto* b = find<CompactDialogButton>(c.key);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isTappable(), c.enabled) << c.key << " at " << c.start;
        // The refused button is clicked as well: looking disabled is not enough, the click itself
        // must leave the number alone.
        tap(c.key);
        EXPECT_EQ(settings().areaLabelPrecision, c.after) << c.key << " at " << c.start;
        // The next open() replaces the pointer, so this panel is removed first. The model and the
        // saved count carry on into the next case.
        delete panel;
    }
    EXPECT_FALSE(primer_store::easyDrawStyleConfigured());
    // Only the two accepted steps call onChange; the two refused clicks do not.
    EXPECT_EQ(saved, 2);
}

TEST_F(EasyViewSettingsTest, EveryVisibilityRowFlipsItsSettingAndIsSavedButNotUndoable) {
    // Each key is paired with a pointer to the field its row must flip, so one loop can read any
    // of them with settings().*member. A row wired to the wrong field fails on its own key.
    const std::pair<const char*, bool MeasureViewSettings::*> rows[] = {
        {"easy-view-toggle-showDiag", &MeasureViewSettings::showDiag},
        {"easy-view-toggle-snap", &MeasureViewSettings::snap},
        {"easy-view-toggle-showNames", &MeasureViewSettings::showNames},
        {"easy-view-toggle-showDecLabels", &MeasureViewSettings::showDecLabels},
        {"easy-view-toggle-showAnglesAlways", &MeasureViewSettings::showAnglesAlways}};
    open();
    int expectedSaves = 0;
    for (const auto& [key, member] : rows) {
        // The value before the tap is read and not assumed, because the rows do not all start
        // alike: snap starts on and showDiag starts off.
        const bool before = settings().*member;
        tap(key);
        EXPECT_EQ(settings().*member, !before) << key;
        // The row is looked up again, since the tap may have replaced it, and its box must agree
        // with the stored value.
        EXPECT_EQ(find<PanelCheckRow>(key)->box()->isChecked(), !before) << key;
        EXPECT_EQ(saved, ++expectedSaves);
    }
    EXPECT_EQ(model->history.size(), 1);
    EXPECT_FALSE(primer_store::easyDrawStyleConfigured());

    // The side label block opens on a tap and offers the per-plot dialog.
    tap("easy-view-side-labels");
    EXPECT_TRUE(panel->sideLabelsExpanded());
    EXPECT_NE(find("easy-view-plot-labels"), nullptr);

    // Position of side labels; a stored value outside the three shows no selection.
    find<PanelDropdown>("easy-view-seg-pos")->choose(2);
    pumpTurns();
    EXPECT_EQ(settings().segLabelPos, "inside");
    model->settings().segLabelPos = "elsewhere";
    // The line above writes to the model directly, past the panel. This tap on another row is
    // there to make the panel show its settings anew, so that the dropdown meets the unknown
    // value.
    tap("easy-view-toggle-showDiag");
    EXPECT_EQ(find<PanelDropdown>("easy-view-seg-pos")->shownValue(), std::nullopt);
}

TEST_F(EasyViewSettingsTest, AColourIsStoredInLowerCaseAndAnUnreadableAnswerIsDropped) {
    open();
    promptAnswer = QStringLiteral("#16A34A");
    find<ColorSwatchButton>("easy-view-colour-line")->pickColor();
    pumpTurns();
    ASSERT_EQ(prompts.size(), 1u);
    // The prompt starts from the colour now in use, so an answer that is given back unchanged
    // would keep it.
    EXPECT_EQ(prompts[0],
              std::make_pair(QStringLiteral("রং নির্বাচন করুন"), QStringLiteral("#dc2626")));
    EXPECT_EQ(settings().lineColor, "#16a34a");
    EXPECT_TRUE(primer_store::easyDrawStyleConfigured());
    promptAnswer = QStringLiteral("not a colour");
    find<ColorSwatchButton>("easy-view-colour-dimension")->pickColor();
    pumpTurns();
    // The unreadable answer leaves the earlier colour standing; it is neither stored nor replaced
    // by a substitute.
    EXPECT_EQ(settings().dimensionColor, "#2563eb");
    promptAnswer.reset();  // cancelled
    find<ColorSwatchButton>("easy-view-colour-text")->pickColor();
    pumpTurns();
    EXPECT_EQ(settings().textColor, "#111827");
    // Of the three prompts only the first gave a colour, so the unreadable and the cancelled ones
    // must not call onChange.
    EXPECT_EQ(saved, 1);
}

TEST_F(EasyViewSettingsTest, NarrowPanelsStackTheirCards) {
    open(420);
    EXPECT_FALSE(panel->pairedCards());
    // The same panel is widened without being opened again, so the choice between stacked and
    // paired cards has to follow each resize.
    panel->resize(700, 1200);
    pumpTurns();
    EXPECT_TRUE(panel->pairedCards());
}

// ---- label units ----

TEST(EasyLabelUnits, TheRulesKeepOneOrTwoUnitsInTheOrderChosen) {
    // toggleLabelUnitIn() changes the list in place and returns a hint only when it refuses. A
    // null hint in a case means that nothing may be said, even where the list stays as it was.
    struct Case {
        std::vector<std::string> list;
        const char* key;
        bool select;
        std::vector<std::string> after;
        const char* hint;
    };
    // An added unit goes to the end, and taking away the first leaves the second. A third is
    // refused with one hint and removing the last with another. Adding a unit already there, or
    // removing one that is not, changes nothing and says nothing.
    const Case cases[] = {{{"ft-in-sym"}, "meter", true, {"ft-in-sym", "meter"}, nullptr},
                          {{"ft-in-sym", "meter"}, "ft-in-sym", false, {"meter"}, nullptr},
                          {{"ft-in-sym", "meter"},
                           "link",
                           true,
                           {"ft-in-sym", "meter"},
                           "সর্বোচ্চ ২টি একক নির্বাচন করা যাবে।"},
                          {{"decimal"}, "decimal", false, {"decimal"}, "কমপক্ষে ১টি একক চালু রাখুন।"},
                          {{"decimal"}, "decimal", true, {"decimal"}, nullptr},
                          {{"decimal", "acre"}, "katha", false, {"decimal", "acre"}, nullptr}};
    for (const Case& c : cases) {
        std::vector<std::string> list = c.list;
        const auto hint = toggleLabelUnitIn(list, c.key, c.select);
        EXPECT_EQ(list, c.after) << c.key;
        if (c.hint) {
            EXPECT_EQ(hint, std::optional<QString>(QString::fromUtf8(c.hint))) << c.key;
        } else {
            EXPECT_FALSE(hint) << c.key;
        }
    }
}

TEST_F(EasyViewSettingsTest, UnitChipsToggleThroughThePanelAndRefuseWithAHint) {
    // This list breaks each rule once. The second "katha" is a duplicate and "nonsense" is no
    // known unit, so both drop out; "acre" takes the second place, and "sqft" would be the third,
    // over the limit. What is left is katha and acre, in that order.
    model->settings().areaLabelUnits = {"katha", "katha", "nonsense", "acre", "sqft"};
    open();
    // The stored list is read by the list rules.
    EXPECT_EQ(currentLabelUnits(settings(), LabelUnitKind::area),
              (std::vector<std::string>{"katha", "acre"}));
    EXPECT_TRUE(find("easy-unit-katha")->property("selected").toBool());
    EXPECT_NE(find("easy-unit-sqft")->graphicsEffect(), nullptr) << "dimmed at the limit";

    // Length and area are limited separately. The area list is already full, yet meter can still
    // join the one length unit; hectare, an area unit, is then refused.
    tap("easy-unit-meter");
    EXPECT_EQ(settings().measurementLabelUnits, (std::vector<std::string>{"ft-in-sym", "meter"}));
    tap("easy-unit-ft-in-sym");
    EXPECT_EQ(settings().measurementLabelUnits, std::vector<std::string>{"meter"});
    tap("easy-unit-hectare");
    EXPECT_EQ(hints.back(), QStringLiteral("সর্বোচ্চ ২টি একক নির্বাচন করা যাবে।"));
    tap("easy-unit-meter");
    EXPECT_EQ(hints.back(), QStringLiteral("কমপক্ষে ১টি একক চালু রাখুন।"));
    EXPECT_EQ(settings().measurementLabelUnits, std::vector<std::string>{"meter"});
    // Only adding meter and removing ft-in-sym changed a list. The two refusals gave a hint and no
    // save.
    EXPECT_EQ(saved, 2);
    EXPECT_FALSE(primer_store::easyDrawStyleConfigured());
}

// The panel's toggle adds or removes as it is told: asking to add a unit already chosen, or to
// remove one that is not, leaves the list as it was.
TEST_F(EasyViewSettingsTest, TheUnitToggleAddsOrRemovesAsItIsTold) {
    open();
    panel->toggleLabelUnit(LabelUnitKind::length, "ft-in-sym", true);
    panel->toggleLabelUnit(LabelUnitKind::area, "katha", false);
    EXPECT_EQ(settings().measurementLabelUnits, std::vector<std::string>{"ft-in-sym"});
    EXPECT_EQ(settings().areaLabelUnits, std::vector<std::string>{"decimal"});
    EXPECT_TRUE(hints.empty());
    // From here the area list goes from decimal to decimal and katha, then to katha alone. The
    // final request would empty it, so it is refused with the first hint of the test.
    panel->toggleLabelUnit(LabelUnitKind::area, "katha", true);
    EXPECT_EQ(settings().areaLabelUnits, (std::vector<std::string>{"decimal", "katha"}));
    panel->toggleLabelUnit(LabelUnitKind::area, "decimal", false);
    EXPECT_EQ(settings().areaLabelUnits, std::vector<std::string>{"katha"});
    EXPECT_TRUE(hints.empty());
    panel->toggleLabelUnit(LabelUnitKind::area, "katha", false);
    EXPECT_EQ(hints.back(), QStringLiteral("কমপক্ষে ১টি একক চালু রাখুন।"));
    EXPECT_EQ(settings().areaLabelUnits, std::vector<std::string>{"katha"});
}

// Each length chip names its unit and then its symbol in bold, so the mark the labels carry
// stands out even on a chip that is not chosen; area units have no symbol.
TEST_F(EasyViewSettingsTest, LengthUnitChipsSetTheirSymbolInBoldAfterTheName) {
    open();
    pumpTurns(5);
    // Only visible labels count, so a hidden child does not upset the expected number. They are
    // sorted by their x within the chip, because findChildren() follows the object tree and not
    // the place on screen; mapTo() makes positions comparable even when labels have different
    // parents.
    const auto labelsOf = [](QWidget* chip) {
        std::vector<kit::KitLabel*> out;
        for (auto* label : chip->findChildren<kit::KitLabel*>()) {
            if (label->isVisible()) out.push_back(label);
        }
        std::sort(out.begin(), out.end(), [chip](kit::KitLabel* a, kit::KitLabel* b) {
            return a->mapTo(chip, QPoint(0, 0)).x() < b->mapTo(chip, QPoint(0, 0)).x();
        });
        return out;
    };
    // The chips are taken from the unit table itself, so a unit added there is checked without
    // touching this test, and a missing chip fails by its key.
    for (const LabelUnitInfo& unit : labelUnitsOf(LabelUnitKind::length)) {
        const std::string key = std::string("easy-unit-") + unit.key;
        QWidget* chip = find(key.c_str());
        ASSERT_NE(chip, nullptr) << key;
        const auto labels = labelsOf(chip);
        ASSERT_EQ(labels.size(), 2u) << key;
        EXPECT_EQ(labels[0]->text(), QString::fromUtf8(unit.label)) << key;
        EXPECT_EQ(labels[1]->text(), QString::fromUtf8(unit.symbol)) << key;
        EXPECT_GE(labels[1]->textFont().weight(), QFont::Bold) << key;
        // Apart from the name, not run into it.
        EXPECT_GT(labels[1]->mapTo(chip, QPoint(0, 0)).x(),
                  labels[0]->mapTo(chip, QPoint(labels[0]->width(), 0)).x())
            << key;
    }
    // A chip that is not chosen sets its name in the regular weight: only the symbol is bold.
    const auto ft = labelsOf(find("easy-unit-ft"));
    ASSERT_FALSE(ft.empty());
    EXPECT_LT(ft[0]->textFont().weight(), QFont::Bold);
    for (const LabelUnitInfo& unit : labelUnitsOf(LabelUnitKind::area)) {
        const std::string key = std::string("easy-unit-") + unit.key;
        QWidget* chip = find(key.c_str());
        ASSERT_NE(chip, nullptr) << key;
        const auto labels = labelsOf(chip);
        ASSERT_EQ(labels.size(), 1u) << key;
        EXPECT_EQ(labels[0]->text(), QString::fromUtf8(unit.label)) << key;
    }
    // A picture is written only when QM_SHOT_DIR is set; no check depends on it.
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (!dir.isEmpty()) find("easy-view-length-units")->grab().save(dir + "/length-units.png");
}

// ---- per-plot labels ----

TEST_F(EasyViewSettingsTest, PlotLabelRowsNameTheDagNumberBeforeTheName) {
    EasyPlot a;
    EasyPlot b;
    b.name = "ক";
    b.dagNo = "১২৩";
    EasyPlot c;
    c.name = "খ";
    // Plot a has neither name nor number, b has both and c only a name. For b the number wins and
    // the name is left out. The index counts from zero and the shown number from one, so index 1
    // reads as plot ২.
    model->drawing().plots = {a, b, c};
    EXPECT_EQ(plotLabelRowText(*model, 0), QStringLiteral("প্লট ১"));
    EXPECT_EQ(plotLabelRowText(*model, 1), QStringLiteral("প্লট ২ · ১২৩"));
    EXPECT_EQ(plotLabelRowText(*model, 2), QStringLiteral("প্লট ৩ · খ"));
}

TEST_F(EasyViewSettingsTest, EachPlotLabelFlipIsOneUndoableStep) {
    EasyPlot plot;
    plot.points = {{0, 0}, {10, 0}, {10, 10}};
    model->drawing().plots = {plot, plot};
    // This puts the two plots into the history before the flip. The undo further down then goes
    // back to a state that still holds both plots and differs only in the flag.
    model->commit("প্লট");
    int changed = 0;
    auto done = openPlotLabelVisibility(anchor, model, [&] { ++changed; });
    // The dialog is a route on top of the base one, so a count above one means that it is open.
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
    QWidget* page = nav->currentRoute()->page();
    auto* row =
        dynamic_cast<PanelCheckRow*>(framework::findByKey<QWidget>(page, "easy-plot-labels-row-1"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->box()->isChecked());
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(10, row->height() / 2));
    pumpTurns();
    // The two plots are equal copies, so this shows that the row acts by index: only plot 1 is
    // hidden.
    EXPECT_TRUE(model->drawing().plots[1].labelsHidden);
    EXPECT_FALSE(model->drawing().plots[0].labelsHidden);
    EXPECT_EQ(model->history.current()->label, "প্লটের লেবেল দৃশ্যমানতা");
    EXPECT_EQ(changed, 1);
    // The row is fetched again because the flip may have rebuilt it; the pointer from before must
    // not be relied on.
    row =
        dynamic_cast<PanelCheckRow*>(framework::findByKey<QWidget>(page, "easy-plot-labels-row-1"));
    EXPECT_FALSE(row->box()->isChecked());
    undo(*model);
    EXPECT_FALSE(model->drawing().plots[1].labelsHidden);

    auto* close = framework::findByKey<QWidget>(page, "easy-plot-labels-close");
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    // The future completes when the dialog is closed, not when a row is flipped.
    EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
}

TEST_F(EasyViewSettingsTest, ManyPlotsScrollInAPlotLabelDialogOfAtMostThreeQuartersHeight) {
    EasyPlot plot;
    plot.points = {{0, 0}, {10, 0}, {10, 10}};
    model->drawing().plots.assign(40, plot);
    auto done = openPlotLabelVisibility(anchor, model, {});
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
    QWidget* page = nav->currentRoute()->page();
    pumpTurns(10);
    QWidget* card = framework::findByKey<QWidget>(page, "easy-plot-labels");
    ASSERT_NE(card, nullptr);
    // The product is taken before the integer division, and the extra 1 allows for rounding in the
    // layout.
    EXPECT_LE(card->height(), page->height() * 3 / 4 + 1);
    // The close button stays inside the card, and the last plot is reached by scrolling.
    QWidget* close = framework::findByKey<QWidget>(page, "easy-plot-labels-close");
    ASSERT_NE(close, nullptr);
    // The button's corner is first mapped into the card, since its own geometry is relative to its
    // parent, which need not be the card.
    EXPECT_TRUE(card->rect().contains(QRect(close->mapTo(card, QPoint(0, 0)), close->size())));
    QWidget* last = framework::findByKey<QWidget>(page, "easy-plot-labels-row-39");
    ASSERT_NE(last, nullptr);
    QScrollArea* scroll = nullptr;
    // The climb from the row stops at the nearest scroll area. If the rows were laid out without
    // one, it would run off the top and leave null.
    for (QWidget* up = last->parentWidget(); up && !scroll; up = up->parentWidget()) {
        scroll = qobject_cast<QScrollArea*>(up);
    }
    ASSERT_NE(scroll, nullptr);
    // The row is brought into view before the click, so that the click falls where a user could
    // make it.
    scroll->ensureWidgetVisible(last);
    pumpTurns();
    auto* row = dynamic_cast<PanelCheckRow*>(last);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(10, row->height() / 2));
    pumpTurns();
    EXPECT_TRUE(model->drawing().plots[39].labelsHidden);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        page->grab().save(dir + QStringLiteral("/easy-plot-labels-many.png"));
    }
}

// The per-plot dialog keeps 16 clear of the window's sides and 24 of its top and bottom, is at
// most 420 wide, and draws a thin line between its rows on its white card.
TEST_F(EasyViewSettingsTest, ThePlotLabelDialogKeepsClearOfTheEdgesAndLinesItsRows) {
    EasyPlot plot;
    plot.points = {{0, 0}, {10, 0}, {10, 10}};
    model->drawing().plots = {plot, plot, plot};
    struct Case {
        int windowWidth;
        int windowHeight;
        int cardWidth;
    };
    // The width is the window less 16 on each side, up to 420: 400 gives 368 and 440 gives 408,
    // while 900 would give 868 and is cut to 420. In height the low window turns the rules round:
    // three quarters of 160 is 120, but 24 clear at both ends leaves only 112.
    for (const Case c : {Case{400, 700, 368}, Case{900, 700, 420}, Case{440, 160, 408}}) {
        SCOPED_TRACE(c.windowWidth);
        // The dialog of the case before goes first.
        while (nav->routeCount() > 1) {
            nav->pop();
            pumpTurns(3);
        }
        resizeTo(c.windowWidth, c.windowHeight);
        auto done = openPlotLabelVisibility(anchor, model, {});
        ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
        QWidget* page = nav->currentRoute()->page();
        pumpTurns(10);
        QWidget* card = framework::findByKey<QWidget>(page, "easy-plot-labels");
        ASSERT_NE(card, nullptr);
        const QRect shown(card->mapTo(page, QPoint(0, 0)), card->size());
        EXPECT_EQ(shown.width(), c.cardWidth);
        EXPECT_EQ(shown.left(), (page->width() - c.cardWidth) / 2);
        EXPECT_GE(shown.top(), 24);
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height,
        // hence the 1 added.
        EXPECT_LE(shown.bottom() + 1, page->height() - 24);
        EXPECT_LE(shown.height(), page->height() * 3 / 4 + 1);

        QWidget* row = framework::findByKey<QWidget>(page, "easy-plot-labels-row-0");
        ASSERT_NE(row, nullptr);
        // A window this low leaves the rows to the scrolling.
        if (c.windowHeight < 400) continue;
        const QImage image = page->grab().toImage();
        // The point is on the row's last pixel line, a third of the way along. Positions are
        // multiplied by the device pixel ratio, because a grabbed image is measured in physical
        // pixels and the widgets in logical ones.
        const QPoint onLine = row->mapTo(page, QPoint(row->width() / 3, row->height() - 1));
        const QColor line = image.pixelColor(onLine * image.devicePixelRatio());
        EXPECT_LT(line.lightness(), 245) << line.name().toStdString();
        // The second point is above the middle of the same row and must be pure white, so a card
        // that was grey all over could not pass for one with lines.
        const QPoint inRow = row->mapTo(page, QPoint(row->width() / 3, row->height() / 2 - 12));
        EXPECT_EQ(image.pixelColor(inRow * image.devicePixelRatio()), QColor(Qt::white));
    }
}

TEST_F(EasyViewSettingsTest, WithoutPlotsThePlotLabelDialogSaysSo) {
    auto done = openPlotLabelVisibility(anchor, model, {});
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
    QWidget* page = nav->currentRoute()->page();
    auto* none = framework::findByKey<QLabel>(page, "easy-plot-labels-empty");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), QStringLiteral("এখনও কোনো প্লট নেই।"));
    EXPECT_EQ(framework::findByKey<QWidget>(page, "easy-plot-labels-row-0"), nullptr);
}

// ---- from the screen ----

class EasyViewSettingsScreenTest : public EasyScreenFixture {};

// Here the panel is reached through the real screen, so the model belongs to the screen and its
// own saving is at work, not the counter of the other fixture.
TEST_F(EasyViewSettingsScreenTest, TheToolbarOpensThePanelAndEachChangeIsWrittenToTheFile) {
    EasyWorkspace& s = openScreen();
    drawSquare();
    pumpTurns();
    auto* chip = key("easy-toolbar-view");
    ASSERT_NE(chip, nullptr);
    EXPECT_GE(chip->minimumWidth(), 86);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
    QWidget* page = nav->currentRoute()->page();
    auto* panel =
        dynamic_cast<ViewSettingsPanel*>(framework::findByKey<QWidget>(page, "easy-view-settings"));
    ASSERT_NE(panel, nullptr);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        pumpTurns(10);
        page->grab().save(dir + QStringLiteral("/easy-view-settings.png"));
    }
    auto* row = framework::findByKey<QWidget>(page, "easy-view-toggle-showDiag");
    ASSERT_NE(row, nullptr);
    // The row is tapped where the user sees it: the dialog's body scrolls it into view.
    for (QWidget* up = row->parentWidget(); up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(row);
            break;
        }
    }
    pumpTurns();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, row->height() / 2));
    EXPECT_TRUE(s.model().settings().showDiag);
    const QString file = QString::fromStdString(primer_store::easySettingsFile(appData()));
    // The file is polled because the write need not be finished when the click returns. A file
    // that cannot be opened yet counts as not ready and is tried again. The text is matched
    // exactly, with no space after the colon.
    ASSERT_TRUE(pumpUntil([&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("\"showDiag\":true");
    }));
    // Changing a setting must leave the dialog open and put nothing on top of it.
    ASSERT_EQ(nav->routeCount(), 2);
    page = nav->currentRoute()->page();
    auto* done = framework::findByKey<QWidget>(page, "easy-view-done");
    ASSERT_NE(done, nullptr);
    QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
    EXPECT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
}

// In a narrow window the panel's width sits near the widths at which its rows pair up, and the
// body's scroll bar takes some of it: the panel settles on one layout and shows its cards.
TEST_F(EasyViewSettingsScreenTest, ANarrowWindowShowsThePanelsCards) {
    for (int windowWidth : {340, 360, 380, 400}) {
        SCOPED_TRACE(windowWidth);
        resizeTo(windowWidth, 800);
        openScreen();
        drawSquare();
        pumpTurns();
        auto* chip = key("easy-toolbar-view");
        ASSERT_NE(chip, nullptr);
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > 1; }));
        QWidget* page = nav->currentRoute()->page();
        pumpTurns(10);
        QWidget* text = framework::findByKey<QWidget>(page, "easy-view-section-text");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isVisible());
        EXPECT_GT(text->height(), 40);
        // Settled: further turns build nothing new.
        pumpTurns(10);
        // The same pointer is expected, not just the same key. A panel swinging between two
        // layouts would keep rebuilding its cards, and the key would then lead to another widget.
        EXPECT_EQ(framework::findByKey<QWidget>(page, "easy-view-section-text"), text);
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
            page->grab().save(dir + QStringLiteral("/easy-view-settings-%1.png").arg(windowWidth));
        }
        auto* done = framework::findByKey<QWidget>(page, "easy-view-done");
        ASSERT_NE(done, nullptr);
        QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
        // The dialog must be gone before the screen it was opened from is deleted.
        ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
        delete screen;
        // The base fixture holds this pointer, so it is cleared after the delete and does not
        // dangle when the next round opens a screen at another width.
        screen = nullptr;
        pumpTurns(3);
    }
}

}  // namespace
}  // namespace quillmark::easy
