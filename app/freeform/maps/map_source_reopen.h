#pragma once
// Bringing back the maps of a document the workspace has just taken (a project opened, a tab
// switched, an autosave restored): every map layer's file is read from the project store, where
// the upload kept it, and opened again as a map source, so the map is drawn where it was placed.
// Sources of layers the document no longer holds are closed.

#include "framework/future.h"
#include "freeform/workspace/workspace_types.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// Makes the underlay's open sources match the document's map layers. A layer whose stored file
// is missing or does not open joins the underlay's failed layers (drawn as "Source পাওয়া
// যায়নি") and the others are still opened; a layer already open or being opened is left alone.
// The layers open one after another in document order, each once the one before has answered;
// a workspace torn down meanwhile ends the pass. Completes when the last open has answered.
framework::Future<void> reopenMapSources(FreeformWorkspace& workspace);

// What a newly loaded document drops of the underlay's side record before its sources are
// reopened: a calibration run, the layer in setup and the trace preview.
void resetUnderlayForLoadedDocument(FreeformWorkspace& workspace);

// Reopens the sources whenever the "maps" group's workspace loads a document.
void installMapSourceReopening(const CommandGroupList& groups);

}  // namespace quillmark::freeform
