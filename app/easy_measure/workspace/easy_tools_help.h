#pragma once
// Two small dialogs of the easy workspace: the drawing-tools help ("ব্যবহারবিধি ও শর্টকাট") and
// the colour choice ("রং পছন্দ") with its named colour presets — two built in, listed first and
// never stored, and any number of the user's own.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"

class QWidget;

namespace quillmark::easy {

struct HelpRow {
    std::optional<QString> lead;
    QString body;
};

struct HelpSection {
    QString icon;  // the name of its glyph in the icon font
    QString title;
    std::vector<HelpRow> rows;
};

// The two sections of the help, in order.
const std::vector<HelpSection>& drawingHelpSections();
// The help dialog ("easy-help"); completes when "বুঝতে পেরেছি" or the barrier closes it.
framework::Future<void> openDrawingHelp(QWidget* context);

// ---- colours ----

// "হাল কালার প্রিসেট" and "সাবেক প্রিসেট".
const std::vector<StylePreset>& builtInStylePresets();
// The built-in presets, then the user's.
std::vector<StylePreset> listedStylePresets(const EasyWorkspaceModel& model);
// The preset's two colours are exactly the current line and label colours.
bool stylePresetActive(const StylePreset& preset, const MeasureViewSettings& settings);

// Each change notifies the model's listeners; the caller's `onChange` saves.
void setLineColour(EasyWorkspaceModel& model, const std::string& colour);
void setLabelColour(EasyWorkspaceModel& model, const std::string& colour);
void applyStylePreset(EasyWorkspaceModel& model, const StylePreset& preset);
// Removes the user preset at `index` of `userPresets` (nothing outside the list).
void deleteUserPreset(EasyWorkspaceModel& model, int index);
// Saves the current colours under the trimmed name; false with the hint "প্রিসেটের নাম দিন!"
// for a blank name.
bool saveStylePreset(EasyWorkspaceModel& model, const QString& typedName);

// The colour dialog ("easy-colour-prefs"); `onChange` runs after every change. Completes when
// it closes.
framework::Future<void> openColourPrefs(QWidget* context, EasyWorkspaceModel& model,
                                        std::function<void()> onChange);

}  // namespace quillmark::easy
