#pragma once
// The sheet that comes before an inheritance report is saved or shared: the deceased's name and
// the property schedule (the screen's own fields), how much of the working to print, and whether
// to keep the warning and the names column. Its choices are its own until the button confirms.

#include <QWidget>
#include <memory>

#include "shell/enums/calculator_enums.h"
#include "shell/panels/number_entry.h"

class QPlainTextEdit;

namespace quillmark {

class ChoiceChipRow;
class OptionTile;
class ToolPrimaryButton;

// The sheet's values, shared with the action that opened it so that they outlive the sheet.
struct ReportSheetValues {
    ReportStepMode stepMode = ReportStepMode::summary;
    bool keepWarning = true;
    bool namesColumn = false;
};

class ReportOptionsSheet : public QWidget {
    Q_OBJECT
  public:
    struct Setup {
        bool share = false;
        TextController* deceasedName = nullptr;
        QString deceasedNameHint;
        TextController* schedule = nullptr;
        // How many heirs' names are entered.
        int namesEntered = 0;
        std::shared_ptr<ReportSheetValues> values;
    };

    explicit ReportOptionsSheet(Setup setup, QWidget* parent = nullptr);
    ~ReportOptionsSheet() override;

    const ReportSheetValues& values() const { return *setup_.values; }
    ChoiceChipRow* stepChips() const { return steps_; }
    OptionTile* warningSwitch() const { return warning_; }
    OptionTile* namesSwitch() const { return names_; }
    ToolPrimaryButton* confirmButton() const { return confirm_; }
    QPlainTextEdit* scheduleField() const { return schedule_; }

    // As tall as its whole content, so that the sheet opens as tall as the window lets it and
    // scrolls inside only what does not fit.
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* content_ = nullptr;
    Setup setup_;
    ChoiceChipRow* steps_ = nullptr;
    OptionTile* warning_ = nullptr;
    OptionTile* names_ = nullptr;
    ToolPrimaryButton* confirm_ = nullptr;
    QPlainTextEdit* schedule_ = nullptr;
    framework::ListenerHandle scheduleSub_;
};

}  // namespace quillmark
