// What the sheet tools show while the user works, in the assembled program driven with the mouse:
// thin map lines stay whole when the view is zoomed out, the fit result says what two points can
// and cannot tell, and dialogs keep their buttons under the pointer while the user chooses.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "tests/app/program_fixture.h"
#include "tests/app/program_glyph.h"
#include "tests/app/program_glyphs.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The first sheet's colour in both sheet tools: its dark ink is painted in it.
const QColor kFirstInk(0xEF, 0x44, 0x44);

void saveShot(const QString& name) {
    const QString shots = qEnvironmentVariable("QM_SHOT_DIR");
    if (!shots.isEmpty()) programView()->grab().save(shots + "/" + name + ".png");
}

// A scanned plot map: white paper, a thick frame, and thin plot lines of 1, 2 and 3 pixels,
// level, upright and slanted, written as a PNG at 300 DPI.
struct LinedSheet {
    int width = 2000, height = 800;
    int frame = 24;
    // Level lines: {y, thickness}; upright lines: {x, thickness}. Odd places, so that no
    // sampling grid of a power of two meets them all.
    std::vector<std::pair<int, int>> level{{201, 1}, {403, 2}, {598, 3}};
    std::vector<std::pair<int, int>> upright{{501, 1}, {1003, 2}, {1497, 3}};
    // A slanted plot line one pixel thin, which sampling breaks into dashes.
    QLine slanted{60, 100, 1940, 731};
};

QString writeLinedSheet(const QString& name, const LinedSheet& sheet = {}) {
    QImage image(sheet.width, sheet.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        const int f = sheet.frame;
        painter.fillRect(0, 0, sheet.width, f, Qt::black);
        painter.fillRect(0, sheet.height - f, sheet.width, f, Qt::black);
        painter.fillRect(0, 0, f, sheet.height, Qt::black);
        painter.fillRect(sheet.width - f, 0, f, sheet.height, Qt::black);
        for (const auto& [y, t] : sheet.level)
            painter.fillRect(f, y, sheet.width - 2 * f, t, Qt::black);
        for (const auto& [x, t] : sheet.upright)
            painter.fillRect(x, f, t, sheet.height - 2 * f, Qt::black);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(sheet.slanted);
    }
    image.setDotsPerMeterX(11811);  // 300 DPI
    image.setDotsPerMeterY(11811);
    const QString path = Program::instance().home() + "/" + name;
    image.save(path, "PNG");
    return path;
}

bool nearColour(QRgb p, QColor colour, int tolerance) {
    return std::abs(qRed(p) - colour.red()) < tolerance &&
           std::abs(qGreen(p) - colour.green()) < tolerance &&
           std::abs(qBlue(p) - colour.blue()) < tolerance;
}

// The canvas as it paints itself, in logical pixels.
QImage canvasFrame(QWidget* canvas) {
    QImage frame(canvas->size(), QImage::Format_RGB32);
    frame.fill(Qt::white);
    canvas->render(&frame, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return frame;
}

QRect inkBox(const QImage& frame, QColor ink) {
    int left = frame.width(), top = frame.height(), right = -1, bottom = -1;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if (!nearColour(row[x], ink, 40)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Whether a pixel shows ink: redder than the paper by a clear margin (a thin line scaled down
// with smoothing is paler than the frame, but it is there).
bool inked(QRgb p) {
    return qRed(p) - qGreen(p) > 40;
}

// How whole one thin line is on the painted frame: of the places along it (inside the frame,
// away from the lines that cross it), the share where ink lies within two pixels of where the
// line must be, and the longest run of places without ink.
struct LineCover {
    double share = 0;
    int longestGap = 0;
};

LineCover coverAlong(const QImage& frame, const QRect& sheetBox, const LinedSheet& sheet, int at,
                     bool level) {
    const double sx = (sheetBox.width() + 1.0) / sheet.width;
    const double sy = (sheetBox.height() + 1.0) / sheet.height;
    const double across =
        level ? sheetBox.top() + (at + 0.5) * sy : sheetBox.left() + (at + 0.5) * sx;
    const int from = level ? sheetBox.left() : sheetBox.top();
    const int length = level ? sheetBox.width() : sheetBox.height();
    const double scale = level ? sx : sy;
    int places = 0, hits = 0, gap = 0;
    LineCover cover;
    for (int i = int(std::ceil((sheet.frame + 8) * scale)); i < length - (sheet.frame + 8) * scale;
         ++i) {
        const int along = from + i;
        const double imageAlong = i / scale;
        bool nearCrossing = false;
        for (const auto& [c, t] : level ? sheet.upright : sheet.level) {
            if (std::abs(imageAlong - c) < t + 6 / scale) nearCrossing = true;
        }
        if (nearCrossing) continue;
        bool hit = false;
        for (int d = -2; d <= 2 && !hit; ++d) {
            const int a = int(std::floor(across)) + d;
            const int x = level ? along : a;
            const int y = level ? a : along;
            if (x < 0 || y < 0 || x >= frame.width() || y >= frame.height()) continue;
            hit = inked(frame.pixel(x, y));
        }
        ++places;
        if (hit) {
            ++hits;
            gap = 0;
        } else {
            cover.longestGap = std::max(cover.longestGap, ++gap);
        }
    }
    cover.share = places ? double(hits) / places : 0;
    return cover;
}

// The same for the slanted line: the places along it, away from the lines it crosses, where ink
// lies within two pixels of it.
LineCover coverAlongSlanted(const QImage& frame, const QRect& sheetBox, const LinedSheet& sheet) {
    const double sx = (sheetBox.width() + 1.0) / sheet.width;
    const double sy = (sheetBox.height() + 1.0) / sheet.height;
    const QLineF line(sheet.slanted);
    const int steps = int(line.length() * sx);
    int places = 0, hits = 0, gap = 0;
    LineCover cover;
    for (int i = 0; i <= steps; ++i) {
        const QPointF at = line.pointAt(double(i) / steps);
        bool nearCrossing = false;
        for (const auto& [y, t] : sheet.level) nearCrossing |= std::abs(at.y() - y) < t + 6 / sy;
        for (const auto& [x, t] : sheet.upright) nearCrossing |= std::abs(at.x() - x) < t + 6 / sx;
        if (nearCrossing) continue;
        const QPoint screen(int(std::floor(sheetBox.left() + (at.x() + 0.5) * sx)),
                            int(std::floor(sheetBox.top() + (at.y() + 0.5) * sy)));
        bool hit = false;
        for (int dy = -2; dy <= 2 && !hit; ++dy) {
            for (int dx = -2; dx <= 2 && !hit; ++dx) {
                const QPoint p = screen + QPoint(dx, dy);
                if (frame.rect().contains(p)) hit = inked(frame.pixel(p));
            }
        }
        ++places;
        if (hit) {
            ++hits;
            gap = 0;
        } else {
            cover.longestGap = std::max(cover.longestGap, ++gap);
        }
    }
    cover.share = places ? double(hits) / places : 0;
    return cover;
}

class SheetViewsProgramTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryTool(); }

    void typeInto(const QString& key, const QString& text) {
        auto* field = qobject_cast<QLineEdit*>(waitShown(key));
        ASSERT_NE(field, nullptr) << key.toStdString();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        pumpTurns(2);
    }
    void answerNamePrompt(const QString& name) {
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("name-prompt-field"), name));
        click(waitShown(QStringLiteral("name-prompt-ok")));
        ASSERT_TRUE(waitGone(QStringLiteral("name-prompt-dialog")));
    }
    // Clicks the keyed widget until `shown` appears (a first tap may only select).
    void clickUntilShown(const QString& key, const QString& shown) {
        for (int i = 0; i < 3 && !findShown(shown); ++i) {
            click(waitShown(key, 5000));
            pumpUntil([&] { return findShown(shown) != nullptr; }, 5000);
        }
        ASSERT_NE(findShown(shown), nullptr) << shown.toStdString() << " among " << shownKeys();
    }
    void confirmScale() {
        click(waitShown(QStringLiteral("sheet-scale-confirm")));
        ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));
        pumpTurns(10);
    }
    // Map Splice with its reference sheet uploaded and scaled.
    void startSplice(const QString& path) {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("map-splice")));
        click(waitShown(QStringLiteral("spl-start-create")));
        ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("jora")));
        ASSERT_NO_FATAL_FAILURE(uploadSplice(1, path));
    }
    void uploadSplice(int sheet, const QString& path) {
        answerFileDialog(path);
        ASSERT_NO_FATAL_FAILURE(clickUntilShown(QStringLiteral("splice-sheet-card-%1").arg(sheet),
                                                QStringLiteral("sheet-scale-dialog")));
        ASSERT_NO_FATAL_FAILURE(confirmScale());
    }
    // The Rescaler with its base map uploaded and scaled.
    void startRescaler(const QString& path) {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("comparative-rescaler")));
        click(waitShown(QStringLiteral("resc-start-create")));
        ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("tulona")));
        answerFileDialog(path);
        ASSERT_NO_FATAL_FAILURE(clickUntilShown(QStringLiteral("resc-map-card-1"),
                                                QStringLiteral("sheet-scale-dialog")));
        ASSERT_NO_FATAL_FAILURE(confirmScale());
    }
};

