#pragma once
// The card by which the user finds and opens a tool: badge, title, subtitle, a status chip when
// the service marks the tool under maintenance or new, and a pin button over the top-right
// corner. The tile holds no state; its owner rebuilds it when the pins or statuses change.

#include <QWidget>
#include <functional>
#include <optional>

#include "shell/enums/home_enums.h"
#include "shell/registry/tool_catalog.h"
#include "shell/registry/tool_status.h"

class QLabel;
class QToolButton;

namespace quillmark {

class ElidedText;
class HomeIconView;

// The small rounded chip "রক্ষণাবেক্ষণ" or "নতুন", keyed "tool-status-<value>".
class ToolStatusChip : public QWidget {
    Q_OBJECT
  public:
    explicit ToolStatusChip(ToolStatusBadge badge, QWidget* parent = nullptr);
    ToolStatusBadge badge() const { return badge_; }
    QString text() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ToolStatusBadge badge_;
};

class ToolTile : public QWidget {
    Q_OBJECT
  public:
    ToolTile(const ToolCatalogEntry& entry, std::function<void()> onPress, bool pinned,
             std::function<void()> onTogglePin, std::optional<ToolStatusBadge> badge,
             const QString& key = QString(), QWidget* parent = nullptr);

    const ToolCatalogEntry& entry() const { return entry_; }
    bool pinned() const { return pinned_; }
    QToolButton* pinButton() const { return pin_; }
    // Presses the card (as a completed tap would).
    void press();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The texts take the theme's ink as it stands now (made with it, and again after a switch).
    void applyInk();

    ToolCatalogEntry entry_;
    std::function<void()> onPress_;
    bool pinned_;
    QToolButton* pin_ = nullptr;
    QWidget* tile_ = nullptr;
    ElidedText* title_ = nullptr;
    ElidedText* subtitle_ = nullptr;
    QLabel* open_ = nullptr;
    HomeIconView* arrow_ = nullptr;
};

}  // namespace quillmark
