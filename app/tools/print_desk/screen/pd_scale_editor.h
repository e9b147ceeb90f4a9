#pragma once
// The scale editor of the page header: one of the preset scales in inches per mile, one of the
// statements that the page has no scale, or a free text. On a page whose main drawing is linked to
// the scale, a scale that names inches per mile also resizes the drawing so that it prints at that
// scale, and the scale text is written from the number.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

class QVBoxLayout;

namespace quillmark::printdesk {

class PdTextField;

// The keys and labels the editor offers, in order; "custom" is labelled "কাস্টম স্কেল".
std::vector<std::pair<std::string, std::string>> scaleEditorOptions();
// The key the editor shows as chosen: empty → "none_design"; a linked custom text that the
// program wrote for a whole preset number maps back to that preset.
std::string scaleChoiceOf(const PdDocument& document);
// Inches per mile of a preset key, or of a custom text that names a mile (the first number in
// it, Bengali digits read as ASCII, only "." as decimal mark); none otherwise.
std::optional<double> inchesPerMileOf(std::string_view key, std::string_view text);
// Resizes the linked drawing to the scale about its centre and writes the scale texts; false
// (and nothing changed) when the key names no scale or the page lacks the linked data.
bool applyLinkedScale(PdDocument& document, std::string_view key, std::string_view text);
// Applies the editor's choice in one commit; the refusal's message when the custom text is empty.
std::optional<std::string> applyScaleChoice(PdController& controller, std::string_view key,
                                            std::string_view text);

// The dialog's content: the drop-down of options, the custom text while "custom" is chosen, and
// the apply button; `close` closes the surface it lives on.
class PdScaleEditor : public QWidget {
  public:
    PdScaleEditor(PdController& controller, std::function<void()> close, QWidget* parent = nullptr);
    const std::string& currentKey() const { return key_; }
    const QString& customText() const { return custom_; }
    void choose(const std::string& key);
    void setCustomText(const QString& text) { custom_ = text; }
    // True when the choice was applied and the dialog closes.
    bool apply();

  private:
    void rebuild();

    PdController& controller_;
    std::function<void()> close_;
    std::string key_;
    QString custom_;
    QVBoxLayout* body_ = nullptr;
    QWidget* content_ = nullptr;
    PdTextField* customField_ = nullptr;
};

// Shows the editor as a dialog over `context`; completes when it closes.
framework::Future<bool> openScaleEditor(QWidget* context, PdController& controller);
// Makes the scale text of the header open this editor.
void installPrintDeskScaleEditor();

}  // namespace quillmark::printdesk
