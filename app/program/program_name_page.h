#pragma once
// The frame's home until the root gate takes that place: the theme's page background with the
// program's name centred in the brand style.

#include "framework/screen.h"

namespace quillmark {

class ProgramNamePage : public framework::Screen {
    Q_OBJECT
  public:
    explicit ProgramNamePage(QWidget* parent = nullptr);
};

}  // namespace quillmark