// ---- thin lines of a zoomed-out map ----

struct ZoomedTool {
    const char* name;
    const char* canvas;
    const char* panelClose;
    const char* zoomOut;
};
const ZoomedTool kZoomedTools[] = {
    {"map-splice", "splice-canvas", "splice-guide-close", "splice-zoom-out"},
    {"comparative-rescaler", "resc-canvas", "resc-map-setup-close", "resc-zoom-out"},
};

class ZoomedOutLinesProgramTest : public SheetViewsProgramTest,
                                  public ::testing::WithParamInterface<std::tuple<int, double>> {};

// Zoomed out to the scale asked for (screen pixels per map pixel), every thin line of the map
// is painted whole: ink along all of it, with no gaps, as it is on paper.
TEST_P(ZoomedOutLinesProgramTest, ThinMapLinesStayWholeWhenZoomedOut) {
    const ZoomedTool& tool = kZoomedTools[std::get<0>(GetParam())];
    const double wanted = std::get<1>(GetParam());
    SCOPED_TRACE(std::string(tool.name) + " at " + std::to_string(wanted));
    const LinedSheet sheet;
    const QString path = writeLinedSheet(QStringLiteral("thin-lines.png"), sheet);
    if (std::get<0>(GetParam()) == 0) {
        ASSERT_NO_FATAL_FAILURE(startSplice(path));
    } else {
        ASSERT_NO_FATAL_FAILURE(startRescaler(path));
    }
    QWidget* canvas = waitShown(QString::fromLatin1(tool.canvas));
    ASSERT_NE(canvas, nullptr);
    if (QWidget* close = waitShown(QString::fromLatin1(tool.panelClose), 5000)) click(close);
    pumpTurns(10);

    // Zoom out with the tool's own button until the map is drawn at the scale asked for or
    // smaller.
    QRect box = inkBox(canvasFrame(canvas), kFirstInk);
    ASSERT_TRUE(box.isValid()) << shownKeys();
    for (int i = 0; i < 20 && (box.width() + 1.0) / sheet.width > wanted * 1.01; ++i) {
        click(waitShown(QString::fromLatin1(tool.zoomOut)));
        pumpTurns(6);
        box = inkBox(canvasFrame(canvas), kFirstInk);
        ASSERT_TRUE(box.isValid());
    }
    const double scale = (box.width() + 1.0) / sheet.width;
    ASSERT_LE(scale, wanted * 1.01);
    ASSERT_GT(scale, wanted / 1.3);

    // The map's detail comes in its own time: the lines are judged once they are whole, or
    // when the picture has held still without becoming so.
    const auto judge = [&](const QImage& frame, std::string* why) {
        bool whole = true;
        for (const bool level : {true, false}) {
            for (const auto& [at, t] : level ? sheet.level : sheet.upright) {
                const LineCover cover = coverAlong(frame, box, sheet, at, level);
                if (cover.share < 0.98 || cover.longestGap > 2) {
                    whole = false;
                    if (why) {
                        *why += (level ? "level " : "upright ") + std::to_string(t) +
                                " px line: " + std::to_string(int(cover.share * 100)) +
                                "% inked, gap " + std::to_string(cover.longestGap) + "; ";
                    }
                }
            }
        }
        const LineCover slanted = coverAlongSlanted(frame, box, sheet);
        if (slanted.share < 0.98 || slanted.longestGap > 2) {
            whole = false;
            if (why) {
                *why += "slanted line: " + std::to_string(int(slanted.share * 100)) +
                        "% inked, gap " + std::to_string(slanted.longestGap) + "; ";
            }
        }
        return whole;
    };
    QImage frame = canvasFrame(canvas);
    for (int still = 0, i = 0; i < 100 && still < 5 && !judge(frame, nullptr); ++i) {
        QTest::qWait(100);
        QImage now = canvasFrame(canvas);
        still = now == frame ? still + 1 : 0;
        frame = std::move(now);
    }
    saveShot(QStringLiteral("zoomed-%1-%2").arg(tool.name).arg(int(wanted * 100)));
    std::string why;
    EXPECT_TRUE(judge(frame, &why)) << "at " << scale << ": " << why;
}

