/*
 * Computes the area of a plot from its typed lengths or, given a wanted area, the length that was
 * left empty. evaluateAreaInputs parses the texts into a value map, and computeShapeArea hands
 * that map through a Reader to the function of the shape id. Each shape function looks at which
 * lengths are empty and at whether a wanted area came along, then builds either a forward result
 * or a reverse one, with the steps as text. Refusals travel as AreaCalcError thrown by fail and
 * become a message in evaluateAreaInputs. No state is kept between calls.
 */
#include "calculators/area/area_formulas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "calculators/area/area_shapes.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::area {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// Above zero because circularSegmentArea divides by the arc height, so a trial height of zero
// would have no finite radius.
constexpr double kSearchLow = 0.001;
// The longest length, in feet, that the search can answer; searchLength refuses a wanted area that
// would need more.
constexpr double kSearchHigh = 10000.0;

using Value = std::optional<double>;

const QString kUnknownShape = QStringLiteral("এই আকৃতিটি এখনো যোগ করা হয়নি।");
const QString kNoTriangle = QStringLiteral("এই মাপগুলো দিয়ে ত্রিভুজ হয় না — মাপ আবার দেখুন।");
// For the pentagon and hexagon, whose fan triangles are tested with heronArea directly; the
// triangle and quadrilateral go through heronAreaOrFail and its triangle message.
const QString kNoShape = QStringLiteral("এই মাপগুলো দিয়ে আকৃতিটি হয় না — মাপ আবার দেখুন।");
// Two sides p and g enclose at most p × g ÷ 2, reached at a right angle; thirdSideFromArea gives
// this message for a larger wanted area.
const QString kAreaOutOfReach =
    QStringLiteral("এই দুই বাহু দিয়ে চাওয়া ক্ষেত্রফল পাওয়া সম্ভব নয়। বাহুর মাপ বা ক্ষেত্রফল বদলে দেখুন।");
const QString kWantedAreaMissing = QStringLiteral("যত ক্ষেত্রফল চান সেটি লিখুন।");
const QString kCheckMeasures = QStringLiteral("মাপগুলো আবার দেখুন — হিসাব মিলছে না।");
// A reverse answer that would be a length of zero or less, or a triangle that has to make up a
// negative share of the area: the wanted area is smaller than the known lengths allow.
const QString kWantedAreaTooSmall =
    QStringLiteral("চাওয়া ক্ষেত্রফল জানা মাপগুলোর তুলনায় খুব ছোট — মাপ বা ক্ষেত্রফল আবার দেখুন।");
// A slanted side shorter than the height between the parallel sides cannot exist.
const QString kSlantShorterThanHeight =
    QStringLiteral("বাঁকা দিক লম্বের চেয়ে ছোট হতে পারে না — মাপ আবার দেখুন।");
// The curved plot's search found no length within its range that gives the wanted area.
const QString kCurvedOutOfReach =
    QStringLiteral("এই মাপ দিয়ে চাওয়া ক্ষেত্রফল পাওয়া সম্ভব নয়। মাপ বা ক্ষেত্রফল বদলে দেখুন।");

// Callers dereference optionals right after a failed check, so this has to leave by throwing. The
// noreturn mark also lets functions with a result end on a call to it.
[[noreturn]] void fail(const QString& message) {
    throw AreaCalcError(message);
}

QString num(double value) {
    return formatStepNumber(value);
}

// Reads the shape's values by key, each empty in the sense of inputValueOrNull.
class Reader {
  public:
    // Keeps a reference, so the map must outlive the reader; computeShapeArea creates one on its
    // stack for a single calculation.
    explicit Reader(const AreaInputValues& values) : values_(values) {}
    // A key that the map lacks reads as an empty length, so a misspelt key here shows up as a
    // missing measure and not as an error of its own.
    Value operator()(const char* key) const {
        return inputValueOrNull(values_, QString::fromLatin1(key));
    }

  private:
    const AreaInputValues& values_;
};

// The empty last member means that no length was solved for; the area is the one worked out from
// the inputs.
ShapeAreaResult forwardResult(double area, QStringList steps) {
    return ShapeAreaResult{area, std::move(steps), {}};
}

// The area handed back is the wanted area itself, not one recomputed from the solved lengths.
ShapeAreaResult reverseResult(double wanted, QStringList steps, std::vector<SolvedLength> solved) {
    return ShapeAreaResult{wanted, std::move(steps), std::move(solved)};
}

// A reverse answer must be a real length above zero.
double positiveLength(double value) {
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // values.
    if (!(value > 0.0)) fail(kWantedAreaTooSmall);
    return value;
}

