#pragma once

#include "framework/theme.h"

namespace quillmark::framework {

// While one lives, a widget with no theme host above it takes `data` from themeOf: a dialog's or
// sheet's content is made before it is placed under the window, and what reads the theme while
// being made (labels, buttons, fields) must take the theme in force where it opens, not the light
// default. They nest; the newest holds.
class ThemeWhileBuilding {
  public:
    explicit ThemeWhileBuilding(const ThemeData& data);
    ~ThemeWhileBuilding();
    ThemeWhileBuilding(const ThemeWhileBuilding&) = delete;
    ThemeWhileBuilding& operator=(const ThemeWhileBuilding&) = delete;

  private:
    const ThemeData* previous_;
};

}  // namespace quillmark::framework
