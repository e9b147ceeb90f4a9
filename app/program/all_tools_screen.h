#pragma once
// The page of the home shell's tools tab: every tool the user may see, grouped as in the
// catalogue, narrowed by a category and a search, with the update check card. Wide windows put
// the categories in a side pane with counts; narrower windows show a row of filter chips.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "framework/listenable.h"
#include "shell/catalogue/update_check_card.h"
#include "shell/registry/tool_catalog.h"

class QScrollArea;
class QVBoxLayout;

namespace quillmark {

class CatalogueSearchField;
class ToolStatusService;

// What the page reaches outside itself; each empty member takes the app's default.
struct AllToolsEnvironment {
    // Opens a tool (default: launchToolFromCatalog with the page as context).
    std::function<void(QWidget* context, const ToolCatalogEntry& entry)> openTool;
    // Whether the window counts as wide (default: isWideWindow).
    std::function<bool(const QWidget*)> isWide;
    // The tool-status records (default: the app-wide service).
    ToolStatusService* status = nullptr;
    // The catalogue (default: the constant catalogue).
    const std::vector<ToolCatalogCategory>* catalogue = nullptr;
    // Given to the update card.
    UpdateCardEnvironment updateCard;
};

class AllToolsScreen : public QWidget {
    Q_OBJECT
  public:
    explicit AllToolsScreen(QWidget* parent = nullptr,
                            AllToolsEnvironment environment = AllToolsEnvironment());
    ~AllToolsScreen() override;

    QString query() const { return query_; }
    const std::optional<QString>& category() const { return category_; }
    bool usesWideLayout() const { return wide_; }
    CatalogueSearchField* searchField() const { return search_; }
    UpdateCheckCard* updateCard() const { return updateCard_; }

    void selectCategory(std::optional<QString> category);
    // Empties the search and clears the category.
    void clearFilters();
    // Rebuilds at once (the page otherwise rebuilds on the next turn after a change).
    void rebuildNow();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void scheduleRebuild();
    void buildFrame();
    void fillCategories();
    void fillSections();
    QWidget* buildSections(QWidget* parent, int firstTop);
    QWidget* emptyState(QWidget* parent);
    bool wideNow() const;
    // The narrow page's side margin follows the width; its end gap the window class.
    void placeNarrowMargins();

    AllToolsEnvironment env_;
    QString query_;
    std::optional<QString> category_;
    // The choice the chip row was last built for, whose looks the new chips change from.
    std::optional<QString> chipCategory_;
    bool chipsBuilt_ = false;
    std::optional<QString> tileCategory_;
    bool tilesBuilt_ = false;
    bool wide_ = false;
    bool frameBuilt_ = false;
    bool rebuildPending_ = false;
    CatalogueSearchField* search_ = nullptr;
    UpdateCheckCard* updateCard_ = nullptr;
    QWidget* frame_ = nullptr;
    QVBoxLayout* categoriesBox_ = nullptr;
    QVBoxLayout* sectionsBox_ = nullptr;
    QWidget* sections_ = nullptr;
    QWidget* categories_ = nullptr;
    QVBoxLayout* narrowBox_ = nullptr;
    framework::ListenerHandle statusListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the tools tab's page (the seam the home shell calls).
QWidget* buildAllToolsScreen(QWidget* parent);

}  // namespace quillmark
