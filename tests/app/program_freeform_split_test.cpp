// The Freeform divider's division step in the assembled program: the direct split names its
// parts in the preview as the cut then makes them and says what kind of cut it made, a plot's
// label moves under a drag once texts are unlocked, and the plot's dag number and total stay on
// the canvas when the division starts.
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

#include "tests/app/program_freeform_canvas.h"
#include "tests/app/program_glyph.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ProgramDivisionStepTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryTool(); }
};

QString labelText(const QString& key) {
    auto* label = qobject_cast<QLabel*>(findShown(key));
    return label ? oneSpelling(label->text()) : QString();
}

// Where the canvas paints `text` (one run of it), or none.
std::optional<QPointF> paintedAt(QWidget* canvas, const QString& text) {
    for (const PaintedText& painted : paintedTexts(canvas)) {
        if (oneSpelling(painted.text.trimmed()) == oneSpelling(text)) {
            return painted.box.boundingRect().center();
        }
    }
    return std::nullopt;
}

std::string describe(const std::optional<QPointF>& at) {
    if (!at) return "nowhere";
    return "(" + std::to_string(int(at->x())) + ", " + std::to_string(int(at->y())) + ")";
}

double distanceBetween(QPointF a, QPointF b) {
    return QLineF(a, b).length();
}

// A project file of one measured plot waiting in the result step, with its dag number.
QString writeMeasuredPlot(const QString& name, const QString& dag,
                          const std::vector<QPointF>& corners, const QString& inputs,
                          const QString& curves = QStringLiteral("{}")) {
    QString points;
    for (const QPointF& c : corners) {
        if (!points.isEmpty()) points += QLatin1Char(',');
        points += QStringLiteral("{\"x\":%1,\"y\":%2}").arg(c.x()).arg(c.y());
    }
    return writeResultStepProject(name, points, inputs, curves,
                                  QStringLiteral(",\"mainPlotDagNumber\":\"%1\"").arg(dag));
}

// CRC-32 as ZIP archives carry it (reflected polynomial 0xEDB88320).
quint32 zipCrc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

struct ZipPart {
    QByteArray name;
    QByteArray data;  // stored as it is, whatever method the entry claims
    quint16 method = 0;
};

