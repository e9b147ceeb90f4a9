#pragma once
// The land unit converter ("শতক–কাঠা–বিঘা–একর রূপান্তর"): a land amount typed in one unit, or
// several amounts in acre, bigha, katha, shotok and square feet, shown in every land unit at once
// with the katha and bigha sizes of the chosen regional preset; the last 20 explicit conversions
// stay listed and can be reopened.
//
// The state owns the converter's values; it reads the stored settings, presets and history once
// when the screen opens and rewrites a file after every change of its content.

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calculators/converter/converter_settings_sheet.h"
#include "calculators/converter/land_amounts.h"
#include "calculators/converter/land_unit_store.h"
#include "framework/screen.h"
#include "shell/panels/number_entry.h"
#include "shell/seams/app_folders.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace quillmark {

class ActionTileRow;
class CalculationStepsCard;
class ChoiceChipRow;
class KitText;
class NoticeBox;
class SegmentedChoice;
class ToolCard;
class TurningChevron;
class ToolPage;
class ToolPageList;

inline constexpr const char* kLandUnitConverterSlug = "land-unit-converter";

// What the converter reaches outside itself; empty members take the app-wide ones.
struct LandUnitConverterEnvironment {
    // The folder of the converter's files (the app's private data folder).
    FolderResolver dataFolder;
    // Hands bytes to the share sheet: (bytes, file name, mime type, title).
    std::function<framework::Future<std::optional<bool>>(std::vector<std::uint8_t>, std::string,
                                                         std::string, std::string)>
        shareBytes;
    // The current time as epoch microseconds.
    std::function<std::int64_t()> nowMicros;
};

class LandUnitConverterState : public framework::ScreenState {
  public:
    explicit LandUnitConverterState(LandUnitConverterEnvironment environment);
    ~LandUnitConverterState() override;

    // ---- values ----
    int tab() const { return tab_; }
    const std::string& mode() const { return mode_; }
    double sqft() const { return sqft_; }
    const std::string& label() const { return label_; }
    const LandUnitSettings& settings() const { return settings_; }
    const std::vector<KathaPreset>& presets() const { return presets_; }
    const std::vector<ConversionHistoryEntry>& history() const { return history_; }
    bool moreResultsOpen() const { return moreResultsOpen_; }
    LucUnit fromUnit() const { return fromUnit_; }
    // True once the stored files have been read and applied.
    bool loaded() const { return loaded_; }

    TextController& amountText() { return amountText_; }
    TextController& mixedText(LucUnit unit);
    TextController& customName() { return customName_; }
    TextController& customKathaSqft() { return customKathaSqft_; }
    TextController& customKathaPerBigha() { return customKathaPerBigha_; }

    // The preset in use: the live custom preset for "custom", else the saved preset with the
    // selected id, else the standard one.
    KathaPreset currentKathaPreset() const;
    // The amount of the shown result in `unit` with the preset in use.
    double amountIn(LucUnit unit) const;

    // ---- actions ----
    void convertTyped(bool explicitRequest);
    void totalMixed(bool explicitRequest);
    void recalculateQuietly();
    void addHistoryEntry(const std::string& label, const std::string& mode, double sqft);
    void deleteHistoryEntry(const std::string& id);
    // Asks first; completes when the history has been cleared and written, or the user declined.
    framework::Future<void> clearHistory();
    // Clears and writes the empty list without asking.
    framework::Future<void> clearHistoryNow();
    void openHistoryEntry(const ConversionHistoryEntry& entry);
    void resetInputs();
    void selectTab(int index);
    void selectFromUnit(LucUnit unit);
    void toggleMoreResults();

    // The outputs of the result card.
    void copyUnit(LucUnit unit);
    void copySummary();
    framework::Future<void> shareSummary();
    // The printed report; completes when it has been shared or saved or the user declined.
    framework::Future<void> printReport();
    std::string summaryText() const;

