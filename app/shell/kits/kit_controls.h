#pragma once
// Two small on/off controls of the kits, painted here so they carry the program's colours:
// a switch (track and round thumb) and a checkbox (rounded square with a tick). Both show the
// value they are given and report a click as the opposite value; the owner decides.

#include <QAbstractButton>
#include <QColor>
#include <functional>

namespace quillmark::kit {

class OnOffControl : public QAbstractButton {
    Q_OBJECT
    // The shown value, for those that read the control by its name (the program's tests).
    Q_PROPERTY(bool on READ isOn)
  public:
    OnOffControl(bool on, QColor accent, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    QColor accent() const { return accent_; }
    // Called with the opposite of the shown value when the control is clicked.
    void setOnToggle(std::function<void(bool)> onToggle) { onToggle_ = std::move(onToggle); }

  protected:
    bool on_;
    QColor accent_;
    std::function<void(bool)> onToggle_;
};

class ToggleSwitch : public OnOffControl {
    Q_OBJECT
  public:
    using OnOffControl::OnOffControl;
    QSize sizeHint() const override { return {44, 24}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class CheckMark : public OnOffControl {
    Q_OBJECT
  public:
    using OnOffControl::OnOffControl;
    QSize sizeHint() const override { return {20, 20}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillmark::kit
