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
    // A drawing as AutoCAD 2004 (AC1018) saves it: handles, owners and subclass markers on every
    // entity, three-decimal coordinates, and a mix of LINE, LWPOLYLINE, TEXT, CIRCLE, ARC, POINT
    // and INSERT; `points` counts the entities (about 190 bytes each).
    ac1018Mix,
    // Old-style (R12) POLYLINE entities of `perEntity` VERTEX records each, closed by a SEQEND:
    // a vertex takes about 36 bytes of the file.
    r12Polylines,
};

// The entities section of an AC1018 drawing of `entities` entities in a survey's usual mix.
inline void appendAc1018Entities(std::string& out, std::size_t entities) {
    char buffer[512];
    unsigned long long handle = 0x100;
    const auto at = [](std::size_t i, int axis) {
        return 500000.0 + static_cast<double>((i * (axis == 0 ? 7919 : 104729)) % 100000) / 37.0;
    };
    const auto head = [&](const char* type, const char* subclass) {
        const int n = std::snprintf(buffer, sizeof buffer,
                                    "  0\n%s\n  5\n%llX\n330\n1F\n100\nAcDbEntity\n  8\n"
                                    "SURVEY\n100\n%s\n",
                                    type, handle++, subclass);
        out.append(buffer, static_cast<std::size_t>(n));
    };
    const auto put = [&](const char* format, auto... values) {
        const int n = std::snprintf(buffer, sizeof buffer, format, values...);
        out.append(buffer, static_cast<std::size_t>(n));
    };
    for (std::size_t i = 0; i < entities; ++i) {
        const double x = at(i, 0);
        const double y = at(i, 1);
        switch (i % 20) {
            case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
                head("LINE", "AcDbLine");
                put(" 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 11\n%.3f\n 21\n%.3f\n 31\n0.0\n", x, y,
                    x + 12.5, y - 3.25);
                break;
            case 8: case 9: case 10: case 11:
                head("LWPOLYLINE", "AcDbPolyline");
                out.append(" 90\n        4\n 70\n     1\n 43\n0.0\n");
                for (int k = 0; k < 4; ++k) {
                    put(" 10\n%.3f\n 20\n%.3f\n", x + k * 4.125, y + (k % 2) * 6.5);
                }
                break;
            case 12: case 13: case 14:
                head("TEXT", "AcDbText");
                put(" 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n2.5\n  1\nP-%zu\n100\nAcDbText\n", x,
                    y, i);
                break;
            case 15: case 16:
                head("CIRCLE", "AcDbCircle");
                put(" 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n%.3f\n", x, y, 1.0 + (i % 50) / 8.0);
                break;
            case 17:
                head("ARC", "AcDbCircle");
                put(" 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n7.5\n100\nAcDbArc\n 50\n15.0\n"
                    " 51\n195.0\n", x, y);
                break;
            case 18:
                head("POINT", "AcDbPoint");
                put(" 10\n%.3f\n 20\n%.3f\n 30\n0.0\n", x, y);
                break;
            default:
                head("INSERT", "AcDbBlockReference");
                put("  2\nMARK\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n", x, y);
                break;
        }
    }
}

// An ASCII DXF with `points` points in the given shape, on layer "SURVEY".
inline std::string largeDxfText(std::size_t points, LargeDxfShape shape,
                                std::size_t perEntity = 1000) {
    std::string out;
    const std::size_t perPoint = shape == LargeDxfShape::pointEntities  ? 31
                                 : shape == LargeDxfShape::r12Polylines ? 37
                                                                        : 19;
    out.reserve(points * perPoint + 4096);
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
    if (shape == LargeDxfShape::ac1018Mix) {
        out.clear();
        out.reserve(points * 200 + 8192);
        out += "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1018\n  9\n$INSUNITS\n 70\n"
               "     6\n  9\n$HANDSEED\n  5\nFFFFFFF\n  0\nENDSEC\n";
        out += "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  5\n2\n100\nAcDbSymbolTable\n"
               " 70\n     1\n  0\nLAYER\n  5\n10\n330\n2\n100\nAcDbSymbolTableRecord\n100\n"
               "AcDbLayerTableRecord\n  2\nSURVEY\n 70\n     0\n 62\n     3\n  6\nContinuous\n"
               "  0\nENDTAB\n  0\nTABLE\n  2\nBLOCK_RECORD\n  5\n1\n100\nAcDbSymbolTable\n"
               " 70\n     2\n  0\nBLOCK_RECORD\n  5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n"
               "100\nAcDbBlockTableRecord\n  2\n*Model_Space\n  0\nBLOCK_RECORD\n  5\n20\n330\n"
               "1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n  2\nMARK\n"
               "  0\nENDTAB\n  0\nENDSEC\n";
        out += "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  5\n21\n330\n20\n100\nAcDbEntity\n"
               "  8\n0\n100\nAcDbBlockBegin\n  2\nMARK\n 70\n     0\n 10\n0.0\n 20\n0.0\n"
               " 30\n0.0\n  3\nMARK\n  0\nCIRCLE\n  5\n22\n330\n20\n100\nAcDbEntity\n  8\n0\n"
               "100\nAcDbCircle\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 40\n0.5\n  0\nENDBLK\n  5\n23\n"
               "330\n20\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n  0\nENDSEC\n";
        out += "  0\nSECTION\n  2\nENTITIES\n";
        appendAc1018Entities(out, points);
        out += "  0\nENDSEC\n  0\nEOF\n";
        return out;
    }
    if (shape == LargeDxfShape::r12Polylines) {
        for (std::size_t done = 0; done < points;) {
            const std::size_t count = points - done < perEntity ? points - done : perEntity;
            out += "0\nPOLYLINE\n8\nSURVEY\n66\n1\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n";
            for (std::size_t k = 0; k < count; ++k, ++done) {
                out += "0\nVERTEX\n8\nSURVEY\n";
                out.append(coordinates, static_cast<std::size_t>(coordinate(done)));
            }
            out += "0\nSEQEND\n8\nSURVEY\n";
        }
    } else if (shape == LargeDxfShape::pointEntities) {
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
