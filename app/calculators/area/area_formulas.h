#pragma once
// The calculation core of the area calculator: a plot's area from the lengths of its shape, or,
// given the area the plot should have, the one length left empty. Every answer carries short
// Bengali step texts. Lengths are in feet and areas in square feet; nothing here keeps state.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quillmark::area {

struct AreaShape;

// A length found by a reverse calculation, with the Bengali name of its result card.
struct SolvedLength {
    QString name;
    double value = 0.0;

    bool operator==(const SolvedLength&) const = default;
};

struct ShapeAreaResult {
    // Square feet; after a reverse calculation the wanted area itself.
    double area = 0.0;
    QStringList steps;
    // Empty after a forward calculation.
    std::vector<SolvedLength> solved;
};

// The one refusal of the formulas; its message is shown to the user unchanged.
class AreaCalcError : public std::runtime_error {
  public:
    explicit AreaCalcError(const QString& message);
    const QString& message() const { return message_; }

  private:
    QString message_;
};

// Typed values by input key. A missing key, an absent value and exactly 0 all count as empty.
using AreaInputValues = std::map<QString, std::optional<double>>;

std::optional<double> inputValueOrNull(const AreaInputValues& values, const QString& key);

// The area of the shape id from the values, or, when `wantedArea` is given and the shape's
// reverse case applies, the unknown length. Throws AreaCalcError.
ShapeAreaResult computeShapeArea(const QString& shapeId, const AreaInputValues& values,
                                 std::optional<double> wantedArea);

// What the screen shows for its fields: exactly one of message and result is present.
struct AreaEvaluation {
    std::optional<QString> message;
    std::optional<ShapeAreaResult> result;
};

// Reads the field texts of the shape's inputs (Bengali or Latin digits, "।" or "." as the mark,
// "," ignored), and in the unknown-side mode the wanted area (which must be above 0), then
// calculates.
AreaEvaluation evaluateAreaInputs(const AreaShape& shape, const std::map<QString, QString>& texts,
                                  bool unknownSideMode, const QString& wantedAreaText);

// The number of inputs of the shape that are not optional and whose text gives no value.
int countEmptyInputs(const AreaShape& shape, const std::map<QString, QString>& texts);

// A triangle's area from its sides; absent when a side is absent or not above 0, or when the
// sides close no triangle of positive area.
std::optional<double> heronArea(std::optional<double> x, std::optional<double> y,
                                std::optional<double> z);
double heronAreaOrFail(std::optional<double> x, std::optional<double> y, std::optional<double> z);

// The third side of a triangle from two sides and its area (the smaller solution, the angle
// between the two sides not obtuse). Throws when no such triangle exists.
double thirdSideFromArea(double p, double g, double area);

// The area of a plot with one curved side: a straight side (chord) and the arc height.
double circularSegmentArea(double chord, double arcHeight);

// The trial length in [0.001, 10000] ft whose area reaches `wanted`, by 60 halvings; the area of a
// trial length must grow with the length.
double solveByHalving(const std::function<double(double)>& areaOf, double wanted);

// Fixed two decimals, Latin digits, no grouping; "NaN" for not-a-number.
QString formatStepNumber(double value);
// A whole number in Bengali digits.
QString bengaliCountText(long long value);

}  // namespace quillmark::area
