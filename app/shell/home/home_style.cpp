#include "shell/home/home_style.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

QFont homeFont(double pixelSize, int weight) {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

}  // namespace quillmark
