// The workspace menu's sections for each state, the running of a chosen entry, the help and insert
// sheets, and leaving the editor with a drawing open.

#include "primer_measure/screen/measure_workspace_menu.h"

#include <QLabel>
#include <QPushButton>

#include "screen_test_support.h"

namespace quillmark::testing {
namespace {

using primer::MeasureEditorState;
using primer::MeasureMenuHandlers;

QString u8(const char* text) { return QString::fromUtf8(text); }

// Builds the menu from real sections and handlers, while commands that would leave the menu write
// their name into ran.
class MenuTest : public ScreenFixture {
  protected:
    // The built-in handlers plus stand-ins for the commands built elsewhere.
    MeasureMenuHandlers handlers() {
        // Two commands are filled in here; the others keep their default values.
        primer::MeasureEditorCommands commands;
        commands.styleSheet = [this](MeasureEditorState&) { ran.push_back("style"); };
        // The flag tells adding to the current drawing from starting a new one, and the recorded
        // name keeps the two apart.
        commands.addMapFromFile = [this](MeasureEditorState&, bool add) {
            ran.push_back(add ? "device:add" : "device:new");
        };
        MeasureMenuHandlers all = primer::builtInMenuHandlers(commands);
        for (const char* key : {"surveyImport", "surveyBoundary", "surveyPoints", "surveyLabels",
                                "surveyCsv", "surveyDxf", "projects"}) {
            // The key is copied into the handler, because the loop variable no longer exists when
            // the handler runs.
            all[key] = [this, k = std::string(key)](MeasureEditorState&) { ran.push_back(k); };
        }
        return all;
    }
    // Section title -> entry keys, in order.
    std::vector<std::pair<QString, std::vector<std::string>>> layout(bool labelsVisible = false) {
        // Cut down to titles and keys, so that a test can compare a section's whole content and
        // order with one ==.
        std::vector<std::pair<QString, std::vector<std::string>>> out;
        for (const auto& section :
             primer::measureWorkspaceMenuSections(*state, handlers(), labelsVisible)) {
            std::vector<std::string> keys;
            for (const auto& entry : section.entries) keys.push_back(entry.key);
            out.emplace_back(section.title, keys);
        }
        return out;
    }
    std::vector<std::string> ran;
};

// The fixture's editor starts without an open drawing, and the survey section then offers just the
// import, after the help.
TEST_F(MenuTest, WithoutADrawingOnlyTheGeneralEntriesShowAndSurveyComesLast) {
    const auto sections = layout();
    // Stops the test here on a wrong count, since the lines below index four sections.
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].second, (std::vector<std::string>{"projects", "storage"}));
    EXPECT_EQ(sections[1].second, (std::vector<std::string>{"style"}));
    EXPECT_EQ(sections[2].second, (std::vector<std::string>{"help"}));
    EXPECT_EQ(sections[3].second, (std::vector<std::string>{"surveyImport"}));
}

TEST_F(MenuTest, SurveyPointsMoveTheirSectionSecondWithItsEntries) {
    openSquares(1);
    // An empty array is enough: the section moves up because the key is there, not because there
    // are points in it.
    editor->document.projectMap["surveyPoints"] = nlohmann::ordered_json::array();
    const auto sections = layout();
    ASSERT_GE(sections.size(), 2u);
    EXPECT_EQ(sections[1].second,
              (std::vector<std::string>{"surveyImport", "surveyBoundary", "surveyPoints",
                                        "surveyLabels", "surveyCsv", "surveyDxf"}));
    // With a drawing open the map section lists what this editor carries out.
    EXPECT_EQ(sections[2].second, (std::vector<std::string>{"insert", "scale", "calibration",
                                                            "maps", "rotate", "reset"}));
    // Commands that are not part of the editor are left out, and so are sections left empty.
    for (const auto& [title, keys] : sections) {
        for (const std::string& key : keys) {
            EXPECT_NE(key, "freeform");
            EXPECT_NE(key, "quickSelect");
        }
    }
    EXPECT_EQ(sections.back().second, (std::vector<std::string>{"history", "help"}));

    // The labels entry is named after what it will do.
    auto labelTitle = [&](bool visible) {
        // Builds the sections again with the given flag. If the entry is missing the title is
        // empty, and the endsWith checks below fail instead of passing by accident.
        for (const auto& section :
             primer::measureWorkspaceMenuSections(*state, handlers(), visible)) {
            for (const auto& entry : section.entries) {
                if (entry.key == "surveyLabels") return entry.title;
            }
        }
        return QString();
    };
    // Visible labels offer to hide them and hidden ones to show them, so the flag passed in is the
    // present state and not the wanted one.
    EXPECT_NE(labelTitle(true), labelTitle(false));
    EXPECT_TRUE(labelTitle(true).endsWith(u8("লুকান")));
    EXPECT_TRUE(labelTitle(false).endsWith(u8("দেখান")));
}

