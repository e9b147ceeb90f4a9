#pragma once
// The Print Desk page: its paper and orientation, the page elements in three zones, the header and
// footer fields of a land-survey report and the editor's page state, with its state-file form,
// look-ups and zones. Elements are loose JSON maps: keys that no reader knows travel along.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/print_page/model/pd_json_names.h"
#include "shell/enums/print_desk_enums.h"
#include "storage/tool_stores/tool_text_records.h"

namespace quillmark::print_page {

using quillmark::PdPaper;
using quillmark::PdZone;

struct PdPageSize {
    double width = 0;
    double height = 0;
    bool operator==(const PdPageSize&) const = default;
};

struct PdPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PdPoint&) const = default;
};

// Left, top, right, bottom in page units.
struct PdRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool operator==(const PdRect&) const = default;
};

// "a4" ... "letter"; the name stored in documents.
std::string_view pdPaperName(PdPaper paper);
// The print name handed to printing ("A4", "Legal").
std::string_view pdPaperPrintName(PdPaper paper);
// The text of the value in lower case compared with the paper names; anything else gives a4. The
// text is not trimmed.
PdPaper pdPaperFromName(const PdJson& value);
// Width and height of the paper in page units, exchanged in landscape.
PdPageSize pdPageSize(PdPaper paper, bool landscape);

// One page element; the element owns its map.
class PdElement {
  public:
    PdElement() = default;
    explicit PdElement(PdJson values);

    PdJson map = PdJson::object();

    const PdJson& at(std::string_view key) const { return jsonAt(map, key); }
    std::string text(std::string_view key) const { return jsonText(map, key); }
    void set(std::string_view key, PdJson value) { putKey(map, key, std::move(value)); }
    bool flag(std::string_view key) const;  // the boolean true only

    std::string id() const { return text("id"); }
    std::string type() const { return text("type"); }
    std::string zone() const { return text("zone"); }
    // The picture source of an image element (usually a data URL); empty when it has none.
    std::string src() const { return text("src"); }

    PdRect rect() const;
    PdPoint center() const;
    // Stacking: by type when `z` is missing (text 20, box 5, else 10); an unreadable `z` gives 10.
    double z() const;
    double rotation() const;
    double scaleX() const;
    double scaleY() const;
    bool isLocked() const { return flag("locked"); }
    bool isVisible() const;  // only false hides
    bool isHitTestable() const;
    bool isInBody() const { return zone() == "body"; }
    bool isTemplatePart() const { return flag("_tpl"); }

    // The stored `raw` map itself when there is one (changes through it change the element).
    const PdJson* rawPayload() const;
    PdJson* rawPayload();
    double payloadWidth() const;
    double payloadHeight() const;
    bool payloadIsVector() const;
    // In the body, a drawing, not hidden, with a payload size and a payload that is not vector.
    bool isPlotDrawing() const;
    // Larger looseDoubleNonZeroOr(z, 10) first.
    static bool higherZFirst(const PdElement& a, const PdElement& b);

    // Not locked and not a box.
    bool isMovable() const;
    // Any type but a table.
    bool isRotatable() const { return type() != "table"; }

    // The storage layer's record of the element, and back.
    quillmark::PdStoredElement toRecord() const;
    static PdElement fromRecord(const quillmark::PdStoredElement& record);
};

// The corner ("tl", "tr", "br", "bl") of an element's rectangle after its scaling and rotation
// about the centre; `rect` is the element's editor rectangle.
PdPoint pdCornerPoint(const PdElement& element, const PdRect& rect, std::string_view corner);
inline PdPoint pdCornerPoint(const PdElement& element, std::string_view corner) {
    return pdCornerPoint(element, element.rect(), corner);
}

// Multiplies the element's numeric geometry by k (texts stay as they are); a decoration takes k.
void scaleElementGeometry(PdElement& element, double k);

class PdDocument;

