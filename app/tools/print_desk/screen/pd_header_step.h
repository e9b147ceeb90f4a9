#pragma once
// The header step of the guided panel: preset pickers for the title, the schedule and the
// surveyor profile, the report title, the schedule fields and the size of the upper-left
// information, the scale line, the memo number and date, the surveyor's identity with its
// permanent profile, and the signature line. Every control reads the page header and the preset
// store when it is built and writes through the controller at once.

#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_step_panel.h"

class QVBoxLayout;
class QWidget;

namespace quillmark::printdesk {

// The items of a preset picker: the prompt (empty value), "none" and the kind's choices, with
// "★ " before the kind's default and "নিজস্ব — " before the user's own presets.
std::vector<std::pair<QString, QString>> presetPickerItems(const PdController& controller,
                                                           const std::string& kind,
                                                           const QString& prompt);

// A one-line field bound to one header key; its inner editor is keyed "pd-header-<key>".
QWidget* headerTextField(PdController& controller, const std::string& key, const QString& hint,
                         const QString& label = {});

// The text field of a panel that had the keyboard focus, so that a panel built anew after every
// commit lets the user type on: its key, cursor position and the text as the user typed it (the
// new panel shows the owner's value, which may be rounded or normalised).
struct PdPanelFocus {
    QString key;
    int cursor = -1;
    QString typed;
};
// The focused editor inside `root` when it has a key; none otherwise.
PdPanelFocus capturePanelFocus(QWidget* root);
// Gives the focus back to the editor of that key inside `root`, with the text the user typed in a
// Print Desk text field and the cursor where it was.
void restorePanelFocus(QWidget* root, const PdPanelFocus& focus);

// Adds the header step's cards (between the panel's heading and its navigation).
void buildHeaderStep(QVBoxLayout& column, PdController& controller, const PdScreenActions& actions);

}  // namespace quillmark::printdesk