// A ZIP archive of stored entries, each entry claiming the method given.
QByteArray storedZip(const std::vector<ZipPart>& parts) {
    const auto le = [](QByteArray& out, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    QByteArray archive;
    QByteArray directory;
    for (const ZipPart& part : parts) {
        const quint32 offset = static_cast<quint32>(archive.size());
        const quint32 crc = zipCrc32(part.data);
        const auto size = static_cast<quint32>(part.data.size());
        const auto nameLength = static_cast<quint32>(part.name.size());
        le(archive, 0x04034b50, 4);
        for (const quint32 v : {20u, 0u, quint32(part.method), 0u, 0u}) le(archive, v, 2);
        for (const quint32 v : {crc, size, size}) le(archive, v, 4);
        le(archive, nameLength, 2);
        le(archive, 0, 2);
        archive.append(part.name).append(part.data);
        le(directory, 0x02014b50, 4);
        for (const quint32 v : {20u, 20u, 0u, quint32(part.method), 0u, 0u}) le(directory, v, 2);
        for (const quint32 v : {crc, size, size}) le(directory, v, 4);
        for (const quint32 v : {nameLength, 0u, 0u, 0u, 0u}) le(directory, v, 2);
        le(directory, 0, 4);
        le(directory, offset, 4);
        directory.append(part.name);
    }
    const auto directoryOffset = static_cast<quint32>(archive.size());
    archive.append(directory);
    le(archive, 0x06054b50, 4);
    const auto count = static_cast<quint32>(parts.size());
    for (const quint32 v : {0u, 0u, count, count}) le(archive, v, 2);
    le(archive, static_cast<quint32>(directory.size()), 4);
    le(archive, directoryOffset, 4);
    le(archive, 0, 2);
    return archive;
}

const std::vector<QPointF> kRectangle = {{0, 0}, {120, 0}, {120, 90}, {0, 90}};
const QString kRectangleInputs = QStringLiteral(
    "{\"side_0\":120,\"side_1\":90,\"side_2\":120,\"side_3\":90,\"diag_0_2\":150,"
    "\"diag_1_3\":150}");

// Project ZIPs that a stricter reader would refuse open, each showing its measured plot in the
// result step: one that also holds a picture packed with a method of its own (LZMA, 14), since
// only the project's entry is unpacked, and one whose end record counts more entries than its
// directory holds, with the entry it does hold.
TEST_F(ProgramDivisionStepTest, ProjectZipsWithAStrangeEntryOrAShortDirectoryOpen) {
    struct ZipCase {
        const char* name;
        const char* dag;
        bool strangeEntry;
    };
    for (const ZipCase& c :
         {ZipCase{"strange-entry", "৭৮", true}, ZipCase{"short-directory", "৭৯", false}}) {
        SCOPED_TRACE(c.name);
        const QString json = writeMeasuredPlot(
            QString::fromLatin1(c.name), QString::fromUtf8(c.dag), kRectangle, kRectangleInputs);
        QFile source(json);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray project = source.readAll();
        QByteArray archive;
        if (c.strangeEntry) {
            archive = storedZip(
                {{"photo.jpg", "a picture packed another way", 14}, {"project.json", project, 0}});
        } else {
            archive = storedZip({{"project.json", project, 0}});
            // The end record's two entry counts (at 8 and 10 of its 22 bytes) say 3.
            const qsizetype end = archive.size() - 22;
            archive[end + 8] = archive[end + 10] = 3;
        }
        const QString path =
            Program::instance().home() + "/" + QString::fromLatin1(c.name) + "_divider.zip";
        QFile zip(path);
        ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
        zip.write(archive);
        zip.close();

        ASSERT_NO_FATAL_FAILURE(openDividerProjectFile(path));
        QWidget* canvas = freeformCanvas();
        ASSERT_NE(canvas, nullptr);
        const QString dag = QString::fromUtf8(c.dag);
        EXPECT_TRUE(pumpUntil([&] { return paintedAt(canvas, dag).has_value(); }))
            << "the opened plot shows its dag number";
        closeEveryTool();
    }
}

// The cut line turned 0 to 3 times on the five-cornered plot: the two parts carry in the cut bar
// and on the canvas the names the cut gives them, first "প্লট ১" then "প্লট ২", each on the part
// that then bears it, and the toast of a cut through straight sides names them and speaks of no
// curve.
TEST_F(ProgramDivisionStepTest, TheSplitPreviewNamesThePartsAsTheCutMakesThem) {
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE("line turned " + std::to_string(turns) + " times");
        ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
        QWidget* canvas = freeformCanvas();
        ASSERT_NE(canvas, nullptr);
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-split")));
        ASSERT_NE(waitShown(QStringLiteral("line-cut-bar")), nullptr) << shownKeys();
        for (int i = 0; i < turns; ++i) {
            ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("line-cut-rotate")));
        }
        const QString first = oneSpelling(QStringLiteral("প্লট ১"));
        const QString second = oneSpelling(QStringLiteral("প্লট ২"));
        EXPECT_TRUE(pumpUntil([&] {
            return labelText(QStringLiteral("line-cut-name-cut.partA")) == first;
        })) << labelText(QStringLiteral("line-cut-name-cut.partA")).toStdString();
        EXPECT_EQ(labelText(QStringLiteral("line-cut-name-cut.partB")), second);
        std::optional<QPointF> previewFirst;
        std::optional<QPointF> previewSecond;
        pumpUntil([&] {
            previewFirst = paintedAt(canvas, first);
            previewSecond = paintedAt(canvas, second);
            return previewFirst && previewSecond;
        });
        ASSERT_TRUE(previewFirst && previewSecond) << "the preview names its parts";
        // The plot's corner numbers 5 and 3 (above the cut bar) pin the view, should the canvas
        // fit it anew once the bar under it goes.
        const std::optional<QPointF> corner5 = paintedAt(canvas, QStringLiteral("5"));
        const std::optional<QPointF> corner3 = paintedAt(canvas, QStringLiteral("3"));
        ASSERT_TRUE(corner5 && corner3);
        for (const PaintedText& text : paintedTexts(canvas)) {
            EXPECT_NE(text.text.trimmed(), QStringLiteral("ক")) << "a letter for a part";
            EXPECT_NE(text.text.trimmed(), QStringLiteral("খ")) << "a letter for a part";
        }
        if (turns == 1) {
            shoot(QStringLiteral("split-preview"));
            // The hint bar across the top leads with the scissors glyph, not a text sign.
            auto* scissors = qobject_cast<QLabel*>(waitShown(QStringLiteral("split-icon")));
            ASSERT_NE(scissors, nullptr) << shownKeys();
            EXPECT_TRUE(scissors->text().isEmpty()) << scissors->text().toStdString();
            EXPECT_GT(materialGlyphMatch(scissors, QPoint(0, 0), QStringLiteral("content_cut"), 18),
                      0.5);
        }

        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("line-cut-confirm")));
        ASSERT_TRUE(waitGone(QStringLiteral("line-cut-bar")));
        std::optional<QPointF> madeFirst;
        std::optional<QPointF> madeSecond;
        pumpUntil([&] {
            madeFirst = paintedAt(canvas, first);
            madeSecond = paintedAt(canvas, second);
            return madeFirst && madeSecond;
        });
        ASSERT_TRUE(madeFirst && madeSecond) << describe(madeFirst) << " " << describe(madeSecond);
        const std::optional<QPointF> after5 = paintedAt(canvas, QStringLiteral("5"));
        const std::optional<QPointF> after3 = paintedAt(canvas, QStringLiteral("3"));
        ASSERT_TRUE(after5 && after3);
        const double scale =
            distanceBetween(*after5, *after3) / std::max(1.0, distanceBetween(*corner5, *corner3));
        const auto inMadeView = [&](QPointF p) { return *after5 + (p - *corner5) * scale; };
        previewFirst = inMadeView(*previewFirst);
        previewSecond = inMadeView(*previewSecond);
        // Each name lands on the part the preview gave it: nearer its own caption there than
        // the other part's.
        EXPECT_LT(2 * distanceBetween(*madeFirst, *previewFirst),
                  distanceBetween(*madeFirst, *previewSecond))
            << describe(previewFirst) << " became " << describe(madeFirst);
        EXPECT_LT(2 * distanceBetween(*madeSecond, *previewSecond),
                  distanceBetween(*madeSecond, *previewFirst))
            << describe(previewSecond) << " became " << describe(madeSecond);
        EXPECT_TRUE(toastShows(QStringLiteral("জমি সোজা রেখায় দুটি প্লটে ভাগ হয়েছে: প্লট ১ ও প্লট ২।")))
            << shownToasts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(shownToasts().join(QString()).contains(QStringLiteral("boundary")))
            << "a straight cut of straight sides follows no curved boundary";
        if (turns == 1) shoot(QStringLiteral("split-made"));
        closeEveryTool();
    }
}

