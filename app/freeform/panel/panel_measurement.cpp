/*
 * Turns a measuring method into its fixed display text, with one switch case per named method.
 */
#include "freeform/panel/panel_measurement.h"


namespace quillmark::freeform {

std::string measurementMethodLabel(MeasurementMethod method) {
    switch (method) {
        case MeasurementMethod::diagonal:
            return "কর্ণ নির্ভুল";
        case MeasurementMethod::angle:
            return "কোণ";
        case MeasurementMethod::tieLine:
            return "Tie-line";
        case MeasurementMethod::brahmagupta:
            return "ব্রহ্মগুপ্ত";
        case MeasurementMethod::average:
            return "গড়";
    }
    // Reached only by a value outside the cases above, which gets an empty text.
    return {};
}

}  // namespace quillmark::freeform
