#pragma once
// The home screen's grid of tool tiles: one `ToolTile` per catalogue entry the tool status lets
// the user see, keyed "home-tool-<slug>", in the visible order; the pinned filter keeps only
// pinned slugs (still in visible order). Rebuilds when the pins or the statuses change. On
// medium and wider windows each tile rises under the mouse (`HoverLiftTile`).

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/listenable.h"
#include "framework/media_settings.h"
#include "framework/tween.h"
#include "shell/enums/frame_enums.h"
#include "shell/registry/tool_catalog.h"

namespace quillmark {

class ToolStatusService;
class ToolTile;

// A tile wrapper that rises by 3 (full motion) under the mouse, less while pressed.
class HoverLiftTile : public QWidget {
    Q_OBJECT
  public:
    HoverLiftTile(QWidget* child, const QString& key, QWidget* parent = nullptr);
    ~HoverLiftTile() override;
    QWidget* child() const { return child_; }
    // The lift's target: 0 at rest, 1 hovered, 0.35 hovered and pressed.
    double target() const;
    double value() const;

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void retarget();
    void place();
    QWidget* child_;
    bool hovered_ = false;
    bool pressed_ = false;
    std::unique_ptr<framework::ImplicitValue<double>> lift_;
    framework::ListenerHandle sub_;
};

struct HomeGridActions {
    std::function<void(const ToolCatalogEntry&)> open;
    std::function<void(const std::string& slug)> togglePin;
};

class HomeToolGrid : public QWidget {
    Q_OBJECT
  public:
    HomeToolGrid(std::vector<ToolCatalogEntry> catalogue, bool pinnedOnly, HomeGridActions actions,
                 ToolStatusService& statuses, QWidget* parent = nullptr);

    // The entries shown now, in order.
    const std::vector<ToolCatalogEntry>& shownEntries() const { return shown_; }
    bool isEmpty() const { return shown_.empty(); }
    bool pinnedOnly() const { return pinnedOnly_; }
    // Switches between every visible tool and the pinned ones (rebuilds when it changes).
    void setPinnedOnly(bool pinnedOnly);
    int columns() const;
    // The laid-out cells (a tile, or its hover-lift wrapper), in reading order.
    const std::vector<QWidget*>& cells() const { return cells_; }
    ToolTile* tileFor(const std::string& slug) const;
    // Rebuilds from the current pins and statuses.
    void rebuild();
    // Called after each rebuild (the home screen swaps to the empty state when needed).
    void setOnRebuilt(std::function<void()> callback) { onRebuilt_ = std::move(callback); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    int columnsFor(int width) const;
    double tileHeight() const;
    void layoutTiles();
    // Lays the tiles out again (or builds them again across the compact width) when the media
    // settings above change.
    void mediaSettingsChanged();

    std::vector<ToolCatalogEntry> catalogue_;
    bool pinnedOnly_;
    HomeGridActions actions_;
    ToolStatusService& statuses_;
    std::vector<ToolCatalogEntry> shown_;
    std::vector<QWidget*> cells_;
    std::vector<ToolTile*> tiles_;
    AppWindowClass builtFor_ = AppWindowClass::compact;
    std::function<void()> onRebuilt_;
    framework::ListenerHandle pinsSub_;
    framework::ListenerHandle statusSub_;
    framework::MediaSettingsListener media_{this, [this] { mediaSettingsChanged(); }};
};

}  // namespace quillmark