INSTANTIATE_TEST_SUITE_P(ToolsAndScales, ZoomedOutLinesProgramTest,
                         ::testing::Combine(::testing::Range(0, 2), ::testing::Values(0.5, 0.25)),
                         [](const ::testing::TestParamInfo<std::tuple<int, double>>& info) {
                             std::string name = kZoomedTools[std::get<0>(info.param)].name;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name + "_" + std::to_string(int(std::get<1>(info.param) * 100));
                         });

// ---- the fit result of a joint ----

// Bengali text in one normal form: the program writes some letters precomposed and some not.
QString bn(const char* text) {
    return QString::fromUtf8(text).normalized(QString::NormalizationForm_D);
}

// Every text the keyed widget shows, its own and its children's, one after another.
QString textsOf(const QString& key) {
    QWidget* widget = findShown(key);
    if (!widget) return QString();
    QStringList texts;
    for (QWidget* w : QList<QWidget*>{widget} + widget->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const QString text = shownText(w).trimmed();
        if (!text.isEmpty()) texts << text;
    }
    return texts.join(QLatin1Char(' ')).normalized(QString::NormalizationForm_D);
}

// A sheet with a thick dark frame and a dark block, as the other sheet tests scan it.
QString writeFramedSheet(const QString& name, int width = 600, int height = 400) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.fillRect(0, 0, width, 14, Qt::black);
        painter.fillRect(0, height - 14, width, 14, Qt::black);
        painter.fillRect(0, 0, 14, height, Qt::black);
        painter.fillRect(width - 14, 0, 14, height, Qt::black);
        painter.fillRect(width / 3, height / 3, width / 6, height / 6, Qt::black);
    }
    image.setDotsPerMeterX(11811);  // 300 DPI
    image.setDotsPerMeterY(11811);
    const QString path = Program::instance().home() + "/" + name;
    image.save(path, "PNG");
    return path;
}

const QString kGrades[] = {bn("অত্যন্ত নিখুঁত"), bn("ভালো"), bn("মাঝারি — আরও পয়েন্ট দিয়ে চেষ্টা করুন")};

class JointResultProgramTest : public SheetViewsProgramTest {
  protected:
    // Two sheets, and a joint of the points at `places` (fractions of each sheet's painted box)
    // clicked on the reference and then, each a little off by `stretch` across, on sheet 2.
    void joinSheets(const std::vector<QPointF>& places, double stretch) {
        ASSERT_NO_FATAL_FAILURE(startSplice(writeFramedSheet(QStringLiteral("sit-a.png"))));
        ASSERT_NO_FATAL_FAILURE(uploadSplice(2, writeFramedSheet(QStringLiteral("sit-b.png"))));
        QWidget* canvas = waitShown(QStringLiteral("splice-canvas"));
        ASSERT_NE(canvas, nullptr);
        click(waitShown(QStringLiteral("splice-rail-joint")));
        click(waitShown(places.size() == 2 ? QStringLiteral("align-two-points")
                                           : QStringLiteral("align-more-points")));
        ASSERT_NE(waitShown(QStringLiteral("splice-wizard-card")), nullptr);
        pumpTurns(10);
        const QColor colours[] = {kFirstInk, QColor(0x3B, 0x82, 0xF6)};
        for (int step = 0; step < 2; ++step) {
            const QRect box = inkBox(canvasFrame(canvas), colours[step]);
            ASSERT_TRUE(box.isValid() && box.width() > 40) << step;
            for (const QPointF& at : places) {
                const double fx = step == 0 ? at.x() : 0.5 + (at.x() - 0.5) * stretch;
                QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier,
                                  QPoint(box.left() + int(std::lround(fx * box.width())),
                                         box.top() + int(std::lround(at.y() * box.height()))));
                pumpTurns(4);
            }
            click(waitShown(QStringLiteral("splice-wizard-advance")));
            pumpTurns(10);
        }
        ASSERT_NE(waitShown(QStringLiteral("fit-result-dialog")), nullptr) << shownKeys();
    }
};

