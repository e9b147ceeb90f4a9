#pragma once
// The annotation side of the engine, over libqpdf: reads a document's page annotations, removes
// and flattens them in memory, and writes the changed document to bytes for the renderer. Every
// method answers a neutral value instead of throwing when qpdf fails on the document.

#include <QByteArray>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugin/pdf/raster/raster_source.h"

class QPDF;

namespace qmrk_raster {

// How deep a page tree may nest. Qt's renderer gives up counting pages past 1,024 levels and
// then never returns from the document; real documents nest a handful of levels.
inline constexpr int kMaxPageTreeDepth = 1000;

// What a document's page tree is like, as far as qpdf reads it.
enum class PageTree {
    unread,  // qpdf could not read the document, so nothing is known
    sound,
    tangled,  // a /Kids list leads back to a node above it, or the tree nests too deep
};

class AnnotationEditor {
  public:
    // Null when qpdf cannot read the document, or when its page tree is tangled. `tree` (when
    // given) tells which: a tangled tree must not reach the renderer either. `damaged` (when
    // given) tells whether qpdf found the file's structure damaged, mended or not.
    static std::unique_ptr<AnnotationEditor> open(std::shared_ptr<ByteSource> source,
                                                  const QByteArray& password,
                                                  PageTree* tree = nullptr,
                                                  bool* damaged = nullptr);
    ~AnnotationEditor();
    AnnotationEditor(const AnnotationEditor&) = delete;
    AnnotationEditor& operator=(const AnnotationEditor&) = delete;

    // Entries of the page's annotation list (0 for a page qpdf does not know).
    int annotationCount(int page);
    // QMRK_RASTER_ANNOT_... of one entry.
    int subtype(int page, int index);
    bool remove(int page, int index);
    // QMRK_RASTER_FLATTEN_...; usage 0 for display, 1 for printing.
    int flatten(int page, int usage);
    // Pages as qpdf reads them.
    int pageCount() const;
    // True when some page still has annotations.
    bool hasAnnotations();
    // Bumped by every change.
    unsigned revision() const { return revision_; }
    // True when qpdf found the cross-reference table damaged and rebuilt it from the objects
    // themselves. The renderer then reads qpdf's rewritten copy: its own repair of some damaged
    // tables (an entry with a negative offset, for one) ends the process.
    bool crossReferenceRebuilt() const { return rebuilt_; }

    // The document as it now is, unencrypted; empty on failure.
    QByteArray write();
    // A one-page document of page `page` whose content keeps only the paths that may mark the
    // rectangle [left, right] x [bottom, top] of its default user space (every other operator,
    // text, images and clips are kept as they are), for drawing a band of a dense page without
    // the engine reading every path of it. Null when the page is small, its content is of a
    // kind this does not cut (inline images, inherited or offset boxes, a turned page), or
    // little would be left out. The copy reads the document's own bytes from its source, which
    // must outlive it.
    std::shared_ptr<ByteSource> writeCutPage(int page, double left, double bottom, double right,
                                             double top);
    // A rectangle of a page's default user space, as writeCutPage takes it.
    struct CutRect {
        double left = 0;
        double bottom = 0;
        double right = 0;
        double top = 0;
    };
    // Cuts page `page` to each rectangle now, in one reading of its content, and keeps the
    // copies: writeCutPage then hands over the kept copy of the same page and rectangle, the
    // document unchanged since, rather than cutting it again. A process forked from this one to
    // draw a band then finds its cut made, while the bands before it were being drawn. What an
    // earlier call kept goes first; no rectangles only lets go of it.
    void prepareCuts(int page, const std::vector<CutRect>& rects);
    // True when the bands of page `page` are likely to be drawn from writeCutPage's copies: its
    // layout and the file's structure allow them and its content is large enough to be cut.
    // (Some bands may still be drawn from the document, where a cut would leave little out.)
    bool mayBeCut(int page);
    // Reads the objects of page `page` that every cut of it looks up before its content (its
    // dictionary, resources and fonts), so that the processes forked from this one to draw its
    // bands each find them read instead of reading them again: a sheet of thousands of hatched
    // plots has resources of thousands of entries. Changes nothing of the document.
    void prepareCutPage(int page);
    // A copy of the document as it now is in which every page's annotations that ask to be
    // printed are drawn into the page content and the others are gone; empty on failure.
    QByteArray writeForPrinting();

  private:
    AnnotationEditor();
    // The content of the page cut to each rectangle, in one reading of it, each made in room for
    // `reserve` bytes; none where the page is to be drawn whole. Throws what qpdf or a cut
    // threw.
    std::vector<std::optional<std::string>> cutContents(int page,
                                                        const std::vector<CutRect>& rects,
                                                        size_t reserve = 0);
    struct State;
    std::unique_ptr<State> state_;
    unsigned revision_ = 0;
    bool rebuilt_ = false;
};

// The annotation subtype number of a /Subtype name ("/Widget" and so on).
int annotationSubtypeCode(const char* name);

}  // namespace qmrk_raster