// Follows the pattern of most shapes here: a wanted area plus one empty length solves for that
// length, and otherwise all lengths are needed. When both lengths are typed, the wanted area is
// not used and the forward area is returned.
ShapeAreaResult rectangle(const Reader& v, Value wanted) {
    const Value l = v("l"), w = v("w");
    // Has to come first: once it passes, an empty length implies a typed width, which the
    // dereference of w in the next branch relies on. The same holds the other way round for the
    // width branch.
    if (!l && !w) fail(QStringLiteral("মাপ লিখুন।"));
    // Example: a wanted 1200 square feet with width 30 gives 1200 ÷ 30 = 40 feet. The division
    // cannot meet a zero width because inputValueOrNull turns a typed zero into an empty value.
    if (wanted && !l) {
        const double A = *wanted, W = *w, L = A / W;
        return reverseResult(A,
                             {QStringLiteral("ক্ষেত্রফল ") + num(A) +
                                  QStringLiteral(" বর্গফুট, প্রস্থ ") + num(W) + QStringLiteral(" ফুট।"),
                              QStringLiteral("দৈর্ঘ্য = ক্ষেত্রফল ÷ প্রস্থ।"),
                              num(A) + QStringLiteral(" ÷ ") + num(W) + QStringLiteral(" = ") +
                                  num(L) + QStringLiteral(" ফুট।")},
                             {{QStringLiteral("দৈর্ঘ্য"), L}});
    }
    if (wanted && !w) {
        const double A = *wanted, L = *l, W = A / L;
        return reverseResult(
            A,
            {QStringLiteral("ক্ষেত্রফল ") + num(A) + QStringLiteral(" বর্গফুট, দৈর্ঘ্য ") + num(L) +
                 QStringLiteral(" ফুট।"),
             QStringLiteral("প্রস্থ = ক্ষেত্রফল ÷ দৈর্ঘ্য।"),
             num(A) + QStringLiteral(" ÷ ") + num(L) + QStringLiteral(" = ") + num(W) +
                 QStringLiteral(" ফুট।")},
            {{QStringLiteral("প্রস্থ"), W}});
    }
    // Reached with one length empty only when there is no wanted area to solve it from.
    if (!l || !w) fail(QStringLiteral("দৈর্ঘ্য ও প্রস্থ দুটোই লিখুন।"));
    const double L = *l, W = *w, area = L * W;
    return forwardResult(area, {QStringLiteral("দৈর্ঘ্য ") + num(L) + QStringLiteral(" ফুট, প্রস্থ ") +
                                    num(W) + QStringLiteral(" ফুট।"),
                                QStringLiteral("ক্ষেত্রফল = দৈর্ঘ্য × প্রস্থ।"),
                                num(L) + QStringLiteral(" × ") + num(W) + QStringLiteral(" = ") +
                                    num(area) + QStringLiteral(" বর্গফুট।")});
}

ShapeAreaResult squareArea(const Reader& v, Value wanted) {
    const Value a = v("a");
    // After this check an empty side means that a wanted area is present, so the next branch may
    // dereference it.
    if (!a && !wanted) fail(QStringLiteral("বাহুর মাপ লিখুন।"));
    // A typed side takes precedence over the wanted area; the root is taken only for an empty
    // side. Example: 400 square feet gives √400 = 20 feet.
    if (!a) {
        const double A = *wanted, side = std::sqrt(A);
        return reverseResult(
            A,
            {QStringLiteral("ক্ষেত্রফল ") + num(A) + QStringLiteral(" বর্গফুট দেওয়া আছে।"),
             QStringLiteral("বর্গের বাহু = ক্ষেত্রফলের বর্গমূল।"),
             QStringLiteral("বাহু = √") + num(A) + QStringLiteral(" = ") + num(side) +
                 QStringLiteral(" ফুট।")},
            {{QStringLiteral("বাহু"), side}});
    }
    const double S = *a, area = S * S;
    return forwardResult(area, {QStringLiteral("বাহু ") + num(S) + QStringLiteral(" ফুট।"),
                                QStringLiteral("বর্গের ক্ষেত্রফল = বাহু × বাহু।"),
                                num(S) + QStringLiteral(" × ") + num(S) + QStringLiteral(" = ") +
                                    num(area) + QStringLiteral(" বর্গফুট।")});
}

ShapeAreaResult triangle(const Reader& v, Value wanted) {
    const std::array<Value, 3> sides = {v("a"), v("b"), v("c")};
    // The count decides the path: exactly one empty side can be solved from a wanted area, while
    // none leads to the forward calculation even if a wanted area is given.
    const auto empties = std::count_if(sides.begin(), sides.end(), [](Value s) { return !s; });
    if (empties == 1 && wanted) {
        std::vector<double> known;
        // Collects the two typed sides whichever position is empty. Their order does not matter,
        // since thirdSideFromArea treats its two sides alike.
        for (Value s : sides) {
            if (s) known.push_back(*s);
        }
        const double A = *wanted, P = known[0], G = known[1];
        const double third = thirdSideFromArea(P, G, A);
        return reverseResult(
            A,
            {QStringLiteral("ক্ষেত্রফল ") + num(A) + QStringLiteral(" বর্গফুট দেওয়া আছে।"),
             QStringLiteral("জানা দুই বাহু ") + num(P) + QStringLiteral(" ও ") + num(G) +
                 QStringLiteral(" ফুট।"),
             QStringLiteral("বাকি বাহু = ") + num(third) + QStringLiteral(" ফুট।")},
            {{QStringLiteral("বাহু"), third}});
    }
    // Stops one empty side without a wanted area, and two or three empty sides in either mode,
    // because one area cannot fix two lengths.
    if (empties > 0) fail(QStringLiteral("তিনটি বাহুর মাপই লিখুন।"));
    // Called before the sides are dereferenced, since it refuses empty values and lengths that
    // close no triangle. Example: 3, 4 and 5 have half sum 6, and √(6 × 3 × 2 × 1) = 6 square
    // feet.
    const double area = heronAreaOrFail(sides[0], sides[1], sides[2]);
    const double a = *sides[0], b = *sides[1], c = *sides[2];
    return forwardResult(area,
                         {QStringLiteral("তিন বাহু ") + num(a) + QStringLiteral(", ") + num(b) +
                              QStringLiteral(" ও ") + num(c) + QStringLiteral(" ফুট।"),
                          QStringLiteral("তিন বাহু যোগ করে অর্ধেক করলে হয় ") + num((a + b + c) / 2) +
                              QStringLiteral("।"),
                          QStringLiteral("সেখান থেকে প্রতিটি বাহু বাদ দিয়ে গুণ করে বর্গমূল নেওয়া হয়।"),
                          QStringLiteral("ক্ষেত্রফল = ") + num(area) + QStringLiteral(" বর্গফুট।")});
}

