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

#include "shell/registry/tool_catalog.h"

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

class ToolPaletteButton : public QAbstractButton {
    Q_OBJECT
  public:
    struct Options {
        QString label;
        ToolIcon icon;
        std::function<void()> action;
        bool highlighted = false;
        bool opensPanel = false;
    };
    explicit ToolPaletteButton(Options options, QWidget* parent = nullptr);

    bool highlighted() const { return options_.highlighted; }
    bool opensPanel() const { return options_.opensPanel; }
    // The panel arrow points up while the button is highlighted (only on panel buttons).
    bool arrowUp() const { return options_.opensPanel && options_.highlighted; }
    QColor foreground() const;
    QColor fillColour() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Options options_;
};

}  // namespace quillmark::primer
