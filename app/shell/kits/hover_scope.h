#pragma once
// Tracks whether the mouse is over its child and publishes the flag to everything below it
// (the mouse cursor stays as the child sets it). Dependants read it with hoverFlagOf and listen
// to it, or let a screen state depend on it (dependOn<HoverFlag>()); without a scope above them
// they read false.
//
//   new HoverScope(child)        wraps child; isHovered()
//   hoverFlagOf(widget)          the flag of the nearest scope above, or null
//   isHoveredAt(widget)          its value, false without a scope

#include <QWidget>

#include "framework/listenable.h"

namespace quillmark {

class HoverFlag : public framework::ValueNotifier<bool> {
  public:
    HoverFlag() : framework::ValueNotifier<bool>(false) {}
};

class HoverScope : public QWidget {
    Q_OBJECT
  public:
    explicit HoverScope(QWidget* child, QWidget* parent = nullptr);
    ~HoverScope() override;

    bool isHovered() const { return flag_.value(); }
    HoverFlag* flag() { return &flag_; }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    HoverFlag flag_;
};

HoverFlag* hoverFlagOf(const QWidget* widget);
bool isHoveredAt(const QWidget* widget);

}  // namespace quillmark
