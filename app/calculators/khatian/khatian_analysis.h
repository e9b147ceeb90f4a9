#pragma once
// The analysis of one khatian: each analysed owner's share multiplied directly with each dag's
// land in the khatian, with totals per owner, per dag and overall, and, when only some of the
// khatian's owners are analysed, the land left for the others. The shares are neither divided
// among one another nor scaled to a whole. Figures are doubles and are never rounded here.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <variant>
#include <vector>

#include "calculators/khatian/khatian_draft.h"

namespace quillmark::khatian {

struct KhatianOwnerDagLand {
    KhatianDag dag;
    // The dag's amount × the owner's share.
    double land = 0;
};

struct KhatianOwnerResult {
    KhatianOwner owner;
    // The owner's share of the whole khatian.
    double share = 0;
    // One per analysed dag, in dag order.
    std::vector<KhatianOwnerDagLand> dagLands;
    double total = 0;
};

struct KhatianDagResult {
    KhatianDag dag;
    // One per analysed owner, in owner order.
    std::vector<double> ownerLands;
    double total = 0;
    // total ÷ the dag's amount × 100 (0 for an amount not above 0).
    double percent = 0;
};

// The analysis holds its own copies of the records it was made from, so a report keeps showing
// the texts that belong to its figures while the wizard is edited further.
struct KhatianAnalysisResult {
    KhatianLocation location;
    ReporterInfo reporter;
    // The usable owners and dags, in draft order.
    std::vector<KhatianOwner> owners;
    std::vector<KhatianDag> dags;
    QDateTime createdAt;
    double totalLand = 0;
    std::int64_t totalOwners = 0;
    std::int64_t analyzeCount = 0;
    bool isPartial = false;
    std::int64_t remainingOwners = 0;
    std::vector<KhatianOwnerResult> ownerResults;
    double analysedLand = 0;
    double remainingLand = 0;
    std::vector<KhatianDagResult> dagResults;
    std::vector<double> ownerTotals;
    double grandTotal = 0;
};

// Either the message of the first failed input check or the result.
using KhatianAnalysisOutcome = std::variant<QString, KhatianAnalysisResult>;

// A whole number read from the start of a text: Bengali digits as Latin, trimmed, an optional
// leading "-" or "+", then the Latin digits up to the first other character; 0 without digits.
std::int64_t parseKhatianCount(const std::string& text);

// A typed number (Bengali digits, "।" as the decimal mark, commas dropped); 0 when unreadable.
double readDecimalOrZero(const std::string& text);

// (ana × 4800 + ganda × 240 + kora × 60 + kranti × 20 + til) ÷ 76,800.
double anaGandaFraction(std::int64_t ana, std::int64_t ganda, std::int64_t kora, std::int64_t kranti,
                        std::int64_t til);
// The owner's share of the whole khatian by its share type; a fraction over 0 (or over nothing)
// is the numerator itself.
double ownerShareFraction(const KhatianOwner& owner);

// Owners with a name and dags with a number and an amount above 0, in draft order.
bool isUsableOwner(const KhatianOwner& owner);
bool isUsableDag(const KhatianDag& dag);

// Checks the draft (location, then owners, then dags) and computes; `now` dates the result.
KhatianAnalysisOutcome analyzeKhatian(const KhatianDraft& draft, const ReporterInfo& reporter,
                                      const QDateTime& now = QDateTime::currentDateTime());
KhatianAnalysisResult computeKhatianAnalysis(const KhatianDraft& draft,
                                             const std::vector<KhatianOwner>& owners,
                                             const std::vector<KhatianDag>& dags,
                                             const ReporterInfo& reporter,
                                             const QDateTime& now = QDateTime::currentDateTime());

// The wizard step that holds the problem an input message names: 1 owners, 2 dags, 0 location.
int stepForAnalysisError(const QString& message);

}  // namespace quillmark::khatian
