#pragma once
// The two-segment switch of the sign-in card: a rounded track whose selected segment is filled
// with the accent colour; the fill slides to a newly chosen segment (eased out cubic, 280 ms at
// the motion level in force) and the labels' colours follow it.

#include <QFrame>
#include <QString>
#include <array>
#include <functional>

class QPushButton;
class QVariantAnimation;

namespace quillmark {

class AuthTabs : public QFrame {
    Q_OBJECT
  public:
    AuthTabs(int selected, std::array<QString, 2> labels, std::function<void(int)> onChanged,
             QWidget* parent = nullptr);

    int selected() const { return selected_; }
    void setSelected(int index);
    // The segment button of `index` (key "auth-tab-0" / "auth-tab-1").
    QPushButton* segment(int index) const { return segments_[size_t(index)]; }
    // Where the fill stands: 0 over the first segment, 1 over the second, between while it slides.
    double fillPosition() const { return position_; }
    QVariantAnimation* slide() const { return slide_; }

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void applyLook();

    int selected_;
    double position_;
    std::function<void(int)> onChanged_;
    std::array<QPushButton*, 2> segments_{};
    QVariantAnimation* slide_ = nullptr;
};

}  // namespace quillmark
