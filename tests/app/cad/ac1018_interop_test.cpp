/*
 * Hands drawings written by writeCadDxf to two independent readers, ezdxf through Python scripts
 * and GDAL's ogrinfo, and checks what they make of them. A test builds the bytes in memory,
 * writeFile puts them into a temporary directory, and run starts the tool on that path and returns
 * its exit code and printed text. The tool has to finish before the test returns, because
 * QTemporaryDir removes its files when it goes out of scope. The Python scripts do their own
 * comparing and answer through the exit code, while the ogrinfo output is parsed here.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <sstream>

#include "ac1018_test_support.h"
#include "tests/support/outside_tools.h"

namespace quillmark::cad {
namespace {

using test::Json;

// The default of -1 stands for a tool that did not start or did not finish, so a comparison with 0
// fails for it just as for a reported error.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

ToolRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Merging stderr into stdout keeps error messages in the returned text, where a failed
    // assertion prints them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForStarted fails for a program that is not installed, and waitForFinished gives up after
    // 120000 ms, two minutes. Both cases return the default ToolRun with empty text; leaving the
    // function destroys the QProcess, which kills a process that is still running.
    if (!process.waitForStarted() || !process.waitForFinished(120000)) return {};
    return {process.exitCode(), process.readAll().toStdString()};
}

// A file that cannot be opened gives an empty path. The QFile closes and flushes as the function
// returns, so a tool started afterwards finds the complete bytes.
QString writeFile(const QTemporaryDir& dir, const QString& name,
                  const std::vector<std::uint8_t>& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

// The fixture drawing with its view edits, one map raster and a few annotation entities.
DxfExportResult editedExport() {
    Json stored = test::storedFixture();
    // The expectations in the tests hang on these edits: the deletion leaves Roads with one line,
    // the override puts text beyond ASCII into the file, and #0000FF must come out as colour index
    // 5 on Roads.
    stored["deletedHandles"] = Json::array({"55"});
    stored["textOverrides"]["61"] = "\u09AA\u09CD\u09B2\u099F \u09E7\u09E8";
    stored["layerColors"]["Roads"] = "#0000FF";
    // A small DXF text with its own ENTITIES section, which is where the merge takes entities
    // from. It holds an open polyline from (0, 0) to (40, 40) and a circle of radius 5 at (50,
    // 50), both without a handle or an owner group.
    const std::string annotations =
        "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
        "0\r\nLWPOLYLINE\r\n8\r\nPLOT_LABELS\r\n100\r\nAcDbEntity\r\n100\r\nAcDbPolyline\r\n"
        "90\r\n2\r\n70\r\n0\r\n10\r\n0\r\n20\r\n0\r\n10\r\n40\r\n20\r\n40\r\n"
        "0\r\nCIRCLE\r\n8\r\nPLOT_LABELS\r\n100\r\nAcDbEntity\r\n100\r\nAcDbCircle\r\n"
        "10\r\n50\r\n20\r\n50\r\n30\r\n0\r\n40\r\n5\r\n"
        "0\r\nENDSEC\r\n0\r\nEOF\r\n";
    // The ten transform numbers are the insertion point, the step of one pixel along u and along
    // v, the size in pixels and two display values. Here 200 by 100 pixels at 0.05 cover 10 by 5
    // drawing units.
    const Json request = {
        {"drawing", stored},
        {"annotations", annotations},
        {"rasters",
         Json::array({Json{{"path", "maps/sheet-1.png"},
                           {"transform", {-10, -10, 0.05, 0, 0, 0.05, 200, 100, 1.0, 0.0}}}})},
        {"unitCode", 6}};
    return writeCadDxf(request);
}

TEST(Ac1018Interop, EzdxfAuditsTheWrittenDrawingWithoutErrors) {
    QM_NEED_OUTSIDE_TOOL(!quillmark::validators::ezdxfPython().isEmpty(), "python3 with ezdxf");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeFile(dir, "edited.dxf", editedExport().bytes);
    // Arguments after the -c script reach Python as sys.argv[1] and up, with no shell that would
    // need quoting. The entity counts cover model space with the annotations merged in, so CIRCLE
    // and LWPOLYLINE are 2, while the line in Layout1 is checked apart. The script prints its
    // findings before the verdict, and an uncaught exception also ends Python with a nonzero code.
    const ToolRun audit =
        run(::quillmark::validators::ezdxfPython(),
            {"-c",
             "import sys, ezdxf\n"
             "from ezdxf import recover\n"
             "d, auditor = recover.readfile(sys.argv[1])\n"
             "msp = d.modelspace()\n"
             "kinds = {}\n"
             "for e in msp: kinds[e.dxftype()] = kinds.get(e.dxftype(), 0) + 1\n"
             "print(d.dxfversion, len(auditor.errors), sorted(kinds.items()))\n"
             "for e in auditor.errors: print('error', e.message)\n"
             "img = msp.query('IMAGE')[0]\n"
             "ins = msp.query('INSERT')[0]\n"
             "attribs = [a.dxf.text for a in ins.attribs]\n"
             "paper = [e.dxftype() for e in d.layout('Layout1')]\n"
             "ok = (not auditor.has_errors and d.dxfversion == 'AC1018'\n"
             "      and kinds == {'LINE': 1, 'ARC': 1, 'CIRCLE': 2, 'LWPOLYLINE': 2, 'SOLID': 1,\n"
             "                    'TEXT': 2, 'MTEXT': 1, 'INSERT': 1, 'IMAGE': 1,\n"
             "                    'POLYLINE': 1}\n"
             "      and img.image_def.dxf.filename == 'maps/sheet-1.png'\n"
             "      and attribs == ['Rahim'] and paper == ['LINE']\n"
             "      and d.layers.get('Roads').dxf.color == 5\n"
             "      and 'MARK' in d.blocks and 'MAP_IMAGES' in d.layers)\n"
             "print('attribs', attribs, 'paper', paper)\n"
             "sys.exit(0 if ok else 1)\n",
             path});
    EXPECT_EQ(audit.exitCode, 0) << audit.output;
}

TEST(Ac1018Interop, OgrinfoReadsTheLayersAndEntities) {
    // Asking for the version doubles as the test for presence: a missing program gives the default
    // exit code -1.
    if (run("ogrinfo", {"--version"}).exitCode != 0) QM_OUTSIDE_TOOL_MISSING("ogrinfo");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeFile(dir, "edited.dxf", editedExport().bytes);
    // The SQLite dialect lets ogrinfo do the counting, which leaves one row per layer. Layer
    // stands before n in the SELECT, and the parser below depends on that order.
    const ToolRun counts = run("ogrinfo", {"-ro", "-q", path, "-dialect", "SQLite", "-sql",
                                           "SELECT Layer, COUNT(*) AS n FROM entities "
                                           "GROUP BY Layer ORDER BY Layer"});
    ASSERT_EQ(counts.exitCode, 0) << counts.output;
    // Because stderr is merged in, this catches an error message that ogrinfo prints while still
    // exiting with 0.
    EXPECT_EQ(counts.output.find("ERROR"), std::string::npos) << counts.output;
    std::map<std::string, int> perLayer;
    std::string layer;
    std::istringstream lines(counts.output);
    for (std::string line; std::getline(lines, line);) {
        // The labels are searched for inside the line, so indentation does not matter. "Layer
        // (String) = " has 17 characters and "n (Integer) = " has 14, the offsets where the values
        // begin. For Roads the first line sets layer, and the count line after it stores
        // perLayer["Roads"] = 1.
        if (const auto at = line.find("Layer (String) = "); at != std::string::npos) {
            layer = line.substr(at + 17);
        } else if (const auto n = line.find("n (Integer) = "); n != std::string::npos) {
            perLayer[layer] = std::stoi(line.substr(n + 14));
        }
    }
    // Roads keeps one line after the deletion; the annotations land on their own layer.
    EXPECT_EQ(perLayer["Roads"], 1) << counts.output;
    // These are the polyline and the circle. A layer missing from the output would read as 0,
    // because operator[] inserts a zero.
    EXPECT_EQ(perLayer["PLOT_LABELS"], 2) << counts.output;
    EXPECT_EQ(perLayer["PLOTS"], 4) << counts.output;  // arc, two polylines, text
    EXPECT_EQ(perLayer["HIDDEN_NOTES"], 1) << counts.output;
}

// A pre-2007 file carries every character outside its code page as \U+XXXX escapes, in names as
// well as in texts. The fixture with a Bengali layer, block and text style (escaped, as another
// program writes them) is read, exported again and reopened by our reader and by ezdxf: the
// names come back as the Bengali they are, and the INSERT still finds its block.
TEST(Ac1018Interop, BengaliLayerAndBlockNamesSurviveAPre2007File) {
    QM_NEED_OUTSIDE_TOOL(!quillmark::validators::ezdxfPython().isEmpty(), "python3 with ezdxf");
    const std::string layer = "\u09B0\u09BE\u09B8\u09CD\u09A4\u09BE";  // রাস্তা
    const std::string block = "\u09A6\u09BE\u0997-\u099A\u09BF\u09B9\u09CD\u09A8";  // দাগ-চিহ্ন
    // One escape takes seven characters, so the six code points of the layer name become 42. The
    // hyphen in the block name is ASCII and stays as it is.
    const std::string escapedLayer = R"(\U+09B0\U+09BE\U+09B8\U+09CD\U+09A4\U+09BE)";
    const std::string escapedBlock = R"(\U+09A6\U+09BE\U+0997-\U+099A\U+09BF\U+09B9\U+09CD\U+09A8)";
    std::string text;
    for (const std::uint8_t byte : test::readFile(test::fixturePath("drawing.dxf"))) {
        text.push_back(static_cast<char>(byte));
    }
    // Whole values only: a line that is exactly the name.
    const auto replaceAll = [&text](const std::string& from, const std::string& to) {
        int count = 0;
        // The match starts at the newline before the name and needs a line end behind it, so a
        // longer value such as RoadsOld would stay. The search moves on by the old length; as the
        // escaped name is longer, it resumes inside that name and finds nothing there, since it
        // holds no newline.
        for (std::size_t at = 0; (at = text.find("\n" + from, at)) != std::string::npos;) {
            const std::size_t end = at + 1 + from.size();
            if (end < text.size() && (text[end] == '\r' || text[end] == '\n')) {
                text.replace(at + 1, from.size(), to);
                ++count;
            }
            at = end;
        }
        return count;
    };
    // The replacing happens inside the assertions, so they change text as well as count. At least
    // two hits are required, since a name that stood in one place would leave no reference to
    // follow.
    ASSERT_GT(replaceAll("Roads", escapedLayer), 1);
    ASSERT_GT(replaceAll("MARK", escapedBlock), 1);
    const std::vector<std::uint8_t> source(text.begin(), text.end());

    // Table records carry their kind under "object" and entities under "entity"; the empty default
    // makes records without the key drop out.
    const auto namesOf = [](const CadObjectList& list, const std::string& kind) {
        std::vector<std::string> names;
        for (const Json& record : list["OBJECTS"]) {
            if (record.value("object", "") == kind) names.push_back(record.value("name", ""));
        }
        return names;
    };
    const auto insertBlockOf = [](const CadObjectList& list) {
        for (const Json& record : list["OBJECTS"]) {
            if (record.value("entity", "") == "INSERT") return record.value("block_name", "");
        }
        // This text is no block name, so a lost INSERT can be told from one with an empty name.
        return std::string("<no INSERT>");
    };
    const auto contains = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    const CadObjectList read = readDxf(source);
    EXPECT_TRUE(contains(namesOf(read, "LAYER"), layer));
    EXPECT_TRUE(contains(namesOf(read, "BLOCK_HEADER"), block));
    EXPECT_EQ(insertBlockOf(read), block);

    const Json request = {{"drawing", test::storedDrawingOf(source)}, {"unitCode", 6}};
    const DxfExportResult exported = writeCadDxf(request);
    const std::string written(exported.bytes.begin(), exported.bytes.end());
    // The line ends on both sides demand that the escaped name is the complete value and not part
    // of a longer one.
    EXPECT_NE(written.find("\r\n" + escapedLayer + "\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\n" + escapedBlock + "\r\n"), std::string::npos);
    const CadObjectList back = readDxf(exported.bytes);
    EXPECT_TRUE(contains(namesOf(back, "LAYER"), layer));
    // A name left undecoded on the way back would show up here as a layer of its own.
    EXPECT_FALSE(contains(namesOf(back, "LAYER"), escapedLayer));
    EXPECT_TRUE(contains(namesOf(back, "BLOCK_HEADER"), block));
    EXPECT_EQ(insertBlockOf(back), block);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeFile(dir, "bengali-names.dxf", exported.bytes);
    // The names travel as arguments, so what ezdxf decoded is compared with the Bengali text
    // itself. inserts == [block] also demands exactly one INSERT in model space, while the layer
    // needs at least one LINE on it.
    const ToolRun check =
        run(::quillmark::validators::ezdxfPython(),
            {"-c",
             "import sys, ezdxf\n"
             "from ezdxf import recover\n"
             "d, auditor = recover.readfile(sys.argv[1])\n"
             "layer, block = sys.argv[2], sys.argv[3]\n"
             "inserts = [e.dxf.name for e in d.modelspace().query('INSERT')]\n"
             "lines = [e.dxf.layer for e in d.modelspace().query('LINE')]\n"
             "print(d.dxfversion, [l.dxf.name for l in d.layers], inserts, lines)\n"
             "ok = (d.dxfversion == 'AC1018' and not auditor.has_errors\n"
             "      and layer in d.layers and block in d.blocks\n"
             "      and inserts == [block] and layer in lines)\n"
             "sys.exit(0 if ok else 1)\n",
             path, QString::fromStdString(layer), QString::fromStdString(block)});
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

}  // namespace
}  // namespace quillmark::cad