ShapeAreaResult rightTriangle(const Reader& v, Value wanted) {
    const Value b = v("b"), h = v("h");
    // Tests that the other leg is typed, so with both legs empty neither reverse branch runs and
    // the check below reports the missing measures. Example: area 30 and height 5 give a base of 2
    // × 30 ÷ 5 = 12.
    if (wanted && !b && h) {
        const double A = *wanted, base = 2 * A / *h;
        return reverseResult(
            A,
            {QStringLiteral("ক্ষেত্রফল ") + num(A) + QStringLiteral(" বর্গফুট, লম্ব ") + num(*h) +
                 QStringLiteral(" ফুট।"),
             QStringLiteral("ভূমি = (২ × ক্ষেত্রফল) ÷ লম্ব = ") + num(base) + QStringLiteral(" ফুট।")},
            {{QStringLiteral("ভূমি"), base}});
    }
    if (wanted && !h && b) {
        const double A = *wanted, height = 2 * A / *b;
        return reverseResult(
            A,
            {QStringLiteral("ক্ষেত্রফল ") + num(A) + QStringLiteral(" বর্গফুট, ভূমি ") + num(*b) +
                 QStringLiteral(" ফুট।"),
             QStringLiteral("লম্ব = (২ × ক্ষেত্রফল) ÷ ভূমি = ") + num(height) + QStringLiteral(" ফুট।")},
            {{QStringLiteral("লম্ব"), height}});
    }
    if (!b || !h) fail(QStringLiteral("ভূমি ও লম্বের মাপ লিখুন।"));
    const double B = *b, H = *h, area = B * H / 2;
    return forwardResult(
        area, {QStringLiteral("ভূমি ") + num(B) + QStringLiteral(" ফুট, লম্ব ") + num(H) +
                   QStringLiteral(" ফুট।"),
               QStringLiteral("ক্ষেত্রফল = ভূমি × লম্ব ÷ ২।"),
               num(B) + QStringLiteral(" × ") + num(H) + QStringLiteral(" ÷ ২ = ") + num(area) +
                   QStringLiteral(" বর্গফুট।")});
}

// The share of the wanted area left for the triangle of the unknown side; refused when the known
// part alone already reaches the wanted area, since no side would then give that area.
double remainingArea(double wanted, double known) {
    // Example: a wanted 500 with a known part of 320 leaves 180 for the triangle of the empty
    // side; a known part of 500 leaves nothing and is refused.
    const double rest = wanted - known;
    if (!(rest > 0.0)) fail(kWantedAreaTooSmall);
    return rest;
}

// Splits the plot along the diagonal into the triangles a, b, diagonal and c, d, diagonal, so the
// first two sides must meet at one corner off the diagonal and the last two at the other.
ShapeAreaResult quadrilateral(const Reader& v, Value wanted) {
    const Value a = v("a"), b = v("b"), c = v("c"), d = v("d"), diag = v("diag");
    // Required in both modes, even for a forward area: four side lengths alone do not fix the
    // shape, as a square can be pushed over into a narrow rhombus with the same sides.
    if (!diag) {
        fail(QStringLiteral("কর্ণের মাপ লাগবেই — এক কোণা থেকে উল্টো কোণা পর্যন্ত মেপে লিখুন।"));
    }
    // Each negated optional counts as 0 or 1, so the sum is the number of empty sides.
    const int empties = (!a) + (!b) + (!c) + (!d);
    if (empties >= 2) fail(QStringLiteral("শুধু একটি বাহু খালি রাখা যাবে।"));
    if (empties == 1 && wanted) {
        // True when the empty side belongs to the triangle of a and b. The other triangle is then
        // complete and supplies the known area.
        const bool firstHalf = !a || !b;
        const double known = firstHalf ? heronAreaOrFail(c, d, diag) : heronAreaOrFail(a, b, diag);
        // The typed side that shares a triangle with the empty one. Exactly one side is empty
        // here, so whichever of the pair is not empty can be dereferenced.
        const double P = firstHalf ? (a ? *a : *b) : (c ? *c : *d);
        // Example: a = 3, b empty, c = 3, d = 4, diagonal 5 and a wanted 12. The triangle 3, 4, 5
        // holds 6, which leaves 6 for the other, and sides 3 and 5 with area 6 give b = 4.
        const double side = thirdSideFromArea(P, *diag, remainingArea(*wanted, known));
        return reverseResult(*wanted,
                             {QStringLiteral("কর্ণ জমিটিকে দুই ভাগে ভাগ করে।"),
                              QStringLiteral("জানা অংশের ক্ষেত্রফল বাদ দিয়ে বাকি বাহু বের করা হয়েছে।"),
                              QStringLiteral("অজানা বাহু = ") + num(side) + QStringLiteral(" ফুট।")},
                             {{QStringLiteral("অজানা বাহু"), side}});
    }
    const double t1 = heronAreaOrFail(a, b, diag);
    const double t2 = heronAreaOrFail(c, d, diag);
    return forwardResult(
        t1 + t2, {QStringLiteral("কর্ণ জমিটিকে দুটি তিন-কোণা অংশে ভাগ করে।"),
                  QStringLiteral("প্রথম অংশের ক্ষেত্রফল ") + num(t1) + QStringLiteral(" বর্গফুট।"),
                  QStringLiteral("দ্বিতীয় অংশের ক্ষেত্রফল ") + num(t2) + QStringLiteral(" বর্গফুট।"),
                  QStringLiteral("যোগ করে মোট ") + num(t1 + t2) + QStringLiteral(" বর্গফুট।")});
}

// Shared by the forward paths of both trapezoids, so a change of wording here shows up in both.
QStringList parallelSidesSteps(double T, double B, double H, double area) {
    return {QStringLiteral("দুই সমান্তরাল বাহু ") + num(T) + QStringLiteral(" ও ") + num(B) +
                QStringLiteral(" ফুট, লম্ব ") + num(H) + QStringLiteral(" ফুট।"),
            QStringLiteral("ক্ষেত্রফল = (দুই বাহুর যোগফল ÷ ২) × লম্ব।"),
            QStringLiteral("= ") + num(area) + QStringLiteral(" বর্গফুট।")};
}

