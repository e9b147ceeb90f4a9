/*
 * Offers the same icons in two forms: a free function that paints one into a given box with the
 * caller's painter, and a widget that keeps an icon with its size and colour.
 */
#pragma once
// The small line icons of the notice screens, drawn by us in one colour.

#include <QColor>
#include <QWidget>

class QPainter;

namespace quillmark {

enum class NoticeIcon {
    bellOutline,
    bellRinging,
    mailOpen,
    mailUnread,
    megaphone,
    category,
    upload,
    lock,
    chevronRight,
    desktop,
};

void paintNoticeIcon(QPainter& painter, NoticeIcon icon, const QRectF& box, const QColor& colour);

class NoticeIconView : public QWidget {
    Q_OBJECT
  public:
    NoticeIconView(NoticeIcon icon, int size, QColor colour, QWidget* parent = nullptr);
    NoticeIcon icon() const { return icon_; }
    void setIcon(NoticeIcon icon);
    void setColour(QColor colour);
    // The hint is square and stays as constructed, since only icon and colour have setters.
    QSize sizeHint() const override { return {size_, size_}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    NoticeIcon icon_;
    int size_;
    QColor colour_;
};

}  // namespace quillmark
