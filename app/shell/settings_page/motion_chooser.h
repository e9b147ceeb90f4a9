#pragma once
// The animation card of the settings page: a note, one chip per motion preference
// ("motion-<name>") and a status line saying what the app animates now.

#include <QWidget>

#include "framework/listenable.h"

class QLabel;

namespace quillmark {

class ChipChoice;
class MotionSettings;

class MotionChooser : public QWidget {
    Q_OBJECT
  public:
    // `settings` must outlive the chooser.
    explicit MotionChooser(MotionSettings& settings, QWidget* parent = nullptr);
    ~MotionChooser() override;

    ChipChoice* choice() const { return choice_; }
    QLabel* statusLine() const { return status_; }
    // The status text for the current preference, level and platform request.
    QString statusText() const;
    // Shows the store's current state.
    void refresh();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    MotionSettings& settings_;
    ChipChoice* choice_ = nullptr;
    QLabel* status_ = nullptr;
    framework::ListenerHandle listener_;
};

}  // namespace quillmark
