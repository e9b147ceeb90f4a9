// The converter's settings sheet over the open converter: preset tiles, the live custom preset
// and its saving with its checks, the decimal places and the Bengali digits, each change shown
// at once on the converter and stored as the settings say.
#include <QSlider>

#include "converter_fixture.h"
#include "shell/panels/choices.h"

using namespace quillmark;
using quillmark::testing::ConverterFixture;
using quillmark::testing::Json;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// The helpers act on an already opened converter, so each test calls open() first and openSheet()
// before anything that lives on the sheet.
class ConverterSettingsTest : public ConverterFixture {
  protected:
    // Waits until the state reports a sheet, then runs six more turns before handing it out. A
    // timeout fails the test without stopping it, so the result can be null and a caller that goes
    // on to use it should assert first.
    ConverterSettingsSheet* openSheet() {
        tap("converter-settings-button");
        EXPECT_TRUE(pumpUntil([&] { return state().settingsSheet() != nullptr; }));
        pumpTurns(6);
        return state().settingsSheet();
    }
    // The tap also clears the name and puts the measures back to 720 and 20, so it has to come
    // before fillCustom, not after.
    void newCustom() { tap("converter-preset-custom"); }
    // Sets the three texts directly in the state instead of typing them, which replaces whatever
    // stood there; the turns afterwards let the widgets follow before the next tap.
    void fillCustom(const QString& name, const QString& katha, const QString& perBigha) {
        state().customName().setValue(name);
        state().customKathaSqft().setValue(katha);
        state().customKathaPerBigha().setValue(perBigha);
        pumpTurns();
    }
};

const QString kAmount = QStringLiteral("converter-amount-field");

}  // namespace

TEST_F(ConverterSettingsTest, PresetTilesChooseAndTheNewTileResetsTheCustomFields) {
    open();
    type(kAmount, "10");
    ConverterSettingsSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_GT(sheet->height(), 200);
    // The sheet may take at most 85 percent of a height of 900, which is 765.
    EXPECT_LE(sheet->height(), 900 * 85 / 100);
    EXPECT_FALSE(sheet->customEditor()->isVisibleTo(sheet));
    EXPECT_EQ(find<KitText>("converter-current-preset-line")->text(),
              "১ কাঠা = ৭২০ বর্গফুট · ২০ কাঠা = ১ বিঘা");

    newCustom();
    EXPECT_EQ(state().settings().presetId, "custom");
    EXPECT_TRUE(sheet->customEditor()->isVisibleTo(sheet));
    // Storing happens apart from the change in the state, so the file is waited for rather than
    // read at once.
    EXPECT_TRUE(fileSettles("settings", [](const Json& j) { return j["presetId"] == "custom"; }));

    // Typing a katha size shows on the converter at once, before anything is saved.
    type("converter-custom-katha-sqft", "1000");
    // The amount 10 is in shotok, or 4356 square feet. At 1000 per katha that is 4.356 katha, and
    // with the untouched 20 katha per bigha it is 4356 / 20000 = 0.2178 bigha.
    EXPECT_EQ(state().currentKathaPreset().kathaSqft, 1000);
    EXPECT_EQ(shownValue(LucUnit::katha), "৪.৩৫৬");
    EXPECT_EQ(shownValue(LucUnit::bigha), "০.২১৭৮");
    EXPECT_EQ(find<KitText>("converter-current-preset-name")->text(), "নিজস্ব মাপ");
    EXPECT_FALSE(file("presets"));

    // Choosing the new tile again resets the edited fields.
    state().customName().setValue("পুরোনো");
    // The custom preset is already selected here, so the reset must come from the tap itself and
    // not from a change of preset. Back at 720 square feet the same 4356 reads 6.05 katha.
    newCustom();
    EXPECT_EQ(state().customName().value(), "");
    EXPECT_EQ(state().customKathaSqft().value(), "720");
    EXPECT_EQ(state().customKathaPerBigha().value(), "20");
    EXPECT_EQ(shownValue(LucUnit::katha), "৬.০৫");

    tap("converter-preset-standard");
    EXPECT_EQ(state().settings().presetId, "bd-standard");
    EXPECT_FALSE(sheet->customEditor()->isVisibleTo(sheet));
    EXPECT_TRUE(
        fileSettles("settings", [](const Json& j) { return j["presetId"] == "bd-standard"; }));

    tap("converter-settings-close");
    // The sheet leaves the state some turns after the tap, hence the wait.
    EXPECT_TRUE(pumpUntil([&] { return state().settingsSheet() == nullptr; }));
}

