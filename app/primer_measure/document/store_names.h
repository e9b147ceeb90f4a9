#pragma once
// The measuring store (app/storage/primer_store) saves, restores and starts Primer Measure's
// projects; the tool's code uses its names without the store's namespace.

namespace quillmark::primer_store {}

namespace quillmark::primer {

using namespace quillmark::primer_store;

}  // namespace quillmark::primer
