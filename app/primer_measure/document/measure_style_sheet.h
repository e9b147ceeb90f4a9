#pragma once
// The drawing style sheet of the measuring editor: canvas colour, side labels, the texts in the
// middle of plots, line and text colours, sizes, line type, dimension style, text stroke, fills,
// label units, area precision, what is shown and how points are marked. It edits either the
// whole drawing (the drawing's live settings map, reaching every present and new item) or the
// current selection (a separate map prepared by the editor). Every change carries one key: the
// sheet writes it into the settings it shows, hands key and value to `apply`, then calls
// `changed`. It keeps no other copy; the editor makes one undo step of a whole visit.
//
// Keys: the header "style-sheet-title" and "style-sheet-done"; the scope chips
// "style-scope-drawing" and "style-scope-selection"; "style-scope-hint"; "style-cad-note"; every
// group "style-group-<id>" with its header button "style-group-<id>-header" and its body
// "style-group-<id>-body"; every control "style-<settings key>" (colour rows, switches, choices,
// sliders with their value text "style-<key>-value"); the size rows by their own prefixes; unit
// chips "style-<setting>-<unit>"; the stroke chips "measure-haloWidth-<value>"; the precision
// row "style-areaLabelPrecision-minus", "-value" and "-plus"; the restore row "style-restore".

#include <QPointer>
#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "services/client/measure_defaults_service.h"

class QVBoxLayout;

namespace quillmark::primer {

class FeetValueField;

// The user's own display defaults become the service's current ones (state "reset"), their
// saving is started without waiting for it, and the current defaults are returned.
MeasureDisplayDefaults resetOwnMeasureDefaults(MeasureDefaultsService& service);
// The same on the app's service.
MeasureDisplayDefaults resetOwnMeasureDefaults();

struct DrawingStyleSheetInputs {
    // The drawing's live settings; the sheet reads and writes it directly in the whole-drawing
    // scope. Must outlive the sheet.
    nlohmann::ordered_json* drawingSettings = nullptr;
    // The selection's values (the drawing's overlaid with the first selected item's or entity's
    // own); none when nothing is selected.
    std::optional<nlohmann::ordered_json> selectionSettings;
    int selectedCount = 0;
    // The selection holds CAD entities and no measure item.
    bool cadOnly = false;
    // The dimension style sheet: only the dimension group, open.
    bool dimensionStyle = false;
    // The editor's one property change: key, value, and whether only the selection changes.
    std::function<void(const std::string& key, const nlohmann::ordered_json& value,
                       bool toSelection)>
        apply;
    // The editor repaints and schedules its autosave.
    std::function<void()> changed;
    // The first map layer's feet per pixel, rounded; none with a CAD drawing or without a map.
    std::optional<double> mapScale;
    // Recomputes the automatic label sizes of the settings for a scale; true when any changed.
    // Without it a restore leaves the sizes at the defaults.
    std::function<bool(nlohmann::ordered_json& settings, double scale)> rescaleSizes;
    // The display defaults a restore starts from; `resetOwnMeasureDefaults()` when not set.
    std::function<MeasureDisplayDefaults()> resetDefaults;
    // Closes the modal sheet that holds the style sheet; the sheet's own "সম্পন্ন" calls it.
    // Without it the done button closes the modal route that holds the sheet.
    std::function<void()> close;
};

class DrawingStyleSheet : public QWidget {
    Q_OBJECT
  public:
    enum class Scope { drawing, selection };

    explicit DrawingStyleSheet(DrawingStyleSheetInputs inputs, QWidget* parent = nullptr);
    ~DrawingStyleSheet() override;

    Scope scope() const { return scope_; }
    void setScope(Scope scope);
    // The selection's settings in the selection scope, the drawing's in the whole-drawing scope.
    const nlohmann::ordered_json& editedSettings() const;
    // The one write path of every control.
    void setValue(const std::string& key, const nlohmann::ordered_json& value);
    // The restore row: every key of the default settings again, in the current scope.
    void restoreDefaults();
    // Opens or closes a group by its id.
    void setGroupOpen(const QString& id, bool open);

    QString title() const;

  private:
    nlohmann::ordered_json& edited();
    QString structure() const;
    void rebuild();
    void refresh();
    void clearUserSizeKeys();
    void toggleUnit(const char* setting, const std::string& unit, bool select);

    // Building blocks; each registers how it shows a later value.
    QWidget* group(const QString& id, const QString& icon, const QString& title,
                   const std::function<void(QVBoxLayout*)>& fill);
    QWidget* colourRow(const QString& label, const char* key, int presets = 0);
    QWidget* switchRow(const QString& label, const char* key);
    QWidget* choiceRow(const QString& label, const char* key,
                       const std::vector<std::pair<const char*, QString>>& options);
    QWidget* sliderRow(const QString& label, const char* key, double min, double max);
    QWidget* sizeRow(const QString& label, const QString& prefix, const char* key);
    QWidget* unitChips(const char* setting,
                       const std::vector<std::pair<const char*, QString>>& units);
    QWidget* note(const QString& text);

    DrawingStyleSheetInputs in_;
    Scope scope_;
    std::map<QString, bool> open_;
    std::map<QString, QPointer<FeetValueField>> sizeFields_;
    std::vector<std::function<void()>> refreshers_;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QString builtStructure_;
    bool rebuilding_ = false;
};

// Shows the sheet in a modal, dismissible bottom sheet (background #E9EDE9) that opens at 0.64
// of the window's height and is dragged between 0.35 and 0.9; completes when it closes.
framework::Future<std::any> showDrawingStyleSheet(QWidget* context, DrawingStyleSheetInputs inputs);

}  // namespace quillmark::primer