// A plot with a curved side: the parts that keep part of it are told so by the toast.
TEST_F(ProgramDivisionStepTest, TheSplitOfACurvedPlotSaysItFollowsTheCurve) {
    const QString path = writeMeasuredPlot(
        QStringLiteral("curved-side"), QStringLiteral("৭৮"), kRectangle, kRectangleInputs,
        QStringLiteral("{\"1\":{\"type\":\"arc\",\"t\":0.5,\"sagitta\":12}}"));
    ASSERT_NO_FATAL_FAILURE(openDividerProjectFile(path));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("dock-main")));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-split")));
    ASSERT_NE(waitShown(QStringLiteral("line-cut-bar")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("line-cut-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("line-cut-bar")));
    EXPECT_TRUE(toastShows(QStringLiteral("বাঁকা boundary অনুসরণ করে জমি দুটি প্লটে ভাগ হয়েছে।")))
        << shownToasts().join(QLatin1Char('|')).toStdString();
}

// With texts locked a drag on a plot's label pans the canvas (label and plot move together);
// after "Text unlock" the same drag moves the label alone and the plot stays; locked again, it
// pans again.
TEST_F(ProgramDivisionStepTest, AnUnlockedLabelMovesUnderADrag) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    QWidget* canvas = freeformCanvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-split")));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("line-cut-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("line-cut-bar")));
    const QString name = QStringLiteral("প্লট ১");
    const QString other = QStringLiteral("প্লট ২");
    ASSERT_TRUE(pumpUntil([&] { return paintedAt(canvas, name).has_value(); }));

    struct Step {
        const char* name;
        bool unlockFirst;  // press the rail's text lock before the drag
        bool labelMoves;
        QPoint shift;
    };
    // The pans go there and back, so that the plot stays whole on the canvas.
    const Step steps[] = {
        {"texts locked", false, false, QPoint(70, 45)},
        {"texts unlocked", true, true, QPoint(70, 45)},
        {"texts locked again", true, false, QPoint(-70, -45)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const QPoint shift = step.shift;
        if (step.unlockFirst) {
            ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("rail-part-text-lock")));
        }
        if (step.labelMoves) {
            EXPECT_TRUE(toastShows(QStringLiteral("Text unlock হয়েছে—এখন লেখা সরানো যাবে।")));
        }
        pumpTurns(10);
        const QPointF label = *paintedAt(canvas, name);
        const QPointF otherLabel = *paintedAt(canvas, other);
        // The number of the plot's third corner, which only a pan moves.
        const std::optional<QPointF> corner = paintedAt(canvas, QStringLiteral("3"));
        ASSERT_TRUE(corner.has_value());
        ASSERT_NO_FATAL_FAILURE(
            dragThroughWindow(canvas, label.toPoint(), label.toPoint() + shift));
        std::optional<QPointF> moved;
        pumpUntil([&] {
            moved = paintedAt(canvas, name);
            return moved && distanceBetween(*moved, label) > 20;
        });
        ASSERT_TRUE(moved.has_value());
        EXPECT_LT(distanceBetween(*moved, label + QPointF(shift)), 12)
            << describe(label) << " went to " << describe(moved);
        const QPointF cornerAfter = *paintedAt(canvas, QStringLiteral("3"));
        const QPointF otherAfter = *paintedAt(canvas, other);
        if (step.labelMoves) {
            EXPECT_LT(distanceBetween(cornerAfter, *corner), 2) << "the canvas panned";
            EXPECT_LT(distanceBetween(otherAfter, otherLabel), 2) << "the other label moved";
        } else {
            EXPECT_LT(distanceBetween(cornerAfter, *corner + QPointF(shift)), 3)
                << "the canvas did not pan with the drag";
            EXPECT_LT(distanceBetween(otherAfter, otherLabel + QPointF(shift)), 3);
        }
        if (step.labelMoves) shoot(QStringLiteral("label-moved"));
    }
}

