/*
 * Turns an object's sheet into the menu the canvas asks for on a long press, and back again. A
 * sheet provider is wrapped as a menu provider, and the resulting menu keeps its own copy of the
 * full sheet in its present callback, since the menu's fields can't hold all of it. When code
 * wants the sheet itself, the same wrapped providers are asked while a file-level pointer gives
 * them a slot to drop the full sheet into. That pointer is set and restored around each call, so
 * the wrapper must run synchronously inside it.
 */
#include "freeform/sheets/object_sheet.h"

#include <QWidget>
#include <stdexcept>
#include <utility>

#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

// While `firstObjectSheet` asks the providers, a sheet provider leaves its whole sheet here (the
// canvas menu it answers with carries only the title and the actions). UI thread only.
std::optional<ObjectSheet>* sheetCapture = nullptr;

// Lives on the stack around one provider call. Saving the previous pointer lets a provider ask
// firstObjectSheet itself: the inner scope gets its own slot and the outer one is back in place
// afterwards, also when an exception unwinds. A copy would leave the pointer aimed at the wrong
// slot, hence the deleted operations.
struct SheetCaptureScope {
    std::optional<ObjectSheet> sheet;
    std::optional<ObjectSheet>* previous;
    SheetCaptureScope() : previous(sheetCapture) { sheetCapture = &sheet; }
    ~SheetCaptureScope() { sheetCapture = previous; }
    SheetCaptureScope(const SheetCaptureScope&) = delete;
    SheetCaptureScope& operator=(const SheetCaptureScope&) = delete;
};

// A sheet opens in the sheet panel with its lines, red rows and keep-open steps, not in the
// canvas's plain popup menu.
void attachSheetPresenter(CanvasMenu& menu, FreeformWorkspace& workspace,
                          const ObjectSheet& sheet) {
    // The sheet is captured by value because the menu outlives this call. The workspace is held
    // only by address, so it has to outlive the menu.
    menu.present = [ws = &workspace, sheet](QWidget* canvas, CanvasPoint at) {
        if (!canvas || ws->isDisposed()) return;
        try {
            (void)presentObjectSheet(canvas, *ws, sheet, at);
        } catch (const std::logic_error&) {
            // A canvas shown without a navigator above it has nowhere to put the panel.
        }
    };
}

}  // namespace

double sheetPickRadius(const CanvasPointerEvent& event, double mousePixels, double touchPixels) {
    const double zoom = event.zoom > 0 ? event.zoom : 1;
    return (event.isTouch ? touchPixels : mousePixels) / zoom;
}

void withCanvasContext(QWidget* context, const std::function<void(QWidget*)>& open) {
    if (!context || !open) return;
    open(context);
}

std::string sheetGlyphName(MenuGlyph glyph) {
    switch (glyph) {
        case MenuGlyph::chevron:
            return "chevron";
        case MenuGlyph::edit:
            return "edit";
        case MenuGlyph::addRoad:
            return "addRoad";
        case MenuGlyph::hub:
            return "hub";
        case MenuGlyph::road:
            return "road";
        case MenuGlyph::ruler:
            return "ruler";
        case MenuGlyph::minus:
            return "minus";
        case MenuGlyph::plus:
            return "plus";
        case MenuGlyph::reset:
            return "reset";
        case MenuGlyph::hidden:
            return "hidden";
        case MenuGlyph::route:
            return "route";
        case MenuGlyph::width:
            return "width";
        case MenuGlyph::scissors:
            return "scissors";
        case MenuGlyph::remove:
            return "remove";
        // Glyphs without a name of their own above fall through to the font lookup, and to the
        // chevron when that has no name either.
        default:
            break;
    }
    // The icon font's glyphs go by their font names.
    if (const char* name = menuGlyphFontName(glyph)) return name;
    return "chevron";
}