// Two points under the proposed Similarity: the fit passes through both, so no error figure and
// no grade are shown and a note says a check needs a third point. Fitted again under Rigid, the
// gap the two points leave is shown and graded by its RMSE like any fit, with no note. Neither
// result has a row of its own for a scale change.
TEST_F(JointResultProgramTest, TwoPointsSayTheyCheckNothingAndRigidGradesTheirGap) {
    // Sheet 2's points lie four per cent farther apart: the fit shrinks it.
    ASSERT_NO_FATAL_FAILURE(joinSheets({{0.2, 0.25}, {0.8, 0.75}}, 1.04));
    saveShot(QStringLiteral("joint-two-similarity"));
    EXPECT_EQ(textsOf(QStringLiteral("fit-result-points")), bn("ব্যবহৃত পয়েন্ট ২টি"));
    EXPECT_TRUE(textsOf(QStringLiteral("fit-result-rmse")).contains(bn("মাপা যায়নি")))
        << textsOf(QStringLiteral("fit-result-rmse")).toStdString();
    EXPECT_TRUE(
        textsOf(QStringLiteral("fit-result-grade")).endsWith(bn("যাচাই হয়নি — আরও পয়েন্ট দিন")));
    for (const QString& grade : kGrades) {
        EXPECT_FALSE(textsOf(QStringLiteral("fit-result-grade")).contains(grade));
    }
    EXPECT_TRUE(textsOf(QStringLiteral("fit-result-check")).contains(bn("৩টি পয়েন্ট")));
    EXPECT_EQ(findShown(QStringLiteral("fit-result-point-1")), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("fit-result-scale")), nullptr);
    QWidget* dialog = waitShown(QStringLiteral("fit-result-dialog"));
    ASSERT_NE(dialog, nullptr);
    const auto mentionsScaleChange = [](QWidget* root) {
        for (auto* label : root->findChildren<QLabel*>()) {
            if (label->isVisible() &&
                label->text().normalized(QString::NormalizationForm_D).contains(bn("স্কেল পরিবর্তন")))
                return true;
        }
        return false;
    };
    EXPECT_FALSE(mentionsScaleChange(dialog));

    click(waitShown(QStringLiteral("fit-mode-rigid")));
    click(waitShown(QStringLiteral("fit-result-refit")));
    // The dialog opens again for the new fit, which is Rigid's own: nothing more to refit.
    ASSERT_TRUE(pumpUntil([] {
        return !findShown(QStringLiteral("fit-result-refit")) &&
               findShown(QStringLiteral("fit-result-point-2")) != nullptr;
    })) << shownKeys();
    pumpTurns(20);
    saveShot(QStringLiteral("joint-two-rigid"));
    const QString rmse = textsOf(QStringLiteral("fit-result-rmse"));
    EXPECT_TRUE(rmse.contains(bn(" পিক্সেল"))) << rmse.toStdString();
    EXPECT_FALSE(rmse.contains(bn("০.০০ পিক্সেল"))) << rmse.toStdString();
    EXPECT_EQ(findShown(QStringLiteral("fit-result-check")), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("fit-result-scale")), nullptr);
    dialog = waitShown(QStringLiteral("fit-result-dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(mentionsScaleChange(dialog));
    // The grade is the one of the RMSE shown: below 3 pixels, below 10, or more.
    QString figure;
    for (const QChar ch : rmse) {
        if (ch.isDigit() || ch == u'.')
            figure += ch.isDigit() ? QChar(u'0' + ch.digitValue()) : ch;
        else if (!figure.isEmpty())
            break;
    }
    bool read = false;
    const double pixels = figure.toDouble(&read);
    ASSERT_TRUE(read) << rmse.toStdString();
    const QString expected = pixels < 3 ? kGrades[0] : pixels < 10 ? kGrades[1] : kGrades[2];
    EXPECT_TRUE(textsOf(QStringLiteral("fit-result-grade")).endsWith(expected))
        << rmse.toStdString() << " graded "
        << textsOf(QStringLiteral("fit-result-grade")).toStdString();
    click(waitShown(QStringLiteral("fit-result-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("fit-result-dialog")));
}

// Three points and more leave something over to check: the error is a figure, every point has
// its row, the grade is one of the three words, and no note says otherwise.
TEST_F(JointResultProgramTest, ThreePointsAreMeasuredAndGraded) {
    ASSERT_NO_FATAL_FAILURE(joinSheets({{0.2, 0.25}, {0.8, 0.3}, {0.5, 0.8}}, 1.0));
    saveShot(QStringLiteral("joint-three"));
    // The title's icon is the icon font's check mark in a circle, painted in indigo.
    QWidget* icon = findShown(QStringLiteral("dialog-frame-icon"));
    ASSERT_NE(icon, nullptr) << shownKeys();
    EXPECT_EQ(icon->property("iconName").toString(), QStringLiteral("check_circle"));
    {
        const QImage picture = icon->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int indigo = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (nearColour(picture.pixel(x, y), QColor(0x4F, 0x46, 0xE5), 60)) ++indigo;
        EXPECT_GT(indigo, 20) << "no glyph in the title's icon box";
    }
    EXPECT_EQ(textsOf(QStringLiteral("fit-result-points")), bn("ব্যবহৃত পয়েন্ট ৩টি"));
    EXPECT_TRUE(textsOf(QStringLiteral("fit-result-rmse")).contains(bn(" পিক্সেল")))
        << textsOf(QStringLiteral("fit-result-rmse")).toStdString();
    const QString grade = textsOf(QStringLiteral("fit-result-grade"));
    EXPECT_TRUE(std::any_of(std::begin(kGrades), std::end(kGrades), [&](const QString& word) {
        return grade.endsWith(word);
    })) << grade.toStdString();
    EXPECT_EQ(findShown(QStringLiteral("fit-result-check")), nullptr);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NE(findShown(QStringLiteral("fit-result-point-%1").arg(i)), nullptr) << i;
    }
    click(waitShown(QStringLiteral("fit-result-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("fit-result-dialog")));
}

// ---- the Rescaler's fit and its Move Point ----

class RescalerFitProgramTest : public SheetViewsProgramTest {
  protected:
    void closeMapSetup() {
        if (QWidget* close = waitShown(QStringLiteral("resc-map-setup-close"), 3000)) {
            click(close);
            waitGone(QStringLiteral("resc-map-setup"));
        }
    }
    // Both maps uploaded, and the points at `places` (fractions of each map's painted box)
    // clicked on the base map and then, each a little off by `stretch` across, on the
    // comparable map; ends with the fit's result dialog open.
    void matchMaps(const std::vector<QPointF>& places, double stretch) {
        ASSERT_NO_FATAL_FAILURE(startRescaler(writeFramedSheet(QStringLiteral("sabek.png"))));
        closeMapSetup();
        answerFileDialog(writeFramedSheet(QStringLiteral("hal.png")));
        ASSERT_NO_FATAL_FAILURE(clickUntilShown(QStringLiteral("resc-map-card-2"),
                                                QStringLiteral("sheet-scale-dialog")));
        ASSERT_NO_FATAL_FAILURE(confirmScale());
        closeMapSetup();
        QWidget* canvas = waitShown(QStringLiteral("resc-canvas"));
        ASSERT_NE(canvas, nullptr);
        click(waitShown(QStringLiteral("resc-rail-match")));
        click(waitShown(places.size() == 2 ? QStringLiteral("align-two-points")
                                           : QStringLiteral("align-more-points")));
        ASSERT_NE(waitShown(QStringLiteral("resc-match-panel")), nullptr) << shownKeys();
        pumpTurns(10);
        const QColor colours[] = {kFirstInk, QColor(0x3B, 0x82, 0xF6)};
        for (int step = 0; step < 2; ++step) {
            const QRect box = inkBox(canvasFrame(canvas), colours[step]);
            ASSERT_TRUE(box.isValid() && box.width() > 40) << step;
            for (const QPointF& at : places) {
                const double fx = step == 0 ? at.x() : 0.5 + (at.x() - 0.5) * stretch;
                QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier,
                                  QPoint(box.left() + int(std::lround(fx * box.width())),
                                         box.top() + int(std::lround(at.y() * box.height()))));
                pumpTurns(4);
            }
            click(waitShown(QStringLiteral("resc-match-next")));
            pumpTurns(10);
        }
        ASSERT_NE(waitShown(QStringLiteral("fit-result-dialog")), nullptr) << shownKeys();
    }
    // Closes the result and opens Move Point on the base map.
    void openMovePointOnBase() {
        click(waitShown(QStringLiteral("fit-result-ok")));
        ASSERT_TRUE(waitGone(QStringLiteral("fit-result-dialog")));
        click(waitShown(QStringLiteral("resc-rail-move-point")));
        ASSERT_NE(waitShown(QStringLiteral("move-point-map-1")), nullptr) << shownKeys();
        shoot(QStringLiteral("resc-move-point-choice"));
        click(waitShown(QStringLiteral("move-point-map-1")));
        ASSERT_NE(waitShown(QStringLiteral("resc-move-point-panel")), nullptr) << shownKeys();
        pumpTurns(10);
    }
};

// The Move Point panel lies over the bottom of the canvas: the map's name and " · Move Point",
// the hint while no point is unlocked, the analytics button that opens the fit result again,
// and "শেষ করুন" as the filled main button with its check mark, which ends the tool.
TEST_F(RescalerFitProgramTest, TheMovePointPanelOffersTheResultAndAFilledFinish) {
    ASSERT_NO_FATAL_FAILURE(matchMaps({{0.2, 0.25}, {0.8, 0.3}, {0.5, 0.8}}, 1.0));
    shoot(QStringLiteral("resc-fit-result"));
    ASSERT_NO_FATAL_FAILURE(openMovePointOnBase());
    shoot(QStringLiteral("resc-move-point-panel"));
    QWidget* panel = waitShown(QStringLiteral("resc-move-point-panel"));
    QWidget* canvas = waitShown(QStringLiteral("resc-canvas"));
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(panel->geometry().bottom(), canvas->height() - 1 - 8);
    EXPECT_TRUE(
        textsOf(QStringLiteral("resc-move-point-panel")).startsWith(bn("সাবেক ম্যাপ · Move Point")))
        << textsOf(QStringLiteral("resc-move-point-panel")).toStdString();
    EXPECT_EQ(textsOf(QStringLiteral("resc-move-point-hint")),
              bn("একটি point tap করে unlock করুন; দ্বিতীয়বার ধরে drag করুন"));

    auto* results =
        qobject_cast<QAbstractButton*>(findShown(QStringLiteral("resc-move-point-results")));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->property("iconName").toString(), QStringLiteral("analytics"));
    EXPECT_FALSE(results->icon().isNull());
    EXPECT_EQ(results->toolTip(), QString::fromUtf8("মেলানোর ফল"));
    auto* finish =
        qobject_cast<QAbstractButton*>(findShown(QStringLiteral("resc-move-point-finish")));
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->property("iconName").toString(), QStringLiteral("check"));
    EXPECT_FALSE(finish->icon().isNull());
    // Filled: the middle of the button, away from its label, is the main colour.
    {
        const QImage picture = finish->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(
            nearColour(picture.pixel(3, picture.height() / 2), QColor(0x4F, 0x46, 0xE5), 30))
            << QColor(picture.pixel(3, picture.height() / 2)).name().toStdString();
    }

    click(results);
    ASSERT_NE(waitShown(QStringLiteral("fit-result-dialog")), nullptr) << shownKeys();
    click(waitShown(QStringLiteral("fit-result-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("fit-result-dialog")));
    click(waitShown(QStringLiteral("resc-move-point-finish")));
    EXPECT_TRUE(waitGone(QStringLiteral("resc-move-point-panel")));
}

// A drag with the left button across the canvas, in small steps.
void dragOn(QWidget* canvas, QPoint from, QPoint to) {
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 10; ++i) {
        QTest::mouseMove(canvas, from + (to - from) * i / 10);
        pumpTurns(1);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    pumpTurns(6);
}

// The bar of the crop and select tools floats 8 pixels inside the canvas's foot; with no area it
// names the tool, with one it offers the tool's actions, and its close then drops only the area.
TEST_F(RescalerFitProgramTest, TheAreaBarFloatsAtTheCanvasFootAndItsCloseKeepsTheTool) {
    ASSERT_NO_FATAL_FAILURE(matchMaps({{0.2, 0.25}, {0.8, 0.3}, {0.5, 0.8}}, 1.0));
    click(waitShown(QStringLiteral("fit-result-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("fit-result-dialog")));
    QWidget* canvas = waitShown(QStringLiteral("resc-canvas"));
    ASSERT_NE(canvas, nullptr);
    struct Case {
        const char* rail;
        const char* text;
        const char* action;
    };
    for (const Case& c :
         {Case{"resc-rail-crop", "ক্রপ · এরিয়া সিলেক্ট করুন", "resc-bar-crop"},
          Case{"resc-rail-select", "সিলেক্ট · এরিয়া সিলেক্ট করুন", "resc-bar-erase-area"}}) {
        SCOPED_TRACE(c.rail);
        click(waitShown(QString::fromLatin1(c.rail)));
        QWidget* bar = waitShown(QStringLiteral("resc-tool-bar"));
        ASSERT_NE(bar, nullptr) << shownKeys();
        pumpTurns(6);
        EXPECT_EQ(bar->geometry().left(), 8);
        EXPECT_EQ(bar->geometry().right(), canvas->width() - 1 - 8);
        EXPECT_EQ(bar->geometry().bottom(), canvas->height() - 1 - 8);
        EXPECT_EQ(textsOf(QStringLiteral("resc-bar-text")), bn(c.text));
        shoot(QStringLiteral("resc-bar-%1-empty").arg(QString::fromLatin1(c.rail)));
        dragOn(canvas, QPoint(canvas->width() / 3, canvas->height() / 4),
               QPoint(canvas->width() / 2, canvas->height() / 2));
        ASSERT_NE(waitShown(QString::fromLatin1(c.action)), nullptr) << shownKeys();
        shoot(QStringLiteral("resc-bar-%1-area").arg(QString::fromLatin1(c.rail)));
        click(waitShown(QStringLiteral("resc-bar-close")));
        EXPECT_TRUE(waitGone(QString::fromLatin1(c.action)));
        EXPECT_EQ(textsOf(QStringLiteral("resc-bar-text")), bn(c.text));
        click(waitShown(QStringLiteral("resc-bar-close")));
        EXPECT_TRUE(waitGone(QStringLiteral("resc-tool-bar")));
    }
    click(waitShown(QStringLiteral("resc-rail-compare")));
    ASSERT_NE(waitShown(QStringLiteral("resc-compare-bar")), nullptr) << shownKeys();
    click(waitShown(QStringLiteral("resc-compare-split")));
    QWidget* handle = waitShown(QStringLiteral("resc-split-handle"));
    ASSERT_NE(handle, nullptr) << shownKeys();
    pumpTurns(6);
    // A round handle of 44 pixels on the divider, at the canvas's vertical middle.
    EXPECT_EQ(handle->size(), QSize(44, 44));
    EXPECT_EQ(handle->geometry().center().x(), canvas->width() / 2 - (canvas->width() % 2 ? 0 : 1));
    EXPECT_NEAR(handle->geometry().center().y(), canvas->height() / 2, 1);
    shoot(QStringLiteral("resc-compare-split"));
    click(waitShown(QStringLiteral("resc-compare-close")));
    EXPECT_TRUE(waitGone(QStringLiteral("resc-compare-bar")));
    EXPECT_NE(findShown(QStringLiteral("resc-split-handle")), nullptr);
}

// A rail button that starts a dialog or a menu, and the Rescaler's selected map card that opens
// its menu, keep the look the tool gives them: a click alone neither lights a button that is
// never highlighted nor dims the selected card, in the Rescaler as in Map Splice.
TEST_F(SheetViewsProgramTest, TheRailsAndCardsKeepTheirLookWhileTheirDialogsAreOpen) {
    ASSERT_NO_FATAL_FAILURE(startRescaler(writeFramedSheet(QStringLiteral("sabek.png"))));
    if (QWidget* close = waitShown(QStringLiteral("resc-map-setup-close"), 3000)) click(close);
    struct Case {
        const char* control;
        const char* opened;
        bool checked;
    };
    for (const Case& c : {Case{"resc-rail-scale", "sheet-scale-dialog", false},
                          Case{"resc-rail-text", "text-dialog", false},
                          Case{"resc-rail-legend", "legend-menu-edit", false},
                          Case{"resc-map-card-1", "resc-map-menu-panel", true}}) {
        SCOPED_TRACE(c.control);
        auto* button = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(c.control)));
        ASSERT_NE(button, nullptr) << shownKeys();
        ASSERT_EQ(button->isChecked(), c.checked);
        click(button);
        ASSERT_NE(waitShown(QString::fromLatin1(c.opened), 10000), nullptr) << shownKeys();
        pumpTurns(10);
        button = qobject_cast<QAbstractButton*>(findShown(QString::fromLatin1(c.control)));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isChecked(), c.checked);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : programView(),
                        Qt::Key_Escape);
        ASSERT_TRUE(waitGone(QString::fromLatin1(c.opened))) << shownKeys();
        pumpTurns(10);
        button = qobject_cast<QAbstractButton*>(findShown(QString::fromLatin1(c.control)));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isChecked(), c.checked);
    }
    closeEveryTool();
    ASSERT_NO_FATAL_FAILURE(startSplice(writeFramedSheet(QStringLiteral("sit-1.png"))));
    for (const Case& c : {Case{"splice-rail-text", "text-dialog", false},
                          Case{"splice-rail-legend", "legend-menu-edit", false}}) {
        SCOPED_TRACE(c.control);
        click(waitShown(QString::fromLatin1(c.control)));
        ASSERT_NE(waitShown(QString::fromLatin1(c.opened), 10000), nullptr) << shownKeys();
        pumpTurns(10);
        auto* button = qobject_cast<QAbstractButton*>(findShown(QString::fromLatin1(c.control)));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isChecked(), c.checked);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : programView(),
                        Qt::Key_Escape);
        ASSERT_TRUE(waitGone(QString::fromLatin1(c.opened))) << shownKeys();
    }
}

// ---- work restored from the autosave store ----

struct RestoreTool {
    const char* slug;
    const char* folder;
    const char* format;
    const char* lastWork;
    const char* canvas;
    const char* joined;  // what a Map Splice sheet adds to its record
};
const RestoreTool kRestoreTools[] = {
    {"comparative-rescaler", "rescaler", "quillmark-rescaler", "resc-last-work", "resc-canvas", ""},
    {"map-splice", "mapsplice", "quillmark-mapsplice", "splice-last-work", "splice-canvas",
     R"(,"joined":false)"},
};

// A PDF map whose record names its file without the ".pdf" ending (as a project written
// elsewhere may) is still opened as the PDF its record says it is: the restored work shows the
// page's ink on the canvas, and no failure is reported.
TEST_F(SheetViewsProgramTest, ARestoredPdfMapOpensAsAPdfWhateverItsFileIsCalled) {
    for (const RestoreTool& tool : kRestoreTools) {
        SCOPED_TRACE(tool.slug);
        const QString store =
            appDataFolder() + "/" + QString::fromLatin1(tool.folder) + QStringLiteral("/autosave");
        ASSERT_FALSE(appDataFolder().isEmpty());
        QDir(store).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(store + QStringLiteral("/sources")));
        {
            QPdfWriter writer(store + QStringLiteral("/sources/map1.pdf"));
            writer.setResolution(72);
            QPainter painter(&writer);
            const QRect page = painter.viewport();
            painter.fillRect(page.adjusted(20, 20, -20, -20), Qt::black);
            painter.fillRect(page.adjusted(60, 60, -60, -60), Qt::white);
        }
        const QString joined = QString::fromLatin1(tool.joined);
        const QString document =
            QStringLiteral(R"({"format":"%1","schemaVersion":1,"name":"pdf","maps":[)"
                           R"({"id":1,"group":"base","name":"mouza","color":4293870660,"scale":1,)"
                           R"("source":{"filename":"mouza","mime":"application/pdf","page":1,)"
                           R"("width":600,"height":400,"file":"sources/map1.pdf"}%2},)"
                           R"({"id":2,"group":"overlay","name":"two","color":4282156022,)"
                           R"("scale":1%2}],"nextId":3,"selectedId":1})")
                .arg(QString::fromLatin1(tool.format), joined);
        QFile file(store + QStringLiteral("/project.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document.toUtf8());
        file.close();

        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(tool.slug)));
        QWidget* card = waitShown(QString::fromLatin1(tool.lastWork), 10000);
        ASSERT_NE(card, nullptr) << shownKeys();
        QAbstractButton* restore = nullptr;
        for (auto* b : card->findChildren<QAbstractButton*>()) {
            if (b->isVisible() && b->text().normalized(QString::NormalizationForm_D) == bn("পুনরুদ্ধার")) {
                restore = b;
            }
        }
        ASSERT_NE(restore, nullptr);
        click(restore);
        QWidget* canvas = waitShown(QString::fromLatin1(tool.canvas), 15000);
        ASSERT_NE(canvas, nullptr) << shownKeys();
        // The recorded size is not the page's: that is said, and the work opens all the same.
        if (QWidget* ok = waitShown(QStringLiteral("sheet-message-ok"), 5000)) {
            auto* text = qobject_cast<QLabel*>(findShown(QStringLiteral("sheet-message-text")));
            ASSERT_NE(text, nullptr);
            EXPECT_FALSE(text->text().normalized(QString::NormalizationForm_D).contains(bn("সমস্যা হয়েছে"))) << text->text().toStdString();
            click(ok);
            ASSERT_TRUE(waitGone(QStringLiteral("sheet-message-ok")));
        }
        if (QWidget* close = findShown(QStringLiteral("splice-guide-close"))) click(close);
        pumpTurns(30);
        shoot(QStringLiteral("restored-pdf-") + QString::fromLatin1(tool.folder));
        EXPECT_TRUE(pumpUntil([&] { return inkBox(canvasFrame(canvas), kFirstInk).width() > 40; },
                              10000));
        closeEveryToolAndSettle(store);
    }
}

// ---- the colour swatches of the map dialogs ----

// The swatches of a map's dialogs run along a line from its start, 6 px apart, and go on in a
// line 6 px below once a line holds no more: every line but the last is full, and a selected
// colour outside the fourteen is one more swatch at the end.
TEST_F(SheetViewsProgramTest, TheMapDialogsSwatchesWrapSixPixelsApart) {
    ASSERT_NO_FATAL_FAILURE(startRescaler(writeFramedSheet(QStringLiteral("sabek.png"))));
    if (QWidget* close = waitShown(QStringLiteral("resc-map-setup-close"), 3000)) click(close);
    struct Case {
        const char* open;
        const char* picker;
        int swatches;
    };
    for (const Case& c : {Case{"resc-add-overlay", "resc-add-colour", 14},
                          Case{"resc-map-card-1", "resc-settings-colour", 14}}) {
        SCOPED_TRACE(c.picker);
        click(waitShown(QString::fromLatin1(c.open)));
        if (std::string(c.picker) == "resc-settings-colour") {
            click(waitShown(QStringLiteral("resc-map-menu-settings"), 5000));
        }
        QWidget* picker = waitShown(QString::fromLatin1(c.picker), 5000);
        ASSERT_NE(picker, nullptr) << shownKeys();
        pumpTurns(10);
        std::vector<QWidget*> swatches;
        for (QWidget* w : picker->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith(QLatin1String("swatch-"))) {
                swatches.push_back(w);
            }
        }
        ASSERT_EQ(int(swatches.size()), c.swatches);
        std::sort(swatches.begin(), swatches.end(), [](QWidget* a, QWidget* b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        const int perLine = (picker->width() + 6) / 36;
        ASSERT_GT(perLine, 0);
        for (std::size_t i = 0; i < swatches.size(); ++i) {
            SCOPED_TRACE(i);
            const QRect at = swatches[i]->geometry();
            EXPECT_EQ(at.size(), QSize(30, 30));
            EXPECT_EQ(at.x(), int(i % perLine) * 36);
            EXPECT_EQ(at.y(), int(i / perLine) * 36);
        }
        shoot(QStringLiteral("swatches-") + QString::fromLatin1(c.picker));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : programView(),
                        Qt::Key_Escape);
        ASSERT_TRUE(waitGone(QString::fromLatin1(c.picker)));
        pumpTurns(10);
    }
}

// ---- the project menu of the sheet tools ----

struct MenuTool {
    const char* slug;
    const char* start;
    const char* prefix;
    std::vector<std::pair<const char*, const char*>> entries;  // key suffix, icon-font glyph
};
const MenuTool kMenuTools[] = {
    {"comparative-rescaler",
     "resc-start-create",
     "resc",
     {{"save", "save"},
      {"open", "folder_open"},
      {"print", "print"},
      {"measure", "straighten"},
      {"reset", "restart_alt"}}},
    {"map-splice",
     "spl-start-create",
     "splice",
     {{"save", "save"},
      {"open", "folder_open"},
      {"print", "print"},
      {"measure", "straighten"},
      {"seams", "checklist"},
      {"sheet-list", "format_list_numbered"},
      {"reset", "restart_alt"}}},
};

// Each entry of the project menu shows its glyph before its label, in the menu's order; only
// "সব রিসেট করুন" is in the warning style.
TEST_F(SheetViewsProgramTest, TheProjectMenuShowsEachEntrysGlyphBeforeItsLabel) {
    for (const MenuTool& tool : kMenuTools) {
        SCOPED_TRACE(tool.slug);
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(tool.slug)));
        ASSERT_NE(waitShown(QString::fromLatin1(tool.start)), nullptr);
        shoot(QStringLiteral("landing-") + QString::fromLatin1(tool.prefix));
        click(waitShown(QString::fromLatin1(tool.start)));
        shoot(QStringLiteral("name-prompt-") + QString::fromLatin1(tool.prefix));
        ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("menu")));
        click(waitShown(QStringLiteral("tool-header-more")));
        const QString prefix = QString::fromLatin1(tool.prefix) + QStringLiteral("-menu-");
        int lastTop = -1;
        for (const auto& [suffix, glyph] : tool.entries) {
            auto* row = qobject_cast<QAbstractButton*>(
                waitShown(prefix + QString::fromLatin1(suffix), 5000));
            ASSERT_NE(row, nullptr) << suffix << " among " << shownKeys();
            EXPECT_EQ(row->property("iconName").toString(), QString::fromLatin1(glyph)) << suffix;
            EXPECT_FALSE(row->icon().isNull()) << suffix;
            EXPECT_EQ(row->property("destructive").toBool(), std::string(suffix) == "reset")
                << suffix;
            const int top = row->mapTo(row->window(), QPoint()).y();
            EXPECT_GT(top, lastTop) << suffix;
            lastTop = top;
        }
        shoot(QStringLiteral("menu-") + QString::fromLatin1(tool.prefix));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : programView(),
                        Qt::Key_Escape);
        ASSERT_TRUE(waitGone(prefix + QStringLiteral("save")));
        closeEveryTool();
    }
}

