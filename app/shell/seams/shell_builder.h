#pragma once
// The page the root gate shows once the program has started, built by whichever layer wraps the
// home shell (the sign-in gate around it): the gate hands in its parent and its sign-out callback.

#include <functional>

class QWidget;

namespace quillmark {

using ShellBuilder = std::function<QWidget*(QWidget* parent, std::function<void()> signOut)>;

}  // namespace quillmark
