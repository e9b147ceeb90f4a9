#include "plugin/pdf/raster/annotation_editor.h"

#include <qpdf/Constants.h>

#include <cstring>
#include <exception>
#include <iterator>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qmrk_raster {

namespace {

// Walks the page tree from the catalogue without recursing: each node is entered once (a node
// reached again by another way was already searched), and a /Kids entry that leads to a node
// still on the way down is a loop.
PageTree walkPageTree(QPDF& pdf) {
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    if (!root.isDictionary()) return PageTree::sound;
    std::set<QPDFObjGen> onPath;
    std::set<QPDFObjGen> done;
    struct Step {
        QPDFObjectHandle node;
        int next = 0;
    };
    std::vector<Step> path;
    const auto enter = [&](QPDFObjectHandle node) {
        if (node.isIndirect()) onPath.insert(node.getObjGen());
        path.push_back({std::move(node), 0});
    };
    enter(root);
    while (!path.empty()) {
        if (static_cast<int>(path.size()) > kMaxPageTreeDepth) return PageTree::tangled;
        Step& step = path.back();
        QPDFObjectHandle kids = step.node.getKey("/Kids");
        if (!kids.isArray() || step.next >= kids.getArrayNItems()) {
            if (step.node.isIndirect()) {
                onPath.erase(step.node.getObjGen());
                done.insert(step.node.getObjGen());
            }
            path.pop_back();
            continue;
        }
        QPDFObjectHandle kid = kids.getArrayItem(step.next++);
        // Pages are leaves; only nodes with kids of their own nest.
        if (!kid.isDictionary() || !kid.getKey("/Kids").isArray()) continue;
        if (kid.isIndirect()) {
            const QPDFObjGen id = kid.getObjGen();
            if (onPath.count(id) != 0) return PageTree::tangled;
            if (done.count(id) != 0) continue;
        }
        enter(kid);
    }
    return PageTree::sound;
}

// In the order of the PDF standard's list of annotation types, from 1.
const char* const kSubtypeNames[] = {
    "/Text",    "/Link",      "/FreeText",  "/Line",        "/Square",         "/Circle",
    "/Polygon", "/PolyLine",  "/Highlight", "/Underline",   "/Squiggly",       "/StrikeOut",
    "/Stamp",   "/Caret",     "/Ink",       "/Popup",       "/FileAttachment", "/Sound",
    "/Movie",   "/Widget",    "/Screen",    "/PrinterMark", "/TrapNet",        "/Watermark",
    "/3D",      "/RichMedia", "/XFAWidget", "/Redact"};

QPDFObjectHandle annotationList(QPDFPageObjectHelper& page) {
    QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
    return annots.isArray() ? annots : QPDFObjectHandle::newNull();
}

int pageRotation(QPDFPageObjectHelper& page) {
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (!rotate.isInteger()) return 0;
    const long long value = rotate.getIntValue();
    if (value % 90 != 0) return 0;
    return static_cast<int>(((value % 360) + 360) % 360);
}

QPDFObjectHandle dictionaryUnder(QPDFObjectHandle parent, const std::string& key) {
    QPDFObjectHandle value = parent.getKey(key);
    if (value.isDictionary()) return value;
    return parent.replaceKeyAndGetNew(key, QPDFObjectHandle::newDictionary());
}

// Draws the page's annotations that have a normal appearance and pass the flags into the page
// content, as form XObjects between a saved and restored graphics state, and takes them off the
// page's list; an annotation whose appearance dictionary selects no stream is dropped as well.
// Pop-ups are kept. Answers how many entries left the list.
int flattenPage(QPDF& pdf, QPDFPageObjectHelper page, QPDFAcroFormDocumentHelper& acroForm,
                int requiredFlags, int forbiddenFlags) {
    QPDFObjectHandle annots = annotationList(page);
    if (annots.isNull()) return 0;
    const int rotate = pageRotation(page);
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = page.getObjectHandle().replaceKeyAndGetNew("/Resources",
                                                               QPDFObjectHandle::newDictionary());
    }
    std::string content;
    int nextName = 1;
    std::vector<QPDFObjectHandle> kept;
    const int count = annots.getArrayNItems();
    for (int i = 0; i < count; ++i) {
        QPDFObjectHandle annot = annots.getArrayItem(i);
        if (!annot.isDictionary()) {
            kept.push_back(annot);
            continue;
        }
        QPDFAnnotationObjectHelper helper(annot);
        const std::string subtype = helper.getSubtype();
        QPDFObjectHandle appearance = helper.getAppearanceStream("/N");
        if (subtype == "/Popup" || !appearance.isStream()) {
            if (subtype != "/Popup" && !helper.getAppearanceDictionary().isNull()) continue;
            kept.push_back(annot);
            continue;
        }
        QPDFObjectHandle dict = appearance.getDict();
        if (subtype == "/Widget") {
            // A field's appearance may name fonts of the form's default resources.
            QPDFObjectHandle defaults =
                acroForm.getFieldForAnnotation(helper).getDefaultResources();
            if (defaults.isDictionary()) {
                QPDFObjectHandle own = dict.getKey("/Resources");
                own = own.isDictionary() ? own.shallowCopy() : QPDFObjectHandle::newDictionary();
                own.mergeResources(defaults);
                dict.replaceKey("/Resources", own);
            }
        }
        if (!dict.getKey("/Subtype").isName()) {
            dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        }
        const std::string name = resources.getUniqueResourceName("/Fxo", nextName);
        const std::string drawn =
            helper.getPageContentForAppearance(name, rotate, requiredFlags, forbiddenFlags);
        if (!drawn.empty()) {
            dictionaryUnder(resources, "/XObject").replaceKey(name, appearance);
            ++nextName;
            content += drawn;
        }
    }
    const int removed = count - static_cast<int>(kept.size());
    if (removed == 0) return 0;
    QPDFObjectHandle pageObject = page.getObjectHandle();
    QPDFObjectHandle oldList = pageObject.getKey("/Annots");
    QPDFObjectHandle newList = QPDFObjectHandle::newArray(kept);
    if (oldList.isIndirect()) {
        pdf.replaceObject(oldList.getObjGen(), newList);
    } else {
        pageObject.replaceKey("/Annots", newList);
    }
    if (!content.empty()) {
        page.addPageContents(pdf.newStream("q\n"), true);
        page.addPageContents(pdf.newStream("\nQ\n" + content), false);
    }
    return removed;
}