// The header's "প্রিন্ট / সেভ" action shows the printer, as its entry in the project menu does,
// not a sheet of paper; a tap starts the print and save action.
TEST_F(SheetViewsProgramTest, TheHeadersPrintActionShowsThePrinter) {
    for (const MenuTool& tool : kMenuTools) {
        SCOPED_TRACE(tool.slug);
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(tool.slug)));
        click(waitShown(QString::fromLatin1(tool.start)));
        ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("chhapa")));
        QWidget* print = waitShown(QStringLiteral("sheet-tool-header-print"));
        ASSERT_NE(print, nullptr) << shownKeys();
        ASSERT_TRUE(waitRested(print));
        EXPECT_EQ(print->toolTip(), QString::fromUtf8("প্রিন্ট / সেভ"));
        const QPoint ground(print->width() / 2, 2);
        const double printer = materialGlyphBestMatch(print, ground, QStringLiteral("print"), 19);
        EXPECT_GT(printer, 0.6);
        for (const char* other : {"description", "article", "save"}) {
            EXPECT_GT(printer, materialGlyphBestMatch(print, ground, QString::fromLatin1(other), 19))
                << "looks like " << other;
        }
        shoot(QStringLiteral("header-") + QString::fromLatin1(tool.prefix));
        // With no map yet, the tap asks for one first.
        click(print);
        auto* said = qobject_cast<QLabel*>(waitShown(QStringLiteral("sheet-message-text")));
        ASSERT_NE(said, nullptr) << shownKeys();
        EXPECT_EQ(said->property("plainText").toString().normalized(QString::NormalizationForm_C),
                  QString::fromUtf8("দয়া করে আগে ম্যাপ আপলোড করুন।")
                      .normalized(QString::NormalizationForm_C));
        click(waitShown(QStringLiteral("sheet-message-ok")));
        ASSERT_TRUE(waitGone(QStringLiteral("sheet-message-text")));
        closeEveryTool();
    }
}

