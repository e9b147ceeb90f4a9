/*
 * Turns the figures and typed texts of a khatian analysis into the Bengali wording that the
 * reports share. Small formatters build on each other: a number is first written with Latin digits
 * and then has its digits replaced, and blank fields become a dash. khatianReportText strings
 * these pieces into the whole plain-text report: a common head, then either the share table or the
 * detailed lists, then the reporter, the notice and the web address. The functions keep no state
 * between calls apart from constant name and symbol tables, so they can be called in any order.
 */
#include "calculators/khatian/khatian_report_text.h"

#include <QStringList>
#include <cmath>

#include "export/report/calculator_report_pdf.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/number_text.h"

namespace quillmark::khatian {

// NaN and the infinities are caught before formatting, so a broken figure still prints as a number
// of the usual shape. 12.5 gives "12.500".
QString fixed3Text(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0.000");
    return QString::fromStdString(toStringAsFixed(value, 3));
}

QString landText(double value) {
    return formatBengaliDigits(fixed3Text(value));
}

// Nothing is scaled here, so a fraction must be multiplied by 100 by the caller: 25 gives
// "২৫.০০০%", while 0.25 would give "০.২৫০%".
QString percentText(double value) {
    return landText(value) + QStringLiteral("%");
}

QString dashIfBlank(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("—") : trimmed;
}

QString bn(std::int64_t value) {
    return formatBengaliDigits(QString::number(value));
}

QString bn(const QString& text) {
    return formatBengaliDigits(text);
}

// The plain "0" is answered early; forms such as "0.00" pass the text test and are caught by the
// comparison after parsing. A text that does not read as a number also arrives there as 0, so it
// shows the dash and not a misleading zero.
QString dagTotalText(const KhatianDag& dag) {
    const QString trimmed = QString::fromStdString(dag.dagTotal).trimmed();
    if (trimmed.isEmpty() || trimmed == QStringLiteral("0")) return QStringLiteral("—");
    const double value = readDecimalOrZero(dag.dagTotal);
    if (value == 0.0) return QStringLiteral("—");
    return landText(value) + QStringLiteral(" শতক");
}

QString anaGandaShareText(std::int64_t ana, std::int64_t ganda, std::int64_t kora, std::int64_t kranti,
                          std::int64_t til) {
    // The order of this list is the order in the text, from the largest unit to the smallest. Each
    // unit word starts with its own blank, so a count and its unit can be joined directly.
    const std::pair<std::int64_t, const char16_t*> parts[] = {
        {ana, u" আনা"}, {ganda, u" গণ্ডা"}, {kora, u" কড়া"}, {kranti, u" ক্রান্তি"}, {til, u" তিল"}};
    QStringList pieces;
    for (const auto& [count, unit] : parts)
        if (count != 0) pieces.append(bn(count) + QString::fromUtf16(unit));
    // With 2 ana and 10 ganda, two pieces are joined to "২ আনা ১০ গণ্ডা"; the units whose count is
    // 0 leave no gap.
    return pieces.isEmpty() ? QStringLiteral("০") : pieces.join(QLatin1Char(' '));
}

QString ownerShareText(const KhatianOwner& owner) {
    switch (owner.shareType) {
        case KbShareType::ana:
            return anaGandaShareText(owner.shareAna, owner.shareGanda, owner.shareKora,
                                     owner.shareKranti, owner.shareTil);
        // A fraction is shown as typed and is not worked out or reduced, so 2/6 stays "২/৬ অংশ".
        // An empty numerator counts as 0 and an empty denominator as 1, which keeps both sides of
        // the slash filled.
        case KbShareType::fraction: {
            QString numerator = QString::fromStdString(owner.fracNum).trimmed();
            QString denominator = QString::fromStdString(owner.fracDen).trimmed();
            if (numerator.isEmpty()) numerator = QStringLiteral("0");
            if (denominator.isEmpty()) denominator = QStringLiteral("1");
            // The digits go to Latin first and then to Bengali, so a text typed with a mix of both
            // kinds comes out uniform.
            return bn(bengaliToAsciiDigits(numerator)) + QStringLiteral("/") +
                   bn(bengaliToAsciiDigits(denominator)) + QStringLiteral(" অংশ");
        }
        // The decimal case leaves the switch for the return below, which also gives the function a
        // result after the switch. An unreadable decimal is written as zero there, whereas
        // ownerSharePercentText shows a dash for it.
        case KbShareType::decimal:
            break;
    }
    return landText(readDecimalOrZero(owner.shareDecimal)) + QStringLiteral(" অংশ");
}

QString khatianTypeText(const KhatianLocation& location) {
    // Ordinary types are stored as the text to show; the special key alone needs replacing. The
    // custom text is not trimmed here, so one made only of blanks is returned as it is and becomes
    // "—" in the callers that pass the result through dashIfBlank.
    if (location.khatianType != kOtherKhatianTypeKey) return QString::fromStdString(location.khatianType);
    return location.khatianTypeCustom.empty() ? QStringLiteral("অন্যান্য")
                                              : QString::fromStdString(location.khatianTypeCustom);
}

QString khatianOwnerCountText(const KhatianAnalysisResult& result) {
    // This takes the typed owner count from the location, which is a different field from
    // result.totalOwners, the number used in analysisKindText.
    return bn(dashIfBlank(result.location.totalOwners)) + QStringLiteral(" জন");
}

QString analysisKindText(const KhatianAnalysisResult& result) {
    if (result.isPartial)
        return QStringLiteral("মোট ") + bn(result.totalOwners) + QStringLiteral(" জন মালিকের মধ্যে ") +
               bn(result.analyzeCount) + QStringLiteral(" জনের বিশ্লেষণ");
    // A full analysis may carry an analyzeCount of 0; the number of owners in the result then
    // stands in, so the line does not speak of zero owners.
    const std::int64_t count =
        result.analyzeCount != 0 ? result.analyzeCount : static_cast<std::int64_t>(result.owners.size());
    return QStringLiteral("সকল ") + bn(count) + QStringLiteral(" জন মালিকের বিশ্লেষণ");
}

QString analysedLandLabel(const KhatianAnalysisResult& result) {
    return result.isPartial ? QStringLiteral("বিশ্লেষণকৃত জমি") : QStringLiteral("বিতরণযোগ্য জমি");
}

// One filled field is enough to make the reporter's block appear; fields holding only blanks count
// as empty.
bool isReporterBlank(const ReporterInfo& reporter) {
    return QString::fromStdString(reporter.name).trimmed().isEmpty() &&
           QString::fromStdString(reporter.title).trimmed().isEmpty() &&
           QString::fromStdString(reporter.mobile).trimmed().isEmpty();
}

QString shortReportDate(const QDateTime& time) {
    static const QStringList months = {
        QStringLiteral("জানুয়ারি"), QStringLiteral("ফেব্রুয়ারি"), QStringLiteral("মার্চ"),
        QStringLiteral("এপ্রিল"),  QStringLiteral("মে"),         QStringLiteral("জুন"),
        QStringLiteral("জুলাই"),   QStringLiteral("আগস্ট"),      QStringLiteral("সেপ্টেম্বর"),
        QStringLiteral("অক্টোবর"), QStringLiteral("নভেম্বর"),     QStringLiteral("ডিসেম্বর")};
    const QDate date = time.date();
    // An invalid date has month 0, which would index the list at -1, so this check must stay ahead
    // of the lookup.
    if (!date.isValid()) return QString();
    return bn(date.day()) + QLatin1Char(' ') + months[date.month() - 1] + QStringLiteral(", ") +
           bn(date.year());
}

QString longReportDate(const QDateTime& time) {
    // The list starts with Monday because QDate numbers the weekdays from 1 for Monday to 7 for
    // Sunday; Sunday is therefore found at index 6.
    static const QStringList weekdays = {
        QStringLiteral("সোমবার"),    QStringLiteral("মঙ্গলবার"), QStringLiteral("বুধবার"),
        QStringLiteral("বৃহস্পতিবার"), QStringLiteral("শুক্রবার"), QStringLiteral("শনিবার"),
        QStringLiteral("রবিবার")};
    const QDate date = time.date();
    if (!date.isValid()) return QString();
    return weekdays[date.dayOfWeek() - 1] + QStringLiteral(", ") + shortReportDate(time);
}

QString relationShortLabel(KbRelation relation) {
    return relationLabel(relation);
}

// Each kind of share is brought to a fraction of the whole and multiplied by 100. Typed input that
// gives no usable figure becomes a dash.
QString ownerSharePercentText(const KhatianOwner& owner) {
    switch (owner.shareType) {
        case KbShareType::ana:
            return landText(anaGandaFraction(owner.shareAna, owner.shareGanda, owner.shareKora, owner.shareKranti,
                                             owner.shareTil) *
                            100.0) +
                   QStringLiteral("% অংশ");
        case KbShareType::fraction: {
            if (qs(owner.fracNum).trimmed().isEmpty() || qs(owner.fracDen).trimmed().isEmpty())
                return QStringLiteral("—");
            const double numerator = readDecimalOrZero(owner.fracNum);
            const double denominator = readDecimalOrZero(owner.fracDen);
            // The zero test comes before the division, so a denominator of 0 or one that does not
            // read cannot produce infinity. A zero numerator gets the dash too. For 1/4 the result
            // is 0.25 × 100, written "২৫.০০০%".
            if (numerator == 0.0 || denominator == 0.0) return QStringLiteral("—");
            return landText(numerator / denominator * 100.0) + QStringLiteral("%");
        }
        case KbShareType::decimal:
            break;
    }
    // The optional result tells an unreadable text from a typed 0: the first gives "—", the second
    // "০.০০০% অংশ". readDecimalOrZero would merge the two.
    const auto value = parseBengaliDecimal(owner.shareDecimal);
    if (!value) return QStringLiteral("—");
    return landText(*value * 100.0) + QStringLiteral("% অংশ");
}

QString anaSymbolText(std::int64_t ana, std::int64_t ganda, std::int64_t kora, std::int64_t kranti,
                      std::int64_t til) {
    // The index is the number of ana. The signs count in fours: entries 4, 8 and 12 have their own
    // sign, and the remainder of 1 to 3 adds a second one, so 6 is the sign for 4 followed by the
    // sign for 2. Entry 16 is reached only when smaller units are present too, because a bare 16
    // returns earlier.
    static const QStringList anaSymbols = {
        QString(),          QStringLiteral("৴"),   QStringLiteral("৵"),   QStringLiteral("৶"),
        QStringLiteral("৷"),  QStringLiteral("৷৴"),  QStringLiteral("৷৵"),  QStringLiteral("৷৶"),
        QStringLiteral("৷৷"), QStringLiteral("৷৷৴"), QStringLiteral("৷৷৵"), QStringLiteral("৷৷৶"),
        QStringLiteral("৸"),  QStringLiteral("৸৴"),  QStringLiteral("৸৵"),  QStringLiteral("৸৶"),
        QStringLiteral("১")};
    static const QStringList koraSymbols = {QString(), QStringLiteral("৷"), QStringLiteral("৷৷"), QStringLiteral("৸")};
    static const QStringList krantiSymbols = {QString(), QStringLiteral("৴"), QStringLiteral("৴৴")};
    if (ana == 16 && ganda == 0 && kora == 0 && kranti == 0 && til == 0) return QStringLiteral("১ (পূর্ণ অংশ)");
    if (ana == 0 && ganda == 0 && kora == 0 && kranti == 0 && til == 0) return QStringLiteral("০");
    // Counts beyond the symbol tables (only a loaded file can hold them) are written as numbers
    // with their unit, so nothing is hidden.
    const auto symbol = [](const QStringList& table, std::int64_t count, const QString& unit) {
        // The bounds test keeps the lookup inside the table: 3 kora uses the last sign, while 4
        // kora is past the end and is written "৪ কড়া".
        if (count >= 0 && count < table.size()) return table[static_cast<int>(count)];
        return bn(count) + QLatin1Char(' ') + unit;
    };
    // The pieces run from the largest unit to the smallest and leave a blank behind them, which
    // the final trim removes. For 2 ana, 10 ganda and 3 kora the result is "৵ ১০ গণ্ডা ৸".
    QString out;
    if (ana > 0) out += symbol(anaSymbols, ana, QStringLiteral("আনা")) + QLatin1Char(' ');
    if (ganda > 0) out += bn(ganda) + QStringLiteral(" গণ্ডা ");
    if (kora > 0) out += symbol(koraSymbols, kora, QStringLiteral("কড়া")) + QLatin1Char(' ');
    if (kranti > 0) out += symbol(krantiSymbols, kranti, QStringLiteral("ক্রান্তি")) + QLatin1Char(' ');
    if (til > 0) out += bn(til) + QStringLiteral(" তিল");
    return out.trimmed();
}

QString ownerCountStatusText(std::int64_t total, std::int64_t analysed) {
    // 3 of 5 gives the "out of" wording and 5 of 5 the "all" wording. If either count is 0 or
    // less, both tests fail and the text stays empty.
    if (total > 0 && analysed > 0 && analysed < total)
        return QStringLiteral("মোট ") + bn(total) + QStringLiteral(" জনের মধ্যে ") + bn(analysed) +
               QStringLiteral(" জনের বিশ্লেষণ");
    if (total > 0 && analysed > 0) return QStringLiteral("সকল ") + bn(total) + QStringLiteral(" জনের বিশ্লেষণ");
    return QString();
}

QString khatianWebAddress() {
    return QString::fromStdString(reportWebAddress());
}

// The head and foot are common to both formats; only the middle part branches. The order of the
// line calls is the order of the text, since each one appends to the same string.
QString khatianReportText(const KhatianAnalysisResult& r, int format, const QString& webAddress) {
    QString out;
    const auto line = [&out](const QString& text = QString()) {
        out += text;
        out += QLatin1Char('\n');
    };
    const QString shatak = QStringLiteral(" শতক");
    const QString sqft = QStringLiteral(" বর্গফুট");
    const QString dagCount = bn(static_cast<std::int64_t>(r.dags.size()));
    const KhatianLocation& loc = r.location;

    line(format == 2 ? QStringLiteral("খতিয়ান বিশ্লেষণ রিপোর্ট — ছক (ফরমেট ২)")
                     : QStringLiteral("খতিয়ান বিশ্লেষণ রিপোর্ট"));
    line(QStringLiteral("প্রস্তুতকাল: ") + longReportDate(r.createdAt));
    line();
    // District, upazila and mouza are written as stored, without the dash that the other location
    // fields get when blank.
    line(QStringLiteral("জেলা: ") + qs(loc.district) + QStringLiteral(" | উপজেলা: ") + qs(loc.upazila));
    line(QStringLiteral("মৌজা: ") + qs(loc.mouza) + QStringLiteral(" | জে.এল. নং: ") + bn(dashIfBlank(loc.jl)));
    line(QStringLiteral("খতিয়ানের ধরণ: ") + dashIfBlank(khatianTypeText(loc)) + QStringLiteral(" | খতিয়ান নং: ") +
         bn(dashIfBlank(loc.khatianNo)));
    line(QStringLiteral("মোট মালিক (খতিয়ানে): ") + khatianOwnerCountText(r) + QStringLiteral(" | মোট দাগ: ") +
         dagCount + QStringLiteral(" টি"));
    line(QStringLiteral("বিশ্লেষণের ধরন: ") + analysisKindText(r));
    line(QStringLiteral("মোট জমি (বিশ্লেষণে): ") + landText(r.totalLand) + shatak);
    line();

    if (format == 2) {
        QStringList names;
        for (const KhatianOwner& owner : r.owners) names.append(qs(owner.name));
        line(QStringLiteral("দাগ নং | ") + names.join(QStringLiteral(" | ")) + QStringLiteral(" | মোট (হিসাবকৃত)"));
        // The header lists r.owners and each row lists ownerLands, so both must be in the same
        // order for a figure to stand under its owner's name.
        for (const KhatianDagResult& row : r.dagResults) {
            QString text = bn(qs(row.dag.dagNo));
            const QString seni = qs(row.dag.seni).trimmed();
            if (!seni.isEmpty()) text += QStringLiteral(" (") + seni + QStringLiteral(")");
            QStringList lands;
            for (const double land : row.ownerLands) lands.append(landText(land));
            text += QStringLiteral(" | ") + lands.join(QStringLiteral(" | "));
            text += QStringLiteral(" | ") + landText(row.total) + QStringLiteral(" (দাগের ") + landText(row.percent) +
                    QStringLiteral("%)");
            line(text);
        }
        QStringList totals;
        for (const double total : r.ownerTotals) totals.append(landText(total));
        line(QStringLiteral("সর্বমোট | ") + totals.join(QStringLiteral(" | ")) + QStringLiteral(" | ") +
             landText(r.grandTotal));
        line();
        line(QStringLiteral("মোট খতিয়ান জমি: ") + landText(r.totalLand) + shatak);
        line(QStringLiteral("হিসাবকৃত জমি: ") + landText(r.grandTotal) + shatak);
        if (r.isPartial)
            line(QStringLiteral("অবশিষ্ট (") + bn(r.remainingOwners) + QStringLiteral(" জন মালিক): ") +
                 landText(r.remainingLand) + shatak);
    } else {
        line(QStringLiteral("সামগ্রিক সারাংশ"));
        QString owners = QStringLiteral("বিশ্লেষণকৃত মালিক: ") + bn(static_cast<std::int64_t>(r.owners.size())) +
                         QStringLiteral(" জন");
        if (r.isPartial) owners += QStringLiteral(" (মোট ") + bn(r.totalOwners) + QStringLiteral(" জনের মধ্যে)");
        line(owners);
        line(QStringLiteral("মোট জমি (খতিয়ান): ") + landText(r.totalLand) + shatak);
        line(QStringLiteral("মোট দাগ: ") + dagCount + QStringLiteral(" টি"));
        // The land of the owners left out is added only for a partial analysis, and the label in
        // front changes with the same flag.
        QString analysed = analysedLandLabel(r) + QStringLiteral(": ") + landText(r.analysedLand) + shatak;
        if (r.isPartial)
            analysed += QStringLiteral(" (বাকি ") + bn(r.remainingOwners) + QStringLiteral(" জনের: ") +
                        landText(r.remainingLand) + QStringLiteral(" শতক)");
        line(analysed);
        line();
        line(QStringLiteral("দাগভিত্তিক জমির তালিকা"));
        int serial = 0;
        for (const KhatianDag& dag : r.dags) {
            // The amount is a typed text and is parsed once for both units: 10 shatak also prints
            // as 4356.000 square feet, in Bengali digits.
            const double amount = readDecimalOrZero(dag.amount);
            line(bn(++serial) + QStringLiteral(". দাগ ") + bn(qs(dag.dagNo)) + QStringLiteral(" | ") +
                 dashIfBlank(dag.seni) + QStringLiteral(" | দাগের মোট: ") + dagTotalText(dag) +
                 QStringLiteral(" | খতিয়ানে: ") + landText(amount) + QStringLiteral(" শতক | ") +
                 landText(amount * kSquareFeetPerShatak) + sqft);
        }
        line(QStringLiteral("মোট খতিয়ান জমি: ") + landText(r.totalLand) + QStringLiteral(" শতক (") +
             landText(r.totalLand * kSquareFeetPerShatak) + sqft + QStringLiteral(")"));
        line();
        line(QStringLiteral("মালিকভিত্তিক বিশ্লেষণ"));
        // The counter is shared with the dag list above, so it must go back to 0 for the owners to
        // start at 1.
        serial = 0;
        for (const KhatianOwnerResult& owner : r.ownerResults) {
            line(bn(++serial) + QStringLiteral(". ") + qs(owner.owner.name) + QStringLiteral(" — ") +
                 relationShortLabel(owner.owner.fatherType) + QStringLiteral(": ") + dashIfBlank(owner.owner.father) +
                 QStringLiteral(" | সাং: ") + dashIfBlank(owner.owner.address));
            line(QStringLiteral("   অংশ: ") + ownerShareText(owner.owner) + QStringLiteral(" (") +
                 landText(owner.share * 100.0) + QStringLiteral("%)"));
            for (const KhatianOwnerDagLand& land : owner.dagLands)
                line(QStringLiteral("   দাগ ") + bn(qs(land.dag.dagNo)) + QStringLiteral(": ") + landText(land.land) +
                     QStringLiteral(" শতক (") + landText(land.land * kSquareFeetPerShatak) + sqft + QStringLiteral(")"));
            line(QStringLiteral("   মোট জমি (") + dagCount + QStringLiteral(" দাগে): ") + landText(owner.total) +
                 QStringLiteral(" শতক (") + landText(owner.total * kSquareFeetPerShatak) + sqft + QStringLiteral(")"));
        }
    }

    if (!isReporterBlank(r.reporter)) {
        line();
        // Only the filled fields are joined, so a missing title leaves no stray comma between the
        // name and the mobile number.
        QStringList parts;
        if (!qs(r.reporter.name).trimmed().isEmpty()) parts.append(qs(r.reporter.name));
        if (!qs(r.reporter.title).trimmed().isEmpty()) parts.append(qs(r.reporter.title));
        if (!qs(r.reporter.mobile).trimmed().isEmpty()) parts.append(bn(qs(r.reporter.mobile)));
        line(QStringLiteral("রিপোর্টকারী: ") + parts.join(QStringLiteral(", ")));
    }
    line();
    line(QStringLiteral("⚠ এই রিপোর্টটি শুধুমাত্র তথ্যমূলক উদ্দেশ্যে। সরকারি ভূমি রেকর্ডের সাথে যাচাই করুন।"));
    line(webAddress);
    return out;
}

}  // namespace quillmark::khatian
