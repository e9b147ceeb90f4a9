#pragma once
// Puts this area's blocks into the seams of the other areas: the save-folder card into the
// settings page and the last update check time into the update card.

namespace quillmark::workfolders {

// Call once before the root mounts. Seams a caller has already filled are left as they are.
void installWorkfolders();

}  // namespace quillmark::workfolders