// The bars and cards the window shows over the canvas, in canvas coordinates: every partition
// bar, road card and the rail strip, each by its class.
std::vector<std::pair<std::string, QRect>> barsOverCanvas(QWidget* canvas) {
    std::vector<std::pair<std::string, QRect>> bars;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (!w->isVisible() || canvas->isAncestorOf(w)) continue;
        if (!w->inherits("quillmark::kit::PartitionBarFrame") &&
            !w->inherits("quillmark::kit::RoadPanelCard") &&
            !w->inherits("quillmark::freeform::WorkspaceRailBar")) {
            continue;
        }
        const QRect on = rectIn(w, canvas) & canvas->rect();
        if (!on.isEmpty()) bars.emplace_back(w->objectName().toStdString(), on);
    }
    return bars;
}

std::string describe(const QRect& r) {
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " +
           std::to_string(r.width()) + " x " + std::to_string(r.height()) + ")";
}

// The plot painted whole on the canvas, clear of every bar over it, and not shrunk to a corner
// of it: it spans at least 40 % of the canvas's width or height.
bool plotClearOfBars(QWidget* canvas, std::string* why = nullptr) {
    const QRect plot = paintedPlotBox(canvas);
    std::string found = "the plot " + describe(plot);
    bool clear = !plot.isEmpty() && canvas->rect().adjusted(1, 1, -1, -1).contains(plot);
    if (!clear) found += " is not whole on the canvas " + describe(canvas->rect());
    for (const auto& [name, bar] : barsOverCanvas(canvas)) {
        if (bar.intersects(plot)) {
            clear = false;
            found += " lies under " + name + " " + describe(bar);
        }
    }
    if (plot.width() < 0.4 * canvas->width() && plot.height() < 0.4 * canvas->height()) {
        clear = false;
        found += " is tiny on the canvas " + describe(canvas->rect());
    }
    if (why) *why = found;
    return clear;
}

