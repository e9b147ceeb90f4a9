#pragma once
// The view a sheet tool last fitted by itself, and the free part of its canvas it fitted the
// sheets into. A panel that opens, grows or closes over the canvas, or a canvas that changes size
// (the first fit may come before the window has its final size), changes that free part; while
// the user has neither zoomed nor panned since the fit, the tool fits again so the sheets stay
// whole in the part left free. A view the user chose, or one the user has worked in since, is
// never moved.

#include <cmath>
#include <optional>

#include "tools/sheet_common/sheet_geometry.h"
#include "tools/sheet_common/sheet_painter.h"

namespace quillmark::sheets {

class SheetAutoFit {
  public:
    // The tool placed `view` to fit the sheets into `free`.
    void fitted(const ViewPlacement& view, const SheetRect& free) {
        view_ = view;
        free_ = free;
    }
    // Whether to fit again now that `free` is what the panels leave, the view being at
    // zoom / pan: only when an edge of the free part moved by more than a few pixels (a rebuilt
    // row may shift the canvas by one or two, and a fit that rebuilds must not chase that) and
    // the view is still the fitted one.
    bool shouldRefit(double zoom, const SheetPoint& pan, const SheetRect& free) const {
        if (!view_ || zoom != view_->zoom || !(pan == view_->pan)) return false;
        constexpr double kSlack = 6;
        return std::abs(free.left - free_.left) > kSlack ||
               std::abs(free.top - free_.top) > kSlack ||
               std::abs(free.right - free_.right) > kSlack ||
               std::abs(free.bottom - free_.bottom) > kSlack;
    }

    // The canvas or a panel over it moved. A layout settles in several passes (rows rebuilt
    // around the canvas come back one widget at a time), and a fit made on a pass between is
    // wrong by the time it is painted; its own rebuild starts the passes again, so the sheets
    // would never stop moving. The tool therefore checks once the frame's layout has settled:
    // true when it should schedule that check, once however many moves come before it, and
    // never while there is no fitted view to keep.
    bool layoutMoved() {
        if (!view_ || checkPending_) return false;
        checkPending_ = true;
        return true;
    }
    // The scheduled check, with the settled free part and the view as it is now: whether to fit
    // again.
    bool settled(double zoom, const SheetPoint& pan, const SheetRect& free) {
        checkPending_ = false;
        return shouldRefit(zoom, pan, free);
    }

    // The user changed the work (an edit, an undo or a redo): the view stays where it is from
    // now on, until the tool fits by itself again.
    void forget() { view_.reset(); }

  private:
    std::optional<ViewPlacement> view_;
    SheetRect free_;
    bool checkPending_ = false;
};

}  // namespace quillmark::sheets
