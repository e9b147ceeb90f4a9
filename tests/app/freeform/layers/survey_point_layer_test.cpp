// The survey reference points on the canvas: drawn near the visible canvas only, ids left out
// above 600 points and in the magnifier, ring width and label size from the settings, and the
// layer shown only in the result and partition phases while the points are not hidden.

#include "freeform/layers/survey_point_layer.h"

#include "freeform/canvas/canvas_paint_context.h"
#include "outline_test_support.h"

namespace quillmark::freeform::outlinetest {
namespace {

Json surveyPoint(const std::string& id, double x, double y) {
    return {{"id", id}, {"x", x}, {"y", y}};
}

struct SurveyFrame {
    OutlineHarness h;
    static constexpr int kW = 300;
    static constexpr int kH = 200;
    // The canvas is 300 x 200; the picture has 100 px more on every side, so that what the layer
    // draws just outside the canvas can be seen.
    QImage paint(bool magnifier = false) {
        QImage image(kW + 200, kH + 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(100, 100);
        CanvasPaintContext context;
        context.workspace = &h.ws();
        context.view = ViewTransform{1, 0, 0};
        context.size = {kW, kH};
        context.magnifier = magnifier;
        paintSurveyPoints(painter, context);
        return image;
    }
    void setPoints(Json list) {
        h.ws().applyChange([&list](ProjectDocument& d) { d.unknownKeys["surveyPoints"] = list; });
    }
};

bool inked(const QImage& image, int x, int y, int reach = 1) {
    for (int dx = -reach; dx <= reach; ++dx) {
        for (int dy = -reach; dy <= reach; ++dy) {
            if (image.pixelColor(x + 100 + dx, y + 100 + dy) != QColor(Qt::white)) return true;
        }
    }
    return false;
}

TEST(SurveyPointLayer, OnlyPointsNearTheCanvasAreDrawn) {
    SurveyFrame f;
    f.h.load(rectangleDocument(0), FreeformWorkflow::result);
    f.setPoints(Json::array(
        {surveyPoint("", -20, 100), surveyPoint("", -30, 60), surveyPoint("", 150, 100)}));
    const QImage image = f.paint();
    EXPECT_TRUE(inked(image, -20, 100));     // inside the 24 px margin
    EXPECT_FALSE(inked(image, -30, 60, 3));  // outside it: neither ring nor cross
    EXPECT_TRUE(inked(image, 150, 100));
    EXPECT_TRUE(inked(image, 150 + 7, 100, 0));  // the cross's arm
}

TEST(SurveyPointLayer, IdsAreWrittenUpTo600PointsAndNotInTheMagnifier) {
    struct Case {
        int count;
        bool magnifier;
        bool idShown;
    };
    const Case cases[] = {
        {1, false, true}, {600, false, true}, {601, false, false}, {1, true, false}};
    for (const Case& c : cases) {
        SurveyFrame f;
        f.h.load(rectangleDocument(0), FreeformWorkflow::result);
        Json list = Json::array({surveyPoint("WWW", 100, 100)});
        // The other points lie far off the canvas: they count, but draw nothing.
        for (int i = 1; i < c.count; ++i) list.push_back(surveyPoint("x", 5000, 5000));
        f.setPoints(list);
        const QImage image = f.paint(c.magnifier);
        EXPECT_TRUE(inked(image, 100, 100)) << c.count;
        // The id starts 8 px right of the point and stands 10 px above it.
        bool label = false;
        for (int x = 110; x < 130 && !label; ++x) label = inked(image, x, 90, 0);
        EXPECT_EQ(label, c.idShown) << c.count << (c.magnifier ? " magnifier" : "");
    }
}

TEST(SurveyPointLayer, TheLayerFollowsPhaseAndHiddenFlag) {
    struct Case {
        FreeformWorkflow phase;
        bool hidden;
        bool points;
        bool visible;
    };
    const Case cases[] = {{FreeformWorkflow::result, false, true, true},
                          {FreeformWorkflow::partition, false, true, true},
                          {FreeformWorkflow::drawing, false, true, false},
                          {FreeformWorkflow::result, true, true, false},
                          {FreeformWorkflow::result, false, false, false}};
    const CanvasLayer layer = surveyPointLayer();
    for (const Case& c : cases) {
        SurveyFrame f;
        f.h.load(rectangleDocument(0), c.phase);
        if (c.points) f.setPoints(Json::array({surveyPoint("1", 10, 10)}));
        if (c.hidden)
            f.h.ws().applyChange(
                [](ProjectDocument& d) { d.unknownKeys["surveyPointsHidden"] = true; });
        EXPECT_EQ(layer.visible(f.h.ws()), c.visible);
    }
}

}  // namespace
}  // namespace quillmark::freeform::outlinetest