ShapeAreaResult trapezoid(const Reader& v, Value wanted) {
    const Value a = v("a"), b = v("b"), h = v("h");
    if (wanted) {
        const double A = *wanted;
        if (!a && b && h) {
            // Turns area = (upper + lower) ÷ 2 × height around. Example: area 100, height 10 and
            // lower side 12 give 200 ÷ 10 − 12 = 8; a lower side of 20 would leave 0 and is
            // refused by positiveLength.
            const double upper = positiveLength(2 * A / *h - *b);
            return reverseResult(A,
                                 {QStringLiteral("উপরের বাহু = (২ × ক্ষেত্রফল ÷ লম্ব) − নিচের বাহু।"),
                                  QStringLiteral("= ") + num(upper) + QStringLiteral(" ফুট।")},
                                 {{QStringLiteral("উপরের বাহু"), upper}});
        }
        if (a && !b && h) {
            const double lower = positiveLength(2 * A / *h - *a);
            return reverseResult(A,
                                 {QStringLiteral("নিচের বাহু = (২ × ক্ষেত্রফল ÷ লম্ব) − উপরের বাহু।"),
                                  QStringLiteral("= ") + num(lower) + QStringLiteral(" ফুট।")},
                                 {{QStringLiteral("নিচের বাহু"), lower}});
        }
        if (a && b && !h) {
            // No check by positiveLength here, unlike the two side cases: nothing is subtracted,
            // so a positive area over a positive sum stays positive.
            const double height = 2 * A / (*a + *b);
            return reverseResult(A,
                                 {QStringLiteral("লম্ব = (২ × ক্ষেত্রফল) ÷ (দুই সমান্তরাল বাহুর যোগফল)।"),
                                  QStringLiteral("= ") + num(height) + QStringLiteral(" ফুট।")},
                                 {{QStringLiteral("লম্ব"), height}});
        }
    }
    // With a wanted area this also catches two or more empty lengths; with all three typed the
    // code goes on to the forward area.
    if (!a || !b || !h) fail(QStringLiteral("দুই সমান্তরাল বাহু ও লম্বের মাপ লিখুন।"));
    const double area = (*a + *b) * 0.5 * *h;
    return forwardResult(area, parallelSidesSteps(*a, *b, *h, area));
}

ShapeAreaResult rightTrapezoid(const Reader& v, Value wanted) {
    const Value a = v("a"), b = v("b"), h = v("h"), s = v("s");
    if (!wanted) {
        // The two checks differ only in their message: this one covers a missing height or both
        // sides missing, the next one a single missing side.
        if (!h || (!a && !b)) {
            fail(QStringLiteral("অন্তত লম্ব ও একটি সমান্তরাল বাহুর মাপ লিখুন।"));
        }
        if (!a || !b) fail(QStringLiteral("দুই সমান্তরাল বাহুর মাপই লিখুন।"));
        const double area = (*a + *b) / 2 * *h;
        return forwardResult(area, parallelSidesSteps(*a, *b, *h, area));
    }
    const double A = *wanted;
    // The one case that solves two lengths at once. The area gives their sum, and the slanted side
    // with the height gives their difference through the right triangle at the slanted end.
    if (!a && !b && h && s) {
        const double H = *h, S = *s;
        // The slanted side spans the height; a shorter one closes no plot.
        if (S < H) fail(kSlantShorterThanHeight);
        // Example: area 20, height 4 and slant 5 give a sum of 10 and a difference of √(25 − 16) =
        // 3, hence a lower side of 6.5 and an upper side of 3.5.
        const double sum = 2 * A / H;
        const double diff = std::sqrt(S * S - H * H);
        // Half of sum plus difference is the longer side, so this case names the lower side as the
        // longer one. A slant equal to the height makes the difference zero and both sides equal.
        const double lower = (sum + diff) / 2;
        const double upper = sum - lower;
        // The upper side drops to zero or below once the sum is no larger than the difference,
        // that is, when the area is too small for this slant.
        if (!(upper > 0.0)) {
            fail(QStringLiteral("চাওয়া ক্ষেত্রফল খুব ছোট — উপরের বাহু ঋণাত্মক হয়ে যাচ্ছে।"));
        }
        return reverseResult(
            A,
            {QStringLiteral("দুই সমান্তরাল বাহুর যোগফল = ২ × ক্ষেত্রফল ÷ লম্ব = ") + num(sum) +
                 QStringLiteral("।"),
             QStringLiteral("বাঁকা বাহু ও লম্ব থেকে তাদের পার্থক্য = ") + num(diff) +
                 QStringLiteral("।"),
             QStringLiteral("উপরের বাহু ") + num(upper) + QStringLiteral(" ফুট, নিচের বাহু ") +
                 num(lower) + QStringLiteral(" ফুট।")},
            {{QStringLiteral("উপরের বাহু"), upper}, {QStringLiteral("নিচের বাহু"), lower}});
    }
    // From here on exactly one of the two sides and the height is empty, so the slanted side is
    // not needed and is not looked at.
    if (!a && b && h) {
        const double upper = positiveLength(2 * A / *h - *b);
        return reverseResult(A,
                             {QStringLiteral("উপরের বাহু = (২ × ক্ষেত্রফল ÷ লম্ব) − নিচের বাহু = ") +
                              num(upper) + QStringLiteral(" ফুট।")},
                             {{QStringLiteral("উপরের বাহু"), upper}});
    }
    if (a && !b && h) {
        const double lower = positiveLength(2 * A / *h - *a);
        return reverseResult(A,
                             {QStringLiteral("নিচের বাহু = (২ × ক্ষেত্রফল ÷ লম্ব) − উপরের বাহু = ") +
                              num(lower) + QStringLiteral(" ফুট।")},
                             {{QStringLiteral("নিচের বাহু"), lower}});
    }
    if (a && b && !h) {
        const double height = 2 * A / (*a + *b);
        return reverseResult(A,
                             {QStringLiteral("লম্ব = (২ × ক্ষেত্রফল) ÷ (দুই বাহুর যোগফল) = ") +
                              num(height) + QStringLiteral(" ফুট।")},
                             {{QStringLiteral("লম্ব"), height}});
    }
    // Reached for instance when both parallel sides are empty and the slanted side is too, as the
    // height alone gives their sum but not their split.
    fail(QStringLiteral("অজানা বাহু বের করতে আরও কিছু মাপ লাগবে।"));
}

