#pragma once
// The frame of the two notice pages: a bar with a back button and the page title over a list
// that can be pulled down (the wheel turned up past the top, or F5) to refresh it.

#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;
class QVBoxLayout;

class QColor;

namespace quillmark {

// A word-wrapped label of the notice screens: pixel size (rounded), weight and text colour.
QLabel* noticeTextLabel(const QString& text, double pixelSize, int weight, const QColor& colour,
                        QWidget* parent);

class NoticePageBar : public QWidget {
    Q_OBJECT
  public:
    explicit NoticePageBar(const QString& title, QWidget* parent = nullptr);
    QString title() const;
    QToolButton* backButton() const { return back_; }

  private:
    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
};

class PullRefreshScroll : public QScrollArea {
    Q_OBJECT
  public:
    explicit PullRefreshScroll(std::function<void()> onRefresh, QWidget* parent = nullptr);
    // The column the list's rows go into.
    QVBoxLayout* column() const { return column_; }
    // Runs the refresh as a pull does.
    void pullToRefresh();

  protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::function<void()> onRefresh_;
    QVBoxLayout* column_ = nullptr;
    int overscroll_ = 0;
};

}  // namespace quillmark
