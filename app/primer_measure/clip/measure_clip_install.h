#pragma once
// Where the canvas hands its gestures to the selection-wide commands: the taps of the paste and
// basePoint tools (through the tap dispatcher's handler registry, for every editor) and, per
// canvas, the end of a target drag and of a rectangle, lasso or fence drag.

namespace quillmark::primer {

class MeasureEditorState;
class MeasureCanvasPointer;

// Registers the paste and basePoint tools' taps with the canvas tap dispatcher (once at start).
void installClipToolHandlers();

// Connects `pointer`'s target drag end of the basePoint tool and its rectangle, lasso and fence
// ends of the select tool to `state`'s commands. Both must outlive the connection.
void connectClipCanvas(MeasureCanvasPointer& pointer, MeasureEditorState& state);

}  // namespace quillmark::primer