ShapeAreaResult parallelogram(const Reader& v, Value wanted) {
    const Value b = v("b"), h = v("h");
    // Plain division, since the height is measured at right angles to the base. Example: area 240
    // and height 12 give a base of 20.
    if (wanted && !b && h) {
        const double base = *wanted / *h;
        return reverseResult(
            *wanted,
            {QStringLiteral("ভূমি = ক্ষেত্রফল ÷ উচ্চতা = ") + num(base) + QStringLiteral(" ফুট।")},
            {{QStringLiteral("ভূমি"), base}});
    }
    if (wanted && !h && b) {
        const double height = *wanted / *b;
        return reverseResult(
            *wanted,
            {QStringLiteral("উচ্চতা = ক্ষেত্রফল ÷ ভূমি = ") + num(height) + QStringLiteral(" ফুট।")},
            {{QStringLiteral("উচ্চতা"), height}});
    }
    if (!b || !h) fail(QStringLiteral("ভূমি ও উচ্চতার মাপ লিখুন।"));
    const double area = *b * *h;
    return forwardResult(
        area, {QStringLiteral("ভূমি ") + num(*b) + QStringLiteral(" ফুট, উচ্চতা ") + num(*h) +
                   QStringLiteral(" ফুট।"),
               QStringLiteral("ক্ষেত্রফল = ভূমি × উচ্চতা = ") + num(area) + QStringLiteral(" বর্গফুট।")});
}

ShapeAreaResult rhombus(const Reader& v, Value wanted) {
    const Value d1 = v("d1"), d2 = v("d2");
    if (wanted && !d1 && d2) {
        // The diagonals cross at right angles, so the area is half their product. Example: 6 and 8
        // give 24, and back again 2 × 24 ÷ 8 = 6.
        const double first = 2 * *wanted / *d2;
        return reverseResult(*wanted,
                             {QStringLiteral("প্রথম কর্ণ = (২ × ক্ষেত্রফল) ÷ দ্বিতীয় কর্ণ = ") +
                              num(first) + QStringLiteral(" ফুট।")},
                             {{QStringLiteral("প্রথম কর্ণ"), first}});
    }
    if (wanted && !d2 && d1) {
        const double second = 2 * *wanted / *d1;
        return reverseResult(*wanted,
                             {QStringLiteral("দ্বিতীয় কর্ণ = (২ × ক্ষেত্রফল) ÷ প্রথম কর্ণ = ") +
                              num(second) + QStringLiteral(" ফুট।")},
                             {{QStringLiteral("দ্বিতীয় কর্ণ"), second}});
    }
    if (!d1 || !d2) fail(QStringLiteral("দুটি কর্ণের মাপ লিখুন।"));
    const double area = *d1 * 0.5 * *d2;
    return forwardResult(area, {QStringLiteral("দুই কর্ণ ") + num(*d1) + QStringLiteral(" ও ") +
                                    num(*d2) + QStringLiteral(" ফুট।"),
                                QStringLiteral("ক্ষেত্রফল = দুই কর্ণের গুণফল ÷ ২ = ") + num(area) +
                                    QStringLiteral(" বর্গফুট।")});
}

ShapeAreaResult ellipse(const Reader& v, Value wanted) {
    const Value l = v("l"), w = v("w");
    if (wanted && !l && w) {
        // The inverse of the forward formula at the end of this function, with both axes taken as
        // full widths, not half ones. Example: width 10 and area 314.16 give 4 × 314.16 ÷ 31.416 =
        // 40 feet.
        const double length = 4 * *wanted / (*w * kPi);
        return reverseResult(*wanted,
                             {QStringLiteral("দৈর্ঘ্য = (৪ × ক্ষেত্রফল) ÷ (π × প্রস্থ) = ") +
                              num(length) + QStringLiteral(" ফুট।")},
                             {{QStringLiteral("দৈর্ঘ্য"), length}});
    }
    if (wanted && !w && l) {
        const double width = 4 * *wanted / (*l * kPi);
        return reverseResult(*wanted,
                             {QStringLiteral("প্রস্থ = (৪ × ক্ষেত্রফল) ÷ (π × দৈর্ঘ্য) = ") + num(width) +
                              QStringLiteral(" ফুট।")},
                             {{QStringLiteral("প্রস্থ"), width}});
    }
    if (!l || !w) fail(QStringLiteral("লম্বা ও চওড়া দিকের মাপ লিখুন।"));
    const double area = *l / 2 * kPi * *w / 2;
    return forwardResult(
        area, {QStringLiteral("লম্বা দিক ") + num(*l) + QStringLiteral(" ফুট, চওড়া দিক ") + num(*w) +
                   QStringLiteral(" ফুট।"),
               QStringLiteral("ক্ষেত্রফল = π × (লম্বা ÷ ২) × (চওড়া ÷ ২)।"),
               QStringLiteral("= ") + num(area) + QStringLiteral(" বর্গফুট।")});
}

