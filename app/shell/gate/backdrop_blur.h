#pragma once
// The blurred copy of what lies below a full-window sheet.

#include <QImage>

namespace quillmark {

// A Gaussian blur with standard deviation `sigma` (pixels) in both directions; edges repeat the
// border pixels. Answers an ARGB32 premultiplied image of the same size.
QImage gaussianBlurred(const QImage& source, double sigma);

// The backdrop of a sheet: `source` at half resolution blurred with half of `sigma`, which looks
// the same as the full-size blur once drawn at full size and costs a quarter of it.
QImage backdropBlurred(const QImage& source, double sigma);

}  // namespace quillmark
