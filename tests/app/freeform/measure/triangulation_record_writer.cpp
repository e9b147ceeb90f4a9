// Writes the record of the triangulation search over the plot table to standard output; run once
// from a search whose results are the ones to keep, into triangulation_record.txt.
#include <iostream>

#include "tests/app/freeform/measure/triangulation_record.h"

int main() {
    for (const auto& plot : quillmark::freeform::record::recordedPlots())
        std::cout << quillmark::freeform::record::triangulationRecord(plot);
    return 0;
}
