#pragma once
// The converter's settings sheet ("হিসাবের সেটিংস"): the regional katha and bigha preset, the
// user's own size and its saving, the decimal places and the Bengali digits. It has no state of
// its own: it shows and changes the converter's values, and every change shows at once in the
// sheet and on the converter behind it.

#include <QPointer>
#include <QWidget>

#include "framework/future.h"
#include "framework/screen.h"

class QLabel;
class QSlider;
class QVBoxLayout;

namespace quillmark {

class KitSwitch;
class KitText;
class LandUnitConverterState;

class ConverterSettingsSheet : public QWidget {
    Q_OBJECT
  public:
    ConverterSettingsSheet(framework::Screen* converter, QWidget* parent = nullptr);

    // Shows the converter's current values.
    void refresh();
    // The whole content when it fits, else at most the height limit (the content scrolls).
    QSize sizeHint() const override;
    void setHeightLimit(int height);
    // The converter is going away: drops the fields that show its texts and closes the sheet.
    void release();

    QSlider* precisionSlider() const { return slider_; }
    KitSwitch* bengaliSwitch() const { return bengali_; }
    QWidget* customEditor() const { return customEditor_; }

  private:
    LandUnitConverterState* state() const;
    void rebuildTiles();

    QPointer<framework::Screen> converter_;
    QWidget* panel_ = nullptr;
    QWidget* body_ = nullptr;
    int heightLimit_ = 0;
    QVBoxLayout* tiles_ = nullptr;
    KitText* currentName_ = nullptr;
    KitText* currentLine_ = nullptr;
    QWidget* customEditor_ = nullptr;
    KitText* precisionValue_ = nullptr;
    QSlider* slider_ = nullptr;
    KitSwitch* bengali_ = nullptr;
};

// Opens the sheet over the converter; completes when it closes.
framework::Future<void> openConverterSettings(LandUnitConverterState* state, QWidget* context);

}  // namespace quillmark