    // ---- the settings sheet ----
    framework::Future<void> openSettings();
    ConverterSettingsSheet* settingsSheet() const { return sheet_; }
    // The open sheet, which the converter refreshes after every change.
    void attachSettingsSheet(ConverterSettingsSheet* sheet) { sheet_ = sheet; }
    void choosePreset(const std::string& id);
    void startCustomPreset();
    void customFieldEdited();
    void saveCustomPreset();
    void setPrecision(double sliderValue);
    void setBengali(bool on);

    // ---- parts of the screen ----
    ToolPage* page() const { return page_; }
    ToolPageList* list() const { return list_; }

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void createWidgets();
    QWidget* buildFeatureRow();
    QWidget* buildSingleCard();
    QWidget* buildMixedCard();
    QWidget* buildHistoryCard();
    QWidget* buildResultCard();
    void rebuildHistoryRows();
    void refreshResult();
    void refreshSteps();
    void applyLoaded(const ConverterFiles& files);
    void saveFile(LandUnitFileKind kind);
    framework::Future<void> writeFile(LandUnitFileKind kind);
    void toast(const std::string& text, bool error = false);
    std::int64_t now() const;
    std::string uniqueEpochId(const std::string& prefix,
                              const std::function<bool(const std::string&)>& taken) const;

    LandUnitConverterEnvironment env_;

    int tab_ = 0;
    std::string mode_ = kSingleMode;
    double sqft_ = 0;
    std::string label_;
    LandUnitSettings settings_;
    std::vector<KathaPreset> presets_;
    std::vector<ConversionHistoryEntry> history_;
    bool moreResultsOpen_ = false;
    LucUnit fromUnit_ = LucUnit::shotok;
    TextController amountText_;
    std::map<LucUnit, std::unique_ptr<TextController>> mixedTexts_;
    TextController customName_;
    TextController customKathaSqft_{QStringLiteral("720")};
    TextController customKathaPerBigha_{QStringLiteral("20")};

    // Until the files are read, changes are kept and their writes wait, so that a quick first
    // change never overwrites what was stored.
    bool loaded_ = false;
    bool settingsChangedBeforeLoad_ = false;
    bool historyClearedBeforeLoad_ = false;
    std::set<LandUnitFileKind> waitingWrites_;

    ToolPage* page_ = nullptr;
    ToolPageList* list_ = nullptr;
    SegmentedChoice* tabs_ = nullptr;
    QWidget* singleCard_ = nullptr;
    QWidget* mixedCard_ = nullptr;
    QWidget* historyCard_ = nullptr;
    QWidget* resultCard_ = nullptr;
    ChoiceChipRow* fromChips_ = nullptr;
    QWidget* clearHistoryButton_ = nullptr;
    QVBoxLayout* historyRows_ = nullptr;
    KitText* resultSubtitle_ = nullptr;
    std::map<LucUnit, KitText*> resultValues_;
    QWidget* furtherRows_ = nullptr;
    TurningChevron* moreArrow_ = nullptr;
    QHBoxLayout* moreRow_ = nullptr;
    NoticeBox* combinedBox_ = nullptr;
    QVBoxLayout* stepsSlot_ = nullptr;
    CalculationStepsCard* steps_ = nullptr;
    QStringList shownSteps_;
    std::size_t shownHistoryVersion_ = static_cast<std::size_t>(-1);
    std::size_t historyVersion_ = 0;
    QPointer<ConverterSettingsSheet> sheet_;
};

class LandUnitConverterScreen : public framework::Screen {
    Q_OBJECT
  public:
    explicit LandUnitConverterScreen(LandUnitConverterEnvironment environment = {},
                                     QWidget* parent = nullptr);
    LandUnitConverterState* converter() const { return stateAs<LandUnitConverterState>(); }
};

// The land ministry's web address shown on the converter's source lines (a setting; the start-up
// code or a test may replace it).
std::string& landMinistryWebAddress();

}  // namespace quillmark
