#pragma once
// Print Desk's page view as the assembled program paints it: which rows of the stage the page
// takes, and every height the stage is given while a case opens the editor.

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QResizeEvent>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <utility>
#include <vector>

namespace quillmark::program_test {

// Whether a pixel of the stage's picture is the bare canvas around the page: its grey, the grid
// drawn over it or the page's shadow, all greys a little greener than they are red or blue. The
// page (white paper, its border and whatever is printed on it) is none of them.
inline bool printDeskCanvasPixel(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return std::abs(r - b) <= 2 && g - r >= 2 && g - r <= 7 && r <= 0xDC;
}

// The first and the last row of the stage's picture that the page takes down the middle column
// (where the fitted page always stands); (-1, -1) when no page is painted there.
inline std::pair<int, int> printDeskPageRows(const QImage& stage) {
    const int x = stage.width() / 2;
    int top = -1, bottom = -1;
    for (int y = 0; y < stage.height(); ++y) {
        if (printDeskCanvasPixel(stage.pixel(x, y))) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    return {top, bottom};
}

// Every height the widget named `name` is given while it is shown and the watch lives, each
// change once (sizes without height are left out).
class HeightWatch : public QObject {
  public:
    explicit HeightWatch(QString name) : name_(std::move(name)) {
        qApp->installEventFilter(this);
    }
    ~HeightWatch() override { qApp->removeEventFilter(this); }
    const std::vector<int>& heights() const { return heights_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched->objectName() == name_ &&
            static_cast<QWidget*>(watched)->isVisible()) {
            const int height = static_cast<QResizeEvent*>(event)->size().height();
            if (height > 0 && (heights_.empty() || heights_.back() != height)) {
                heights_.push_back(height);
            }
        }
        return false;
    }

  private:
    QString name_;
    std::vector<int> heights_;
};

}  // namespace quillmark::program_test
