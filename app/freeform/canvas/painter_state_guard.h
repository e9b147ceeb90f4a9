#pragma once
// Saves a painter's state and puts it back when leaving the scope, also by an exception.

#include <QPainter>

namespace quillmark::freeform {

class PainterStateGuard {
  public:
    explicit PainterStateGuard(QPainter& painter) : painter_(painter) { painter_.save(); }
    ~PainterStateGuard() { painter_.restore(); }
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

  private:
    QPainter& painter_;
};

}  // namespace quillmark::freeform
