#pragma once
// The full-window page shown while the service has disabled this build: it covers the whole app
// and offers only the update. Without a verdict it is hidden and lets every input through.

#include <QWidget>

#include "framework/listenable.h"

namespace quillmark {

class ReleaseDisabledOverlay : public QWidget {
  public:
    explicit ReleaseDisabledOverlay(QWidget* parent = nullptr);

  private:
    void rebuild();
    void openUpdate();

    QWidget* content_ = nullptr;
    framework::ListenerHandle verdictListener_;
};

// The overlay as a layer builder for the app frame's top layers.
QWidget* buildReleaseDisabledOverlay(QWidget* parent);

}  // namespace quillmark
