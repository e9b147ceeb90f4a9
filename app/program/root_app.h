#pragma once
// The one root element of the program: starts the app-wide services and holds the app frame,
// rebuilt with the appearance preference's theme mode whenever that preference notifies.

#include "framework/screen.h"

namespace quillmark {

class AppFrame;

class RootApp : public framework::Screen {
    Q_OBJECT
  public:
    explicit RootApp(QWidget* parent = nullptr);
    // The app frame, once the root element has been built.
    AppFrame* frame() const;
};

}  // namespace quillmark
