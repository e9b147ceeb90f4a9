#pragma once
// A small drawing of a curved side over its chord: a circular arc or a parabola, with the
// height h from the middle of the chord, optionally labelled (chord and h).

#include <QWidget>

namespace quillmark::freeform {

class CurveDiagram : public QWidget {
  public:
    CurveDiagram(bool arc, bool labelled, QWidget* parent = nullptr);

    bool isArc() const { return arc_; }
    void setArc(bool arc);
    bool isLabelled() const { return labelled_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool arc_;
    bool labelled_;
};

}  // namespace quillmark::freeform