// ---- dialogs and cards that hold still under the pointer ----

[[maybe_unused]] QPoint globalCentre(QWidget* widget) {
    return widget ? widget->mapToGlobal(widget->rect().center()) : QPoint(-1, -1);
}

// A map card that still says "আপলোড" asks for its file at the first click, for the comparable
// map as for the base map, while another card is selected.
TEST_F(SheetViewsProgramTest, TheFirstClickOnAnEmptyMapCardUploadsIntoIt) {
    ASSERT_NO_FATAL_FAILURE(startRescaler(writeFramedSheet(QStringLiteral("sabek.png"))));
    auto* card = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("resc-map-card-2")));
    ASSERT_NE(card, nullptr) << shownKeys();
    EXPECT_FALSE(card->isChecked());
    answerFileDialog(writeFramedSheet(QStringLiteral("hal.png")));
    click(card);
    ASSERT_NE(waitShown(QStringLiteral("sheet-scale-dialog"), 10000), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(confirmScale());
    auto* loaded = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("resc-map-card-2")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->isChecked());
    EXPECT_TRUE(loaded->text().normalized(QString::NormalizationForm_D).endsWith(bn("লোড হয়েছে")))
        << loaded->text().toStdString();
}

// Choosing another map card moves both cards between their looks over 180 ms: the chosen one
// from white to its role's tint, the one left from its tint to white; each ends in its new fill.
TEST_F(SheetViewsProgramTest, TheRescalersMapCardsChangeTheirLookOver180Milliseconds) {
    ASSERT_NO_FATAL_FAILURE(startRescaler(writeFramedSheet(QStringLiteral("sabek.png"))));
    answerFileDialog(writeFramedSheet(QStringLiteral("hal.png")));
    click(waitShown(QStringLiteral("resc-map-card-2")));
    ASSERT_NE(waitShown(QStringLiteral("sheet-scale-dialog"), 10000), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(confirmScale());
    const auto card = [](int id) {
        return qobject_cast<QAbstractButton*>(
            waitShown(QStringLiteral("resc-map-card-%1").arg(id)));
    };
    ASSERT_TRUE(pumpUntil([&] { return card(2) && card(2)->isChecked(); })) << shownKeys();
    // Let the upload's own change come to rest first.
    ASSERT_TRUE(pumpUntil([&] {
        return card(2)
            ->findChildren<QVariantAnimation*>(QStringLiteral("resc-map-card-look"))
            .isEmpty();
    }));
    const QColor rose(0xFF, 0xF1, 0xF2);
    click(card(1));
    ASSERT_TRUE(pumpUntil([&] { return card(1)->isChecked() && !card(2)->isChecked(); }));
    struct Change {
        int id;
        QColor end;
        QPointer<QVariantAnimation> change;
    };
    Change changes[] = {{1, rose, nullptr}, {2, Qt::white, nullptr}};
    for (Change& c : changes) {
        const auto found =
            card(c.id)->findChildren<QVariantAnimation*>(QStringLiteral("resc-map-card-look"));
        ASSERT_EQ(found.size(), 1) << "card " << c.id << " changed its look at once";
        c.change = found.front();
        EXPECT_EQ(c.change->duration(), 180);
    }
    for (const Change& c : changes) {
        SCOPED_TRACE(c.id);
        QAbstractButton* w = card(c.id);
        ASSERT_NE(w, nullptr);
        const QPointer<QVariantAnimation> change = c.change;
        ASSERT_TRUE(pumpUntil([&] { return !change; }));
        pumpTurns(2);
        EXPECT_EQ(w->property("fill").value<QColor>(), c.end);
        const QImage shown = w->grab().toImage();
        const QColor inside =
            shown.pixelColor(QPoint(w->width() - 8, w->height() - 6) * shown.devicePixelRatio());
        EXPECT_LE(std::abs(inside.red() - c.end.red()) + std::abs(inside.green() - c.end.green()) +
                      std::abs(inside.blue() - c.end.blue()),
                  12)
            << inside.name().toStdString();
    }
}

// While the user chooses in a sheet tool's export dialog, its buttons stay where they are: after
// every format and PDF quality chosen, "সেভ / ডাউনলোড" and "পিছনে" are at the same place on the
// screen, so a click aimed at them lands on them.
class ExportDialogProgramTest : public SheetViewsProgramTest,
                                public ::testing::WithParamInterface<bool> {};

TEST_P(ExportDialogProgramTest, TheExportDialogKeepsItsButtonsWhereTheyAreWhileTheUserChooses) {
    const bool splice = GetParam();
    const QString prefix =
        splice ? QStringLiteral("sheet-export-") : QStringLiteral("resc-export-");
    const QString sheet = writeFramedSheet(QStringLiteral("sabek.png"));
    if (splice) {
        ASSERT_NO_FATAL_FAILURE(startSplice(sheet));
    } else {
        ASSERT_NO_FATAL_FAILURE(startRescaler(sheet));
    }
    click(waitShown(QStringLiteral("sheet-tool-header-print")));
    click(waitShown(QStringLiteral("export-choice-full")));
    ASSERT_NE(waitShown(prefix + "dialog"), nullptr) << shownKeys();
    pumpTurns(20);
    const QPoint confirm = globalCentre(waitShown(prefix + "confirm"));
    const QPoint back = globalCentre(waitShown(prefix + "back"));
    saveShot(prefix + "first");
    for (const char* choice : {"format-png", "format-jpg", "format-tif", "format-pdf", "pdf-small",
                               "pdf-high", "format-png"}) {
        SCOPED_TRACE(choice);
        QWidget* chip = waitShown(prefix + QString::fromLatin1(choice));
        ASSERT_NE(chip, nullptr) << shownKeys();
        ASSERT_NO_FATAL_FAILURE(clickOnTop(chip, chip->rect().center()));
        pumpTurns(20);
        const QPoint confirmNow = globalCentre(waitShown(prefix + "confirm"));
        EXPECT_EQ(confirmNow.y(), confirm.y());
        EXPECT_EQ(confirmNow.x(), confirm.x());
        EXPECT_EQ(globalCentre(waitShown(prefix + "back")), back);
        saveShot(prefix + QString::fromLatin1(choice));
    }
    click(waitShown(prefix + "back"));
    ASSERT_TRUE(waitGone(prefix + "dialog"));
}

INSTANTIATE_TEST_SUITE_P(BothSheetTools, ExportDialogProgramTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "MapSplice" : "Rescaler");
                         });

}  // namespace
}  // namespace quillmark::program_test
