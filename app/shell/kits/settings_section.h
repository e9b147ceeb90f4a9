#pragma once
// The card and the switch row of the profile and settings page.
//
//   new SettingsSection(child, padding, onTap)   card of the palette's card surface with an
//                                                18-pixel rounded outline; with onTap the whole
//                                                card ripples and calls it
//   new SwitchRow(label, value, onChange, checkbox, key)
//                                                row ≥ 48 high: checkbox before the label, or a
//                                                switch after it; a tap anywhere calls
//                                                onChange(!value); setValue(v) shows a new value

#include <QMargins>
#include <QString>
#include <QWidget>
#include <functional>

#include "shell/kits/kit_controls.h"

class QLabel;

namespace quillmark {

namespace kit {
class InkOverlay;
class KitLabel;
}  // namespace kit

class SettingsSection : public QWidget {
    Q_OBJECT
  public:
    SettingsSection(QWidget* child, QMargins padding, std::function<void()> onTap = {},
                    QWidget* parent = nullptr);

    bool isTappable() const { return static_cast<bool>(onTap_); }
    kit::InkOverlay* ink() const { return ink_; }

    static constexpr int kCornerRadius = 18;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::function<void()> onTap_;
    kit::InkOverlay* ink_ = nullptr;
    bool down_ = false;
};

class SwitchRow : public QWidget {
    Q_OBJECT
  public:
    SwitchRow(const QString& label, bool value, std::function<void(bool)> onChange,
              bool checkbox = false, const QString& key = QString(), QWidget* parent = nullptr);

    bool value() const { return value_; }
    void setValue(bool value);
    bool usesCheckbox() const { return checkBox_ != nullptr; }
    // The checkbox (checkbox rows) or the switch (the others); null for the other kind.
    kit::CheckMark* checkBox() const { return checkBox_; }
    kit::ToggleSwitch* toggle() const { return switch_; }
    kit::KitLabel* label() const { return label_; }
    // A muted line of explanation under the label, wrapped, keyed `key`; part of the row, so a
    // tap on it turns the switch too.
    void setSubtitle(const QString& text, const QString& key = QString());

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void change(bool next);
    void followTheme();

    bool value_;
    std::function<void(bool)> onChange_;
    kit::CheckMark* checkBox_ = nullptr;
    kit::ToggleSwitch* switch_ = nullptr;
    kit::KitLabel* label_ = nullptr;
    QLabel* subtitle_ = nullptr;
};

}  // namespace quillmark
