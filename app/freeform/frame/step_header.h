#pragma once
// The step header of the Freeform workspace: a white bar 52 high with a hairline at its bottom,
// holding the step pill (the workflow step's number in a green circle and its title), the
// AutoSave button and one button per header action of the workspace's groups. The back button
// leaves the tool screen; the bar has no menu.

#include <QColor>
#include <QString>
#include <QWidget>
#include <string>

namespace quillmark {
class FreeformWorkspace;
class ToolHeaderBar;
}  // namespace quillmark

namespace quillmark::freeform {

class HeaderActionButton;

inline constexpr const char* kAutosaveDoneMessage = "বর্তমান কাজ AutoSave হয়েছে।";
inline constexpr const char* kAutosaveFailedMessage =
    "AutoSave করা যায়নি—ব্রাউজার স্টোরেজ পূর্ণ হতে পারে।";
inline constexpr const char* kAutosaveNowTooltip = "AutoSave এখনই করুন";
inline constexpr int kStepHeaderHeight = 52;

struct WorkflowStep {
    std::string number;
    std::string title;
};

// The step the workspace is at, as the pill shows it.
WorkflowStep workflowStep(FreeformWorkspace& workspace);

// The AutoSave button's tooltip: the save-now text before the first save, else "AutoSave: " and
// the time of the last save.
QString autosaveTooltip(const FreeformWorkspace& workspace);
// Its glyph and colour: amber crossed cloud after a failed save, slate upload cloud before the
// first save, green ticked cloud after one.
struct AutosaveLook {
    QString icon;
    QColor colour;
};
AutosaveLook autosaveLook(const FreeformWorkspace& workspace);
// The label "AutoSave" stands beside the icon only in windows wider than 640.
inline bool autosaveShowsLabel(int windowWidth) {
    return windowWidth > 640;
}
// A forced save now; its toast says whether it worked. No guard: a second press while a save
// runs starts another save, and each shows its own toast when it finishes.
void pressAutosave(FreeformWorkspace& workspace);

// The pill: number in a small green circle, then the title in one line, cut with an ellipsis.
class StepPill : public QWidget {
    Q_OBJECT
  public:
    StepPill(const QString& number, const QString& title, QWidget* parent = nullptr);
    const QString& number() const { return number_; }
    const QString& title() const { return title_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The title as it is drawn at the current width.
    QString shownTitle() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont titleFont() const;
    QString number_;
    QString title_;
};

class StepHeader : public QWidget {
    Q_OBJECT
  public:
    // `context` is given to the header actions' handlers; `windowWidth` decides the AutoSave
    // label.
    StepHeader(FreeformWorkspace& workspace, QWidget* context, int windowWidth,
               QWidget* parent = nullptr);

    ToolHeaderBar* bar() const { return bar_; }
    StepPill* pill() const { return pill_; }
    HeaderActionButton* autosaveButton() const { return autosave_; }
    bool showsAutosaveLabel() const { return showsLabel_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ToolHeaderBar* bar_ = nullptr;
    StepPill* pill_ = nullptr;
    HeaderActionButton* autosave_ = nullptr;
    bool showsLabel_ = false;
};

}  // namespace quillmark::freeform