// The pad frame operations that the page document calls but that belong to the frame builders
// (classic frame, blank pad, design-template frame). Each is optional; a missing one does nothing.
struct PdFrameHooks {
    std::function<void(PdDocument&)> leaveBlankPad;
    std::function<void(PdDocument&)> refreshBlankPad;
    std::function<void(PdDocument&, bool force)> buildClassicFrame;
    std::function<void(PdDocument&)> refreshFrameElements;
    std::function<void(PdDocument&)> rebuildTemplateFrame;
    // The template frame rebuilt after the paper changed, carrying the body over from the page
    // size and body rectangle before the change; when missing, the plain rebuild stands in.
    std::function<void(PdDocument&, PdPageSize oldPage, PdRect oldBody)> rebuildTemplateFrameFrom;
};
// The process-wide frame operations; the frame builders install theirs at start-up.
PdFrameHooks& pdFrameHooks();

// What a new document is built from; every member is optional.
struct PdDocumentInit {
    std::optional<std::vector<PdElement>> elements;
    PdJson header = PdJson::object();
    PdJson footer = PdJson::object();
    int layoutVersion = 1;
    int step = 1;
    double zoom = 0.85;
    PdJson padId;  // null: none
    std::string padTitle;
    PdPaper paper = PdPaper::a4;
    bool landscape = false;
};

class PdDocument {
  public:
    std::vector<PdElement> elements;
    PdJson header = PdJson::object();
    PdJson footer = PdJson::object();
    int layoutVersion = 1;
    int step = 1;
    double zoom = 0.85;
    PdJson padId;  // null: none
    std::string padTitle;
    PdPaper paper = PdPaper::a4;
    bool landscape = false;
    double bodyScale = 1;

    // The header and footer are fresh copies of their defaults with the given keys put over them.
    static PdDocument create(PdDocumentInit init = PdDocumentInit());
    static PdJson headerDefaults();
    static PdJson footerDefaults();

    // Reads a state file, a saved pad or a portable layout document (a map or its JSON text);
    // none for text that is not JSON, a value that is no map, or a map without an `elements` list.
    static std::optional<PdDocument> fromJson(const PdJson& value);
    PdJson toStateJson() const;

    PdPageSize pageSize() const { return pdPageSize(paper, landscape); }
    double pageWidth() const { return pageSize().width; }
    double pageHeight() const { return pageSize().height; }

    // The first element whose id text equals `id`; none for an empty id match or no match.
    PdElement* elementById(std::string_view id);
    const PdElement* elementById(std::string_view id) const;
    std::vector<PdElement*> bodyElements();
    // The elements by stacking value ascending; equal values keep list order.
    std::vector<const PdElement*> paintOrder() const;
    // The drawing with the selected id, else the first drawing of the list, else none.
    const PdElement* mainDrawingElement(const std::optional<std::string>& selectedId) const;
    std::string headerText(std::string_view key) const { return jsonText(header, key); }
    // The stored map under header template.settings, or a shared empty one.
    const PdJson& templateSettings() const;
    // jsonText of header template.id; "v2" when that is empty.
    std::string templateId() const;
    // The id of the design template in force: none while the page is a blank pad, when the id is
    // not in the catalogue, or when its template is of the classic family.
    std::optional<std::string> designTemplate() const;
    bool hasTemplate() const { return designTemplate().has_value(); }
    bool isBlankPad() const { return jsonAt(header, "blankPad").is_object(); }

    // Zones.
    double bodyTop() const;
    double footerTop() const;
    PdZone bodyZone() const;
    PdZone zoneRect(std::string_view zone) const;
    PdRect bodyRect() const;

    // The frame operations of the pad frames (see PdFrameHooks).
    void leaveBlankPad();
    void refreshBlankPad();
    void buildClassicFrame(bool force = false);
    void refreshFrameElements();
    void rebuildTemplateFrame();
    void rebuildTemplateFrame(PdPageSize oldPage, PdRect oldBody);
};

// The family of a catalogue template by id; none for an id that is not in the catalogue.
std::optional<PdTemplateFamily> catalogueTemplateFamily(std::string_view id);

}  // namespace quillmark::print_page
