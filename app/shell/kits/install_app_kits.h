#pragma once
// Start-up wiring of the kits: call once before the root element mounts. It makes every text
// field's selection menu speak Bengali ("কাট", "কপি", "পেস্ট", "সব সিলেক্ট").

namespace quillmark {

struct RootAppServices;

void installAppKits(RootAppServices& services);

}  // namespace quillmark
