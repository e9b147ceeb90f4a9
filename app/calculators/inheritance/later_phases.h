#pragma once
// The later phases of one inheritance calculation: the heirs of the first distribution who may
// have died since (the candidates), the persons whose shares are divided again in phase 2, and
// the legal basis shown beside them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculators/inheritance/estate_assets.h"
#include "calculators/inheritance/estate_computation.h"
#include "calculators/inheritance/estate_node.h"

namespace quillmark {

// One heir kind of the first distribution that may have died since.
struct LaterPhaseCandidate {
    std::string key;  // the result key the candidate comes from
    std::string label;
    Frac share = Frac::zero();  // all persons of the kind together, of the whole estate
    std::int64_t count = 1;     // persons behind the key
    bool estate = false;  // already the separate estate of an heir who died after the deceased
    bool female = false;
    std::int64_t chosen = 0;  // how many of them died after the first distribution
};

struct LaterPhasesModel {
    explicit LaterPhasesModel(InheritanceLaw law_ = InheritanceLaw::muslim) : law(law_) {}

    InheritanceLaw law;
    std::vector<LaterPhaseCandidate> candidates;
    // The persons whose estates are divided in phase 2; shared with the panels that show them.
    std::vector<std::shared_ptr<EstateNode>> nodes;
    std::optional<std::string> error;

    // No candidates, no nodes, no error.
    void clear();
    // Drops the nodes and the error and takes the candidates of a computed estate: one per key
    // with a share, in the shares' order. An estate that failed leaves the model empty.
    void takeCandidatesFrom(const EstateComputation& computation);
};

// Makes the phase-2 nodes of the chosen candidates (a woman's limited estate under Hindu law is
// left out). Answers false with the model's `error` set when a candidate's number is above its
// count (the former nodes stay) or when nobody was chosen (no nodes remain).
bool startNextPhase(LaterPhasesModel& model);

// The node is not computed yet, or one of its later-dead persons still waits for a phase.
bool hasPendingPhase(const EstateNode& node);
// Any phase-2 node of the model waits for a phase.
bool anyPendingPhase(const LaterPhasesModel& model);

// One act on which the later distribution rests, opened in the browser.
struct LegalReference {
    std::string title;
    std::string url;
};

// Where the government's laws are published (no trailing "/"); a setting the start-up code or a
// test may replace.
std::string& lawsSiteAddress();

std::vector<LegalReference> legalReferencesOf(InheritanceLaw law);
std::string legalBasisTitle(InheritanceLaw law);
std::string legalBasisText(InheritanceLaw law);

// The file name of one later-phase person's own report: the law's name part, "-" and the
// person's report name (without the characters a file name cannot hold) when one is left, "-",
// the date as yyyyMMdd and ".pdf".
std::string nodeReportFileName(InheritanceLaw law, const EstateNode& node, const QDate& date);

}  // namespace quillmark
