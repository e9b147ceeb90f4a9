#pragma once
// A row with a tick box and a label; a tap anywhere on it reports the opposite of its flag. It
// keeps no state of its own: the owner rebuilds it (or calls setTicked) with the new flag.

#include <QString>
#include <functional>

#include "freeform/choice/tap_frame.h"

namespace quillmark::freeform {

class CheckRow : public TapFrame {
  public:
    using OnChanged = std::function<void(bool ticked)>;

    CheckRow(bool ticked, const QString& label, OnChanged onChanged, QWidget* parent = nullptr);

    bool isTicked() const { return ticked_; }
    void setTicked(bool ticked);
    QString label() const { return label_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool ticked_;
    QString label_;
    OnChanged onChanged_;
};

}  // namespace quillmark::freeform