// Serves the circle and the semicircle; the flag has to pick the formula and the step text
// together, in both directions, or the steps would not match the number.
ShapeAreaResult roundShapeArea(const Reader& v, Value wanted, bool half) {
    const Value r = v("r");
    if (!r && wanted) {
        // A half circle needs twice the wanted area under the root. Example: 157.08 gives a radius
        // of about 10 for the half circle, while the full circle of radius 10 holds 314.16.
        const double radius = half ? std::sqrt(2 * *wanted / kPi) : std::sqrt(*wanted / kPi);
        const QString step = half ? QStringLiteral("ব্যাসার্ধ = √(২ × ক্ষেত্রফল ÷ π) = ")
                                  : QStringLiteral("ব্যাসার্ধ = √(ক্ষেত্রফল ÷ π) = ");
        return reverseResult(*wanted, {step + num(radius) + QStringLiteral(" ফুট।")},
                             {{QStringLiteral("ব্যাসার্ধ"), radius}});
    }
    if (!r) fail(QStringLiteral("ব্যাসার্ধের মাপ লিখুন।"));
    const double R = *r;
    const double area = half ? kHalfPi * R * R : kPi * R * R;
    return forwardResult(area,
                         {QStringLiteral("ব্যাসার্ধ ") + num(R) + QStringLiteral(" ফুট।"),
                          half ? QStringLiteral("অর্ধবৃত্তের ক্ষেত্রফল = π × ব্যাসার্ধ × ব্যাসার্ধ ÷ ২।")
                               : QStringLiteral("বৃত্তের ক্ষেত্রফল = π × ব্যাসার্ধ × ব্যাসার্ধ।"),
                          QStringLiteral("= ") + num(area) + QStringLiteral(" বর্গফুট।")});
}

// The trial length of a search whose area is checked to lie within the range first, so that a
// wanted area out of reach is refused instead of answered with an end of the range.
double searchLength(const std::function<double(double)>& areaOf, double wanted) {
    // Assumes that the area grows with the trial length, so the two ends bound every area in
    // reach. The negated comparisons also refuse a NaN at either end.
    if (!(areaOf(kSearchLow) <= wanted) || !(areaOf(kSearchHigh) >= wanted)) {
        fail(kCurvedOutOfReach);
    }
    return solveByHalving(areaOf, wanted);
}

ShapeAreaResult circularSegment(const Reader& v, Value wanted) {
    const Value c = v("c"), h = v("h");
    if (wanted && !c && h) {
        const double H = *h;
        // The chord cannot be isolated from the area formula, so it is searched for with the
        // height held fixed. Even a tiny chord leaves almost a full circle of that height: with
        // height 10 the smallest area is about 78.54, and a wanted 50 is refused.
        const double chord =
            searchLength([H](double trial) { return circularSegmentArea(trial, H); }, *wanted);
        return reverseResult(*wanted,
                             {QStringLiteral("বাঁকা উচ্চতা ও ক্ষেত্রফল থেকে সোজা বাহু বের করা হয়েছে।"),
                              QStringLiteral("সোজা বাহু = ") + num(chord) + QStringLiteral(" ফুট।")},
                             {{QStringLiteral("সোজা বাহু"), chord}});
    }
    if (wanted && !h && c) {
        const double C = *c;
        // The same search with the chord held fixed and the height as the trial; here the area
        // starts near zero for a flat arc.
        const double height =
            searchLength([C](double trial) { return circularSegmentArea(C, trial); }, *wanted);
        return reverseResult(
            *wanted,
            {QStringLiteral("সোজা বাহু ও ক্ষেত্রফল থেকে বাঁকা উচ্চতা বের করা হয়েছে।"),
             QStringLiteral("বাঁকা উচ্চতা = ") + num(height) + QStringLiteral(" ফুট।")},
            {{QStringLiteral("বাঁকা উচ্চতা"), height}});
    }
    if (!c || !h) fail(QStringLiteral("সোজা বাহু ও বাঁকা উচ্চতার মাপ লিখুন।"));
    const double area = circularSegmentArea(*c, *h);
    return forwardResult(
        area,
        {QStringLiteral("সোজা বাহু ") + num(*c) + QStringLiteral(" ফুট, বাঁকা উচ্চতা ") + num(*h) +
             QStringLiteral(" ফুট।"),
         QStringLiteral("এই দুটি থেকে বৃত্তের ব্যাসার্ধ ও কোণ বের করে বাঁকা অংশের ক্ষেত্রফল হিসাব করা হয়।"),
         QStringLiteral("ক্ষেত্রফল = ") + num(area) + QStringLiteral(" বর্গফুট।")});
}

// Pentagon and hexagon: every diagonal starts at the first corner, so the plot is a fan of
// triangles, each closed by two consecutive diagonals (or a diagonal and the first or last side).
struct FanTriangle {
    std::array<const char*, 3> keys;
};

// Says how to solve one empty side: p and g are the two other edges of its triangle. They have to
// agree with the keys listed for that triangle in the tables below.
struct FanSideCase {
    const char* side;
    int triangle;  // index of the triangle that holds the side
    const char* p;
    const char* g;
};

