#pragma once
// The drawing step's page: how to draw the outline, the button that leads on to the
// measurements once three corners exist, and a ready-made four-cornered sample shape for a quick
// start. Built by the screen (buildLandDrawingStep in lm_screen.h); the two actions are the
// state's goToInputStep and placeSampleShape.

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <array>

namespace quillmark::landmeasure {

inline constexpr const char* kSamplePlacedMessage =
    "নমুনা আকৃতি বসানো হয়েছে—এখন \"পরিমাপ ধাপে যান\" চাপুন";

// The hint row and the card's title for a drawing of `corners` corners.
QString drawingHintText(int corners);
QString drawingTitleText(int corners);

// The four sample corners around the centre of the visible canvas, in drawing units.
std::array<QPointF, 4> sampleShapeCorners(QSizeF canvasSize, double zoom, QPointF pan);

}  // namespace quillmark::landmeasure
