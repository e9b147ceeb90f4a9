#pragma once
// The text annotation panel "পরিকল্পনায় টেক্সট": free texts of the plan (plot numbers, owner
// names, notes) are added and edited here. Most values reach the document only on save; a
// rotation typed or chosen by chip turns a selected text at once.
//
// Control keys: "text-annotation-panel", "text-item-select", "text-content", "text-color-" +
// colour, "text-size", "text-align-left" / "-center" / "-right", "text-bold", "text-rotation",
// "text-rot-reset", "text-rot-180", "text-rot-90.0", "text-rot-2.0", "text-rot-1.0",
// "text-rot+1.0", "text-rot+2.0", "text-rot+90.0", "text-scale-with-plan", "text-delete",
// "text-save".

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::framework {
class TextField;
}

namespace quillmark::kit {
class ToggleSwitch;
}

namespace quillmark::freeform {

namespace kit {
class ColourSwatchRow;
}

struct CustomText;

// The panel's working values.
struct TextPanelValues {
    std::string text;
    std::string color = "#1e3a8a";
    double size = 18;
    bool bold = true;
    std::string align = "center";
    double rotation = 0;
    bool scaleWithPlan = true;

    static TextPanelValues fromCustomText(const CustomText& text);
};

// The text, or "টেক্সট" when empty; line breaks as " / "; at most 32 characters.
std::string textItemLabel(const std::string& text);
// Saves the values into the text with `selectedId` (or a new text in the middle of the canvas)
// as one undo step; the error toast "টেক্সট লিখুন।" and none for a blank text.
std::optional<std::string> commitText(FreeformWorkspace& workspace, const TextPanelValues& values,
                                      const std::optional<std::string>& selectedId);

class TextAnnotationPanel : public QWidget {
    Q_OBJECT
  public:
    TextAnnotationPanel(FreeformWorkspace& workspace, std::optional<std::string> textId,
                        QWidget* parent = nullptr);
    ~TextAnnotationPanel() override;

    void selectText(std::optional<std::string> id, bool selectOnCanvas = true);
    void setRotation(double value);
    const TextPanelValues& values() const { return values_; }
    const std::optional<std::string>& selectedId() const { return selected_; }

  private:
    void fillItems();
    void showValues();
    void save();
    void remove();

    FreeformWorkspace& workspace_;
    std::optional<std::string> selected_;
    TextPanelValues values_;
    QComboBox* items_ = nullptr;
    QPlainTextEdit* content_ = nullptr;
    framework::TextField* size_ = nullptr;
    framework::TextField* rotation_ = nullptr;
    ::quillmark::kit::ToggleSwitch* bold_ = nullptr;
    ::quillmark::kit::ToggleSwitch* scale_ = nullptr;
    QPushButton* delete_ = nullptr;
    QWidget* colourSlot_ = nullptr;
    kit::ColourSwatchRow* colourRow_ = nullptr;
    std::vector<QPushButton*> aligns_;
};

}  // namespace quillmark::freeform
