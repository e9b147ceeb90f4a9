#pragma once
// The land formula reference ("জমির সকল সূত্র"): one scrolling page with a quick area-unit
// converter, a search field, the table of contents, the topic cards with their formula rows
// (figures, tap to copy) and the tiles that open the program's calculators. Read-only: nothing
// is stored.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculators/formula/formula_data.h"
#include "framework/screen.h"
#include "shell/panels/number_entry.h"
#include "shell/panels/pressable_card.h"
#include "shell/registry/tool_catalog.h"

class QLabel;
class QVBoxLayout;

namespace quillmark {

namespace framework {
class TextField;
template <class T>
class ImplicitValue;
}  // namespace framework
class BadgedInputRow;
class ChoiceChipRow;
class KitText;
class NoticeBox;
class ToolPage;
class ToolPageList;
class TwoColumnGrid;

// Where the page's tool links lead; empty members take the program's own.
struct LandFormulaLinks {
    // Whether the tool registry has a screen for the slug.
    std::function<bool(const std::string& slug)> hasScreen;
    // Opens a catalogue entry as the launcher does.
    std::function<void(QWidget* context, const ToolCatalogEntry& entry)> openTool;
};

// The frame of one section: 22-pixel corners and, while highlighted, a 4-pixel ring in indigo
// at 35 % that comes and goes over 320 ms.
class FormulaSectionFrame : public KitWidget {
    Q_OBJECT
  public:
    FormulaSectionFrame(const QString& id, QWidget* content, QWidget* parent = nullptr);
    ~FormulaSectionFrame() override;
    QString sectionId() const { return id_; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // How much of the ring is drawn now (0 to 1).
    double ringProgress() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString id_;
    bool highlighted_ = false;
    std::unique_ptr<framework::ImplicitValue<double>> ring_;
    framework::ListenerHandle ringTick_;
};

// One formula row: its figure, label, formula and note, with a copy icon; a tap copies
// "label = formula".
class FormulaRow : public PressableCard {
    Q_OBJECT
  public:
    FormulaRow(const FormulaEntry& entry, bool warningTopic, bool lastRow, Callback onTap,
               QWidget* parent = nullptr);
    const FormulaEntry& entry() const { return entry_; }
    // The formula text as shown, and whether it is struck through.
    KitText* formulaText() const { return formula_; }
    bool struckThrough() const { return struck_; }
    // The text a tap copies.
    QString copyText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    FormulaEntry entry_;
    bool last_;
    bool struck_;
    KitText* formula_ = nullptr;
};

// A tool card: the tool's icon in a light circle, the title and description, and "এই পাতা" for
// this page or an open-in-new mark for the others.
class FormulaToolCard : public PressableCard {
    Q_OBJECT
  public:
    FormulaToolCard(const SmartToolLink& link, std::optional<ToolCatalogEntry> entry,
                    Callback onTap, QWidget* parent = nullptr);
    const SmartToolLink& link() const { return link_; }
    bool isThisPage() const;
    // The border drawn: blue at 35 % for this page, else the hairline grey.
    QColor borderColour() const;
    QString trailingText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    SmartToolLink link_;
    QLabel* trailing_ = nullptr;
};

class LandFormulaState : public framework::ScreenState {
  public:
    explicit LandFormulaState(LandFormulaLinks links = {});
    ~LandFormulaState() override;

    TextController& searchField() { return *search_; }
    TextController& amountField() { return *amount_; }
    int selectedUnit() const { return selectedUnit_; }
    const std::optional<QString>& highlighted() const { return highlighted_; }
    // The ids that have a section key: every topic id, then "tools".
    std::vector<QString> sectionIds() const;

    void selectUnit(int index);
    // Jumps to a section as a contents entry does: clears an active search, waits for the
    // frame, glides the section near the top and highlights it for 1.4 s.
    void jumpToSection(const QString& id);
    void openLink(const SmartToolLink& link);
    void copyRow(const FormulaEntry& row);
    void showHelp();
    void scrollToTop();

    // The widgets, for tests.
    ToolPage* page() const { return page_; }
    ToolPageList* list() const { return list_; }
    BadgedInputRow* amountRow() const { return amountRow_; }
    ChoiceChipRow* unitChips() const { return unitChips_; }
    TwoColumnGrid* conversionGrid() const { return grid_; }
    framework::TextField* searchInput() const { return searchInput_; }
    QWidget* clearSearchButton() const { return clearSearch_; }
    QWidget* contents() const { return contents_; }
    NoticeBox* notFoundNotice() const { return notFound_; }
    FormulaSectionFrame* section(const QString& id) const;
    const std::vector<FormulaToolCard*>& toolTiles() const { return tiles_; }
    QWidget* contentsEntry(const QString& id) const;

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void createWidgets();
    QWidget* buildConverter();
    QWidget* buildSearchCard();
    QWidget* buildContents();
    QWidget* buildTopic(const FormulaTopic& topic);
    QWidget* buildTools();
    void refreshConversions();
    void applySearch();

    LandFormulaLinks links_;
    std::unique_ptr<TextController> search_;
    std::unique_ptr<TextController> amount_;
    int selectedUnit_ = 0;
    std::optional<QString> highlighted_;
    QString shownSearch_;
    QString shownAmount_;
    int shownUnit_ = -1;
    bool searchApplied_ = false;

    ToolPage* page_ = nullptr;
    ToolPageList* list_ = nullptr;
    BadgedInputRow* amountRow_ = nullptr;
    ChoiceChipRow* unitChips_ = nullptr;
    QVBoxLayout* gridSlot_ = nullptr;
    TwoColumnGrid* grid_ = nullptr;
    framework::TextField* searchInput_ = nullptr;
    QWidget* clearSearch_ = nullptr;
    QWidget* contents_ = nullptr;
    std::map<QString, QWidget*> contentsEntries_;
    NoticeBox* notFound_ = nullptr;
    std::map<QString, FormulaSectionFrame*> sections_;
    std::vector<FormulaToolCard*> tiles_;
};

// The tool screen ("land-formula"): no arguments.
class LandFormulaScreen : public framework::Screen {
    Q_OBJECT
  public:
    explicit LandFormulaScreen(QWidget* parent = nullptr, LandFormulaLinks links = {});
    LandFormulaState* formulaState() const;
};

}  // namespace quillmark
