#pragma once
// The Map Splice screen with two loaded sheets of 200 × 100 laid on each other at scale 1, image
// pixels equal to world points and the view one to one at the origin, so that screen, world and
// image points are the same numbers.

#include <QCheckBox>
#include <QLineEdit>

#include "tests/app/tools/map_splice/map_splice_fixture.h"

namespace quillmark::sheets::testing_support {

class MapSpliceRestFixture : public MapSpliceFixture {
  protected:
    SpliceWorkspace& workspace() {
        SpliceWorkspace& s = openStarted();
        load(1, "one.png", 1);
        load(2, "two.png", 2);
        s.updateProject([](SpliceProject& p) {
            for (SpliceSheetLayer& sheet : p.maps) {
                sheet.center = {100, 50};
                sheet.scale = 1;
                sheet.rotation = 0;
                sheet.affine.reset();
            }
            p.selectedId = 1;
            p.zoom = 1;
            p.pan = {0, 0};
        });
        pumpTurns();
        return s;
    }
    template <class W = QPushButton>
    W* control(const char* key) {
        return framework::findByKey<W>(screen, QString::fromUtf8(key));
    }
    void click(const char* key) {
        QPushButton* b = control(key);
        ASSERT_NE(b, nullptr) << key;
        ASSERT_TRUE(b->isEnabled()) << key;
        QTest::mouseClick(b, Qt::LeftButton);
        pumpTurns();
    }
    QString textOf(const char* key) {
        QLabel* label = control<QLabel>(key);
        return label ? label->text() : QStringLiteral("(none)");
    }
    void drag(std::vector<SheetPoint> points) {
        state->dragStart(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) state->dragMove(points[i]);
        state->dragEnd();
        pumpTurns();
    }
    void tap(SheetPoint p) {
        state->handleCanvasTap(p);
        pumpTurns();
    }
    const std::vector<SheetMask>& masksOf(std::int64_t id) {
        return state->project().findSheet(id)->masks;
    }
    static QString u(const char* text) { return QString::fromUtf8(text); }
};

}  // namespace quillmark::sheets::testing_support
