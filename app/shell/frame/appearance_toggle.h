#pragma once
// The light/dark toggle of the home shell's bar: shows the light-mode glyph while the theme in
// force is dark (a press chooses light) and the dark-mode glyph otherwise (a press chooses dark),
// so from the system mode a press always leaves an explicit choice.

#include <QAbstractButton>

#include "framework/listenable.h"

namespace quillmark {

class AppearanceToggleButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit AppearanceToggleButton(QWidget* parent = nullptr);
    ~AppearanceToggleButton() override;

    // True while the theme in force is dark (the button offers light).
    bool showsLightModeGlyph() const;

    QSize sizeHint() const override { return {48, 48}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void follow();
    void refresh();
    framework::ListenerHandle themeListener_;
};

}  // namespace quillmark
