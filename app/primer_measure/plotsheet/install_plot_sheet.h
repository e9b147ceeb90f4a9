#pragma once
// Connects a measuring canvas to the context press: a right click on the canvas opens what
// belongs to the spot (label sheet, plot card, line menu, properties), and the label sheet's
// "লেবেল সরান" turns on that canvas's label drag.

namespace quillmark::primer {

class MeasureCanvasView;

// The press is forgotten first, so that its release does nothing more; the plot card is anchored
// at the pressed point on the screen.
void installMeasureContextPress(MeasureCanvasView& view);

}  // namespace quillmark::primer