// Handles both shapes from tables; only the tables, the number of diagonals and hence the number
// of triangles differ.
ShapeAreaResult byDiagonals(const Reader& v, Value wanted, bool hexagon) {
    // The position in this list is the index that the side cases refer to, so reordering the
    // triangles means renumbering those.
    static const std::vector<FanTriangle> pentagonTriangles = {
        {{"a", "b", "d1"}}, {{"d1", "c", "d2"}}, {{"d2", "d", "e"}}};
    static const std::vector<FanTriangle> hexagonTriangles = {
        {{"a", "b", "d1"}}, {{"d1", "c", "d2"}}, {{"d2", "d", "d3"}}, {{"d3", "e", "f"}}};
    static const std::vector<FanSideCase> pentagonSides = {{"a", 0, "b", "d1"},
                                                           {"b", 0, "a", "d1"},
                                                           {"c", 1, "d1", "d2"},
                                                           {"d", 2, "e", "d2"},
                                                           {"e", 2, "d", "d2"}};
    static const std::vector<FanSideCase> hexagonSides = {
        {"a", 0, "b", "d1"},  {"b", 0, "a", "d1"}, {"c", 1, "d1", "d2"},
        {"d", 2, "d2", "d3"}, {"e", 3, "f", "d3"}, {"f", 3, "e", "d3"}};
    const auto& triangles = hexagon ? hexagonTriangles : pentagonTriangles;
    const auto& sideCases = hexagon ? hexagonSides : pentagonSides;
    const std::vector<const char*> diagonals =
        hexagon ? std::vector<const char*>{"d1", "d2", "d3"} : std::vector<const char*>{"d1", "d2"};

    // Checked before anything else and in both modes, so the code below can count on typed
    // diagonals and has only the outer sides left to examine.
    for (const char* diagonal : diagonals) {
        if (!v(diagonal)) {
            fail(bengaliCountText(static_cast<long long>(diagonals.size())) +
                 QStringLiteral("টি কর্ণের মাপই লিখুন — কর্ণ ছাড়া এই আকৃতির হিসাব হয় না।"));
        }
    }
    // Points to the last empty side found, which is the right one only when the count is exactly
    // one; the code below tests for that before using it.
    const FanSideCase* emptySide = nullptr;
    int empties = 0;
    for (const FanSideCase& sideCase : sideCases) {
        if (!v(sideCase.side)) {
            ++empties;
            emptySide = &sideCase;
        }
    }
    auto triangleArea = [&v](const FanTriangle& t) {
        return heronArea(v(t.keys[0]), v(t.keys[1]), v(t.keys[2]));
    };
    if (empties == 1 && wanted) {
        double known = 0.0;
        // Adds up the complete triangles. Example: with c empty in the pentagon, triangle 1 is
        // skipped, triangles 0 and 2 are summed, and c is then solved from d1 and d2.
        for (int i = 0; i < static_cast<int>(triangles.size()); ++i) {
            if (i == emptySide->triangle) continue;
            const Value part = triangleArea(triangles[static_cast<std::size_t>(i)]);
            if (!part) fail(kNoShape);
            known += *part;
        }
        // Both edges can be dereferenced: each is a diagonal, checked above, or a side, and the
        // single empty side is never listed as its own p or g.
        const double side =
            thirdSideFromArea(*v(emptySide->p), *v(emptySide->g), remainingArea(*wanted, known));
        return reverseResult(
            *wanted,
            {QStringLiteral("কর্ণগুলো জমিটিকে কয়েকটি তিন-কোণা অংশে ভাগ করে।"),
             QStringLiteral("জানা অংশগুলোর ক্ষেত্রফল বাদ দিয়ে বাকি বাহু বের করা হয়েছে।"),
             QStringLiteral("অজানা বাহু = ") + num(side) + QStringLiteral(" ফুট।")},
            {{QStringLiteral("অজানা বাহু"), side}});
    }
    // Also covers several empty sides with a wanted area, since one area cannot be shared out
    // among two unknown lengths.
    if (empties > 0) fail(QStringLiteral("সব বাহু ও কর্ণের মাপ লিখুন।"));
    // The partial areas are kept and not just summed, because the steps below list each triangle.
    std::vector<double> parts;
    for (const FanTriangle& t : triangles) {
        const Value part = triangleArea(t);
        if (!part) fail(kNoShape);
        parts.push_back(*part);
    }
    double area = 0.0;
    for (double part : parts) area += part;
    QStringList steps;
    steps << QStringLiteral("কর্ণগুলো জমিটিকে ") +
                 bengaliCountText(static_cast<long long>(parts.size())) +
                 QStringLiteral("টি তিন-কোণা অংশে ভাগ করে।");
    for (std::size_t k = 0; k < parts.size(); ++k) {
        steps << bengaliCountText(static_cast<long long>(k + 1)) + QStringLiteral(" নম্বর অংশ = ") +
                     num(parts[k]) + QStringLiteral(" বর্গফুট।");
    }
    steps << QStringLiteral("সব অংশ যোগ করে মোট ") + num(area) + QStringLiteral(" বর্গফুট।");
    return forwardResult(area, steps);
}

}  // namespace

// Keeps the text twice: as UTF-8 for what(), and as the original QString that evaluateAreaInputs
// reads back for its error.
AreaCalcError::AreaCalcError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

std::optional<double> inputValueOrNull(const AreaInputValues& values, const QString& key) {
    auto found = values.find(key);
    // A missing key, a value that could not be read and a typed zero all count as empty. So a zero
    // in unknown-side mode marks the length to solve for, and the divisions in the shape functions
    // do not meet a zero length.
    if (found == values.end() || !found->second || *found->second == 0.0) return std::nullopt;
    return found->second;
}

// Heron's formula, with an empty result for anything that is not a real triangle, so callers can
// choose their own message.
std::optional<double> heronArea(std::optional<double> x, std::optional<double> y,
                                std::optional<double> z) {
    if (!x || !y || !z || !(*x > 0) || !(*y > 0) || !(*z > 0)) return std::nullopt;
    const double s = (*x + *y + *z) / 2;
    const double p = (s - *x) * s * (s - *y) * (s - *z);
    // The product is zero for a flat triangle such as 2, 3, 5 and negative when one side exceeds
    // the other two together. Two factors cannot be negative at once, as any two of the
    // differences add up to a side, so no impossible triangle slips through.
    if (!(p > 0)) return std::nullopt;
    return std::sqrt(p);
}

double heronAreaOrFail(std::optional<double> x, std::optional<double> y, std::optional<double> z) {
    const auto area = heronArea(x, y, z);
    if (!area) fail(kNoTriangle);
    return *area;
}

// Heron's formula solved for the third side. Two sides usually enclose the same area at a sharp or
// a blunt angle; subtracting the inner root picks the sharp one and so the shorter side. Example:
// 5, 5 and area 12 give √(50 − 14) = 6, where the blunt triangle would have 8.
double thirdSideFromArea(double p, double g, double area) {
    const double d = 4 * p * p * g * g - 16 * area * area;
    // Negative when the area exceeds p × g ÷ 2, and checked before the root, which would otherwise
    // turn into NaN and reach the result.
    if (d < 0) fail(kAreaOutOfReach);
    return std::sqrt(p * p + g * g - std::sqrt(d));
}

