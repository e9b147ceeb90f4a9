/*
 * Holds the fixed catalogue of plot shapes for the area calculator and the lookups over it. One
 * table gives a shape's Bengali texts, its inputs and a simple outline; a second gives, under the
 * same shape id, a figure with a line for each input. Both are built on first use and never change
 * afterwards, so the pointers and references handed out stay valid until static data is destroyed
 * at program exit. Shape ids join the two tables, and input keys join an input to its line and its
 * sample value. A misspelled id or key raises no error: the lookup just yields null or something
 * empty.
 */
#include "calculators/area/area_shapes.h"

#include <QHash>

namespace quillmark::area {

namespace {

// The order of the blocks is the order in which areaShapes() lists the shapes. An id must be
// unique, since findAreaShape() stops at the first match, and it must be spelled as in
// buildFigures(), or the shape gets the empty figure.
std::vector<AreaShape> buildShapes() {
    std::vector<AreaShape> shapes;
    {
        // A new object in its own block for each shape, so no text or corner can carry over from
        // the shape before. The move at the end of the block leaves it drained, and the scope
        // closes before it could be read again.
        AreaShape s;
        s.id = QStringLiteral("rectangle");
        s.name = QStringLiteral("আয়তক্ষেত্র");
        s.note = std::nullopt;
        // The braces fill ShapeInput by position: key, two Bengali texts, the optional flag, then
        // a third text. Three of the five are free text of the same type, so swapping two of them
        // still compiles and only shows on the screen.
        s.inputs.push_back({QStringLiteral("l"), QStringLiteral("লম্বা দিক"),
                            QStringLiteral("জমির লম্বা দিকের মাপ"), false,
                            QStringLiteral("আয়তক্ষেত্রের দৈর্ঘ্য মাপুন")});
        s.inputs.push_back({QStringLiteral("w"), QStringLiteral("চওড়া দিক"),
                            QStringLiteral("জমির চওড়া দিকের মাপ"), false,
                            QStringLiteral("আয়তক্ষেত্রের প্রস্থ মাপুন")});
        // Corners are x, y pairs between 0 and 100, with y growing downwards: the upper side of
        // the trapezoid below has y 18 and its lower side 82. They must follow the edge of the
        // plot in turn, because innerLines refers to them by position.
        s.outline = {{8, 22}, {92, 22}, {92, 78}, {8, 78}};
        s.innerLines = {};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("square");
        s.name = QStringLiteral("বর্গক্ষেত্র");
        s.note = std::nullopt;
        s.inputs.push_back({QStringLiteral("a"), QStringLiteral("একটি বাহু"),
                            QStringLiteral("চারটি দিকই সমান, যেকোনো একটির মাপ"), false,
                            QStringLiteral("বর্গের যেকোনো একটি বাহু মাপুন")});
        // These corners span 56 units across and 70 down, so they look square where a unit across
        // is drawn 1.25 times as long as a unit down. The figure in buildFigures() uses 70 by 70
        // instead, so the two sets of corners can't be swapped.
        s.outline = {{22, 15}, {78, 15}, {78, 85}, {22, 85}};
        s.innerLines = {};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("quadrilateral");
        s.name = QStringLiteral("অনিয়মিত চতুর্ভুজ");
        s.note = QStringLiteral("কর্ণ ছাড়া অনিয়মিত চার-কোণা জমির নির্ভুল মাপ বের করা যায় না।");
        s.inputs.push_back({QStringLiteral("a"), QStringLiteral("প্রথম বাহু"),
                            QStringLiteral("এক কোণা থেকে শুরু করে ঘড়ির কাঁটার দিকে"), false,
                            QStringLiteral("প্রথম বাহুর পরিমাপ")});
        s.inputs.push_back({QStringLiteral("b"), QStringLiteral("দ্বিতীয় বাহু"),
                            QStringLiteral("তার পরের দিক"), false,
                            QStringLiteral("দ্বিতীয় বাহুর পরিমাপ")});
        s.inputs.push_back({QStringLiteral("c"), QStringLiteral("তৃতীয় বাহু"),
                            QStringLiteral("তার পরের দিক"), false,
                            QStringLiteral("তৃতীয় বাহুর পরিমাপ")});
        s.inputs.push_back({QStringLiteral("d"), QStringLiteral("চতুর্থ বাহু"),
                            QStringLiteral("শেষ দিক"), false, QStringLiteral("চতুর্থ বাহুর পরিমাপ")});
        // Four sides alone do not fix an area, since a four-sided frame can be pushed flatter
        // without changing a side. The diagonal makes it rigid and leaves two triangles with known
        // sides: a, b, diag and c, d, diag. It is therefore a required input.
        s.inputs.push_back({QStringLiteral("diag"), QStringLiteral("কর্ণ"),
                            QStringLiteral("প্রথম ও তৃতীয় বাহুর মাঝের কোণা দুটির দূরত্ব"), false,
                            QStringLiteral("চতুর্ভুজের একটি কর্ণ মাপুন")});
        s.outline = {{14, 18}, {86, 10}, {94, 84}, {6, 74}};
        // A pair holds two positions in outline, counted from 0, so {0, 2} joins (14, 18) to (94,
        // 84). Inserting or reordering corners silently moves this line.
        s.innerLines = {{0, 2}};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("triangle");
        s.name = QStringLiteral("সাধারণ ত্রিভুজ");
        s.note = std::nullopt;
        s.inputs.push_back({QStringLiteral("a"), QStringLiteral("প্রথম বাহু"),
                            QStringLiteral("তিন দিকের একটি"), false,
                            QStringLiteral("ত্রিভুজের প্রথম বাহুর পরিমাপ")});
        s.inputs.push_back({QStringLiteral("b"), QStringLiteral("দ্বিতীয় বাহু"),
                            QStringLiteral("তিন দিকের আরেকটি"), false,
                            QStringLiteral("ত্রিভুজের দ্বিতীয় বাহুর পরিমাপ")});
        s.inputs.push_back({QStringLiteral("c"), QStringLiteral("তৃতীয় বাহু"),
                            QStringLiteral("বাকি দিকটি"), false,
                            QStringLiteral("ত্রিভুজের তৃতীয় বাহুর পরিমাপ")});
        s.outline = {{50, 10}, {94, 86}, {6, 86}};
        s.innerLines = {};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("right_triangle");
        s.name = QStringLiteral("সমকোণী ত্রিভুজ");
        s.note = std::nullopt;
        // The key b is the base here, the second side in the quadrilateral and the lower parallel
        // side in the trapezoid. A key has a meaning only together with its shape id, so values
        // must not be carried between shapes by key alone.
        s.inputs.push_back({QStringLiteral("b"), QStringLiteral("ভূমি"),
                            QStringLiteral("নিচের সোজা দিকের মাপ"), false,
                            QStringLiteral("ভূমির পরিমাপ")});
        s.inputs.push_back({QStringLiteral("h"), QStringLiteral("লম্ব"),
                            QStringLiteral("খাড়া দিকের মাপ"), false,
                            QStringLiteral("লম্বের পরিমাপ")});
        s.outline = {{12, 10}, {12, 86}, {90, 86}};
        s.innerLines = {};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("trapezoid");
        s.name = QStringLiteral("সাধারণ ট্রাপিজিয়াম");
        s.note = std::nullopt;
        s.inputs.push_back({QStringLiteral("a"), QStringLiteral("উপরের সমান্তরাল বাহু"),
                            QStringLiteral("উপরের ছোট দিকটি"), false,
                            QStringLiteral("উপরের সমান্তরাল বাহুর পরিমাপ")});
        s.inputs.push_back({QStringLiteral("b"), QStringLiteral("নিচের সমান্তরাল বাহু"),
                            QStringLiteral("নিচের বড় দিকটি"), false,
                            QStringLiteral("নিচের সমান্তরাল বাহুর পরিমাপ")});
        // The distance at right angles between the parallel sides, not a slanted side. With the
        // sample values 50, 42 and 30 the mean width is 46 and the area 46 × 30 = 1380 square
        // feet; a slanted side in place of 30 would give too much.
        s.inputs.push_back({QStringLiteral("h"), QStringLiteral("লম্ব"),
                            QStringLiteral("উপরের ও নিচের দিকের মাঝের সোজা দূরত্ব"), false,
                            QStringLiteral("দুই সমান্তরাল বাহুর লম্ব দূরত্ব")});
        s.outline = {{26, 18}, {74, 18}, {94, 82}, {6, 82}};
        s.innerLines = {{0, 3}};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("right_trapezoid");
        s.name = QStringLiteral("সমকোণী ট্রাপিজিয়াম");
        s.note = QStringLiteral("ক্ষেত্রফলের জন্য বাঁকা দিক লাগে না। অজানা বাহু বের করতে চাইলে লাগবে।");
        s.inputs.push_back({QStringLiteral("a"), QStringLiteral("উপরের বাহু"),
                            QStringLiteral("উপরের সোজা দিক"), false,
                            QStringLiteral("উপরের সমান্তরাল বাহুর পরিমাপ")});
        s.inputs.push_back({QStringLiteral("b"), QStringLiteral("নিচের বাহু"),
                            QStringLiteral("নিচের সোজা দিক"), false,
                            QStringLiteral("নিচের সমান্তরাল বাহুর পরিমাপ")});
        s.inputs.push_back({QStringLiteral("h"), QStringLiteral("লম্ব"),
                            QStringLiteral("খাড়া দিকের মাপ"), false,
                            QStringLiteral("দুই সমান্তরাল বাহুর মধ্যে লম্ব দূরত্ব")});
        // The one input in the table whose optional flag is true. The slanted side adds nothing to
        // a forward area, as the note tells the user, so countEmptyInputs() must not report it as
        // missing when its field is blank.
        s.inputs.push_back({QStringLiteral("s"), QStringLiteral("বাঁকা দিক"),
                            QStringLiteral("তেরছা দিকটি"), true,
                            QStringLiteral("তির্যক বাহুর পরিমাপ (ঐচ্ছিক)")});
        s.outline = {{10, 14}, {58, 14}, {90, 86}, {10, 86}};
        s.innerLines = {};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("parallelogram");
        s.name = QStringLiteral("সামান্তরিক");
        s.note = std::nullopt;
        s.inputs.push_back({QStringLiteral("b"), QStringLiteral("ভূমি"),
                            QStringLiteral("নিচের দিকের মাপ"), false,
                            QStringLiteral("ভূমির পরিমাপ")});
        // As in the trapezoid, this is the perpendicular distance. Base times the slanted side
        // would overstate the area of any parallelogram that leans.
        s.inputs.push_back({QStringLiteral("h"), QStringLiteral("উচ্চতা"),
                            QStringLiteral("উপর ও নিচের দিকের মাঝের সোজা দূরত্ব"), false,
                            QStringLiteral("ভূমি থেকে বিপরীত বাহু পর্যন্ত লম্ব দূরত্ব")});
        s.outline = {{28, 16}, {94, 16}, {72, 84}, {6, 84}};
        s.innerLines = {{0, 3}};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("rhombus");
        s.name = QStringLiteral("রম্বস");
        s.note = std::nullopt;
        // Two diagonals are enough because those of a rhombus cross at right angles: the area is
        // half their product, so 70 and 65 give 2275 square feet. The sides are not asked for.
        s.inputs.push_back({QStringLiteral("d1"), QStringLiteral("প্রথম কর্ণ"),
                            QStringLiteral("এক কোণা থেকে উল্টো কোণার দূরত্ব"), false,
                            QStringLiteral("এক প্রান্ত থেকে অপর প্রান্তের দূরত্ব")});
        s.inputs.push_back({QStringLiteral("d2"), QStringLiteral("দ্বিতীয় কর্ণ"),
                            QStringLiteral("অন্য দুই কোণার দূরত্ব"), false,
                            QStringLiteral("অন্য প্রান্ত থেকে অপর প্রান্তের দূরত্ব")});
        s.outline = {{50, 8}, {92, 50}, {50, 92}, {8, 50}};
        s.innerLines = {{0, 2}, {1, 3}};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("pentagon");
        s.name = QStringLiteral("৫ কোণা জমি");
        s.note = QStringLiteral("একই কোণা থেকে দুটি কর্ণ মাপুন — তাহলে জমিটি তিনটি তিন-কোণা অংশ হয়।");
        s.inputs.push_back({QStringLiteral("a"), QStringLiteral("প্রথম বাহু"),
                            QStringLiteral("এক কোণা থেকে শুরু করে ঘড়ির কাঁটার দিকে"), false,
                            QStringLiteral("পঞ্চভুজের প্রথম বাহু")});
        s.inputs.push_back({QStringLiteral("b"), QStringLiteral("দ্বিতীয় বাহু"),
                            QStringLiteral("তার পরের দিক"), false,
                            QStringLiteral("পঞ্চভুজের দ্বিতীয় বাহু")});
        s.inputs.push_back({QStringLiteral("c"), QStringLiteral("তৃতীয় বাহু"),
                            QStringLiteral("তার পরের দিক"), false,
                            QStringLiteral("পঞ্চভুজের তৃতীয় বাহু")});
        s.inputs.push_back({QStringLiteral("d"), QStringLiteral("চতুর্থ বাহু"),
                            QStringLiteral("তার পরের দিক"), false,
                            QStringLiteral("পঞ্চভুজের চতুর্থ বাহু")});
        s.inputs.push_back({QStringLiteral("e"), QStringLiteral("পঞ্চম বাহু"),
                            QStringLiteral("শেষ দিক"), false, QStringLiteral("পঞ্চভুজের পঞ্চম বাহু")});
        // Both diagonals start at the corner where side a starts, which cuts the plot into three
        // triangles with known sides: a, b, d1, then d1, c, d2, then d2, d, e. Measured from
        // another corner, the same keys would no longer belong to the same triangles.
        s.inputs.push_back({QStringLiteral("d1"), QStringLiteral("প্রথম কর্ণ"),
                            QStringLiteral("প্রথম কোণা থেকে তৃতীয় কোণা"), false,
                            QStringLiteral("প্রথম কর্ণের পরিমাপ")});
        s.inputs.push_back({QStringLiteral("d2"), QStringLiteral("দ্বিতীয় কর্ণ"),
                            QStringLiteral("প্রথম কোণা থেকে চতুর্থ কোণা"), false,
                            QStringLiteral("দ্বিতীয় কর্ণের পরিমাপ")});
        s.outline = {{50, 6}, {94, 38}, {78, 92}, {22, 92}, {6, 38}};
        s.innerLines = {{0, 2}, {0, 3}};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("hexagon");
        s.name = QStringLiteral("৬ কোণা জমি");
        s.note =
            QStringLiteral("একই কোণা থেকে তিনটি কর্ণ মাপুন — তাহলে জমিটি চারটি তিন-কোণা অংশ হয়।");
        s.inputs.push_back({QStringLiteral("a"), QStringLiteral("প্রথম বাহু"),
                            QStringLiteral("এক কোণা থেকে শুরু করে ঘড়ির কাঁটার দিকে"), false,
                            QStringLiteral("ষড়ভুজের বাহু")});
        s.inputs.push_back({QStringLiteral("b"), QStringLiteral("দ্বিতীয় বাহু"),
                            QStringLiteral("তার পরের দিক"), false, QStringLiteral("ষড়ভুজের বাহু")});
        s.inputs.push_back({QStringLiteral("c"), QStringLiteral("তৃতীয় বাহু"),
                            QStringLiteral("তার পরের দিক"), false, QStringLiteral("ষড়ভুজের বাহু")});
        s.inputs.push_back({QStringLiteral("d"), QStringLiteral("চতুর্থ বাহু"),
                            QStringLiteral("তার পরের দিক"), false, QStringLiteral("ষড়ভুজের বাহু")});
        s.inputs.push_back({QStringLiteral("e"), QStringLiteral("পঞ্চম বাহু"),
                            QStringLiteral("তার পরের দিক"), false, QStringLiteral("ষড়ভুজের বাহু")});
        s.inputs.push_back({QStringLiteral("f"), QStringLiteral("ষষ্ঠ বাহু"),
                            QStringLiteral("শেষ দিক"), false, QStringLiteral("ষড়ভুজের বাহু")});
        // The pentagon's scheme with one more diagonal gives four triangles: a, b, d1; d1, c, d2;
        // d2, d, d3; d3, e, f. Neighbouring triangles share a diagonal, so one wrong diagonal
        // spoils two of them.
        s.inputs.push_back({QStringLiteral("d1"), QStringLiteral("প্রথম কর্ণ"),
                            QStringLiteral("প্রথম কোণা থেকে তৃতীয় কোণা"), false,
                            QStringLiteral("প্রথম কর্ণের পরিমাপ")});
        s.inputs.push_back({QStringLiteral("d2"), QStringLiteral("দ্বিতীয় কর্ণ"),
                            QStringLiteral("প্রথম কোণা থেকে চতুর্থ কোণা"), false,
                            QStringLiteral("দ্বিতীয় কর্ণের পরিমাপ")});
        s.inputs.push_back({QStringLiteral("d3"), QStringLiteral("তৃতীয় কর্ণ"),
                            QStringLiteral("প্রথম কোণা থেকে পঞ্চম কোণা"), false,
                            QStringLiteral("তৃতীয় কর্ণের পরিমাপ")});
        s.outline = {{50, 6}, {92, 28}, {92, 72}, {50, 94}, {8, 72}, {8, 28}};
        s.innerLines = {{0, 2}, {0, 3}, {0, 4}};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("circular_segment");
        s.name = QStringLiteral("বাঁকা জমি");
        s.note = QStringLiteral("এক পাশ বাঁকা এমন জমির জন্য।");
        s.inputs.push_back({QStringLiteral("c"), QStringLiteral("সোজা বাহু"),
                            QStringLiteral("বাঁকা জমির সোজা দিকটি"), false,
                            QStringLiteral("বাঁকা জমির সোজা (সরলরেখা) বাহুর পরিমাপ")});
        s.inputs.push_back({QStringLiteral("h"), QStringLiteral("বাঁকা উচ্চতা"),
                            QStringLiteral("সোজা দিক থেকে বাঁকের সবচেয়ে উঁচু জায়গার দূরত্ব"), false,
                            QStringLiteral("সোজা বাহু থেকে বাঁকার সবচেয়ে উঁচু বিন্দুর দূরত্ব")});
        // These three points are the ends of the straight side and the top of the arc, not the
        // corners of a triangular plot. Code that reads the outline has to treat this shape apart
        // if it wants a curve.
        s.outline = {{8, 70}, {50, 14}, {92, 70}};
        s.innerLines = {{0, 2}};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("circle");
        s.name = QStringLiteral("গোল জমি");
        s.note = std::nullopt;
        s.inputs.push_back({QStringLiteral("r"), QStringLiteral("ব্যাসার্ধ"),
                            QStringLiteral("মাঝখান থেকে কিনারা পর্যন্ত দূরত্ব"), false,
                            QStringLiteral("বৃত্তের কেন্দ্র থেকে পরিধি পর্যন্ত দূরত্ব")});
        // A round shape has no corners, so the outline stays empty, as it does for the semicircle
        // and the ellipse. Readers must not assume a first corner, and innerLines has to stay
        // empty too because its positions would point at nothing.
        s.outline = {};
        s.innerLines = {};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("semicircle");
        s.name = QStringLiteral("অর্ধ-গোল জমি");
        s.note = std::nullopt;
        // The radius is half the straight side. Entering the whole straight side would double the
        // radius and make the area four times too large.
        s.inputs.push_back({QStringLiteral("r"), QStringLiteral("ব্যাসার্ধ"),
                            QStringLiteral("সোজা দিকের মাঝখান থেকে বাঁকা কিনারার দূরত্ব"), false,
                            QStringLiteral("অর্ধ বৃত্তের ব্যাসার্ধ মাপুন")});
        s.outline = {};
        s.innerLines = {};
        shapes.push_back(std::move(s));
    }
    {
        AreaShape s;
        s.id = QStringLiteral("ellipse");
        s.name = QStringLiteral("ডিম্বাকার জমি");
        s.note = std::nullopt;
        // Both measures run from edge to edge, so a formula built on half axes must halve them
        // first. For 66 and 33 the half axes are 33 and 16.5, and the area is π × 33 × 16.5, about
        // 1711 square feet.
        s.inputs.push_back({QStringLiteral("l"), QStringLiteral("লম্বা দিক"),
                            QStringLiteral("সবচেয়ে লম্বা দিকের পুরো মাপ"), false,
                            QStringLiteral("ডিম্বাকৃতির দীর্ঘতম মাথা থেকে মাথা পরিমাপ")});
        s.inputs.push_back({QStringLiteral("w"), QStringLiteral("চওড়া দিক"),
                            QStringLiteral("সবচেয়ে চওড়া দিকের পুরো মাপ"), false,
                            QStringLiteral("ছোট দিকের পরিমাপ")});
        s.outline = {};
        s.innerLines = {};
        shapes.push_back(std::move(s));
    }
    return shapes;
}

// These corners are separate from the outlines in buildShapes() and may start elsewhere or run the
// other way round, so a corner position from one table means nothing in the other. Inserting an id
// twice would replace the earlier figure without notice.
QHash<QString, ShapeFigureDef> buildFigures() {
    QHash<QString, ShapeFigureDef> figures;
    // Filled by position: the corners, extra lines inside the figure, then one line per input key.
    // Lines repeat coordinates instead of pointing at corners, so moving the corner (90, 75) means
    // changing it in both l and w as well.
    figures.insert(QStringLiteral("rectangle"),
                   ShapeFigureDef{{{10, 25}, {90, 25}, {90, 75}, {10, 75}},
                                  {},
                                  {{QStringLiteral("l"), {{10, 75}, {90, 75}, false}},
                                   {QStringLiteral("w"), {{90, 25}, {90, 75}, false}}}});
    figures.insert(QStringLiteral("square"),
                   ShapeFigureDef{{{15, 15}, {85, 15}, {85, 85}, {15, 85}},
                                  {},
                                  {{QStringLiteral("a"), {{15, 85}, {85, 85}, false}}}});
    // The diagonal stands here twice with the same end points: once as an extra line of the figure
    // and once as the measure diag. The two must be changed together, or the measure would no
    // longer lie on the drawn diagonal. The pentagon and the hexagon follow the same pattern.
    figures.insert(QStringLiteral("quadrilateral"),
                   ShapeFigureDef{{{20, 20}, {80, 30}, {90, 80}, {10, 90}},
                                  {{{20, 20}, {90, 80}, false}},
                                  {{QStringLiteral("a"), {{20, 20}, {80, 30}, false}},
                                   {QStringLiteral("b"), {{80, 30}, {90, 80}, false}},
                                   {QStringLiteral("c"), {{90, 80}, {10, 90}, false}},
                                   {QStringLiteral("d"), {{10, 90}, {20, 20}, false}},
                                   {QStringLiteral("diag"), {{20, 20}, {90, 80}, false}}}});
    // The corners run top, lower left, lower right, the opposite way round from the outline in
    // buildShapes(). Side a is the base from (10, 90) to (90, 90), and b and c follow from its
    // right end back to its left end.
    figures.insert(QStringLiteral("triangle"),
                   ShapeFigureDef{{{50, 10}, {10, 90}, {90, 90}},
                                  {},
                                  {{QStringLiteral("a"), {{10, 90}, {90, 90}, false}},
                                   {QStringLiteral("b"), {{90, 90}, {50, 10}, false}},
                                   {QStringLiteral("c"), {{50, 10}, {10, 90}, false}}}});
    figures.insert(QStringLiteral("right_triangle"),
                   ShapeFigureDef{{{15, 15}, {15, 85}, {85, 85}},
                                  {},
                                  {{QStringLiteral("b"), {{15, 85}, {85, 85}, false}},
                                   {QStringLiteral("h"), {{15, 15}, {15, 85}, false}}}});
    // The height runs at x 50, which lies within both the upper side (25 to 75) and the lower side
    // (10 to 90). Among the figures that have corners, the flag is true exactly for measures that
    // are neither an edge nor listed as an extra line: this one, the parallelogram's height and
    // the rhombus's diagonals.
    figures.insert(QStringLiteral("trapezoid"),
                   ShapeFigureDef{{{25, 25}, {75, 25}, {90, 75}, {10, 75}},
                                  {},
                                  {{QStringLiteral("a"), {{25, 25}, {75, 25}, false}},
                                   {QStringLiteral("b"), {{10, 75}, {90, 75}, false}},
                                   {QStringLiteral("h"), {{50, 25}, {50, 75}, true}}}});
    figures.insert(QStringLiteral("right_trapezoid"),
                   ShapeFigureDef{{{15, 25}, {55, 25}, {85, 75}, {15, 75}},
                                  {},
                                  {{QStringLiteral("a"), {{15, 25}, {55, 25}, false}},
                                   {QStringLiteral("b"), {{15, 75}, {85, 75}, false}},
                                   {QStringLiteral("h"), {{15, 25}, {15, 75}, false}},
                                   {QStringLiteral("s"), {{55, 25}, {85, 75}, false}}}});
    // The height rises from the lower left corner to (25, 25), which falls on the upper side
    // because that side spans x 15 to 75. Shifting the upper side past x 25 would leave the height
    // ending in the air.
    figures.insert(QStringLiteral("parallelogram"),
                   ShapeFigureDef{{{25, 75}, {85, 75}, {75, 25}, {15, 25}},
                                  {},
                                  {{QStringLiteral("b"), {{25, 75}, {85, 75}, false}},
                                   {QStringLiteral("h"), {{25, 75}, {25, 25}, true}}}});
    figures.insert(QStringLiteral("rhombus"),
                   ShapeFigureDef{{{50, 10}, {90, 50}, {50, 90}, {10, 50}},
                                  {},
                                  {{QStringLiteral("d1"), {{50, 10}, {50, 90}, true}},
                                   {QStringLiteral("d2"), {{10, 50}, {90, 50}, true}}}});
    // The sides must run in the order a to e from the top corner, so that d1 ends where b ends, at
    // (77, 90), and d2 where c ends, at (23, 90). That is what the input hints promise: first
    // corner to third, and first to fourth.
    figures.insert(QStringLiteral("pentagon"),
                   ShapeFigureDef{{{50, 5}, {95, 38}, {77, 90}, {23, 90}, {5, 38}},
                                  {{{50, 5}, {77, 90}, false}, {{50, 5}, {23, 90}, false}},
                                  {{QStringLiteral("a"), {{50, 5}, {95, 38}, false}},
                                   {QStringLiteral("b"), {{95, 38}, {77, 90}, false}},
                                   {QStringLiteral("c"), {{77, 90}, {23, 90}, false}},
                                   {QStringLiteral("d"), {{23, 90}, {5, 38}, false}},
                                   {QStringLiteral("e"), {{5, 38}, {50, 5}, false}},
                                   {QStringLiteral("d1"), {{50, 5}, {77, 90}, false}},
                                   {QStringLiteral("d2"), {{50, 5}, {23, 90}, false}}}});
    figures.insert(
        QStringLiteral("hexagon"),
        ShapeFigureDef{
            {{50, 5}, {93, 25}, {93, 75}, {50, 95}, {7, 75}, {7, 25}},
            {{{50, 5}, {93, 75}, false}, {{50, 5}, {50, 95}, false}, {{50, 5}, {7, 75}, false}},
            {{QStringLiteral("a"), {{50, 5}, {93, 25}, false}},
             {QStringLiteral("b"), {{93, 25}, {93, 75}, false}},
             {QStringLiteral("c"), {{93, 75}, {50, 95}, false}},
             {QStringLiteral("d"), {{50, 95}, {7, 75}, false}},
             {QStringLiteral("e"), {{7, 75}, {7, 25}, false}},
             {QStringLiteral("f"), {{7, 25}, {50, 5}, false}},
             {QStringLiteral("d1"), {{50, 5}, {93, 75}, false}},
             {QStringLiteral("d2"), {{50, 5}, {50, 95}, false}},
             {QStringLiteral("d3"), {{50, 5}, {7, 75}, false}}}});
    // With no corners given, the two measures alone place this figure: the chord is 70 units wide
    // at y 65, and the height stands on its middle and reaches y 35. Whatever draws the arc must
    // pass through (15, 65), (50, 35) and (85, 65) to fit them.
    figures.insert(QStringLiteral("circular_segment"),
                   ShapeFigureDef{{},
                                  {},
                                  {{QStringLiteral("c"), {{15, 65}, {85, 65}, false}},
                                   {QStringLiteral("h"), {{50, 35}, {50, 65}, true}}}});
    // The line fixes the centre at (50, 50) and a radius of 35 units, so a matching circle reaches
    // from 15 to 85 both ways.
    figures.insert(QStringLiteral("circle"),
                   ShapeFigureDef{{}, {}, {{QStringLiteral("r"), {{50, 50}, {85, 50}, false}}}});
    figures.insert(QStringLiteral("semicircle"),
                   ShapeFigureDef{{}, {}, {{QStringLiteral("r"), {{50, 65}, {85, 65}, false}}}});
    // The two axes cross at their common middle (50, 50) and span 80 and 50 units, matching inputs
    // that ask for full widths.
    figures.insert(QStringLiteral("ellipse"),
                   ShapeFigureDef{{},
                                  {},
                                  {{QStringLiteral("l"), {{10, 50}, {90, 50}, false}},
                                   {QStringLiteral("w"), {{50, 25}, {50, 75}, false}}}});
    return figures;
}

}  // namespace

// Compares keys one after another, which is cheap because the longest list, the hexagon's, has
// nine inputs. Returns null for a key the shape lacks. The pointer leads into this shape's own
// list, so it must not outlive the shape or a change to that list.
const ShapeInput* AreaShape::input(const QString& key) const {
    for (const ShapeInput& candidate : inputs) {
        if (candidate.key == key) return &candidate;
    }
    return nullptr;
}

const FigureSegment* ShapeFigureDef::segment(const QString& key) const {
    // The entry has to be bound by reference: the function returns the address of its line, and
    // with a copy that address would be dead as soon as the loop step ended.
    for (const auto& [segmentKey, line] : segments) {
        if (segmentKey == key) return &line;
    }
    return nullptr;
}

const std::vector<AreaShape>& areaShapes() {
    // Built on the first call and only once, even when several threads arrive together, as C++
    // guarantees for a local static. Being const, the list never reallocates, which keeps pointers
    // to its shapes valid.
    static const std::vector<AreaShape> shapes = buildShapes();
    return shapes;
}

// The match is exact, including upper and lower case, and an unknown id gives null, so callers
// must check before using the result.
const AreaShape* findAreaShape(const QString& id) {
    for (const AreaShape& shape : areaShapes()) {
        if (shape.id == id) return &shape;
    }
    return nullptr;
}

// Unlike findAreaShape(), this never signals an unknown id with null; the caller gets a figure
// without corners or lines. An empty outline alone does not prove the id unknown, because the
// round shapes have none either, though they do have segments.
const ShapeFigureDef& shapeFigure(const QString& shapeId) {
    static const QHash<QString, ShapeFigureDef> figures = buildFigures();
    static const ShapeFigureDef empty;
    auto found = figures.constFind(shapeId);
    // Both branches name lasting objects of the same const type, so the result refers to one of
    // them and no temporary copy is made whose reference would dangle.
    return found == figures.constEnd() ? empty : *found;
}

// Null means either an unknown shape or a key that shape does not have, and the two can't be told
// apart here: the empty figure simply has no segments. For example, rhombus with d1 finds a line,
// while circle with d1 gives null.
const FigureSegment* findFigureSegment(const QString& shapeId, const QString& key) {
    return shapeFigure(shapeId).segment(key);
}

QString areaSampleValue(const QString& key) {
    // Samples belong to the key, not the shape, so a is 50 for the square and the triangle alike.
    // The side values have to close every triangle they appear in: the hexagon's last one has 60,
    // 40 and 40, and 40 + 40 exceeds 60. Lowering e and f to 30 each would flatten it to nothing.
    static const QHash<QString, QString> samples = {
        {QStringLiteral("l"), QStringLiteral("৬৬")},
        {QStringLiteral("w"), QStringLiteral("৩৩")},
        {QStringLiteral("a"), QStringLiteral("৫০")},
        {QStringLiteral("b"), QStringLiteral("৪২")},
        {QStringLiteral("c"), QStringLiteral("৩৮")},
        {QStringLiteral("d"), QStringLiteral("৪৫")},
        {QStringLiteral("e"), QStringLiteral("৪০")},
        {QStringLiteral("f"), QStringLiteral("৪০")},
        {QStringLiteral("h"), QStringLiteral("৩০")},
        {QStringLiteral("r"), QStringLiteral("২৫")},
        {QStringLiteral("s"), QStringLiteral("৩৫")},
        {QStringLiteral("diag"), QStringLiteral("৬০")},
        {QStringLiteral("d1"), QStringLiteral("৭০")},
        {QStringLiteral("d2"), QStringLiteral("৬৫")},
        {QStringLiteral("d3"), QStringLiteral("৬০")},
    };
    // A key without a sample gives a null QString, which also tests as empty. An input added under
    // a new key needs an entry above if it is to have a sample.
    return samples.value(key);
}

}  // namespace quillmark::area