QByteArray writeDocument(QPDF& pdf) {
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // Stream data is copied as it is: no image is decoded or compressed again.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.setPreserveEncryption(false);
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    if (!buffer) return {};
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      static_cast<qsizetype>(buffer->getSize()));
}

}  // namespace

int annotationSubtypeCode(const char* name) {
    for (size_t i = 0; i < std::size(kSubtypeNames); ++i) {
        if (std::strcmp(kSubtypeNames[i], name) == 0) return static_cast<int>(i) + 1;
    }
    return QMRK_RASTER_ANNOT_UNKNOWN;
}

struct AnnotationEditor::State {
    std::shared_ptr<ByteSource> source;
    QPDF pdf;
    std::vector<QPDFPageObjectHelper> pages;

    QPDFPageObjectHelper* page(int index) {
        if (index < 0 || index >= static_cast<int>(pages.size())) return nullptr;
        return &pages[static_cast<size_t>(index)];
    }
};

AnnotationEditor::AnnotationEditor() = default;
AnnotationEditor::~AnnotationEditor() = default;

namespace {

// Damage to the file's structure: any while the file is opened (its cross-reference table and
// trailer), and later only a cross-reference table found wrong when objects are looked up. A
// page tree that shares or repeats nodes is no damage of that kind.
bool damageIn(const std::vector<QPDFExc>& warnings, bool opening) {
    for (const QPDFExc& warning : warnings) {
        if (warning.getErrorCode() != qpdf_e_damaged_pdf) continue;
        if (opening) return true;
        const std::string& detail = warning.getMessageDetail();
        if (detail.find("xref") != std::string::npos ||
            detail.find("cross-reference") != std::string::npos ||
            detail.find("reconstruct") != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<AnnotationEditor> AnnotationEditor::open(std::shared_ptr<ByteSource> source,
                                                         const QByteArray& password, PageTree* tree,
                                                         bool* damaged) {
    if (tree != nullptr) *tree = PageTree::unread;
    if (damaged != nullptr) *damaged = false;
    std::unique_ptr<AnnotationEditor> editor(new AnnotationEditor());
    bool opening = false;
    try {
        editor->state_ = std::make_unique<State>();
        State& state = *editor->state_;
        state.source = source;
        state.pdf.setSuppressWarnings(true);
        opening = true;
        state.pdf.processInputSource(std::make_shared<SourceInput>(std::move(source)),
                                     password.isEmpty() ? nullptr : password.constData());
        opening = false;
        editor->rebuilt_ = damageIn(state.pdf.getWarnings(), true);
        // qpdf's own page walk recurses, so the tree is checked before it is asked.
        const PageTree shape = walkPageTree(state.pdf);
        if (tree != nullptr) *tree = shape;
        if (shape == PageTree::tangled) return nullptr;
        state.pages = QPDFPageDocumentHelper(state.pdf).getAllPages();
        // The structure qpdf had to mend while reading it (a cross-reference table rebuilt from
        // the objects themselves, say).
        editor->rebuilt_ = editor->rebuilt_ || damageIn(state.pdf.getWarnings(), false);
        if (damaged != nullptr) *damaged = editor->rebuilt_;
        return editor;
    } catch (const QPDFExc& error) {
        if (damaged != nullptr) {
            *damaged = editor->rebuilt_ ||
                       (opening && error.getErrorCode() == qpdf_e_damaged_pdf) ||
                       damageIn(editor->state_->pdf.getWarnings(), opening);
        }
        return nullptr;
    } catch (const std::exception&) {
        if (damaged != nullptr && editor->state_) {
            *damaged = editor->rebuilt_ || damageIn(editor->state_->pdf.getWarnings(), opening);
        }
        return nullptr;
    }
}

int AnnotationEditor::annotationCount(int pageIndex) {
    try {
        QPDFPageObjectHelper* page = state_->page(pageIndex);
        if (page == nullptr) return 0;
        QPDFObjectHandle annots = annotationList(*page);
        return annots.isNull() ? 0 : annots.getArrayNItems();
    } catch (const std::exception&) {
        return 0;
    }
}

int AnnotationEditor::subtype(int pageIndex, int index) {
    try {
        QPDFPageObjectHelper* page = state_->page(pageIndex);
        if (page == nullptr) return QMRK_RASTER_ANNOT_UNKNOWN;
        QPDFObjectHandle annots = annotationList(*page);
        if (annots.isNull() || index < 0 || index >= annots.getArrayNItems()) {
            return QMRK_RASTER_ANNOT_UNKNOWN;
        }
        QPDFObjectHandle annot = annots.getArrayItem(index);
        if (!annot.isDictionary()) return QMRK_RASTER_ANNOT_UNKNOWN;
        QPDFObjectHandle name = annot.getKey("/Subtype");
        if (!name.isName()) return QMRK_RASTER_ANNOT_UNKNOWN;
        return annotationSubtypeCode(name.getName().c_str());
    } catch (const std::exception&) {
        return QMRK_RASTER_ANNOT_UNKNOWN;
    }
}

bool AnnotationEditor::remove(int pageIndex, int index) {
    try {
        QPDFPageObjectHelper* page = state_->page(pageIndex);
        if (page == nullptr) return false;
        QPDFObjectHandle annots = annotationList(*page);
        if (annots.isNull() || index < 0 || index >= annots.getArrayNItems()) return false;
        annots.eraseItem(index);
        ++revision_;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int AnnotationEditor::flatten(int pageIndex, int usage) {
    try {
        QPDFPageObjectHelper* page = state_->page(pageIndex);
        if (page == nullptr) return QMRK_RASTER_FLATTEN_FAIL;
        if (annotationList(*page).isNull()) return QMRK_RASTER_FLATTEN_NOTHINGTODO;
        QPDFAcroFormDocumentHelper acroForm(state_->pdf);
        try {
            // Fields marked as needing appearances get them first, so their values show.
            acroForm.generateAppearancesIfNeeded();
        } catch (const std::exception&) {
        }
        const int required = usage == 1 ? an_print : 0;
        const int forbidden = an_invisible | an_hidden | (usage == 1 ? 0 : an_no_view);
        const int removed = flattenPage(state_->pdf, *page, acroForm, required, forbidden);
        if (removed == 0) return QMRK_RASTER_FLATTEN_NOTHINGTODO;
        ++revision_;
        return QMRK_RASTER_FLATTEN_SUCCESS;
    } catch (const std::exception&) {
        ++revision_;  // the page may be half changed
        return QMRK_RASTER_FLATTEN_FAIL;
    }
}

int AnnotationEditor::pageCount() const {
    return static_cast<int>(state_->pages.size());
}

bool AnnotationEditor::hasAnnotations() {
    for (int i = 0; i < static_cast<int>(state_->pages.size()); ++i) {
        if (annotationCount(i) > 0) return true;
    }
    return false;
}

QByteArray AnnotationEditor::write() {
    try {
        return writeDocument(state_->pdf);
    } catch (const std::exception&) {
        return {};
    }
}

QByteArray AnnotationEditor::writeForPrinting() {
    try {
        QPDF copy;
        copy.setSuppressWarnings(true);
        QByteArray current;
        if (revision_ == 0) {
            // Nothing changed yet: read the original bytes again.
            copy.processInputSource(std::make_shared<SourceInput>(state_->source));
        } else {
            current = write();
            if (current.isEmpty()) return {};
            copy.processMemoryFile("PDF document", current.constData(),
                                   static_cast<size_t>(current.size()));
        }
        QPDFAcroFormDocumentHelper acroForm(copy);
        try {
            acroForm.generateAppearancesIfNeeded();
        } catch (const std::exception&) {
        }
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(copy).getAllPages()) {
            flattenPage(copy, page, acroForm, an_print, an_invisible | an_hidden);
            // What is left has no appearance of its own; the renderer draws those that ask to
            // be printed and the others go.
            QPDFObjectHandle annots = annotationList(page);
            if (annots.isNull()) continue;
            for (int i = annots.getArrayNItems() - 1; i >= 0; --i) {
                QPDFObjectHandle annot = annots.getArrayItem(i);
                if (!annot.isDictionary() ||
                    (QPDFAnnotationObjectHelper(annot).getFlags() & an_print) == 0) {
                    annots.eraseItem(i);
                }
            }
        }
        return writeDocument(copy);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace qmrk_raster
