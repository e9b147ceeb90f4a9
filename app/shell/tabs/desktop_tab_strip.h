#pragma once
// The row of tabs over the running tool sessions: a fixed home tab, then one tab per session in
// opening order. Switches between tools, returns home and closes a tool.

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/listenable.h"
#include "framework/media_settings.h"
#include "framework/tween.h"
#include "shell/registry/tool_catalog.h"

class QLabel;
class QToolButton;
class QHBoxLayout;
class QScrollArea;

namespace quillmark {

class ToolSessionManager;
class ScrollEndHints;
struct ToolSession;

// The title a tool goes by: its catalogue title, else the known names of tools outside the
// catalogue, else "এই টুল".
QString toolNameForSlug(const std::string& slug);
// The slug's catalogue entry, or a fallback with its title, the handyman icon and dark green.
ToolCatalogEntry catalogEntryOrFallback(const std::string& slug);

// One tab: glyph, label and, for a session tab, a close button. For assistive technology the
// tab is one button node with its label and its selected state (checked); the glyph and the
// drawn label are not exposed, the close button is.
class DesktopTab : public QAbstractButton {
    Q_OBJECT
  public:
    // `glyph` is placed at the start of the tab (the tab takes it); `onClose` adds the close
    // button keyed `closeKey`.
    DesktopTab(const QString& key, QWidget* glyph, std::function<void(bool selected)> recolour,
               std::function<void()> onTap, std::function<void()> onClose, const QString& closeKey,
               QWidget* parent = nullptr);

    // With `animate`, the fill changes over the motion level's duration (at once at light or
    // off motion).
    void setSelected(bool selected, bool animate = false);
    bool isSelected() const { return selected_; }
    // How far the selected fill is drawn (0 none, 1 full).
    double fillAmount() const { return fill_->value(); }
    void setLabel(const QString& label, const QString& tooltip);
    QString label() const;
    QToolButton* closeButton() const { return close_; }
    // The label's font size now (follows the text scale above the tab).
    int labelPixelSize() const;
    // Lays the label out again for the current text scale.
    void refreshTextScale();

    static constexpr int kHeight = 40;
    static constexpr int kRadius = 12;
    static constexpr int kLabelMaxWidth = 168;

  protected:
    // Only the strip changes which tab is selected; a press never toggles it.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void restyle();

    bool selected_ = false;
    bool hovered_ = false;
    QLabel* label_;
    QToolButton* close_ = nullptr;
    std::function<void(bool)> recolour_;
    QString fullLabel_;
    std::unique_ptr<framework::ImplicitValue<double>> fill_;
    framework::ListenerHandle fillListener_;
};

class DesktopTabStrip : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kBandHeight = 49;

    explicit DesktopTabStrip(ToolSessionManager& manager, QWidget* parent = nullptr);
    ~DesktopTabStrip() override;

    // The tabs in order (home first).
    const std::vector<QPointer<DesktopTab>>& tabs() const { return tabs_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void rebuild();
    DesktopTab* buildSessionTab(const std::shared_ptr<ToolSession>& session);
    void refreshTextScale();
    // Shows the end hints the scroll position calls for and places them over the strip's ends.
    void placeEndHints();

    ToolSessionManager& manager_;
    framework::ListenerHandle managerListener_;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
    QScrollArea* scroll_ = nullptr;
    // More tabs than fit: a chevron at each end that has tabs beyond it scrolls them into view.
    QToolButton* backHint_ = nullptr;
    QToolButton* forwardHint_ = nullptr;
    ScrollEndHints* endHints_ = nullptr;
    QPointer<DesktopTab> home_;
    // Session tabs stay as long as their session runs, so a change touches only what changed.
    struct SessionTab {
        QPointer<DesktopTab> tab;
        framework::ListenerHandle titleListener;
    };
    std::map<int, SessionTab> sessionTabs_;
    std::vector<QPointer<DesktopTab>> tabs_;
    // Relabels the tabs when the text scale above changes.
    framework::MediaSettingsListener media_{this, [this] { refreshTextScale(); }};
};

}  // namespace quillmark
