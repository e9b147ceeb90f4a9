#pragma once
// A function that builds a screen for the place where it is shown: it receives the widget that
// will hold the screen (its build context) and answers the new screen, parented to it.

#include <functional>

class QWidget;

namespace quillmark {

using ScreenBuilder = std::function<QWidget*(QWidget* context)>;

}  // namespace quillmark
