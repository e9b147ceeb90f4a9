/*
 * Turns a finished estate computation into the people whose shares can be divided again.
 * takeCandidatesFrom fills the candidates from the computed shares, startNextPhase then makes one
 * node per chosen dead heir, and the pending checks walk those nodes and their later dead
 * descendants. The model carries the state between these steps, so candidates must be taken before
 * a phase is started. The rest supplies the legal texts, links and report file name for the chosen
 * law.
 */
#include "calculators/inheritance/later_phases.h"

#include "calculators/inheritance/share_fractions.h"
#include "shell/common/bengali_text.h"

namespace quillmark {
namespace {

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string numberedName(const std::string& label, std::int64_t j, std::int64_t n) {
    return n >= 2 ? label + " " + formatBengaliDigits(j) : label;
}

}  // namespace

// Leaves the law as it is; startNextPhase still reads it afterwards.
void LaterPhasesModel::clear() {
    candidates.clear();
    nodes.clear();
    error.reset();
}

// Old nodes go too, so a failed computation leaves the model empty.
void LaterPhasesModel::takeCandidatesFrom(const EstateComputation& computation) {
    clear();
    if (computation.hasError()) return;
    for (const auto& [key, share] : computation.result.shares) {
        if (fracIsZero(share)) continue;
        LaterPhaseCandidate c;
        c.key = key;
        c.estate = endsWith(key, "_estate");
        c.count = c.estate ? 1 : computation.counts.value(key, 0);
        // A missing or zero count becomes 1, because startNextPhase divides the share by it.
        if (c.count <= 0) c.count = 1;
        c.label = estateKeyLabel(computation.law, key, computation.deathTiming);
        c.female = isFemaleHeirKey(key);
        c.share = share;
        c.chosen = c.estate ? 1 : 0;
        candidates.push_back(std::move(c));
    }
}

bool startNextPhase(LaterPhasesModel& model) {
    model.error.reset();
    // Nodes are collected here first, so a count that is too high returns with the model's earlier
    // nodes intact; an empty choice clears them.
    std::vector<std::shared_ptr<EstateNode>> made;
    for (const LaterPhaseCandidate& c : model.candidates) {
        // The later distribution of a woman's limited estate is not automated.
        if (model.law == InheritanceLaw::hindu && c.female) continue;
        const std::int64_t n = c.estate ? 1 : c.chosen;
        if (c.count < n) {
            model.error = c.label + ": পরে মৃত সংখ্যা মোট সংখ্যার বেশি হতে পারে না।";
            return false;
        }
        if (n <= 0) continue;
        // Divides by the whole group, not by the number chosen: a share of 1/2 with count 4 and
        // chosen 2 gives two nodes of 1/8 each.
        const Frac each = fracDivInt(c.share, c.count);
        for (std::int64_t j = 1; j <= n; ++j) {
            made.push_back(
                std::make_shared<EstateNode>(2, c.female, each, numberedName(c.label, j, n)));
        }
    }
    if (made.empty()) {
        model.error = "কমপক্ষে একজন পরে মৃত উত্তরাধিকারী নির্বাচন করুন।";
        model.nodes.clear();
        return false;
    }
    model.nodes = std::move(made);
    return true;
}

// A computed node still counts as pending while any later dead person below it, at any depth, is
// not computed.
bool hasPendingPhase(const EstateNode& node) {
    if (!node.computed) return true;
    for (const auto& child : node.laterDeadPersons) {
        if (child && hasPendingPhase(*child)) return true;
    }
    return false;
}

bool anyPendingPhase(const LaterPhasesModel& model) {
    for (const auto& node : model.nodes) {
        if (node && hasPendingPhase(*node)) return true;
    }
    return false;
}

// Returns a changeable reference; legalReferencesOf reads it on each call, so a new address
// applies to links built afterwards.
std::string& lawsSiteAddress() {
    static std::string address = "https://bdlaws.minlaw.gov.bd";
    return address;
}

std::vector<LegalReference> legalReferencesOf(InheritanceLaw law) {
    const std::string& site = lawsSiteAddress();
    if (law == InheritanceLaw::hindu) {
        return {
            {"Hindu Women’s Rights to Property Act, 1937—ধারা ২–৩", site + "/act-print-171.html"}};
    }
    return {{"Muslim Personal Law (Shariat) Application Act, 1937—ধারা ২",
             site + "/act-print-173.html"},
            {"Muslim Family Laws Ordinance, 1961—ধারা ৪", site + "/act-print-305.html"}};
}

std::string legalBasisTitle(InheritanceLaw law) {
    return law == InheritanceLaw::hindu ? "আইনি ভিত্তি ও সীমা" : "আইনি ভিত্তি ও পর্বের পার্থক্য";
}

std::string legalBasisText(InheritanceLaw law) {
    if (law == InheritanceLaw::hindu) {
        return "এই ধারাবাহিক অংশ বর্তমান ক্যালকুলেটরের মতো দায়ভাগ-শাসিত উইলবিহীন হিন্দু পুরুষের সমর্থিত "
               "উত্তরাধিকার-পর্বে সীমাবদ্ধ। বিধবা/নারীর সীমিত স্বত্বের পরবর্তী reversion স্বয়ংক্রিয় করা "
               "হয়নি।";
    }
    return "পরে-মৃত উত্তরাধিকারীর পাওয়া অংশ তাঁর পৃথক ত্যক্ত সম্পত্তি হিসেবে পরবর্তী মৃত্যুর সময় নতুন করে "
           "বণ্টিত হয়। আগে-মৃত পুত্র/কন্যার সন্তানের প্রতিনিধিত্ব আলাদা বিধান।";
}

std::string nodeReportFileName(InheritanceLaw law, const EstateNode& node, const QDate& date) {
    return inheritanceReportFileName(law, nodeReportName(node), date);
}

}  // namespace quillmark