// One newCustom() serves all rows because a refused save leaves the custom preset selected and its
// editor open. A row that got saved would break the rows after it.
TEST_F(ConverterSettingsTest, SavingACustomPresetChecksItsFields) {
    open();
    openSheet();
    newCustom();
    struct Case {
        const char* name;
        const char* katha;
        const char* perBigha;
        const char* toast;
    };
    // The first two rows have valid measures and the others a valid name, so each row can fail for
    // one reason only. A name of blanks counts as empty, and a measure must be above zero.
    const Case cases[] = {
        {"", "1000", "16", "প্রিসেটের একটি নাম দিন"},
        {"   ", "1000", "16", "প্রিসেটের একটি নাম দিন"},
        {"খুলনা", "0", "16", "কাঠা ও বিঘার সঠিক মাপ দিন"},
        {"খুলনা", "abc", "16", "কাঠা ও বিঘার সঠিক মাপ দিন"},
        {"খুলনা", "1000", "", "কাঠা ও বিঘার সঠিক মাপ দিন"},
        // Taken by the amount reader but not by the stored preset: refused, not stored as 720.
        {"খুলনা", "1,000", "16", "কাঠা ও বিঘার সঠিক মাপ দিন"},
        {"খুলনা", "1000", "1/2", "কাঠা ও বিঘার সঠিক মাপ দিন"},
    };
    for (const auto& c : cases) {
        fillCustom(QString::fromUtf8(c.name), QString::fromUtf8(c.katha),
                   QString::fromUtf8(c.perBigha));
        tap("converter-custom-save");
        // The row is printed on failure, since the same message is expected from several rows.
        EXPECT_EQ(toastText().toStdString(), c.toast)
            << c.name << "|" << c.katha << "|" << c.perBigha;
        EXPECT_TRUE(toastIsError());
        EXPECT_TRUE(state().presets().empty());
        EXPECT_EQ(state().settings().presetId, "custom");
        // A refused text stays in its field as typed, so the user can correct it instead of
        // starting again from 720.
        EXPECT_EQ(state().customKathaSqft().value().toStdString(), c.katha);
    }
}

// The name goes in with blanks around it and the katha size in Bengali digits; the stored preset
// has the trimmed name and the number 1000.
TEST_F(ConverterSettingsTest, ASavedPresetIsSelectedStoredAndListed) {
    open();
    ConverterSettingsSheet* sheet = openSheet();
    newCustom();
    fillCustom("  খুলনা  ", "১০০০", "16");
    tap("converter-custom-save");
    ASSERT_EQ(state().presets().size(), 1u);
    // This is bound to an element of the list, so it is read only before the later saves put other
    // presets in front of it.
    const KathaPreset& saved = state().presets()[0];
    // The id is built from the fixture's clock, taken from microseconds down to milliseconds.
    EXPECT_EQ(saved,
              makeKathaPreset("custom-" + std::to_string(clockMicros / 1000), "খুলনা", 1000, 16));
    EXPECT_EQ(state().settings().presetId, saved.id);
    EXPECT_EQ(toastText(), "নিজস্ব মাপ সংরক্ষণ হয়েছে");
    EXPECT_FALSE(toastIsError());
    EXPECT_FALSE(sheet->customEditor()->isVisibleTo(sheet));
    EXPECT_TRUE(fileSettles(
        "presets", [&](const Json& j) { return j.size() == 1 && j[0]["id"] == saved.id; }));
    EXPECT_TRUE(fileSettles("settings", [&](const Json& j) { return j["presetId"] == saved.id; }));

    auto* tile = find("converter-preset-0");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(find<KitText>("preset-tile-title", tile)->text(), "খুলনা");

    // With a saved preset chosen, saving does nothing.
    state().saveCustomPreset();
    // The call goes straight to the state because the editor with its save button is hidden by
    // now.
    EXPECT_EQ(state().presets().size(), 1u);

    // The newest twenty stay.
    for (int i = 0; i < 20; ++i) {
        // A step of 1000 microseconds is one millisecond, the smallest that changes the id.
        // Without it the presets saved in this loop would share one id.
        clockMicros += 1000;
        newCustom();
        fillCustom(QStringLiteral("মাপ %1").arg(i), "800", "20");
        tap("converter-custom-save");
    }
    // With the first preset this makes 21 saves, so the oldest one, খুলনা, has dropped out. New
    // presets go to the front: index 0 holds the last save and index 19 the first of the loop.
    ASSERT_EQ(state().presets().size(), 20u);
    EXPECT_EQ(state().presets()[0].name, "মাপ 19");
    EXPECT_EQ(state().presets()[19].name, "মাপ 0");
    EXPECT_TRUE(fileSettles("presets", [](const Json& j) { return j.size() == 20; }));

    // A saved tile selects its preset.
    tap("converter-preset-19");
    // The number in the tile's name is the index in the list. The last save had selected index 0,
    // so this tap really changes the selection.
    EXPECT_EQ(state().settings().presetId, state().presets()[19].id);
}

