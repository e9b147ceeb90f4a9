/*
 * Checks a draft, keeps its usable owners and dags, and works out who holds how much land.
 * analyzeKhatian stops at the first failed check with a message, or passes the filtered lists to
 * computeKhatianAnalysis, which reads the shares and amounts once into vectors parallel to those
 * lists and then crosses them twice, by owner and by dag. stepForAnalysisError goes back from a
 * message to a wizard step by the words in it, so the message texts and that function change
 * together.
 */
#include "calculators/khatian/khatian_analysis.h"

#include "shell/common/bengali_text.h"

namespace quillmark::khatian {

namespace {

bool isBlank(const std::string& text) {
    return QString::fromStdString(text).trimmed().isEmpty();
}

}  // namespace

// Reading stops at the first character that is no digit, so "১২ জন" gives 12 and "-5x" gives -5.
std::int64_t parseKhatianCount(const std::string& text) {
    const QString normal = QString::fromStdString(bengaliToAsciiDigits(text)).trimmed();
    int at = 0;
    bool negative = false;
    if (!normal.isEmpty() && (normal[0] == QLatin1Char('-') || normal[0] == QLatin1Char('+'))) {
        negative = normal[0] == QLatin1Char('-');
        at = 1;
    }
    std::int64_t value = 0;
    bool any = false;
    for (; at < normal.size(); ++at) {
        const QChar c = normal[at];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        any = true;
        // Absurdly long digit runs stop growing instead of overflowing.
        if (value < 100'000'000'000'000'000LL) value = value * 10 + (c.unicode() - '0');
    }
    if (!any) return 0;
    return negative ? -value : value;
}

// An unreadable text and a typed 0 give the same result, so callers can't tell them apart:
// isUsableDag rejects both, and ownerShareFraction divides by 1 for both.
double readDecimalOrZero(const std::string& text) {
    return parseBengaliDecimal(text).value_or(0.0);
}

double anaGandaFraction(std::int64_t ana, std::int64_t ganda, std::int64_t kora, std::int64_t kranti,
                        std::int64_t til) {
    // The units are summed as whole til, so rounding can enter only at the single division. 16 ana
    // make 76,800 til, the whole; 2 ana 10 ganda make 9,600 + 2,400 = 12,000 til, a share of
    // 0.15625.
    const std::int64_t total = ana * 4800 + ganda * 240 + kora * 60 + kranti * 20 + til;
    return static_cast<double>(total) / 76800.0;
}

double ownerShareFraction(const KhatianOwner& owner) {
    switch (owner.shareType) {
        case KbShareType::ana:
            return anaGandaFraction(owner.shareAna, owner.shareGanda, owner.shareKora,
                                    owner.shareKranti, owner.shareTil);
        case KbShareType::fraction: {
            const double numerator = readDecimalOrZero(owner.fracNum);
            const double denominator = readDecimalOrZero(owner.fracDen);
            return numerator / (denominator == 0.0 ? 1.0 : denominator);
        }
        // Leaves the switch for the return below it, which also gives the function a result for a
        // value outside the listed cases.
        case KbShareType::decimal:
            break;
    }
    return readDecimalOrZero(owner.shareDecimal);
}

bool isUsableOwner(const KhatianOwner& owner) {
    return !isBlank(owner.name);
}

bool isUsableDag(const KhatianDag& dag) {
    return !isBlank(dag.dagNo) && readDecimalOrZero(dag.amount) > 0.0;
}

// The checks run in the order of the wizard steps, so the user is sent to the earliest problem.
// Rows that are not usable are skipped silently; an error arises only when no usable row is left.
KhatianAnalysisOutcome analyzeKhatian(const KhatianDraft& draft, const ReporterInfo& reporter,
                                      const QDateTime& now) {
    if (draft.location.district.empty() || draft.location.upazila.empty())
        return QStringLiteral("জেলা ও উপজেলা নির্বাচন করুন");
    if (isBlank(draft.location.mouza)) return QStringLiteral("মৌজার নাম দিন");
    std::vector<KhatianOwner> owners;
    for (const KhatianOwner& owner : draft.owners)
        if (isUsableOwner(owner)) owners.push_back(owner);
    if (owners.empty()) return QStringLiteral("মালিকের নাম দিন");
    std::vector<KhatianDag> dags;
    for (const KhatianDag& dag : draft.dags)
        if (isUsableDag(dag)) dags.push_back(dag);
    if (dags.empty()) return QStringLiteral("দাগ নং এবং জমির পরিমাণ দিন");
    return computeKhatianAnalysis(draft, owners, dags, reporter, now);
}

// Works on the lists it is given, not on draft.owners or draft.dags; the draft supplies only the
// location and its two counts. With shares 0.25 and 0.5 and dags of 40 and 20, the total land is
// 60, the owners get 15 and 30, and 15 remains if the analysis is partial.
KhatianAnalysisResult computeKhatianAnalysis(const KhatianDraft& draft,
                                             const std::vector<KhatianOwner>& owners,
                                             const std::vector<KhatianDag>& dags,
                                             const ReporterInfo& reporter, const QDateTime& now) {
    KhatianAnalysisResult result;
    result.location = draft.location;
    result.reporter = reporter;
    result.owners = owners;
    result.dags = dags;

    std::vector<double> shares;
    double shareSum = 0;
    for (const KhatianOwner& owner : owners) {
        shares.push_back(ownerShareFraction(owner));
        shareSum += shares.back();
    }
    std::vector<double> amounts;
    for (const KhatianDag& dag : dags) {
        amounts.push_back(readDecimalOrZero(dag.amount));
        result.totalLand += amounts.back();
    }

    result.totalOwners = parseKhatianCount(draft.location.totalOwners);
    result.analyzeCount = parseKhatianCount(draft.location.analyzeCount);
    // A blank, unreadable or zero count means the owners actually analysed. With 10 owners in all,
    // a blank count and 3 usable rows, the analysis is partial and 7 owners remain.
    if (result.analyzeCount == 0) result.analyzeCount = static_cast<std::int64_t>(owners.size());
    result.isPartial = result.totalOwners >= 1 && result.analyzeCount < result.totalOwners;
    result.remainingOwners = result.isPartial ? result.totalOwners - result.analyzeCount : 0;

    for (std::size_t i = 0; i < owners.size(); ++i) {
        KhatianOwnerResult ownerResult;
        ownerResult.owner = owners[i];
        ownerResult.share = shares[i];
        for (std::size_t j = 0; j < dags.size(); ++j) {
            ownerResult.dagLands.push_back({dags[j], amounts[j] * shares[i]});
            ownerResult.total += ownerResult.dagLands.back().land;
        }
        result.ownerResults.push_back(std::move(ownerResult));
        // The same quantity as grandTotal, but summed along another path; as doubles the two can
        // differ in the last digits, so they should not be compared for exact equality.
        result.analysedLand += shares[i] * result.totalLand;
    }
    // Without a total owner count the analysis is not partial, and this stays 0 even when the
    // shares add up to less than a whole.
    result.remainingLand = result.isPartial ? result.totalLand * (1.0 - shareSum) : 0.0;

    // Sized before the loop because the totals are added to by owner index, across all dags.
    result.ownerTotals.assign(owners.size(), 0.0);
    for (std::size_t j = 0; j < dags.size(); ++j) {
        KhatianDagResult dagResult;
        dagResult.dag = dags[j];
        for (std::size_t i = 0; i < owners.size(); ++i) {
            const double land = shares[i] * amounts[j];
            dagResult.ownerLands.push_back(land);
            result.ownerTotals[i] += land;
            dagResult.total += land;
        }
        // Shares of 0.25 and 0.5 in a dag of 40 give 30 ÷ 40 × 100 = 75. The test guards the
        // division when the caller passes dags that have not been through isUsableDag.
        dagResult.percent = amounts[j] > 0 ? dagResult.total / amounts[j] * 100.0 : 0.0;
        result.dagResults.push_back(std::move(dagResult));
    }
    for (const double total : result.ownerTotals) result.grandTotal += total;
    result.createdAt = now;
    return result;
}

int stepForAnalysisError(const QString& message) {
    // Matches words of the messages in analyzeKhatian. A reworded owner or dag message that loses
    // its word falls through to step 0, the location.
    if (message.contains(QStringLiteral("মালিকের"))) return 1;
    if (message.contains(QStringLiteral("দাগ"))) return 2;
    return 0;
}

}  // namespace quillmark::khatian
