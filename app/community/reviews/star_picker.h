#pragma once
// Five star buttons for choosing a rating of 1 to 5; once a star is chosen the value never goes
// back to 0.

#include <QWidget>
#include <array>
#include <functional>

class QToolButton;

namespace quillmark {

class StarPicker : public QWidget {
  public:
    explicit StarPicker(int value, std::function<void(int stars)> onChanged,
                        QWidget* parent = nullptr);

    int value() const { return value_; }
    // Shows `value` (0 to 5) without calling back.
    void setValue(int value);

  private:
    void paintStars();

    int value_ = 0;
    std::function<void(int)> onChanged_;
    std::array<QToolButton*, 5> buttons_{};
};

}  // namespace quillmark
