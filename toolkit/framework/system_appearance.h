#pragma once
// The desktop's light or dark preference, read from the desktop portal's "color-scheme" setting
// over D-Bus and followed while the program runs. Light when no portal answers.

#include <cstdint>

#include "framework/listenable.h"
#include "framework/theme.h"

namespace quillmark::framework {

// The brightness of a portal color-scheme value: 1 prefers dark; 0 (no preference) and 2
// (prefers light) give light.
Brightness brightnessFromColorScheme(std::uint32_t colorScheme);

class SystemAppearance : public ChangeNotifier {
  public:
    // Process-wide; the first call starts the (asynchronous) portal read.
    static SystemAppearance& instance();

    Brightness brightness() const { return brightness_; }
    // Replaces the platform brightness (portal answers and tests).
    void setBrightness(Brightness brightness);

  private:
    SystemAppearance();
    void startPortalRead();
    Brightness brightness_ = Brightness::light;
};

}  // namespace quillmark::framework
