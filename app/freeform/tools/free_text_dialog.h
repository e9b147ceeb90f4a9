#pragma once
// The Freeform text dialog: writes a new free text on the plan, or edits one that is there. The
// dialog works on a draft that starts from the text defaults (or from the text being edited) and
// reaches the document only through "সেভ করুন", as one undoable edit; a new text is placed in the
// middle of what the canvas shows.

#include <QWidget>
#include <optional>
#include <string>

#include "framework/future.h"
#include "freeform/workspace/command_group.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QCheckBox;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct CustomText;

inline constexpr const char* kOpenTextToolCommand = "annotations.openTextTool";

// The colours offered for a text (keys "free-text-color-" + the colour).
inline constexpr const char* kFreeTextColors[] = {"#1e3a8a", "#0f172a", "#ef4444", "#047857",
                                                  "#7c3aed", "#b45309", "#ffffff"};

// What the dialog edits. A new text starts from these defaults.
struct FreeTextDraft {
    std::string text;
    std::string color = "#1e3a8a";
    double size = 18;
    std::string align = "center";
    double angle = 0;
    bool bold = true;
    bool scaleWithPlan = true;

    static FreeTextDraft of(const CustomText& text);
    bool operator==(const FreeTextDraft&) const = default;
};

// Saves the draft as one undoable edit: into the text with `id` when it exists, else as a new
// text in the middle of the view. Nothing happens for a draft whose text is blank. Answers the id
// of the text saved.
std::optional<std::string> saveFreeText(FreeformWorkspace& workspace,
                                        const std::optional<std::string>& id,
                                        const FreeTextDraft& draft);
// Removes the text with `id` as one undoable edit; false when there is none.
bool deleteFreeText(FreeformWorkspace& workspace, const std::string& id);

class FreeTextDialog : public QWidget {
    Q_OBJECT
  public:
    // Edits the text with `id` when the document has one, else writes a new text.
    FreeTextDialog(FreeformWorkspace& workspace, std::optional<std::string> id,
                   QWidget* parent = nullptr);
    ~FreeTextDialog() override;

    const FreeTextDraft& draft() const { return draft_; }
    bool editsExistingText() const { return editing_.has_value(); }

  private:
    void refresh();
    void save();
    void remove();

    FreeformWorkspace& workspace_;
    std::optional<std::string> editing_;
    FreeTextDraft draft_;
    QPlainTextEdit* text_ = nullptr;
    QSlider* size_ = nullptr;
    QLabel* sizeValue_ = nullptr;
    QSlider* angle_ = nullptr;
    QLabel* angleValue_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* scale_ = nullptr;
    QPushButton* save_ = nullptr;
    std::vector<QPushButton*> colors_;
    std::vector<QPushButton*> aligns_;
};

// Drops the unfinished annotation commands, then shows the text annotation panel for the text
// with `id` (a new text without one) in a workspace dialog at most 0.9 of the window high.
framework::Future<void> openTextTool(QWidget* context, FreeformWorkspace& workspace,
                                     std::optional<std::string> id);

// The command "annotations.openTextTool": a text argument names the text to edit; any other
// argument (or none) writes a new text.
CommandHandler openTextToolCommand();

}  // namespace quillmark::freeform
