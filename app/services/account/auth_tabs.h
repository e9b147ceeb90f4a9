#pragma once
// The two-segment switch of the sign-in card: a rounded track whose selected segment is filled
// with the accent colour.

#include <QFrame>
#include <QString>
#include <array>
#include <functional>

class QPushButton;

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

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void applyLook();

    int selected_;
    std::function<void(int)> onChanged_;
    std::array<QPushButton*, 2> segments_{};
};

}  // namespace quillmark