// The centres of the cut line's two end handles as the canvas paints them: a dark green dot in a
// white disc, the two farthest apart (the middle handle carries arrows instead of a dot). The
// canvas paints them whether a bar covers them or not.
std::vector<QPoint> cutEndHandles(QWidget* canvas) {
    const QImage painted = canvasPicture(canvas);
    const auto handleGreen = [](QRgb c) {
        return std::abs(qRed(c) - 0x10) < 16 && std::abs(qGreen(c) - 0x3D) < 16 &&
               std::abs(qBlue(c) - 0x32) < 16;
    };
    const auto white = [](QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; };
    std::vector<std::pair<QPoint, int>> sums;  // sum of the dot's pixels, their count
    constexpr int kRing = 7;
    for (int y = kRing; y < painted.height() - kRing; ++y) {
        for (int x = kRing; x < painted.width() - kRing; ++x) {
            if (!handleGreen(painted.pixel(x, y))) continue;
            if (!white(painted.pixel(x + kRing, y)) || !white(painted.pixel(x - kRing, y)) ||
                !white(painted.pixel(x, y + kRing)) || !white(painted.pixel(x, y - kRing))) {
                continue;
            }
            bool joined = false;
            for (auto& [sum, count] : sums) {
                if (QLineF(QPointF(sum) / count, QPointF(x, y)).length() < 8) {
                    sum += QPoint(x, y);
                    ++count;
                    joined = true;
                    break;
                }
            }
            if (!joined) sums.push_back({QPoint(x, y), 1});
        }
    }
    std::vector<QPoint> centres;
    for (const auto& [sum, count] : sums) centres.push_back((QPointF(sum) / count).toPoint());
    // The middle handle may pass for one; the ends are the two farthest apart.
    std::pair<QPoint, QPoint> ends;
    double apart = -1;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        for (std::size_t j = i + 1; j < centres.size(); ++j) {
            const double d = QLineF(centres[i], centres[j]).length();
            if (d > apart) {
                apart = d;
                ends = {centres[i], centres[j]};
            }
        }
    }
    if (apart < 0) return centres;
    return {ends.first, ends.second};
}

struct BarWindow {
    const char* name;
    QSize window;
};

// In a window 800 or 680 px high the cut bar stands beside the plot: the plot is whole, clear of
// every bar over the canvas and not tiny, and the line's bottom handle, which the user drags to
// set the cut, lies on the canvas and moves under a drag.
TEST_F(ProgramDivisionStepTest, TheCutBarLeavesThePlotAndItsHandlesInView) {
    const BarWindow windows[] = {
        {"1280 x 800", QSize(1280, 800)},
        {"1024 x 680", QSize(1024, 680)},
    };
    for (const BarWindow& w : windows) {
        SCOPED_TRACE(w.name);
        programView()->resize(w.window);
        pumpTurns(10);
        ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
        QWidget* canvas = freeformCanvas();
        ASSERT_NE(canvas, nullptr);
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-split")));
        ASSERT_NE(waitShown(QStringLiteral("line-cut-bar")), nullptr) << shownKeys();
        std::string why;
        EXPECT_TRUE(pumpUntil([&] { return plotClearOfBars(canvas, &why); })) << why;
        const QWidget* bar = findShown(QStringLiteral("line-cut-bar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(canvas->rect().intersects(rectIn(const_cast<QWidget*>(bar), canvas)))
            << "the cut bar stands over the canvas";
        shoot(QStringLiteral("cut-bar-%1").arg(w.window.height()));

        std::vector<QPoint> ends = cutEndHandles(canvas);
        std::string found;
        for (const QPoint end : ends) found += describe(QPointF(end)) + " ";
        ASSERT_EQ(ends.size(), 2u) << "the cut line's two end handles are painted: " << found;
        const QPoint bottom =
            std::max(ends[0], ends[1], [](QPoint a, QPoint b) { return a.y() < b.y(); });
        EXPECT_GT(bottom.y(), paintedPlotBox(canvas).center().y()) << "the line crosses the plot";
        const QString status = labelText(QStringLiteral("line-cut-status"));
        const QPoint to = bottom + QPoint(-40, 0);
        ASSERT_NO_FATAL_FAILURE(dragThroughWindow(canvas, bottom, to));
        EXPECT_TRUE(pumpUntil([&] {
            for (const QPoint end : cutEndHandles(canvas)) {
                if (QLineF(end, to).length() < 6) return true;
            }
            return false;
        })) << "the bottom handle did not follow the drag";
        EXPECT_NE(labelText(QStringLiteral("line-cut-status")), status)
            << "the cut kept its length";
        EXPECT_TRUE(plotClearOfBars(canvas, &why)) << why;
        shoot(QStringLiteral("cut-bar-%1-dragged").arg(w.window.height()));

        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("line-cut-cancel")));
        ASSERT_TRUE(waitGone(QStringLiteral("line-cut-bar")));
        closeEveryTool();
    }
    programView()->resize(1280, 800);
    pumpTurns(10);
}

