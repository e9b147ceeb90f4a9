#pragma once
// The edits of the page header and footer that the guided steps and the preset sheet make through
// the controller: one header field typed, a preset applied, the scale choice, the surveyor's
// permanent profile, the legend of survey kinds, the witness box and the footer note. Each ends in
// one commit; runs of typing in one field merge into one undo step.

#include <optional>
#include <string>
#include <string_view>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_json_names.h"

namespace quillmark::print_page {

// The open step that reads "presets.json" of the controller's folder; a missing or unreadable
// file keeps the current store.
void loadPrintDeskPresets(PdController& controller);
// Writes the store to "presets.json"; a failed write is ignored (the next save writes it whole).
void savePrintDeskPresets(PdController& controller);

// Stores one header field, detaches its block from its preset, refreshes the block and commits
// with the merge key "h:" + key.
void setHeaderField(PdController& controller, const std::string& key, const std::string& value);
// Applies a choice of a kind; when applied commits and, when asked, flashes the kind's label with
// " বসানো হয়েছে" (or " লুকানো হয়েছে" for "none"). False when nothing was applied.
bool applyPresetAndAnnounce(PdController& controller, const std::string& kind,
                            const std::string& id, bool announce = true);

// A slider value in percent; 0 or unreadable counts as 110; stored clamped to 0.8..1.6.
void setLeftInfoFontScale(PdController& controller, const PdJson& percent);
// The scale choice the page shows.
std::string currentScaleChoice(const PdDocument& page);
bool isDefaultScale(const PdController& controller);
// Resizes the scale-linked drawing about its centre to print at the choice; false when the choice
// gives no inches per mile or no linked drawing can be placed (nothing changes then).
bool placeDrawingAtScale(PdDocument& page, const std::string& choice, const std::string& custom);
void setScaleChoice(PdController& controller, const std::string& choice);
void toggleDefaultScale(PdController& controller, bool ticked);

// Stores a boolean header field (the profile's show flags), refreshes the profile and commits.
void setProfileShowFlag(PdController& controller, const std::string& key, bool on);
void setSignaturePreset(PdController& controller, const std::string& value);
// The "dateIso" text of a date: year in full, month and day padded to two digits.
std::string headerDateIso(int year, int month, int day);

// Saves the header's identity as the surveyor's permanent profile; false (with the message
// flashed and nothing stored) when name, designation or mobile is missing.
bool savePermanentSurveyorProfile(PdController& controller);

// ---- footer ----
void setLegendItemField(PdController& controller, const std::string& id, const std::string& field,
                        const PdJson& value);
void deleteLegendItem(PdController& controller, const std::string& id);
void setWitnessVisible(PdController& controller, bool visible);
void setFooterNote(PdController& controller, const std::string& text);
// Adds a survey kind of the surveyor's own to the legend; false (with a message) for a blank name.
bool addLegendKind(PdController& controller, const std::string& name, const std::string& colour);

}  // namespace quillmark::print_page
