#pragma once
// Two page columns side by side, stretched to the same height, for windows that are not compact
// (the profile hub, the tool catalogue, the settings page, the experts pages). The gap between
// them follows the window size class: 0 compact, 24 medium, 32 expanded and large; the outer
// side padding is the page's content side padding for the available width, or the gap when
// that gives none. The start pane keeps a fixed width when one is given, else takes its flex
// share; the panes carry the keys "adaptive-pane-start" and "adaptive-pane-end".
//
//   new TwoPaneLayout(start, end, startWidth, startFlex, endFlex)
//   gapFor(windowClass)       the gap of a window size class

#include <QWidget>
#include <optional>

#include "shell/enums/frame_enums.h"

namespace quillmark {

class TwoPaneLayout : public QWidget {
    Q_OBJECT
  public:
    TwoPaneLayout(QWidget* start, QWidget* end, std::optional<int> startWidth = std::nullopt,
                  int startFlex = 1, int endFlex = 1, QWidget* parent = nullptr);

    static int gapFor(AppWindowClass windowClass);

    QWidget* startPane() const { return startPane_; }
    QWidget* endPane() const { return endPane_; }
    // The gap and side padding in force at the current size.
    int gap() const;
    int sidePadding() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void placePanes();

    QWidget* startPane_;
    QWidget* endPane_;
    std::optional<int> startWidth_;
    int startFlex_;
    int endFlex_;
};

}  // namespace quillmark
