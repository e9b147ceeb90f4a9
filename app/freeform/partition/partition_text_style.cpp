/*
 * Turns a size, weight and colour into a Bengali text style, clamping the weight.
 */
#include "freeform/partition/partition_text_style.h"

#include <algorithm>

namespace quillmark::freeform {

TextStyle partitionTextStyle(double size, int weight, QColor colour) {
    return bengaliTextStyle(size, 1.35, colour, std::clamp(weight, 100, 900));
}

}  // namespace quillmark::freeform
