#pragma once
// A rounded card painted in a fill colour. Painted rather than given a style sheet: a style sheet
// on a container fixes the text colour of every label inside to the application's light palette,
// so dark-theme text would turn black on the dark card.

#include <QColor>
#include <QFrame>

namespace quillmark {

class RoundedSurface : public QFrame {
    Q_OBJECT
  public:
    RoundedSurface(QColor fill, double radius, QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    void setFill(const QColor& fill);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor fill_;
    double radius_;
};

}  // namespace quillmark