// Opens the area fix of a fixed plot made for it: the plot is picked by a tap on its area label
// (the one area the canvas writes) and the fix started from the rail.
void openAreaFix(QWidget* canvas) {
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-fixed")));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("fixed-plot-save")));
    ASSERT_TRUE(waitGone(QStringLiteral("fixed-plot-save")));
    std::optional<QPointF> label;
    pumpUntil([&] {
        for (const PaintedText& text : paintedTexts(canvas)) {
            if (text.text.trimmed().endsWith(QStringLiteral("শতক"))) {
                label = text.box.boundingRect().center();
            }
        }
        return label.has_value();
    });
    ASSERT_TRUE(label.has_value()) << "the fixed plot's area is written on the canvas";
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(canvas, label->toPoint()));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("rail-part-magic-fix")));
}

// The workspace's one-value prompt, here the fixed plot's area: its filled save button carries
// the icon font's check beside its label, in the label's white, not a picture of the style.
TEST_F(ProgramDivisionStepTest, TheValuePromptsSaveButtonShowsTheCheckGlyph) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-fixed")));
    auto* save = qobject_cast<QPushButton*>(waitShown(QStringLiteral("fixed-plot-save")));
    ASSERT_NE(save, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(save));
    shoot(QStringLiteral("value-prompt"));
    EXPECT_EQ(save->text(), QStringLiteral("সেভ করুন"));
    EXPECT_FALSE(save->icon().isNull()) << "no icon on the save button";
    const QPoint fill(save->width() / 2, 4);
    EXPECT_GT(materialGlyphBestMatch(save, fill, QStringLiteral("check"), 18), 0.6)
        << "the save button does not paint the check glyph";
    // The glyph is drawn in white on the filled button, as its label is.
    const QImage icon = save->icon().pixmap(QSize(18, 18)).toImage();
    int white = 0;
    int inked = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            if (c.alpha() < 200) continue;
            ++inked;
            white += c.red() > 240 && c.green() > 240 && c.blue() > 240;
        }
    }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(white, inked) << "the check is not drawn in the label's white";
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(save));
    ASSERT_TRUE(waitGone(QStringLiteral("fixed-plot-save")));
}

// The automatic division's panel, then its pick of the side the division starts from.
void openAutomaticPick(QWidget*) {
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-auto")));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("auto-pick-start")));
}

struct DivisionBar {
    const char* name;
    void (*open)(QWidget* canvas);
    const char* key;
};

// The area fix of a fixed plot and the automatic division's pick of its start side ask for taps
// on the plot: their bars stand beside it too, the plot whole, clear of them and of
// every other bar, in both windows.
TEST_F(ProgramDivisionStepTest, TheAreaFixAndPickBarsLeaveThePlotInView) {
    const DivisionBar bars[] = {
        {"area fix", openAreaFix, "area-fix-bar"},
        {"automatic pick", openAutomaticPick, "auto-edge-picker"},
    };
    const BarWindow windows[] = {
        {"1280 x 800", QSize(1280, 800)},
        {"1024 x 680", QSize(1024, 680)},
    };
    for (const DivisionBar& b : bars) {
        for (const BarWindow& w : windows) {
            SCOPED_TRACE(std::string(b.name) + ", " + w.name);
            programView()->resize(w.window);
            pumpTurns(10);
            ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
            QWidget* canvas = freeformCanvas();
            ASSERT_NE(canvas, nullptr);
            ASSERT_NO_FATAL_FAILURE(b.open(canvas));
            ASSERT_NE(waitShown(QString::fromLatin1(b.key)), nullptr) << shownKeys();
            std::string why;
            EXPECT_TRUE(pumpUntil([&] { return plotClearOfBars(canvas, &why); })) << why;
            shoot(QStringLiteral("%1-%2").arg(QString::fromLatin1(b.key)).arg(w.window.height()));
            closeEveryTool();
        }
    }
    programView()->resize(1280, 800);
    pumpTurns(10);
}

