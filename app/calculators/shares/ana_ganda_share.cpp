/*
 * Splits a count of til into ana, ganda, kora, kranti and til, adds such counts up again, and
 * writes them as words, symbols or a decimal fraction. Typed text takes the path calculatorNumber,
 * decimalShareValue, decimalShareTil, and the til that come out can be handed to fromTil and then
 * to fullText or symbolText. The single-unit functions are switches over AnaUnit, so a new unit
 * needs a case in each of them besides its own count in the share. Nothing here keeps state
 * between calls, so no order of calls is required.
 */
#include "calculators/shares/ana_ganda_share.h"

#include <QStringList>
#include <cmath>
#include <string>

#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"

namespace quillmark::calc {

namespace {

QString digits(std::int64_t value) {
    return QString::fromStdString(bengaliIntegerText(value));
}

// Floor remainder: 0 <= result < divisor also for a negative value.
std::int64_t floorMod(std::int64_t value, std::int64_t divisor) {
    // In C++ the remainder takes the sign of the dividend: -1 % 4800 is -1, which the next line
    // lifts to 4799.
    const std::int64_t r = value % divisor;
    return r < 0 ? r + divisor : r;
}

}  // namespace

QString anaUnitName(AnaUnit unit) {
    switch (unit) {
        case AnaUnit::ana:
            return QStringLiteral("আনা");
        case AnaUnit::ganda:
            return QStringLiteral("গণ্ডা");
        case AnaUnit::kora:
            return QStringLiteral("কড়া");
        case AnaUnit::kranti:
            return QStringLiteral("ক্রান্তি");
        case AnaUnit::til:
            return QStringLiteral("তিল");
    }
    return {};
}

std::int64_t anaUnitTil(AnaUnit unit) {
    switch (unit) {
        case AnaUnit::ana:
            return kTilPerAna;
        case AnaUnit::ganda:
            return kTilPerGanda;
        case AnaUnit::kora:
            return kTilPerKora;
        case AnaUnit::kranti:
            return kTilPerKranti;
        case AnaUnit::til:
            return 1;
    }
    return 1;
}

// These limits apply to each unit alone, so a share picked at all five comes to 81,599 til, more
// than the whole.
int anaUnitLargest(AnaUnit unit) {
    switch (unit) {
        case AnaUnit::ana:
            return 16;
        case AnaUnit::ganda:
            return 19;
        case AnaUnit::kora:
            return 3;
        case AnaUnit::kranti:
            return 2;
        case AnaUnit::til:
            return 19;
    }
    return 0;
}

// Each step divides what the larger unit left over. For 25,600 til: 5 ana leave 1,600, 6 ganda
// leave 160, 2 kora leave 40, and 2 kranti leave 0 til. For til >= 0, totalTil() gives the input
// back.
AnaGandaShare AnaGandaShare::fromTil(std::int64_t til) {
    AnaGandaShare share;
    share.ana = til / kTilPerAna;  // truncated toward zero
    const std::int64_t r1 = floorMod(til, kTilPerAna);
    share.ganda = r1 / kTilPerGanda;
    const std::int64_t r2 = floorMod(r1, kTilPerGanda);
    share.kora = r2 / kTilPerKora;
    const std::int64_t r3 = floorMod(r2, kTilPerKora);
    share.kranti = r3 / kTilPerKranti;
    share.til = floorMod(r3, kTilPerKranti);
    return share;
}

// Counts need not be normalised: 20 ganda weigh the same 4,800 til as 1 ana, although operator==
// treats those two shares as different because it compares count by count.
std::int64_t AnaGandaShare::totalTil() const {
    return ana * kTilPerAna + ganda * kTilPerGanda + kora * kTilPerKora + kranti * kTilPerKranti +
           til;
}

std::int64_t AnaGandaShare::count(AnaUnit unit) const {
    switch (unit) {
        case AnaUnit::ana:
            return ana;
        case AnaUnit::ganda:
            return ganda;
        case AnaUnit::kora:
            return kora;
        case AnaUnit::kranti:
            return kranti;
        case AnaUnit::til:
            return til;
    }
    return 0;
}

AnaGandaShare AnaGandaShare::withUnit(AnaUnit unit, std::int64_t value) const {
    AnaGandaShare copy = *this;
    switch (unit) {
        case AnaUnit::ana:
            copy.ana = value;
            break;
        case AnaUnit::ganda:
            copy.ganda = value;
            break;
        case AnaUnit::kora:
            copy.kora = value;
            break;
        case AnaUnit::kranti:
            copy.kranti = value;
            break;
        case AnaUnit::til:
            copy.til = value;
            break;
    }
    return copy;
}

QString AnaGandaShare::fullText() const {
    return digits(ana) + QStringLiteral(" আনা ") + digits(ganda) + QStringLiteral(" গণ্ডা ") +
           digits(kora) + QStringLiteral(" কড়া ") + digits(kranti) + QStringLiteral(" ক্রান্তি ") +
           digits(til) + QStringLiteral(" তিল");
}

QString AnaGandaShare::symbolText() const {
    // Must come before the parts are built, where 16 ana would give only the bare symbol for 16.
    // Any further count, such as 16 ana 1 ganda, skips this and is written in parts.
    if (ana == 16 && ganda == 0 && kora == 0 && kranti == 0 && til == 0)
        return QStringLiteral("১ (সম্পূর্ণ)");
    if (totalTil() == 0) return QStringLiteral("০");
    QStringList parts;
    if (ana > 0) parts << anaUnitSymbol(AnaUnit::ana, ana);
    if (ganda > 0) parts << digits(ganda) + QStringLiteral(" গণ্ডা");
    if (kora > 0) parts << anaUnitSymbol(AnaUnit::kora, kora);
    if (kranti > 0) parts << anaUnitSymbol(AnaUnit::kranti, kranti);
    if (til > 0) parts << digits(til) + QStringLiteral(" তিল");
    return parts.join(QLatin1Char(' '));
}

QString anaUnitSymbol(AnaUnit unit, std::int64_t count) {
    // The count itself is the index, so the order of entries matters and each range check below
    // must match its table's length. A count outside the range leaves the switch and is written in
    // digits, for example 5 kora.
    static const char* const anaSymbols[] = {"০",   "৴",   "৵",   "৶", "৷",  "৷৴", "৷৵", "৷৶", "৷৷",
                                             "৷৷৴", "৷৷৵", "৷৷৶", "৸", "৸৴", "৸৵", "৸৶", "১"};
    static const char* const koraSymbols[] = {"—", "৷", "৷৷", "৸"};
    static const char* const krantiSymbols[] = {"—", "৴", "৴৴"};
    switch (unit) {
        case AnaUnit::ana:
            if (count >= 0 && count <= 16) return QString::fromUtf8(anaSymbols[count]);
            break;
        case AnaUnit::kora:
            if (count >= 0 && count <= 3) return QString::fromUtf8(koraSymbols[count]);
            break;
        case AnaUnit::kranti:
            if (count >= 0 && count <= 2) return QString::fromUtf8(krantiSymbols[count]);
            break;
        case AnaUnit::ganda:
        case AnaUnit::til:
            if (count == 0) return QStringLiteral("০");
            break;
    }
    return digits(count);
}

QString shareFractionText(std::int64_t til) {
    QString text =
        QString::number(static_cast<double>(til) / static_cast<double>(kWholeTil), 'f', 6);
    const int point = text.indexOf(QLatin1Char('.'));
    // Trimming looks for ASCII zeros, so it has to run before the digits are converted. 38,400 til
    // start as 0.500000 and stop at 0.500.
    while (point >= 0 && text.endsWith(QLatin1Char('0')) && text.size() - point - 1 > 3)
        text.chop(1);
    return formatBengaliDigits(text);
}

std::optional<double> calculatorNumber(const QString& text) {
    const std::optional<double> value = parseBengaliDecimal(text.toStdString());
    // Callers can rely on any value returned being finite.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

namespace {
// Beyond 2^53 a double no longer counts whole til.
constexpr double kLargestCountableTil = 9007199254740992.0;
}  // namespace

double decimalShareValue(const QString& text) {
    const double value = calculatorNumber(text).value_or(0.0);
    if (!(value > 0)) return 0.0;
    // Tests the same rounded product that decimalShareTil casts, which keeps that cast within
    // std::int64_t. A product that overflows to infinity also fails the comparison and gives 0.
    if (!(std::round(static_cast<double>(kWholeTil) * value) < kLargestCountableTil)) return 0.0;
    return value;
}

// A small positive share can still round to nothing: 0.000005 gives 0.384 and so 0 til, while
// 0.00001 gives 0.768 and so 1 til.
std::int64_t decimalShareTil(const QString& text) {
    // std::round takes halves away from zero.
    return static_cast<std::int64_t>(
        std::round(static_cast<double>(kWholeTil) * decimalShareValue(text)));
}

SixteenAnaBalance sixteenAnaBalance(std::int64_t totalTil) {
    if (totalTil == kWholeTil) return SixteenAnaBalance::complete;
    return totalTil < kWholeTil ? SixteenAnaBalance::short_ : SixteenAnaBalance::over;
}

// The result carries no sign, so the direction has to come from sixteenAnaBalance: 72,000 and
// 81,600 til both give 4,800, one ana short and one ana over.
std::int64_t sixteenAnaDifference(std::int64_t totalTil) {
    return totalTil < kWholeTil ? kWholeTil - totalTil : totalTil - kWholeTil;
}

}  // namespace quillmark::calc