double circularSegmentArea(double chord, double arcHeight) {
    // The circle through both chord ends and the top of the arc. Example: chord 6 with height 1
    // gives 0.5 + 4.5 = 5, and chord 6 with height 9 gives 4.5 + 0.5 = 5, the same circle cut on
    // its two sides.
    const double radius = arcHeight / 2 + chord * chord / (8 * arcHeight);
    // The ratio is exactly 1 for a half circle, and rounding could lift it just above that, where
    // asin returns NaN; the cap prevents this.
    const double q = std::min(chord / (2 * radius), 1.0);
    double angle = 2 * std::asin(q);
    // An arc higher than the radius bulges past the centre: the plot is the larger part of the
    // circle, whose angle is the rest of the full turn. Without this the area would be that of
    // the smaller part, which has a lower arc.
    if (arcHeight > radius) angle = 2 * kPi - angle;
    // Sector minus triangle. In the larger part the sine is negative, so the triangle is added.
    // For chord 6 and radius 5 the two parts are about 4.09 and 74.45, together the full circle of
    // 78.54.
    return radius * radius / 2 * (angle - std::sin(angle));
}

// Needs an area that grows with the length, and does not test whether the wanted area lies in the
// range: out of reach it would close in on one end. searchLength makes that test first.
double solveByHalving(const std::function<double(double)>& areaOf, double wanted) {
    double lo = kSearchLow, hi = kSearchHigh;
    // A fixed count in place of a tolerance: sixty halvings bring the range of ten thousand down
    // to about 1e-14, far finer than the two decimals in the steps, and the loop is sure to end.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        const double area = areaOf(mid);
        // NaN counts as too large and pulls the upper end down, since every comparison with it is
        // false and it would otherwise raise the lower end.
        if (area >= wanted || std::isnan(area)) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return (lo + hi) / 2;
}

// For the step texts only; the area and the solved lengths in the result keep their full
// precision.
QString formatStepNumber(double value) {
    return QString::fromStdString(toStringAsFixed(value, 2));
}

QString bengaliCountText(long long value) {
    return QString::fromStdString(formatBengaliDigits(value));
}

// An empty wantedArea asks for the forward area. A present one must be above zero, which
// evaluateAreaInputs checks beforehand, as the reverse formulas take its root or divide it without
// a test. Refusals leave as AreaCalcError.
ShapeAreaResult computeShapeArea(const QString& shapeId, const AreaInputValues& values,
                                 std::optional<double> wantedArea) {
    const Reader v(values);
    // The ids have to match those of the AreaShape entries letter for letter; an id that matches
    // none ends at the fail below.
    if (shapeId == QLatin1String("rectangle")) return rectangle(v, wantedArea);
    if (shapeId == QLatin1String("square")) return squareArea(v, wantedArea);
    if (shapeId == QLatin1String("quadrilateral")) return quadrilateral(v, wantedArea);
    if (shapeId == QLatin1String("triangle")) return triangle(v, wantedArea);
    if (shapeId == QLatin1String("right_triangle")) return rightTriangle(v, wantedArea);
    if (shapeId == QLatin1String("trapezoid")) return trapezoid(v, wantedArea);
    if (shapeId == QLatin1String("right_trapezoid")) return rightTrapezoid(v, wantedArea);
    if (shapeId == QLatin1String("parallelogram")) return parallelogram(v, wantedArea);
    if (shapeId == QLatin1String("rhombus")) return rhombus(v, wantedArea);
    if (shapeId == QLatin1String("pentagon")) return byDiagonals(v, wantedArea, false);
    if (shapeId == QLatin1String("hexagon")) return byDiagonals(v, wantedArea, true);
    if (shapeId == QLatin1String("circular_segment")) return circularSegment(v, wantedArea);
    if (shapeId == QLatin1String("circle")) return roundShapeArea(v, wantedArea, false);
    if (shapeId == QLatin1String("semicircle")) return roundShapeArea(v, wantedArea, true);
    if (shapeId == QLatin1String("ellipse")) return ellipse(v, wantedArea);
    fail(kUnknownShape);
}

namespace {

std::optional<double> readNumber(const QString& text) {
    return parseBengaliDecimal(text.toStdString());
}

}  // namespace

int countEmptyInputs(const AreaShape& shape, const std::map<QString, QString>& texts) {
    int count = 0;
    for (const ShapeInput& input : shape.inputs) {
        // Optional inputs may stay blank without counting as missing.
        if (input.optional) continue;
        auto found = texts.find(input.key);
        if (!readNumber(found == texts.end() ? QString() : found->second)) ++count;
    }
    return count;
}

// Fills exactly one half of the evaluation, either the message or the result. Exceptions from the
// calculation are turned into messages here, so a caller can run this on every rebuild with
// half-typed input.
AreaEvaluation evaluateAreaInputs(const AreaShape& shape, const std::map<QString, QString>& texts,
                                  bool unknownSideMode, const QString& wantedAreaText) {
    AreaInputValues values;
    // Goes by the inputs of the shape and not by the texts, so texts left over under other keys
    // are ignored, and each input gets an entry even if its text is absent.
    for (const ShapeInput& input : shape.inputs) {
        auto found = texts.find(input.key);
        values[input.key] = readNumber(found == texts.end() ? QString() : found->second);
    }
    std::optional<double> wanted;
    // Outside unknown-side mode the wanted text is not read at all and the value stays empty,
    // which steers every shape function to its forward path.
    if (unknownSideMode) {
        wanted = readNumber(wantedAreaText);
        // Refused before the shape is looked at, so a missing wanted area is reported ahead of any
        // missing length.
        if (!wanted || !(*wanted > 0)) return {kWantedAreaMissing, std::nullopt};
    }
    try {
        return {std::nullopt, computeShapeArea(shape.id, values, wanted)};
    } catch (const AreaCalcError& error) {
        return {error.message(), std::nullopt};
    } catch (...) {
        // Has to stay after the AreaCalcError handler, which keeps the specific message; anything
        // else that is thrown gets this general one.
        return {kCheckMeasures, std::nullopt};
    }
}

}  // namespace quillmark::area
