#pragma once
// The platform's selection-click feedback of tiles and buttons. Desktops here have no haptic
// actuator, so by default nothing is felt; a handler set here (a device bridge, a test)
// receives every request.

#include <functional>

namespace quillmark {

void selectionClickFeedback();
// Replaces the handler (empty: requests are dropped).
void setSelectionClickHandler(std::function<void()> handler);

}  // namespace quillmark
