#pragma once
// The face of the home shell's texts: the app's Bengali family at a pixel size and weight.

#include <QFont>

namespace quillmark {

QFont homeFont(double pixelSize, int weight);

}  // namespace quillmark
