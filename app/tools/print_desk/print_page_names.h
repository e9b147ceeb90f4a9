#pragma once
// Print Desk is built on the shared page engine (app/export/print_page) and the drawing export it
// records into (app/export/drawing); its code uses their names without their namespaces.

namespace quillmark::print_page {
class PdController;
class PdImageCache;
struct PageRecording;
}  // namespace quillmark::print_page

namespace quillmark::drawing_export {
struct QrMatrix;
}  // namespace quillmark::drawing_export

namespace quillmark::printdesk {

using namespace quillmark::print_page;
using namespace quillmark::drawing_export;

}  // namespace quillmark::printdesk
