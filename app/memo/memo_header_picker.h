#pragma once
// The header identity of new memos and the surveyor's own work presets.
//
// HeaderPickerPage chooses the default header — none, the surveyor's own profile or a profile
// kept in Print Desk — and edits the own profile; it closes with the profile the saved choice
// stands for. WorkPresetManager edits the own work presets (a name and a usual fee) inside a
// memo sheet and closes it with the list.

#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/screen.h"
#include "memo/memo_editor_logic.h"
#include "memo/memo_records.h"
#include "memo/memo_store.h"

class QVBoxLayout;

namespace quillmark {

class ToolPage;

class HeaderPickerState : public framework::ScreenState {
  public:
    HeaderPickerState(std::optional<SurveyorProfile> profile, MemoStore* store);
    ~HeaderPickerState() override;

    // The profile form's keys, in order: the JSON keys of a surveyor profile.
    static const std::vector<std::string>& formKeys();

    const std::string& choice() const { return choice_; }
    // (choice, label) in order: none, custom, then the Print Desk profiles.
    std::vector<std::pair<std::string, std::string>> choices() const;
    MemoTextController& field(const std::string& key);
    SurveyorProfile profileFromForm() const;
    void selectHeaderChoice(const std::string& choice);
    // Stores the choice (and the own profile for "custom") and closes with the chosen profile.
    SurveyorProfile saveHeaderChoice();
    // A typed edit of a form field.
    void formEdited();

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void fill(const SurveyorProfile& profile);

    std::optional<SurveyorProfile> profile_;
    MemoStore* store_;
    std::string choice_;
    std::map<std::string, std::unique_ptr<MemoTextController>> fields_;
    bool filling_ = false;
    ToolPage* page_ = nullptr;
    QVBoxLayout* choiceSlot_ = nullptr;
    QWidget* chips_ = nullptr;
    QWidget* printDesk_ = nullptr;
    std::vector<std::pair<std::string, std::string>> shownChoices_;
    bool shownChoicesValid_ = false;
};

class HeaderPickerPage : public framework::Screen {
    Q_OBJECT
  public:
    // `profile`: the memo's header (from the editor), or none (from the memo list).
    explicit HeaderPickerPage(std::optional<SurveyorProfile> profile = std::nullopt,
                              MemoStore* store = nullptr, QWidget* parent = nullptr);
    HeaderPickerState* picker() const { return stateAs<HeaderPickerState>(); }
};

// The own work presets, edited as rows of a name and a fee.
class WorkPresetManager : public QWidget {
    Q_OBJECT
  public:
    explicit WorkPresetManager(std::vector<MemoFeePreset> presets, QWidget* parent = nullptr);
    ~WorkPresetManager() override;

    std::size_t rowCount() const { return rows_.size(); }
    MemoTextController& nameAt(std::size_t index) { return *rows_.at(index).name; }
    MemoTextController& feeAt(std::size_t index) { return *rows_.at(index).fee; }
    const std::string& idAt(std::size_t index) const { return rows_.at(index).id; }
    void addRow();
    void removeRow(std::size_t index);
    // The rows with a name, in order, with their fees read (unreadable or blank 0, negative 0).
    std::vector<MemoFeePreset> presetsFromRows() const;
    // Closes the sheet holding the manager with presetsFromRows.
    void save();

  private:
    struct Row {
        std::string id;
        std::unique_ptr<MemoTextController> name;
        std::unique_ptr<MemoTextController> fee;
        QWidget* widget = nullptr;
    };
    void rebuild();
    std::vector<Row> rows_;
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* empty_ = nullptr;
};

}  // namespace quillmark