struct DagCase {
    const char* name;
    const char* dag;
    std::vector<QPointF> corners;
    const char* inputs;
};

// A measured plot taken into the division step keeps its dag number and total at its centre, on
// the canvas, until it is divided; then the plots' own names hold the middle, and the result
// step shows the dag number and total again.
TEST_F(ProgramDivisionStepTest, TheDagNumberAndTotalStayOnTheCanvasIntoTheDivisionStep) {
    const DagCase cases[] = {
        {"rectangle", "৪৫৬", kRectangle,
         "{\"side_0\":120,\"side_1\":90,\"side_2\":120,\"side_3\":90,\"diag_0_2\":150,"
         "\"diag_1_3\":150}"},
        {"triangle",
         "১২/৩",
         {{0, 0}, {200, 0}, {0, 150}},
         "{\"side_0\":200,\"side_1\":250,\"side_2\":150}"},
    };
    for (const DagCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            writeMeasuredPlot(QString::fromLatin1(c.name), QString::fromUtf8(c.dag), c.corners,
                              QString::fromUtf8(c.inputs));
        ASSERT_NO_FATAL_FAILURE(openDividerProjectFile(path));
        QWidget* canvas = freeformCanvas();
        ASSERT_NE(canvas, nullptr);
        const QString dag = QString::fromUtf8(c.dag);
        const std::optional<QPointF> inResult = paintedAt(canvas, dag);
        ASSERT_TRUE(inResult.has_value()) << "the result step shows the dag number";
        std::optional<QString> total;
        for (const PaintedText& text : paintedTexts(canvas)) {
            if (text.text.trimmed().endsWith(QStringLiteral("শতক")) &&
                distanceBetween(text.box.boundingRect().center(), *inResult) < 40) {
                total = text.text.trimmed();
            }
        }
        ASSERT_TRUE(total.has_value()) << "the result step shows the total under the dag number";

        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("dock-main")));
        ASSERT_NE(waitShown(QStringLiteral("part-split")), nullptr) << "the division step";
        pumpTurns(20);
        const auto onCanvasAtCentre = [&](const QString& text) {
            const std::optional<QPointF> at = paintedAt(canvas, text);
            const QRect plot = paintedPlotBox(canvas);
            return at && canvas->rect().contains(at->toPoint()) &&
                   distanceBetween(*at, plot.center()) < 0.25 * plot.height() + 20;
        };
        EXPECT_TRUE(pumpUntil([&] { return onCanvasAtCentre(dag); }))
            << describe(paintedAt(canvas, dag));
        EXPECT_TRUE(onCanvasAtCentre(*total))
            << total->toStdString() << " " << describe(paintedAt(canvas, *total));
        if (std::string(c.name) == "rectangle") shoot(QStringLiteral("dag-division-step"));

        // Divided, the plot's centre is the plots' own.
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-split")));
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("line-cut-confirm")));
        ASSERT_TRUE(waitGone(QStringLiteral("line-cut-bar")));
        EXPECT_TRUE(pumpUntil([&] { return !paintedAt(canvas, dag).has_value(); }));
        EXPECT_TRUE(paintedAt(canvas, QStringLiteral("প্লট ১")).has_value());
        if (std::string(c.name) == "rectangle") shoot(QStringLiteral("dag-divided"));

        // Back in the result step the divided plot shows its dag number and total again.
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("rail-part-area-view")));
        EXPECT_TRUE(pumpUntil([&] { return onCanvasAtCentre(dag); }))
            << describe(paintedAt(canvas, dag));
        EXPECT_TRUE(onCanvasAtCentre(*total))
            << total->toStdString() << " " << describe(paintedAt(canvas, *total));
        if (std::string(c.name) == "rectangle") shoot(QStringLiteral("dag-result-again"));
        closeEveryTool();
    }
}

}  // namespace
}  // namespace quillmark::program_test