// Follows two choices from the click to their effect: "rotate" changes the state through a
// built-in handler, "insert" leads through a second sheet to a command.
TEST_F(MenuTest, ChoosingAnEntryRunsItsCommand) {
    openSquares(1);
    primer::openMeasureWorkspaceMenu(*state, handlers());
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    EXPECT_NE(framework::findByKey<QWidget>(dialogPage(), "measure-menu-sheet"), nullptr);
    framework::findByKey<QPushButton>(dialogPage(), "measure-menu-rotate")->click();
    ASSERT_TRUE(pumpUntil([&] { return state->openPanelName.has_value(); }));
    EXPECT_EQ(state->openPanelName, std::optional<std::string>("rotate"));
    // The first menu must be gone before the second is opened, or the next wait would accept the
    // old page and the click would go to it.
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));

    // Insert: the device entry adds the map to the current drawing.
    primer::openMeasureWorkspaceMenu(*state, handlers());
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    framework::findByKey<QPushButton>(dialogPage(), "measure-menu-insert")->click();
    // Waiting for just some dialog page would not do, as the menu's own page may still be up. The
    // page is tested first because there may be none between the two sheets.
    ASSERT_TRUE(pumpUntil([&] {
        return dialogPage() &&
               framework::findByKey<QWidget>(dialogPage(), "measure-insert-sheet") != nullptr;
    }));
    // With the commands that handlers() supplies, the sheet has no cloud entry.
    EXPECT_EQ(framework::findByKey<QWidget>(dialogPage(), "measure-insert-cloud"), nullptr);
    framework::findByKey<QPushButton>(dialogPage(), "measure-insert-device")->click();
    ASSERT_TRUE(pumpUntil([&] { return !ran.empty(); }));
    EXPECT_EQ(ran, std::vector<std::string>{"device:add"});
}

// The help is one label whose steps are parted by blank lines, so splitting at two newlines counts
// them.
TEST_F(MenuTest, HelpSheetShowsTheEightSteps) {
    primer::showMeasureHelpSheet(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    auto* note = framework::findByKey<QLabel>(dialogPage(), "measure-help-note");
    ASSERT_NE(note, nullptr);
    const QStringList steps = note->text().split(QStringLiteral("\n\n"));
    ASSERT_EQ(steps.size(), 8);
    // Checks the first and last numbers, written in Bengali digits; index 7 holds step eight.
    EXPECT_TRUE(steps[0].startsWith(u8("১. ")));
    EXPECT_TRUE(steps[7].startsWith(u8("৮. ")));
}

class LeaveTest : public ScreenFixture {
  protected:
    // Waits for the leave dialog itself, then clicks the button with this key. A failed wait
    // returns from this helper alone, so the caller still runs on to its own checks.
    void choose(const char* key) {
        ASSERT_TRUE(pumpUntil([&] {
            return dialogPage() &&
                   framework::findByKey<QWidget>(dialogPage(), "measure-leave-dialog") != nullptr;
        }));
        framework::findByKey<QPushButton>(dialogPage(), key)->click();
    }
};

TEST_F(LeaveTest, StayKeepsTheDrawingAndDiscardClosesIt) {
    openSquares(1);
    // An optional, so that "not answered yet" differs from the answer false, which means staying.
    std::optional<bool> left;
    primer::confirmMeasureLeave(*state).then([&](bool l) { left = l; });
    choose("measure-leave-stay");
    ASSERT_TRUE(pumpUntil([&] { return left.has_value(); }));
    EXPECT_FALSE(*left);
    EXPECT_TRUE(editor->documentOpen);

    // Cleared before the second question; otherwise the wait below would end at once on the first
    // answer.
    left.reset();
    primer::confirmMeasureLeave(*state).then([&](bool l) { left = l; });
    // Works on the drawing that staying left open, so the closed state afterwards is the work of
    // this choice.
    choose("measure-leave-discard");
    ASSERT_TRUE(pumpUntil([&] { return left.has_value(); }));
    EXPECT_TRUE(*left);
    EXPECT_FALSE(editor->documentOpen);
}

TEST_F(LeaveTest, SaveAndLeaveStaysWhenTheSaveIsCancelled) {
    openSquares(1);
    // Replaces the name that openSquares() gave, because the save asks for one when the drawing
    // has none.
    editor->document.name = "";
    std::optional<bool> left;
    primer::confirmMeasureLeave(*state).then([&](bool l) { left = l; });
    choose("measure-leave-save");
    // The save asks for a name first; cancelling it cancels the save.
    ASSERT_TRUE(pumpUntil([&] {
        return dialogPage() &&
               framework::findByKey<QWidget>(dialogPage(), "project-name-cancel") != nullptr;
    }));
    framework::findByKey<QPushButton>(dialogPage(), "project-name-cancel")->click();
    ASSERT_TRUE(pumpUntil([&] { return left.has_value(); }));
    // A cancelled save counts as staying, so the drawing is not lost.
    EXPECT_FALSE(*left);
    EXPECT_TRUE(editor->documentOpen);
}

}  // namespace
}  // namespace quillmark::testing
