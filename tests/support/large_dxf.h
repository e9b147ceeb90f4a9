#pragma once
// Large DXF drawings made on the spot for memory tests and benchmarks, so that no large file is
// kept in the repository. The numbers are short (one decimal), as in survey exports, so that a
// vertex takes about 18 bytes of the file and a POINT entity about 30.

#include <cstddef>
#include <cstdio>
#include <string>

namespace quillmark::testing {

enum class LargeDxfShape {
    polylineVertices,  // LWPOLYLINE entities of `perEntity` vertices each
    pointEntities,     // one POINT entity per point
};

// An ASCII DXF with `points` points in the given shape, on layer "SURVEY".
inline std::string largeDxfText(std::size_t points, LargeDxfShape shape,
                                std::size_t perEntity = 1000) {
    std::string out;
    out.reserve(points * (shape == LargeDxfShape::pointEntities ? 31 : 19) + 4096);
    out += "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1018\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n";
    out += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n5\n10\n2\nSURVEY\n70\n0\n62\n3\n";
    out += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    char coordinates[64];
    const auto coordinate = [&](std::size_t i) {
        // 100.0 to 999.9 in x, the same range shifted in y: five characters each.
        const double x = 100.0 + static_cast<double>(i % 9000) / 10.0;
        const double y = 100.0 + static_cast<double>((i * 7 + 3) % 9000) / 10.0;
        return std::snprintf(coordinates, sizeof coordinates, "10\n%.1f\n20\n%.1f\n", x, y);
    };
    if (shape == LargeDxfShape::pointEntities) {
        for (std::size_t i = 0; i < points; ++i) {
            out += "0\nPOINT\n8\nSURVEY\n";
            out.append(coordinates, static_cast<std::size_t>(coordinate(i)));
        }
    } else {
        for (std::size_t done = 0; done < points;) {
            const std::size_t count = points - done < perEntity ? points - done : perEntity;
            out += "0\nLWPOLYLINE\n100\nAcDbEntity\n8\nSURVEY\n100\nAcDbPolyline\n90\n" +
                   std::to_string(count) + "\n70\n0\n";
            for (std::size_t k = 0; k < count; ++k, ++done) {
                out.append(coordinates, static_cast<std::size_t>(coordinate(done)));
            }
        }
    }
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}

}  // namespace quillmark::testing
