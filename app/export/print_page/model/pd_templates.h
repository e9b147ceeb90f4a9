#pragma once
// The design templates a Print Desk page can be dressed in: the fixed catalogue with names,
// descriptions, offered blocks and their defaults, the template in force with the page's own
// settings laid over the defaults, and the two page edits that choose a template or change one
// of its settings. The frame drawn from a template belongs to the frame builders (PdFrameHooks).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_json_names.h"
#include "shell/enums/print_desk_enums.h"

namespace quillmark::print_page {

using quillmark::PdTemplateFamily;
using quillmark::PdTemplateGroup;
using quillmark::PdTemplateVariant;

struct PdTemplate {
    std::string id;
    std::string name;
    std::string description;
    PdTemplateFamily family = PdTemplateFamily::classic;
    PdPaper paper = PdPaper::a4;
    bool landscape = false;
    PdTemplateVariant variant = PdTemplateVariant::individual;
    bool ruler = false;
    bool qrSlot = false;
    std::vector<std::string> fields;                     // block keys offered, in order
    std::vector<std::pair<std::string, bool>> defaults;  // block key -> on, in order
    PdTemplateGroup group = PdTemplateGroup::sample;

    bool hasField(std::string_view key) const;
    // The defaults as a JSON map of booleans.
    PdJson defaultsJson() const;
};

// The fixed catalogue, in listing order.
const std::vector<PdTemplate>& pdTemplateCatalogue();
// The catalogue entry with exactly this id; none otherwise.
const PdTemplate* pdTemplateById(std::string_view id);
// The built-in classic record ("v2").
const PdTemplate& pdClassicTemplate();
// The display label of a variant.
std::string pdTemplateVariantLabel(PdTemplateVariant variant);

// A template together with the page's settings: the template's defaults with every stored
// setting put over them.
struct PdActiveTemplate {
    const PdTemplate* tpl = nullptr;
    PdJson settings = PdJson::object();

    // The key is one of the template's blocks and its setting is exactly the boolean true.
    bool isOn(std::string_view key) const;
    // "variant" when set ("organisation" or anything else: individual), else the template's own.
    PdTemplateVariant variant() const;
    // "marginMm" as a loose number; missing, unreadable or zero gives 3.7; clamped to 2..20.
    double marginMm() const;
};

// The template of the page's id, or the classic record for an unknown id.
const PdTemplate& currentTemplate(const PdDocument& document);
// The design template in force (none for a blank pad, the classic family or an unknown id).
const PdTemplate* activeDesignTemplate(const PdDocument& document);
PdActiveTemplate activeTemplate(const PdDocument& document);

// Writes one setting of the active design template and rebuilds its frame; nothing without one.
void setTemplateSetting(PdDocument& document, std::string_view key, PdJson value);

// Chooses a template for the page. An unknown id counts as the classic "v2": the header's
// "template" goes and, unless a blank pad is on the page, the classic frame is rebuilt. Any
// other template is stored with a copy of the settings (its defaults when none), the page takes
// its paper and orientation and, unless a blank pad is on, its frame is rebuilt. Either way the
// frame that goes is removed first; a design template also carries the body elements from the
// old body into its own.
void applyTemplate(PdDocument& document, std::string_view id,
                   const std::optional<PdJson>& settings = std::nullopt);

}  // namespace quillmark::print_page
