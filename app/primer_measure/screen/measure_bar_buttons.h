#pragma once
// The buttons the advanced editor's bars share: the panel button of the selection bar, panels and
// CAD strip (64 x 44, icon over label, active and danger looks), the toolbar's icon button (40 x
// 38, disabled without an action) and the drawing palette's button (icon with an optional panel
// arrow over a one-line label, tinted while highlighted). Each paints itself from its flags; the
// colours it uses are readable so that a caller (and a test) can tell its look.

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <functional>
#include <optional>

#include "shell/registry/tool_catalog.h"

class QVariantAnimation;

namespace quillmark::primer {

inline constexpr const char* kBarSlate = "#4A5A70";
inline constexpr const char* kBarIndigo = "#4F46E5";
inline constexpr const char* kBarRule = "#E0E3DE";
inline constexpr const char* kBarMuted = "#8B98AC";
inline constexpr const char* kBarTint = "#EEF0FF";

// A Material icon by its ligature name (code point as fallback).
ToolIcon barIcon(const char* name, char32_t codePoint);

class PanelButton : public QAbstractButton {
    Q_OBJECT
  public:
    struct Options {
        QString label;
        ToolIcon icon;
        std::function<void()> action;
        QString tooltip;  // the label when empty
        bool active = false;
        bool danger = false;
    };
    explicit PanelButton(Options options, QWidget* parent = nullptr);

    bool active() const { return options_.active; }
    bool danger() const { return options_.danger; }
    QColor foreground() const;
    QColor fillColour() const;
    QColor borderColour() const;
    double borderWidth() const;
    int labelWeight() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Options options_;
    // 0 the resting look, 1 the active one; between the two while the button glides.
    double level_ = 0;
};

class ToolbarIconButton : public QAbstractButton {
    Q_OBJECT
  public:
    struct Options {
        ToolIcon icon;
        QString label;
        std::function<void()> action;  // none: disabled
        QColor colour = QColor(kBarSlate);
        QString tooltip;  // the label when empty
        QString key;
    };
    explicit ToolbarIconButton(Options options, QWidget* parent = nullptr);

    QColor iconColour() const;
    QColor labelColour() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Options options_;
};

// What a palette button shows at a moment: its ink, its fill, and how long its fade still runs.
struct PaletteLook {
    QColor ink;
    QColor fill;
    bool highlighted = false;
    int remainingMs = 0;
};

class ToolPaletteButton;

// The look of the palette button keyed `key` inside `bar`; none without a bar or such a button.
std::optional<PaletteLook> paletteLookIn(const QWidget* bar, const QString& key);

class ToolPaletteButton : public QAbstractButton {
    Q_OBJECT
  public:
    struct Options {
        QString label;
        ToolIcon icon;
        std::function<void()> action;
        bool highlighted = false;
        bool opensPanel = false;
        // How the same button looked before the palette was rebuilt: when that differs from
        // this button's look, the fill and colours pass from it to the new look.
        std::optional<PaletteLook> before;
    };
    explicit ToolPaletteButton(Options options, QWidget* parent = nullptr);
    // How long the fill and colours take to follow a change of the highlight.
    static constexpr int kFadeMs = 180;

    bool highlighted() const { return options_.highlighted; }
    bool opensPanel() const { return options_.opensPanel; }
    // The panel arrow points up while the button is highlighted (only on panel buttons).
    bool arrowUp() const { return options_.opensPanel && options_.highlighted; }
    QColor foreground() const;
    QColor fillColour() const;
    // The look shown now, to be carried into the button that replaces this one.
    PaletteLook look() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Options options_;
    QColor fromInk_;
    QColor fromFill_;
    double look_ = 1;  // 0: the look faded from, 1: this button's own
    QVariantAnimation* fade_ = nullptr;
};

}  // namespace quillmark::primer