// One third has endless decimals, so a change from four to two places is visible: the unit values
// are written anew as 0.33, while the label keeps the 0.3333 it was given when the amount was
// read.
TEST_F(ConverterSettingsTest, TheSliderChangesTheDecimalsButNotTheLabel) {
    open();
    type(kAmount, "1/3");
    ASSERT_EQ(state().label(), "০.৩৩৩৩ শতক");
    ConverterSettingsSheet* sheet = openSheet();
    EXPECT_EQ(find<KitText>("converter-precision-value")->text(), "৪");
    sheet->precisionSlider()->setValue(2);
    pumpTurns();
    EXPECT_EQ(state().settings().precision, 2);
    EXPECT_EQ(find<KitText>("converter-precision-value")->text(), "২");
    EXPECT_EQ(shownValue(LucUnit::shotok), "০.৩৩");
    EXPECT_EQ(state().label(), "০.৩৩৩৩ শতক");
    EXPECT_TRUE(fileSettles("settings", [](const Json& j) { return j["precision"] == 2; }));
}

// Unlike the decimal places, the digit choice does reach the label: it is rebuilt in Latin digits
// together with the unit values.
TEST_F(ConverterSettingsTest, TheDigitSwitchRecalculatesAndIsStored) {
    open();
    type(kAmount, "1234");
    ConverterSettingsSheet* sheet = openSheet();
    tap(sheet->bengaliSwitch());
    EXPECT_FALSE(state().settings().bengali);
    EXPECT_FALSE(sheet->bengaliSwitch()->isOn());
    EXPECT_EQ(state().label(), "1,234 শতক");
    EXPECT_EQ(shownValue(LucUnit::shotok), "1,234");
    // Only the measures follow the switch; both ones in the line are fixed text and stay Bengali.
    EXPECT_EQ(find<KitText>("converter-current-preset-line")->text(),
              "১ কাঠা = 720 বর্গফুট · 20 কাঠা = ১ বিঘা");
    EXPECT_TRUE(fileSettles("settings", [](const Json& j) { return j["bengali"] == false; }));
}

TEST_F(ConverterSettingsTest, ClosingTheConverterTakesTheSheetsFieldsAlong) {
    open();
    // A QPointer turns null when its object is destroyed, so the checks after the delete can ask
    // about the sheet and the field without touching freed memory.
    QPointer<ConverterSettingsSheet> sheet = openSheet();
    newCustom();
    QPointer<QWidget> name = find("converter-custom-name");
    // Without this check a field that was not found would pass the later test for being gone.
    ASSERT_TRUE(name);
    delete screen;
    // The fixture's pointer is cleared so that nothing afterwards uses or deletes the screen a
    // second time.
    screen = nullptr;
    pumpTurns();
    // The fields that showed the converter's texts are gone at once; the sheet closes.
    EXPECT_FALSE(name);
    // Both endings count, destroyed or merely hidden. The null test has to come first, as the
    // second half dereferences the sheet.
    EXPECT_TRUE(pumpUntil([&] { return sheet.isNull() || !sheet->isVisible(); }));
}
