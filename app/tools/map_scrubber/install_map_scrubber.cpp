/*
 * Ties kMapScrubberSlug to a factory that builds the screen with default options under the widget
 * passed in as its parent.
 */
#include "tools/map_scrubber/install_map_scrubber.h"

#include "shell/registry/tool_registry.h"
#include "tools/map_scrubber/map_scrubber_screen.h"

namespace quillmark {

void installMapScrubber() {
    registerToolScreen(mapscrubber::kMapScrubberSlug, [](QWidget* context) -> QWidget* {
        return new mapscrubber::MapScrubberScreen(mapscrubber::ScrScreenOptions{}, context);
    });
}

}  // namespace quillmark
