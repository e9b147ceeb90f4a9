#pragma once
// The unread count of the community screens, the notification bell and the messages button: a
// gold pill at least 18 pixels wide with the count in white, extra bold, in Bengali digits
// ("৯৯+" from 100 on). A count below 1 shows nothing and takes no space. The badge never takes
// pointer input, so it can sit over the button it counts for.

#include <QString>
#include <QWidget>

namespace quillmark {

// The badge's text: the count in Bengali digits below 100, else "৯৯+"; empty below 1.
QString unreadBadgeText(int count);

class UnreadBadge : public QWidget {
    Q_OBJECT
  public:
    explicit UnreadBadge(int count = 0, QWidget* parent = nullptr);

    int count() const { return count_; }
    // Shows a new count; the badge hides (zero size) below 1.
    void setCount(int count);
    QString text() const { return unreadBadgeText(count_); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kHeight = 18;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int count_ = 0;
};

}  // namespace quillmark