CanvasMenu canvasMenuOf(const ObjectSheet& sheet) {
    CanvasMenu menu;
    menu.title = sheet.title.value_or("");
    for (const std::string& line : sheet.infoLines) {
        if (line.empty()) continue;
        // The separator goes in only once there is text before it: title "A" with lines "", "B"
        // gives "A · B", and without a title the result is just "B".
        menu.title += menu.title.empty() ? line : " · " + line;
    }
    for (const SheetAction& action : sheet.actions) {
        CanvasMenuAction entry;
        entry.id = action.key;
        entry.label = action.label;
        entry.icon = sheetGlyphName(action.icon.value_or(MenuGlyph::chevron));
        entry.danger = action.destructive;
        entry.run = action.action;
        menu.actions.push_back(std::move(entry));
    }
    return menu;
}

// Icons are not carried back, and an empty title stays unset instead of becoming an empty string.
ObjectSheet objectSheetOf(const CanvasMenu& menu) {
    ObjectSheet sheet;
    if (!menu.title.empty()) sheet.title = menu.title;
    for (const CanvasMenuAction& entry : menu.actions) {
        SheetAction action;
        action.key = entry.id;
        action.label = entry.label;
        action.destructive = entry.danger;
        action.action = entry.run;
        sheet.actions.push_back(std::move(action));
    }
    return sheet;
}

// Only the priority and the callback survive the wrapping; the provider's id is dropped.
ContextMenuProvider objectSheetMenuProvider(ObjectSheetProvider provider) {
    ContextMenuProvider menuProvider;
    menuProvider.priority = provider.priority;
    menuProvider.menuFor = [sheetFor = std::move(provider.sheetFor)](
                               FreeformWorkspace& workspace,
                               const CanvasPointerEvent& event) -> std::optional<CanvasMenu> {
        if (!sheetFor) return std::nullopt;
        std::optional<ObjectSheet> sheet = sheetFor(workspace, event);
        if (!sheet) return std::nullopt;
        // Filled only while firstObjectSheet is asking; when the canvas calls the provider
        // directly the pointer is null and the menu alone is the answer.
        if (sheetCapture) *sheetCapture = *sheet;
        CanvasMenu menu = canvasMenuOf(*sheet);
        attachSheetPresenter(menu, workspace, *sheet);
        return menu;
    };
    return menuProvider;
}

// Asking is not free of side effects, because a provider may change selection or tool state even
// when its answer is then passed over.
std::optional<ObjectSheet> firstObjectSheet(FreeformWorkspace& workspace,
                                            const CanvasPointerEvent& event) {
    // A copy: a provider may change what the workspace holds while it answers.
    const std::vector<ContextMenuProvider> providers = workspace.contextMenuProviders();
    for (const ContextMenuProvider& provider : providers) {
        if (!provider.menuFor) continue;
        SheetCaptureScope capture;
        std::optional<CanvasMenu> menu = provider.menuFor(workspace, event);
        // A provider may have disposed the workspace while answering, so its result is dropped and
        // no further provider is asked.
        if (workspace.isDisposed()) return std::nullopt;
        if (capture.sheet) {
            // The captured sheet is preferred over the menu because it still has the information
            // lines and keep-open flags. One without actions is skipped, and the next provider
            // gets its turn.
            if (!capture.sheet->actions.empty()) return std::move(capture.sheet);
            continue;
        }
        if (menu && !menu->actions.empty()) return objectSheetOf(*menu);
    }
    return std::nullopt;
}

framework::Future<std::any> presentObjectSheet(QWidget* canvas, FreeformWorkspace& workspace,
                                               ObjectSheet sheet, std::optional<CanvasPoint> at) {
    // The panel is anchored in window coordinates, so the canvas point is mapped up to its window;
    // fractions of a pixel are cut off. Without a canvas or a point the anchor stays unset.
    std::optional<QPoint> anchor;
    if (canvas && at) {
        const QPoint local(static_cast<int>(at->x), static_cast<int>(at->y));
        anchor = canvas->window() ? canvas->mapTo(canvas->window(), local) : local;
    }
    return showAnchoredPanel(canvas, workspace, std::move(sheet), anchor);
}

}  // namespace quillmark::freeform
