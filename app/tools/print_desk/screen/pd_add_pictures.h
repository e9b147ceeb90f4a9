#pragma once
// Putting pictures from the device on the page: raster images and SVG drawings become image
// elements of the body, sized to fit it (never enlarged beyond their natural size except to reach
// the smallest size), placed where they cover as little as possible, stacked above the body and
// selected. One batch is one undo step.

#include <functional>
#include <string>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::storage {
struct PickedFile;
}

namespace quillmark::printdesk {

class PrintDeskScreenState;

inline constexpr double kPictureDefaultWidth = 300;
inline constexpr double kPictureDefaultHeight = 200;
inline constexpr double kPictureMinWidth = 60;
inline constexpr double kPictureMinHeight = 40;

// The size of a picture of natural size `natural` fitted into `largest`: shrunk to fit and never
// enlarged, except that a picture below 60 × 40 is raised towards that size (never beyond what
// fits). Whole page units.
PdPageSize fitPictureSize(PdPageSize natural, PdPageSize largest);

// Adds the picture files among `files` (in their order) as body image elements of the layer kind
// ("Device", "SA", "RS", "CS", "Custom"), selects the last, commits once and reports the count in
// the status line. Answers the number of elements added.
int addImageFiles(PdController& controller, const std::vector<storage::PickedFile>& files,
                  const std::string& layerKind);

// The file chooser the screen asks for pictures; tests give their own.
using PdPictureChooser = std::function<framework::Future<std::vector<storage::PickedFile>>()>;

// The screen's picture action: the chooser, then addImageFiles; on a narrow window the bottom
// settings panel closes afterwards. A failure shows "ছবি বা SVG ফাইল নির্বাচন করুন".
framework::Future<void> addImagesFromDevice(PrintDeskScreenState& state,
                                            const std::string& layerKind,
                                            PdPictureChooser chooser = {});

}  // namespace quillmark::printdesk
