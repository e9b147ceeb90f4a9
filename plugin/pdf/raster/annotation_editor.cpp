#include "plugin/pdf/raster/annotation_editor.h"

#include <qpdf/Constants.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <iterator>
#include <limits>
#include <mutex>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace qmrk_raster {

namespace {

// Walks the page tree from the catalogue without recursing: each node is entered once (a node
// reached again by another way was already searched), and a /Kids entry that leads to a node
// still on the way down is a loop.
PageTree walkPageTree(QPDF& pdf) {
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    if (!root.isDictionary()) return PageTree::sound;
    std::set<QPDFObjGen> onPath;
    std::set<QPDFObjGen> done;
    struct Step {
        QPDFObjectHandle node;
        int next = 0;
    };
    std::vector<Step> path;
    const auto enter = [&](QPDFObjectHandle node) {
        if (node.isIndirect()) onPath.insert(node.getObjGen());
        path.push_back({std::move(node), 0});
    };
    enter(root);
    while (!path.empty()) {
        if (static_cast<int>(path.size()) > kMaxPageTreeDepth) return PageTree::tangled;
        Step& step = path.back();
        QPDFObjectHandle kids = step.node.getKey("/Kids");
        if (!kids.isArray() || step.next >= kids.getArrayNItems()) {
            if (step.node.isIndirect()) {
                onPath.erase(step.node.getObjGen());
                done.insert(step.node.getObjGen());
            }
            path.pop_back();
            continue;
        }
        QPDFObjectHandle kid = kids.getArrayItem(step.next++);
        // Pages are leaves; only nodes with kids of their own nest.
        if (!kid.isDictionary() || !kid.getKey("/Kids").isArray()) continue;
        if (kid.isIndirect()) {
            const QPDFObjGen id = kid.getObjGen();
            if (onPath.count(id) != 0) return PageTree::tangled;
            if (done.count(id) != 0) continue;
        }
        enter(kid);
    }
    return PageTree::sound;
}

// In the order of the PDF standard's list of annotation types, from 1.
const char* const kSubtypeNames[] = {
    "/Text",    "/Link",      "/FreeText",  "/Line",        "/Square",         "/Circle",
    "/Polygon", "/PolyLine",  "/Highlight", "/Underline",   "/Squiggly",       "/StrikeOut",
    "/Stamp",   "/Caret",     "/Ink",       "/Popup",       "/FileAttachment", "/Sound",
    "/Movie",   "/Widget",    "/Screen",    "/PrinterMark", "/TrapNet",        "/Watermark",
    "/3D",      "/RichMedia", "/XFAWidget", "/Redact"};

QPDFObjectHandle annotationList(QPDFPageObjectHelper& page) {
    QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
    return annots.isArray() ? annots : QPDFObjectHandle::newNull();
}

int pageRotation(QPDFPageObjectHelper& page) {
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (!rotate.isInteger()) return 0;
    const long long value = rotate.getIntValue();
    if (value % 90 != 0) return 0;
    return static_cast<int>(((value % 360) + 360) % 360);
}

QPDFObjectHandle dictionaryUnder(QPDFObjectHandle parent, const std::string& key) {
    QPDFObjectHandle value = parent.getKey(key);
    if (value.isDictionary()) return value;
    return parent.replaceKeyAndGetNew(key, QPDFObjectHandle::newDictionary());
}

// Draws the page's annotations that have a normal appearance and pass the flags into the page
// content, as form XObjects between a saved and restored graphics state, and takes them off the
// page's list; an annotation whose appearance dictionary selects no stream is dropped as well.
// Pop-ups are kept. Answers how many entries left the list.
int flattenPage(QPDF& pdf, QPDFPageObjectHelper page, QPDFAcroFormDocumentHelper& acroForm,
                int requiredFlags, int forbiddenFlags) {
    QPDFObjectHandle annots = annotationList(page);
    if (annots.isNull()) return 0;
    const int rotate = pageRotation(page);
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = page.getObjectHandle().replaceKeyAndGetNew("/Resources",
                                                               QPDFObjectHandle::newDictionary());
    }
    std::string content;
    int nextName = 1;
    std::vector<QPDFObjectHandle> kept;
    const int count = annots.getArrayNItems();
    for (int i = 0; i < count; ++i) {
        QPDFObjectHandle annot = annots.getArrayItem(i);
        if (!annot.isDictionary()) {
            kept.push_back(annot);
            continue;
        }
        QPDFAnnotationObjectHelper helper(annot);
        const std::string subtype = helper.getSubtype();
        QPDFObjectHandle appearance = helper.getAppearanceStream("/N");
        if (subtype == "/Popup" || !appearance.isStream()) {
            if (subtype != "/Popup" && !helper.getAppearanceDictionary().isNull()) continue;
            kept.push_back(annot);
            continue;
        }
        QPDFObjectHandle dict = appearance.getDict();
        if (subtype == "/Widget") {
            // A field's appearance may name fonts of the form's default resources.
            QPDFObjectHandle defaults =
                acroForm.getFieldForAnnotation(helper).getDefaultResources();
            if (defaults.isDictionary()) {
                QPDFObjectHandle own = dict.getKey("/Resources");
                own = own.isDictionary() ? own.shallowCopy() : QPDFObjectHandle::newDictionary();
                own.mergeResources(defaults);
                dict.replaceKey("/Resources", own);
            }
        }
        if (!dict.getKey("/Subtype").isName()) {
            dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        }
        const std::string name = resources.getUniqueResourceName("/Fxo", nextName);
        const std::string drawn =
            helper.getPageContentForAppearance(name, rotate, requiredFlags, forbiddenFlags);
        if (!drawn.empty()) {
            dictionaryUnder(resources, "/XObject").replaceKey(name, appearance);
            ++nextName;
            content += drawn;
        }
    }
    const int removed = count - static_cast<int>(kept.size());
    if (removed == 0) return 0;
    QPDFObjectHandle pageObject = page.getObjectHandle();
    QPDFObjectHandle oldList = pageObject.getKey("/Annots");
    QPDFObjectHandle newList = QPDFObjectHandle::newArray(kept);
    if (oldList.isIndirect()) {
        pdf.replaceObject(oldList.getObjGen(), newList);
    } else {
        pageObject.replaceKey("/Annots", newList);
    }
    if (!content.empty()) {
        page.addPageContents(pdf.newStream("q\n"), true);
        page.addPageContents(pdf.newStream("\nQ\n" + content), false);
    }
    return removed;
}

QByteArray writeDocument(QPDF& pdf) {
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // Stream data is copied as it is: no image is decoded or compressed again.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.setPreserveEncryption(false);
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    if (!buffer) return {};
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      static_cast<qsizetype>(buffer->getSize()));
}

// Content below this many bytes is drawn whole: the engine reads it quickly enough.
constexpr size_t kCutContentBytes = 64 * 1024;

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // This matrix applied after `m` (the content's "cm": the new matrix is m x this).
    Matrix after(const Matrix& m) const {
        return {m.a * a + m.b * c, m.a * b + m.b * d,     m.c * a + m.d * c,
                m.c * b + m.d * d, m.e * a + m.f * c + e, m.e * b + m.f * d + f};
    }
    // A bound on how much the matrix stretches a length.
    double stretch() const { return std::abs(a) + std::abs(b) + std::abs(c) + std::abs(d); }
};

struct Bounds {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    void add(const Matrix& m, double x, double y) {
        const double u = m.a * x + m.c * y + m.e;
        const double v = m.b * x + m.d * y + m.f;
        x0 = std::min(x0, u);
        y0 = std::min(y0, v);
        x1 = std::max(x1, u);
        y1 = std::max(y1, v);
    }
};

// What each byte is to the content's tokens, looked up rather than tested for each kind: the cut
// reads every byte of a dense page's content once for each band.
constexpr uint8_t kSpaceByte = 1;
constexpr uint8_t kDelimiterByte = 2;
constexpr std::array<uint8_t, 256> kByteKinds = [] {
    std::array<uint8_t, 256> kinds{};
    for (const char ch : {'\0', '\t', '\n', '\f', '\r', ' '})
        kinds[static_cast<unsigned char>(ch)] = kSpaceByte;
    for (const char ch : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        kinds[static_cast<unsigned char>(ch)] = kDelimiterByte;
    return kinds;
}();

inline bool isSpace(unsigned char ch) {
    return kByteKinds[ch] == kSpaceByte;
}

inline bool isDelimiter(unsigned char ch) {
    return kByteKinds[ch] == kDelimiterByte;
}

// True where a word (a name, number or operator) ends.
inline bool endsWord(char ch) {
    return kByteKinds[static_cast<unsigned char>(ch)] != 0;
}

// The value of a number of content, as std::from_chars reads it. The plain decimals content is
// made of (an optional sign, at most 15 digits, one point) are worked out directly: their digits
// and the power of ten that divides them are both exact doubles, so the one division rounds as
// from_chars does. Anything else goes to from_chars. False where no number can be read.
constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool readNumber(std::string_view word, double& value) {
    size_t k = 0;
    const bool negative = !word.empty() && word[0] == '-';
    if (negative) ++k;
    uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    bool plain = k < word.size();
    for (; plain && k < word.size(); ++k) {
        const char ch = word[k];
        if (ch >= '0' && ch <= '9') {
            digits = digits * 10 + static_cast<uint64_t>(ch - '0');
            if (++count > 15) plain = false;
            if (point) ++decimals;
        } else if (ch == '.' && !point) {
            point = true;
        } else {
            plain = false;
        }
    }
    if (plain && count > 0) {
        const double magnitude = static_cast<double>(digits) / kTens[decimals];
        value = negative ? -magnitude : magnitude;
        return true;
    }
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end != word.data();
}

// Operators and keywords of page content that the cut follows; `other` for the rest.
enum class Op : uint8_t {
    other,
    // Operators that only set the graphics state, which the Q closing their group restores.
    CS,
    G,
    J,
    K,
    RG,
    SC,
    SCN,
    cs,
    d,
    g,
    gs,
    i,
    j,
    k,
    rg,
    ri,
    sc,
    scn,
    // The rest.
    B,
    BI,
    BT,
    Bstar,
    EI,
    ET,
    F,
    ID,
    M,
    Q,
    S,
    TD,
    TJ,
    TL,
    Tc,
    Td,
    Tf,
    Tj,
    Tm,
    Tr,
    Ts,
    Tstar,
    Tw,
    Tz,
    W,
    Wstar,
    b,
    bstar,
    c,
    cm,
    dquote,
    f,
    fstar,
    h,
    kFalse,
    kNull,
    kTrue,
    l,
    m,
    n,
    q,
    quote,
    re,
    s,
    v,
    w,
    y,
};

// Two bytes of an operator's name as one number, for a switch over the names of two letters.
constexpr uint16_t twoByteKey(char first, char second) {
    return static_cast<uint16_t>(static_cast<unsigned char>(first) << 8 |
                                 static_cast<unsigned char>(second));
}

// The operator a word of content spells, told apart by its length and letters rather than by
// comparing it with each name in turn.
Op operatorOf(std::string_view word) {
    if (word.size() == 1) {
        switch (word[0]) {
            case '"':
                return Op::dquote;
            case '\'':
                return Op::quote;
            case 'B':
                return Op::B;
            case 'G':
                return Op::G;
            case 'J':
                return Op::J;
            case 'K':
                return Op::K;
            case 'd':
                return Op::d;
            case 'g':
                return Op::g;
            case 'i':
                return Op::i;
            case 'j':
                return Op::j;
            case 'k':
                return Op::k;
            case 'F':
                return Op::F;
            case 'M':
                return Op::M;
            case 'Q':
                return Op::Q;
            case 'S':
                return Op::S;
            case 'W':
                return Op::W;
            case 'b':
                return Op::b;
            case 'c':
                return Op::c;
            case 'f':
                return Op::f;
            case 'h':
                return Op::h;
            case 'l':
                return Op::l;
            case 'm':
                return Op::m;
            case 'n':
                return Op::n;
            case 'q':
                return Op::q;
            case 's':
                return Op::s;
            case 'v':
                return Op::v;
            case 'w':
                return Op::w;
            case 'y':
                return Op::y;
            default:
                return Op::other;
        }
    }
    if (word.size() == 2) {
        switch (twoByteKey(word[0], word[1])) {
            case twoByteKey('C', 'S'):
                return Op::CS;
            case twoByteKey('R', 'G'):
                return Op::RG;
            case twoByteKey('S', 'C'):
                return Op::SC;
            case twoByteKey('c', 's'):
                return Op::cs;
            case twoByteKey('g', 's'):
                return Op::gs;
            case twoByteKey('r', 'g'):
                return Op::rg;
            case twoByteKey('r', 'i'):
                return Op::ri;
            case twoByteKey('s', 'c'):
                return Op::sc;
            case twoByteKey('B', '*'):
                return Op::Bstar;
            case twoByteKey('B', 'I'):
                return Op::BI;
            case twoByteKey('B', 'T'):
                return Op::BT;
            case twoByteKey('E', 'I'):
                return Op::EI;
            case twoByteKey('E', 'T'):
                return Op::ET;
            case twoByteKey('I', 'D'):
                return Op::ID;
            case twoByteKey('T', '*'):
                return Op::Tstar;
            case twoByteKey('T', 'D'):
                return Op::TD;
            case twoByteKey('T', 'J'):
                return Op::TJ;
            case twoByteKey('T', 'L'):
                return Op::TL;
            case twoByteKey('T', 'c'):
                return Op::Tc;
            case twoByteKey('T', 'd'):
                return Op::Td;
            case twoByteKey('T', 'f'):
                return Op::Tf;
            case twoByteKey('T', 'j'):
                return Op::Tj;
            case twoByteKey('T', 'm'):
                return Op::Tm;
            case twoByteKey('T', 'r'):
                return Op::Tr;
            case twoByteKey('T', 's'):
                return Op::Ts;
            case twoByteKey('T', 'w'):
                return Op::Tw;
            case twoByteKey('T', 'z'):
                return Op::Tz;
            case twoByteKey('W', '*'):
                return Op::Wstar;
            case twoByteKey('b', '*'):
                return Op::bstar;
            case twoByteKey('c', 'm'):
                return Op::cm;
            case twoByteKey('f', '*'):
                return Op::fstar;
            case twoByteKey('r', 'e'):
                return Op::re;
            default:
                return Op::other;
        }
    }
    if (word == "SCN") return Op::SCN;
    if (word == "scn") return Op::scn;
    if (word == "true") return Op::kTrue;
    if (word == "null") return Op::kNull;
    if (word == "false") return Op::kFalse;
    return Op::other;
}

// True for the operators that only set a part of the graphics state (colours, lines, the matrix,
// the text state, parameter dictionaries) and so have no effect past the Q of their group.
bool setsStateOnly(Op op) {
    switch (op) {
        case Op::CS:
        case Op::G:
        case Op::J:
        case Op::K:
        case Op::RG:
        case Op::SC:
        case Op::SCN:
        case Op::cs:
        case Op::d:
        case Op::g:
        case Op::gs:
        case Op::i:
        case Op::j:
        case Op::k:
        case Op::rg:
        case Op::ri:
        case Op::sc:
        case Op::scn:
        case Op::cm:
        case Op::w:
        case Op::M:
        case Op::Tc:
        case Op::Tw:
        case Op::Tz:
        case Op::TL:
        case Op::Tf:
        case Op::Tr:
        case Op::Ts:
        case Op::q:
        case Op::Q:
            return true;
        default:
            return false;
    }
}

// The content without the paths that lie wholly outside a rectangle (default user space,
// widened by the caller's margin), for each of several rectangles in one reading: each path, from
// its first construction operator to its painting operator, kept or left out whole. The content
// is read once whatever the number of rectangles; only the decisions are made for each. It takes
// the content piece by piece as it is decompressed and holds only what it has not yet decided on,
// never the whole content. It fails where the content holds what this does not follow (an inline
// image, whose data is not tokens) or is not well formed; the cuts are then of no use.
class ContentCutter final : public Pipeline {
  public:
    // One cut: its rectangle and where what it keeps goes.
    struct Target {
        AnnotationEditor::CutRect rect;
        std::string* out = nullptr;
    };
    ContentCutter(const std::vector<Target>& targets, bool textCuttable)
        : Pipeline("page content cut", nullptr), textCuttable(textCuttable) {
        cuts.reserve(targets.size());
        for (const Target& target : targets) {
            target.out->clear();
            cuts.push_back({target, 0, {}});
        }
    }
    void write(unsigned char const* data, size_t size) override {
        if (failed_) return;
        in.append(reinterpret_cast<const char*>(data), size);
        total_ += size;
        if (in.size() >= kPieceBytes && !run(false)) failed_ = true;
    }
    // The engine calls this at the end of each stream of the content; the content ends with
    // done().
    void finish() override {}
    void done() {
        if (!failed_ && !run(true)) failed_ = true;
    }
    bool failed() const { return failed_; }
    // Bytes of content taken.
    size_t total() const { return total_; }

  private:
    // Content is looked at once this much of it waits.
    static constexpr size_t kPieceBytes = 64 * 1024;
    const bool textCuttable;
    std::string in;  // the content not yet decided on, from the least `kept` of the cuts
    size_t total_ = 0;
    bool failed_ = false;
    size_t i = 0;  // where the next token begins in `in`

    bool run(bool final);

    struct Graphics {
        Matrix ctm;
        double lineWidth = 1;
        double miterLimit = 10;
        double fontSize = 0;
        double leading = 0;
    };
    std::vector<Graphics> saved;
    // The groups (q to Q) still open: where each begins in what the cut gives, and whether
    // anything that marks the page is kept in it. A group that keeps nothing but states is left
    // out whole at its Q, so that the plots around a band leave no colours and matrices behind.
    struct Group {
        size_t start = 0;
        bool marks = false;
    };
    // What each cut has decided: what it keeps so far, how much of `in` it has decided on
    // (`kept`: bytes of `in` copied out or left out) and its groups.
    struct Cut {
        Target target;
        size_t kept = 0;
        std::vector<Group> groups;
        bool outside(const Bounds& box, double slack) const {
            const AnnotationEditor::CutRect& r = target.rect;
            return box.x1 + slack < r.left || box.x0 - slack > r.right ||
                   box.y1 + slack < r.bottom || box.y0 - slack > r.top;
        }
        void marked() {
            if (!groups.empty()) groups.back().marks = true;
        }
    };
    std::vector<Cut> cuts;
    void markedEverywhere() {
        for (Cut& cut : cuts) cut.marked();
    }
    Graphics state;
    std::vector<double> numbers;
    size_t operandCount = 0;
    size_t segmentStart = 0;  // where the current operator's operands begin
    bool inPath = false;
    size_t pathStart = 0;
    Bounds path;
    bool pathClips = false;
    // A text object (BT to ET) is kept or left out whole, as a path is; glyphs reach at most two
    // of the font's size per byte of their string from where they are placed, and the text
    // states that outlast the object (its font and leading) are kept in its place.
    bool inText = false;
    bool textKept = false;
    bool textSpread = false;  // a spacing or render mode was set: text is no longer cut
    size_t textStart = 0;
    Bounds text;
    Matrix lineMatrix;
    std::string lastingText;  // the object's font and leading operators
    size_t stringBytes = 0;   // bytes of the strings among the current operands
    double kerning = 0;       // the sum of the numbers among a TJ's operands, in thousandths
};

bool ContentCutter::run(bool final) {
    const size_t n = in.size();
    // A token that reaches the end of what has come so far waits for the rest.
    size_t resume = n;
    const auto pathPoint = [&](double x, double y) { path.add(state.ctm, x, y); };
    while (i < n) {
        const auto ch = static_cast<unsigned char>(in[i]);
        if (isSpace(ch)) {
            ++i;
            continue;
        }
        const size_t tokenStart = i;
        if (operandCount == 0) segmentStart = tokenStart;
        if (ch == '%') {
            while (i < n && in[i] != '\n' && in[i] != '\r') ++i;
            if (i >= n && !final) {
                resume = tokenStart;
                break;
            }
            continue;
        }
        if (ch == '(') {
            int depth = 0;
            for (; i < n; ++i) {
                if (in[i] == '\\') {
                    ++i;
                } else if (in[i] == '(') {
                    ++depth;
                } else if (in[i] == ')' && --depth == 0) {
                    ++i;
                    break;
                }
            }
            if (depth != 0 && !final) {
                resume = tokenStart;
                break;
            }
            if (depth != 0) return false;
            stringBytes += i - tokenStart;
            ++operandCount;
            continue;
        }
        if ((ch == '<' || ch == '>') && i + 1 >= n && !final) {
            resume = tokenStart;
            break;
        }
        if (ch == '<' && i + 1 < n && in[i + 1] == '<') {
            i += 2;
            ++operandCount;
            continue;
        }
        if (ch == '>' && i + 1 < n && in[i + 1] == '>') {
            i += 2;
            ++operandCount;
            continue;
        }
        if (ch == '<') {
            while (i < n && in[i] != '>') ++i;
            if (i >= n && !final) {
                resume = tokenStart;
                break;
            }
            if (i >= n) return false;
            ++i;
            stringBytes += (i - tokenStart) / 2 + 1;
            ++operandCount;
            continue;
        }
        if (ch == '[' || ch == ']' || ch == '{' || ch == '}') {
            ++i;
            ++operandCount;
            continue;
        }
        if (ch == '/') {
            ++i;
            while (i < n && !endsWord(in[i])) ++i;
            if (i >= n && !final) {
                resume = tokenStart;
                break;
            }
            ++operandCount;
            continue;
        }
        if (ch == ')' || ch == '>') return false;
        // A plain decimal, what the content is mostly made of, is read as its bytes are passed
        // over: the value readNumber gives it, without a second walk over its digits. Anything
        // else (and a number that may go on past what has come) takes the way below.
        if ((ch >= '0' && ch <= '9') || ch == '-' || ch == '.') {
            const char* bytes = in.data();
            size_t k = ch == '-' ? i + 1 : i;
            // The digits up to a point, then those after it. The string's terminating zero
            // ends a run that reaches the end of what has come. A run of more than 15 digits
            // is left to the way below, where its value may overflow here.
            const size_t from = k;
            uint64_t digits = 0;
            unsigned digit = 0;
            while ((digit = static_cast<unsigned char>(bytes[k]) - unsigned{'0'}) < 10) {
                digits = digits * 10 + digit;
                ++k;
            }
            size_t count = k - from;
            size_t decimals = 0;
            if (bytes[k] == '.') {
                const size_t fraction = ++k;
                while ((digit = static_cast<unsigned char>(bytes[k]) - unsigned{'0'}) < 10) {
                    digits = digits * 10 + digit;
                    ++k;
                }
                decimals = k - fraction;
                count += decimals;
            }
            const bool plain = count <= 15 && endsWord(bytes[k]);
            if (plain && k < n && count > 0) {
                i = k;
                const double magnitude = static_cast<double>(digits) / kTens[decimals];
                const double value = ch == '-' ? -magnitude : magnitude;
                numbers.push_back(value);
                kerning += std::abs(value);
                ++operandCount;
                continue;
            }
        }
        while (i < n && !endsWord(in[i])) ++i;
        if (i >= n && !final) {
            resume = tokenStart;
            break;
        }
        const std::string_view word(in.data() + tokenStart, i - tokenStart);
        const unsigned char first = static_cast<unsigned char>(word.front());
        if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.') {
            double value = 0;
            if (!readNumber(word.substr(first == '+' ? 1 : 0), value) || !std::isfinite(value))
                value = 0;
            numbers.push_back(value);
            kerning += std::abs(value);
            ++operandCount;
            continue;
        }
        const Op op = operatorOf(word);
        if (op == Op::kTrue || op == Op::kFalse || op == Op::kNull) {
            ++operandCount;
            continue;
        }
        // An operator with its operands.
        const size_t count = numbers.size();
        const double* arg = count > 0 ? numbers.data() : nullptr;
        const bool numeric = count == operandCount;
        const auto has = [&](size_t wanted) { return numeric && count == wanted; };
        if (op == Op::BI || op == Op::ID || op == Op::EI) return false;
        const bool construction = op == Op::m || op == Op::l || op == Op::c || op == Op::v ||
                                  op == Op::y || op == Op::re || op == Op::h;
        const auto operandsTaken = [&] {
            numbers.clear();
            operandCount = 0;
            stringBytes = 0;
            kerning = 0;
        };
        // The operators most of a dense page is made of go straight to what they do, past the
        // tests below that do not apply to them: the paths' construction (decided with the
        // path's painting), and the colours and line states that only set the graphics state.
        if (construction) {
            // A path inside a text object is not well formed: both are kept.
            if (inText) textKept = true;
            if (!inPath) {
                inPath = true;
                pathStart = segmentStart;
                path = Bounds();
                pathClips = false;
            }
            if ((op == Op::m || op == Op::l) && has(2)) {
                pathPoint(arg[0], arg[1]);
            } else if (op == Op::c && has(6)) {
                for (size_t k = 0; k < 6; k += 2) pathPoint(arg[k], arg[k + 1]);
            } else if ((op == Op::v || op == Op::y) && has(4)) {
                pathPoint(arg[0], arg[1]);
                pathPoint(arg[2], arg[3]);
            } else if (op == Op::re && has(4)) {
                pathPoint(arg[0], arg[1]);
                pathPoint(arg[0] + arg[2], arg[1]);
                pathPoint(arg[0], arg[1] + arg[3]);
                pathPoint(arg[0] + arg[2], arg[1] + arg[3]);
            } else if (op != Op::h) {
                pathClips = true;  // not understood: kept
            }
            if (inText) pathClips = true;
            operandsTaken();
            continue;
        }
        if (op >= Op::CS && op <= Op::scn) {
            // A state set inside a text object keeps it, and one set inside a path makes the path
            // not well formed.
            if (inText) textKept = true;
            if (inPath) pathClips = true;
            operandsTaken();
            continue;
        }
        const bool painting = op == Op::S || op == Op::s || op == Op::f || op == Op::F ||
                              op == Op::fstar || op == Op::B || op == Op::Bstar || op == Op::b ||
                              op == Op::bstar || op == Op::n;
        // The states every decision rests on, followed wherever they are set.
        const bool wasInPath = inPath;
        const bool wasInText = inText;
        if (op == Op::q) {
            if (saved.size() > 4096) return false;
            saved.push_back(state);
            // One begun inside a path or a text object is not well formed: it is kept.
            for (Cut& cut : cuts) {
                cut.groups.push_back(
                    {cut.target.out->size() + (segmentStart - cut.kept), inPath || inText});
            }
        } else if (op == Op::Q) {
            if (!saved.empty()) {
                state = saved.back();
                saved.pop_back();
            }
            for (Cut& cut : cuts) {
                if (cut.groups.empty()) continue;
                const Group group = cut.groups.back();
                cut.groups.pop_back();
                if (group.marks || inPath || inText || operandCount > 0) {
                    cut.marked();
                } else {
                    // Nothing before the group waits for a decision: it goes with its Q. Only
                    // what comes before the group is copied out; the group itself would be
                    // copied only to be cut off again.
                    std::string& out = *cut.target.out;
                    const size_t before = group.start > out.size()
                                              ? std::min(group.start - out.size(), i - cut.kept)
                                              : 0;
                    out.append(in, cut.kept, before);
                    cut.kept = i;
                    out.resize(group.start);
                }
            }
        } else if (op == Op::cm) {
            if (!has(6)) return false;
            state.ctm = state.ctm.after({arg[0], arg[1], arg[2], arg[3], arg[4], arg[5]});
        } else if (op == Op::w && has(1)) {
            state.lineWidth = std::abs(arg[0]);
        } else if (op == Op::M && has(1)) {
            state.miterLimit = std::abs(arg[0]);
        } else if (op == Op::Tf) {
            if (count == 1 && operandCount == 2) {
                state.fontSize = std::abs(arg[0]);
            } else {
                textSpread = true;
            }
        } else if (op == Op::TL && has(1)) {
            state.leading = arg[0];
        } else if (op == Op::TD && has(2)) {
            state.leading = -arg[1];
        } else if (op == Op::Tc || op == Op::Tw || op == Op::Tz || op == Op::Ts || op == Op::Tr ||
                   op == Op::dquote) {
            // Spacing, scaling, rise and render modes (some of which clip) take glyphs past
            // what is followed here: text is kept from here on.
            textSpread = true;
        }
        if (op == Op::BT) {
            if (inPath) pathClips = true;
            inText = true;
            textKept = !textCuttable || textSpread || inPath;
            textStart = segmentStart;
            text = Bounds();
            lineMatrix = Matrix();
            lastingText.clear();
        } else if (inText && op == Op::ET) {
            inText = false;
            for (Cut& cut : cuts) {
                const bool outside = cut.outside(text, 0) || text.x0 > text.x1;
                if (!textKept && outside && textStart >= cut.kept) {
                    std::string& out = *cut.target.out;
                    out.append(in, cut.kept, textStart - cut.kept);
                    out.append(lastingText);
                    cut.kept = i;
                } else {
                    cut.marked();
                }
            }
        } else if (inText) {
            if (inPath) pathClips = true;
            if (textKept) {
                // Nothing more to learn of a text object that is kept.
            } else {
                const auto lasting = [&] {
                    lastingText.append(in, segmentStart, i - segmentStart);
                    lastingText.push_back('\n');
                };
                if (op == Op::Tf && count == 1 && operandCount == 2) {
                    lasting();
                } else if (op == Op::TL && has(1)) {
                    lasting();
                } else if ((op == Op::Td || op == Op::TD) && has(2)) {
                    lineMatrix = lineMatrix.after({1, 0, 0, 1, arg[0], arg[1]});
                    if (op == Op::TD) lastingText.append(std::to_string(state.leading) + " TL\n");
                } else if (op == Op::Tm && has(6)) {
                    lineMatrix = {arg[0], arg[1], arg[2], arg[3], arg[4], arg[5]};
                } else if (op == Op::Tstar && numeric && count == 0) {
                    lineMatrix = lineMatrix.after({1, 0, 0, 1, 0, -state.leading});
                } else if (op == Op::Tj || op == Op::TJ || op == Op::quote) {
                    if (op == Op::quote)
                        lineMatrix = lineMatrix.after({1, 0, 0, 1, 0, -state.leading});
                    const double reach =
                        state.fontSize *
                        (2.0 * static_cast<double>(stringBytes) + 2 + kerning / 1000) *
                        lineMatrix.stretch() * state.ctm.stretch();
                    if (!std::isfinite(reach)) {
                        textKept = true;
                    } else {
                        Bounds at;
                        at.add(state.ctm, lineMatrix.e, lineMatrix.f);
                        text.x0 = std::min(text.x0, at.x0 - reach);
                        text.y0 = std::min(text.y0, at.y0 - reach);
                        text.x1 = std::max(text.x1, at.x1 + reach);
                        text.y1 = std::max(text.y1, at.y1 + reach);
                    }
                } else {
                    // Colours and other states that outlast the object, or a spacing: it is kept.
                    textKept = true;
                }
            }
        } else if (inPath && (op == Op::W || op == Op::Wstar)) {
            pathClips = true;
        } else if (painting && inPath) {
            inPath = false;
            const bool strokes = word != "f" && word != "F" && word != "f*" && word != "n";
            // A stroke reaches past the outline by half its width, and a miter join by as much as
            // the miter limit times that; a zero width is the thinnest line the engine draws.
            const double reach = strokes ? std::max(state.lineWidth, 1.0) / 2 *
                                               std::max(state.miterLimit, 2.0) * state.ctm.stretch()
                                         : 0;
            for (Cut& cut : cuts) {
                if (!pathClips && cut.outside(path, reach) && path.x0 <= path.x1 &&
                    pathStart >= cut.kept) {
                    cut.target.out->append(in, cut.kept, pathStart - cut.kept);
                    cut.kept = i;
                } else {
                    cut.marked();
                }
            }
        } else if (inPath) {
            // Any other operator inside a path is not well formed: the path is kept as it is.
            pathClips = true;
        }
        // Whatever else is drawn, or is not known to set a state only, marks the page.
        const bool decidedApart =
            (painting && wasInPath) || op == Op::BT || (op == Op::ET && wasInText);
        if (!wasInPath && !wasInText && !decidedApart && !setsStateOnly(op)) markedEverywhere();
        numbers.clear();
        operandCount = 0;
        stringBytes = 0;
        kerning = 0;
    }
    if (final) {
        for (Cut& cut : cuts) cut.target.out->append(in, cut.kept, n - cut.kept);
        in.clear();
        return true;
    }
    // What may still be left out stays; what comes before it is decided and goes to each cut.
    size_t undecided = std::min(resume, i);
    if (operandCount > 0) undecided = std::min(undecided, segmentStart);
    if (inPath) undecided = std::min(undecided, pathStart);
    if (inText) undecided = std::min(undecided, textStart);
    size_t decided = undecided;
    for (Cut& cut : cuts) {
        if (undecided > cut.kept) {
            cut.target.out->append(in, cut.kept, undecided - cut.kept);
            cut.kept = undecided;
        }
        decided = std::min(decided, cut.kept);
    }
    in.erase(0, decided);
    const auto moved = [decided](size_t& at) { at = at >= decided ? at - decided : 0; };
    moved(segmentStart);
    moved(pathStart);
    moved(textStart);
    i = resume - decided;
    for (Cut& cut : cuts) cut.kept -= decided;
    return true;
}

// Hands the pieces of content it is given to the cutter on a thread of its own, in order and as
// they were given, so that a dense page is decompressed and cut at once: each takes about as long
// as the other, and every band of the page pays for both. A few pieces wait at most. Without a
// thread to be had the cutter takes them here.
class CutBeside final : public Pipeline {
  public:
    explicit CutBeside(ContentCutter& cutter)
        : Pipeline("page content cut beside", nullptr), cutter_(cutter) {
        try {
            thread_ = std::thread([this] { cutPieces(); });
        } catch (const std::system_error&) {
        }
    }
    CutBeside(const CutBeside&) = delete;
    CutBeside& operator=(const CutBeside&) = delete;
    // Whatever happened on the way, the thread has stopped before the cutter goes.
    ~CutBeside() override { stop(); }

    void write(unsigned char const* data, size_t size) override {
        if (!thread_.joinable()) {
            cutter_.write(data, size);
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        roomFreed_.wait(lock, [this] { return waiting_.size() < kWaitingPieces; });
        std::vector<unsigned char> piece;
        if (!spare_.empty()) {
            piece = std::move(spare_.back());
            spare_.pop_back();
        }
        lock.unlock();
        piece.assign(data, data + size);
        lock.lock();
        waiting_.push_back(std::move(piece));
        pieceCame_.notify_one();
    }
    // The end of each stream of the content: the cutter waits for the content's end.
    void finish() override {}
    // Returns once every piece given has been cut; what the cutter threw is thrown here, as it
    // would have been had it taken the pieces on this thread.
    void join() {
        stop();
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

  private:
    static constexpr size_t kWaitingPieces = 4;

    void stop() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        pieceCame_.notify_one();
        thread_.join();
    }

    void cutPieces() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            pieceCame_.wait(lock, [this] { return !waiting_.empty() || ended_; });
            if (waiting_.empty()) return;
            std::vector<unsigned char> piece = std::move(waiting_.front());
            waiting_.pop_front();
            lock.unlock();
            // After a failure the rest is only taken off, so that the pieces never wait for
            // room.
            if (!failure_) {
                try {
                    cutter_.write(piece.data(), piece.size());
                } catch (...) {
                    failure_ = std::current_exception();
                }
            }
            lock.lock();
            spare_.push_back(std::move(piece));
            roomFreed_.notify_one();
        }
    }

    ContentCutter& cutter_;
    std::mutex mutex_;
    std::condition_variable pieceCame_;
    std::condition_variable roomFreed_;
    std::deque<std::vector<unsigned char>> waiting_;
    std::vector<std::vector<unsigned char>> spare_;
    bool ended_ = false;
    // Set and read on the cutter's thread only until it has been joined.
    std::exception_ptr failure_;
    std::thread thread_;
};

// A box of four numbers.
bool boxOf(QPDFObjectHandle box, double (&out)[4]) {
    if (!box.isArray() || box.getArrayNItems() != 4) return false;
    for (int k = 0; k < 4; ++k) {
        QPDFObjectHandle item = box.getArrayItem(k);
        if (!item.isNumber()) return false;
        out[k] = item.getNumericValue();
    }
    return true;
}

// Only a page whose boxes and resources are its own and whose space starts at the corner of the
// picture can be cut: a band's rectangle is then the same in its content's space.
bool cuttableLayout(QPDFObjectHandle pageObject) {
    double media[4] = {};
    if (!boxOf(pageObject.getKey("/MediaBox"), media) || media[0] != 0 || media[1] != 0 ||
        !pageObject.getKey("/Resources").isDictionary() || pageObject.hasKey("/Rotate") ||
        pageObject.hasKey("/UserUnit")) {
        return false;
    }
    double crop[4] = {};
    if (pageObject.hasKey("/CropBox") &&
        (!boxOf(pageObject.getKey("/CropBox"), crop) ||
         !std::equal(std::begin(crop), std::end(crop), std::begin(media)))) {
        return false;
    }
    return true;
}

}  // namespace

int annotationSubtypeCode(const char* name) {
    for (size_t i = 0; i < std::size(kSubtypeNames); ++i) {
        if (std::strcmp(kSubtypeNames[i], name) == 0) return static_cast<int>(i) + 1;
    }
    return QMRK_RASTER_ANNOT_UNKNOWN;
}

struct AnnotationEditor::State {
    std::shared_ptr<ByteSource> source;
    QPDF pdf;
    std::vector<QPDFPageObjectHelper> pages;
    // The cuts prepareCuts made, each with the page, the document's revision and the rectangle
    // it was cut for.
    struct PreparedCut {
        int page = 0;
        unsigned revision = 0;
        CutRect rect;
        std::optional<std::string> content;
    };
    std::vector<PreparedCut> prepared;
    // The largest of the last cuts prepareCuts made.
    size_t preparedLargest = 0;

    QPDFPageObjectHelper* page(int index) {
        if (index < 0 || index >= static_cast<int>(pages.size())) return nullptr;
        return &pages[static_cast<size_t>(index)];
    }
};

namespace {

// The names a cut content may look resources up by: every name written in it, wherever it
// stands (in a string or a comment too, which only keeps more). False where one is written with
// an escape, which would have to be decoded to be compared.
bool namesIn(const std::string& content, std::set<std::string, std::less<>>& names) {
    const size_t n = content.size();
    for (size_t i = content.find('/'); i != std::string::npos && i < n; i = content.find('/', i)) {
        size_t end = i + 1;
        while (end < n && !endsWord(content[end])) {
            if (content[end] == '#') return false;
            ++end;
        }
        names.emplace(content, i, end - i);
        i = end;
    }
    return true;
}

// A name as it stands in a file: only names that need no escape are written back.
bool plainName(const std::string& name) {
    if (name.size() < 2 || name[0] != '/') return false;
    for (size_t k = 1; k < name.size(); ++k) {
        const auto ch = static_cast<unsigned char>(name[k]);
        if (ch <= 32 || ch >= 127 || ch == '#' || endsWord(name[k])) return false;
    }
    return true;
}

// Whether a form, tiling pattern or Type 3 font the content names has no resources of its own:
// readers then look the names its own content uses up in the page's, and those names are not in
// the page's content.
bool borrowsPageResources(const std::string& kind, QPDFObjectHandle entry) {
    QPDFObjectHandle dictionary;
    bool drawn = false;
    if (kind == "/Font" && entry.isDictionary()) {
        dictionary = entry;
        drawn = dictionary.getKey("/Subtype").isNameAndEquals("/Type3");
    } else if ((kind == "/XObject" || kind == "/Pattern") && entry.isStream()) {
        dictionary = entry.getDict();
        drawn = kind == "/XObject" ? dictionary.getKey("/Subtype").isNameAndEquals("/Form")
                                   : dictionary.getKey("/PatternType").isInteger() &&
                                         dictionary.getKey("/PatternType").getIntValue() == 1;
    }
    return drawn && !dictionary.getKey("/Resources").isDictionary();
}

// " /Resources << ... >> " with each kind of named resource cut down to the entries the cut
// content names (the engine reads every resource of the page it opens, and a sheet of thousands
// of hatched plots has a pattern for each), every other entry as it was. The colour spaces that
// stand in for the device's own are always kept, as the engine may look them up unnamed. Each
// entry is looked up by name rather than the kinds listed, which would have qpdf read every
// object they point to. False, with `out` empty, where the page's resources are to stay as they
// are: among them, where a form, pattern or font it names borrows the page's resources.
bool usedResources(QPDFObjectHandle resources, const std::string& cut, std::string& out) {
    out.clear();
    if (!resources.isDictionary()) return false;
    std::set<std::string, std::less<>> names;
    if (!namesIn(cut, names)) return false;
    for (const std::string& name : names) {
        if (!plainName(name)) return false;
    }
    for (const char* kept : {"/DefaultGray", "/DefaultRGB", "/DefaultCMYK"}) names.emplace(kept);
    static constexpr std::string_view kNamed[] = {
        "/ExtGState", "/ColorSpace", "/Pattern", "/Shading", "/XObject", "/Font", "/Properties"};
    std::string text = " /Resources <<";
    for (const std::string& key : resources.getKeys()) {
        if (!plainName(key)) return false;
        QPDFObjectHandle value = resources.getKey(key);
        const bool named = std::find(std::begin(kNamed), std::end(kNamed), key) != std::end(kNamed);
        if (!named || !value.isDictionary()) {
            text += " " + key + " " + value.unparse();
            continue;
        }
        text += " " + key + " <<";
        for (const std::string& name : names) {
            // A missing entry reads as a direct null; one that points elsewhere is written as
            // its reference, unread.
            QPDFObjectHandle entry = value.getKey(name);
            if (borrowsPageResources(key, entry)) return false;
            if (entry.isIndirect() || !entry.isNull()) text += " " + name + " " + entry.unparse();
        }
        text += " >>";
    }
    text += " >> ";
    out = std::move(text);
    return true;
}

// Where the bytes' last cross-reference table begins, from their last "startxref"; -1 where that
// is no plain table (a cross-reference stream, or none) or the bytes are too large to be copied
// with an update after them.
long long plainTableAt(ByteSource& source) {
    const uint64_t size = source.size();
    if (size < 64 || size > static_cast<uint64_t>(std::numeric_limits<qsizetype>::max() / 2))
        return -1;
    const size_t tail = static_cast<size_t>(std::min<uint64_t>(size, 1024));
    std::string end(tail, '\0');
    if (!source.read(size - tail, end.data(), tail)) return -1;
    const size_t mark = end.rfind("startxref");
    if (mark == std::string::npos) return -1;
    long long table = -1;
    const char* digits = end.c_str() + mark + 9;
    while (*digits != 0 && isSpace(static_cast<unsigned char>(*digits))) ++digits;
    const auto [afterDigits, parsed] = std::from_chars(digits, end.c_str() + end.size(), table);
    if (parsed != std::errc() || afterDigits == digits || table < 0 ||
        static_cast<uint64_t>(table) + 4 > size) {
        return -1;
    }
    char keyword[4] = {};
    if (!source.read(static_cast<uint64_t>(table), keyword, 4) ||
        std::memcmp(keyword, "xref", 4) != 0) {
        return -1;
    }
    return table;
}

// The document's own bytes followed by an update that gives the page the cut content: its new
// content stream and its dictionary pointing there, every other object read where it was. No
// object is copied or decoded, nor are the document's bytes: the copy reads them from the source.
// Null where the bytes end in no plain cross-reference table.
std::shared_ptr<ByteSource> appendCutPage(QPDF& pdf, const std::shared_ptr<ByteSource>& source,
                                          QPDFObjectHandle pageObject, std::string cut) {
    if (pdf.isEncrypted()) return {};
    const uint64_t size = source->size();
    const long long table = plainTableAt(*source);
    if (table < 0) return {};
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle root = trailer.getKey("/Root");
    if (!root.isIndirect() || !pageObject.isIndirect()) return {};
    const QPDFObjGen page = pageObject.getObjGen();
    // The table's own count: asking qpdf for its count of objects would have it read them all.
    QPDFObjectHandle count = trailer.getKey("/Size");
    if (!count.isInteger()) return {};
    const long long objects = count.getIntValue();
    if (objects <= page.getObj() || objects > 8000000) return {};
    QPDFObjectHandle dictionary = pageObject.shallowCopy();
    dictionary.removeKey("/Contents");
    dictionary.removeKey("/Annots");
    std::string resources;
    if (usedResources(pageObject.getKey("/Resources"), cut, resources)) {
        dictionary.removeKey("/Resources");
    }
    std::string text = dictionary.unparse();
    if (text.size() < 4 || text.compare(text.size() - 2, 2, ">>") != 0) return {};
    text.insert(text.size() - 2, " /Contents " + std::to_string(objects) + " 0 R " + resources);

    // The update follows the bytes as they are, in three pieces: the content stream's head, the
    // content itself and the rest.
    std::string head = "\n" + std::to_string(objects) + " 0 obj\n<< /Length " +
                       std::to_string(cut.size()) + " >>\nstream\n";
    const uint64_t streamAt = size + 1;
    std::string rest = "\nendstream\nendobj\n";
    const uint64_t pageAt = size + head.size() + cut.size() + rest.size();
    rest += std::to_string(page.getObj()) + " " + std::to_string(page.getGen()) + " obj\n" + text +
            "\nendobj\n";
    const uint64_t tableAt = size + head.size() + cut.size() + rest.size();
    char entry[64];
    rest += "xref\n" + std::to_string(page.getObj()) + " 1\n";
    std::snprintf(entry, sizeof entry, "%010lld %05d n \n", static_cast<long long>(pageAt),
                  page.getGen());
    rest += entry;
    rest += std::to_string(objects) + " 1\n";
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(streamAt));
    rest += entry;
    rest += "trailer\n<< /Size " + std::to_string(objects + 1) + " /Root " +
            std::to_string(root.getObjGen().getObj()) + " " +
            std::to_string(root.getObjGen().getGen()) + " R /Prev " + std::to_string(table) +
            " >>\nstartxref\n" + std::to_string(tableAt) + "\n%%EOF\n";
    std::vector<std::string> pieces;
    pieces.push_back(std::move(head));
    pieces.push_back(std::move(cut));
    pieces.push_back(std::move(rest));
    return appendedSource(source, std::move(pieces));
}

}  // namespace

AnnotationEditor::AnnotationEditor() = default;
AnnotationEditor::~AnnotationEditor() = default;

namespace {

// Damage to the file's structure: any while the file is opened (its cross-reference table and
// trailer), and later only a cross-reference table found wrong when objects are looked up. A
// page tree that shares or repeats nodes is no damage of that kind.
bool damageIn(const std::vector<QPDFExc>& warnings, bool opening) {
    for (const QPDFExc& warning : warnings) {
        if (warning.getErrorCode() != qpdf_e_damaged_pdf) continue;
        if (opening) return true;
        const std::string& detail = warning.getMessageDetail();
        if (detail.find("xref") != std::string::npos ||
            detail.find("cross-reference") != std::string::npos ||
            detail.find("reconstruct") != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<AnnotationEditor> AnnotationEditor::open(std::shared_ptr<ByteSource> source,
                                                         const QByteArray& password, PageTree* tree,
                                                         bool* damaged) {
    if (tree != nullptr) *tree = PageTree::unread;
    if (damaged != nullptr) *damaged = false;
    std::unique_ptr<AnnotationEditor> editor(new AnnotationEditor());
    bool opening = false;
    try {
        editor->state_ = std::make_unique<State>();
        State& state = *editor->state_;
        state.source = source;
        state.pdf.setSuppressWarnings(true);
        opening = true;
        state.pdf.processInputSource(std::make_shared<SourceInput>(std::move(source)),
                                     password.isEmpty() ? nullptr : password.constData());
        opening = false;
        editor->rebuilt_ = damageIn(state.pdf.getWarnings(), true);
        // qpdf's own page walk recurses, so the tree is checked before it is asked.
        const PageTree shape = walkPageTree(state.pdf);
        if (tree != nullptr) *tree = shape;
        if (shape == PageTree::tangled) return nullptr;
        state.pages = QPDFPageDocumentHelper(state.pdf).getAllPages();
        // The structure qpdf had to mend while reading it (a cross-reference table rebuilt from
        // the objects themselves, say).
        editor->rebuilt_ = editor->rebuilt_ || damageIn(state.pdf.getWarnings(), false);
        if (damaged != nullptr) *damaged = editor->rebuilt_;
        return editor;
    } catch (const QPDFExc& error) {
        if (damaged != nullptr) {
            *damaged = editor->rebuilt_ ||
                       (opening && error.getErrorCode() == qpdf_e_damaged_pdf) ||
                       damageIn(editor->state_->pdf.getWarnings(), opening);
        }
        return nullptr;
    } catch (const std::exception&) {
        if (damaged != nullptr && editor->state_) {
            *damaged = editor->rebuilt_ || damageIn(editor->state_->pdf.getWarnings(), opening);
        }
        return nullptr;
    }
}

int AnnotationEditor::annotationCount(int pageIndex) {
    try {
        QPDFPageObjectHelper* page = state_->page(pageIndex);
        if (page == nullptr) return 0;
        QPDFObjectHandle annots = annotationList(*page);
        return annots.isNull() ? 0 : annots.getArrayNItems();
    } catch (const std::exception&) {
        return 0;
    }
}

int AnnotationEditor::subtype(int pageIndex, int index) {
    try {
        QPDFPageObjectHelper* page = state_->page(pageIndex);
        if (page == nullptr) return QMRK_RASTER_ANNOT_UNKNOWN;
        QPDFObjectHandle annots = annotationList(*page);
        if (annots.isNull() || index < 0 || index >= annots.getArrayNItems()) {
            return QMRK_RASTER_ANNOT_UNKNOWN;
        }
        QPDFObjectHandle annot = annots.getArrayItem(index);
        if (!annot.isDictionary()) return QMRK_RASTER_ANNOT_UNKNOWN;
        QPDFObjectHandle name = annot.getKey("/Subtype");
        if (!name.isName()) return QMRK_RASTER_ANNOT_UNKNOWN;
        return annotationSubtypeCode(name.getName().c_str());
    } catch (const std::exception&) {
        return QMRK_RASTER_ANNOT_UNKNOWN;
    }
}

bool AnnotationEditor::remove(int pageIndex, int index) {
    try {
        QPDFPageObjectHelper* page = state_->page(pageIndex);
        if (page == nullptr) return false;
        QPDFObjectHandle annots = annotationList(*page);
        if (annots.isNull() || index < 0 || index >= annots.getArrayNItems()) return false;
        annots.eraseItem(index);
        ++revision_;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int AnnotationEditor::flatten(int pageIndex, int usage) {
    try {
        QPDFPageObjectHelper* page = state_->page(pageIndex);
        if (page == nullptr) return QMRK_RASTER_FLATTEN_FAIL;
        if (annotationList(*page).isNull()) return QMRK_RASTER_FLATTEN_NOTHINGTODO;
        QPDFAcroFormDocumentHelper acroForm(state_->pdf);
        try {
            // Fields marked as needing appearances get them first, so their values show.
            acroForm.generateAppearancesIfNeeded();
        } catch (const std::exception&) {
        }
        const int required = usage == 1 ? an_print : 0;
        const int forbidden = an_invisible | an_hidden | (usage == 1 ? 0 : an_no_view);
        const int removed = flattenPage(state_->pdf, *page, acroForm, required, forbidden);
        if (removed == 0) return QMRK_RASTER_FLATTEN_NOTHINGTODO;
        ++revision_;
        return QMRK_RASTER_FLATTEN_SUCCESS;
    } catch (const std::exception&) {
        ++revision_;  // the page may be half changed
        return QMRK_RASTER_FLATTEN_FAIL;
    }
}

int AnnotationEditor::pageCount() const {
    return static_cast<int>(state_->pages.size());
}

bool AnnotationEditor::hasAnnotations() {
    for (int i = 0; i < static_cast<int>(state_->pages.size()); ++i) {
        if (annotationCount(i) > 0) return true;
    }
    return false;
}

QByteArray AnnotationEditor::write() {
    try {
        return writeDocument(state_->pdf);
    } catch (const std::exception&) {
        return {};
    }
}

namespace {

// Whether a page's content may be cut (its boxes and resources its own, its space starting at
// the corner of the picture, the rectangle then the same in its content's space), and whether
// its text may be: Type 3 glyphs are drawn in a space of the font's own, of any size, and text
// is then kept. Reads the page's dictionary, its resources and their fonts.
bool cuttablePage(QPDFObjectHandle pageObject, bool& textCuttable) {
    if (!cuttableLayout(pageObject)) return false;
    textCuttable = true;
    QPDFObjectHandle fonts = pageObject.getKey("/Resources").getKey("/Font");
    if (fonts.isDictionary()) {
        for (const std::string& key : fonts.getKeys()) {
            QPDFObjectHandle font = fonts.getKey(key);
            if (!font.isDictionary() || font.getKey("/Subtype").isNameAndEquals("/Type3"))
                textCuttable = false;
        }
    } else if (!fonts.isNull()) {
        textCuttable = false;
    }
    return true;
}

// The page's content streams in their order: one, or an array of them.
std::vector<QPDFObjectHandle> contentStreams(QPDFObjectHandle pageObject) {
    QPDFObjectHandle contents = pageObject.getKey("/Contents");
    if (contents.isArray()) return contents.getArrayAsVector();
    return {contents};
}

}  // namespace

void AnnotationEditor::prepareCutPage(int index) {
    try {
        QPDFPageObjectHelper* page = state_->page(index);
        if (page == nullptr) return;
        bool textCuttable = true;
        cuttablePage(page->getObjectHandle(), textCuttable);
    } catch (const std::exception&) {
    }
}

std::vector<std::optional<std::string>> AnnotationEditor::cutContents(
    int index, const std::vector<CutRect>& rects, size_t reserve) {
    std::vector<std::optional<std::string>> contents(rects.size());
    QPDFPageObjectHelper* page = state_->page(index);
    if (page == nullptr || rects.empty()) return contents;
    QPDFObjectHandle pageObject = page->getObjectHandle();
    bool textCuttable = true;
    if (!cuttablePage(pageObject, textCuttable)) return contents;
    // Cut as it is decompressed: a dense page's content is tens of megabytes.
    std::vector<std::string> cuts(rects.size());
    std::vector<ContentCutter::Target> targets;
    targets.reserve(rects.size());
    for (size_t k = 0; k < rects.size(); ++k) {
        cuts[k].reserve(reserve);
        targets.push_back({rects[k], &cuts[k]});
    }
    ContentCutter cutter(targets, textCuttable);
    // Decompressed on this thread, once for every rectangle, and read on another, each piece as
    // it comes.
    CutBeside beside(cutter);
    // Stream by stream rather than through the page's own reading, which gathers the whole
    // content first and hands it over in one piece.
    std::vector<QPDFObjectHandle> streams = contentStreams(pageObject);
    for (size_t k = 0; k < streams.size(); ++k) {
        if (!streams[k].isStream()) return contents;
        // Streams of one content are read as if joined by a space.
        if (k > 0) beside.write(reinterpret_cast<const unsigned char*>("\n"), 1);
        if (!streams[k].pipeStreamData(&beside, 0, qpdf_dl_generalized)) return contents;
    }
    beside.join();
    cutter.done();
    if (cutter.failed() || cutter.total() < kCutContentBytes) return contents;
    for (size_t k = 0; k < rects.size(); ++k) {
        // Little left out is not worth a copy of the document.
        if (cuts[k].size() > cutter.total() / 4 * 3) continue;
        contents[k] = std::move(cuts[k]);
    }
    return contents;
}

std::shared_ptr<ByteSource> AnnotationEditor::writeCutPage(int index, double left, double bottom,
                                                           double right, double top) {
    try {
        QPDFPageObjectHelper* page = state_->page(index);
        if (page == nullptr) return {};
        std::optional<std::string> content;
        bool found = false;
        std::vector<State::PreparedCut>& kept = state_->prepared;
        for (auto at = kept.begin(); at != kept.end(); ++at) {
            found = at->page == index && at->revision == revision_ && at->rect.left == left &&
                    at->rect.bottom == bottom && at->rect.right == right && at->rect.top == top;
            if (found) {
                content = std::move(at->content);
                kept.erase(at);
                break;
            }
        }
        if (!found) content = cutContents(index, {CutRect{left, bottom, right, top}}).front();
        if (!content) return {};
        // The copy's own objects are written here, by the process that draws it: looking up the
        // resources its content names reads them into qpdf's objects, which a process that
        // prepared cuts for bands drawn elsewhere would keep.
        return appendCutPage(state_->pdf, state_->source, page->getObjectHandle(),
                             std::move(*content));
    } catch (const std::exception&) {
        return {};
    }
}

void AnnotationEditor::prepareCuts(int index, const std::vector<CutRect>& rects) {
    std::vector<State::PreparedCut>& kept = state_->prepared;
    kept.clear();
    if (rects.empty()) {
        state_->preparedLargest = 0;
        return;
    }
    try {
        // Each cut made in room for as much as the largest of the last ones and an eighth more:
        // the bands that follow one another cut to about as much, and the strings, doubling as
        // they grow, would each hold both their old and new room at once, while the bands
        // before are drawn.
        std::vector<std::optional<std::string>> contents =
            cutContents(index, rects, state_->preparedLargest + state_->preparedLargest / 8);
        state_->preparedLargest = 0;
        for (size_t k = 0; k < rects.size(); ++k) {
            std::optional<std::string>& content = contents[k];
            if (content) {
                state_->preparedLargest = std::max(state_->preparedLargest, content->size());
                if (content->capacity() - content->size() > content->size() / 8)
                    content->shrink_to_fit();
            }
            kept.push_back({index, revision_, rects[k], std::move(content)});
        }
    } catch (const std::exception&) {
        // Each band cuts its own, as though nothing had been prepared.
        kept.clear();
    }
}

bool AnnotationEditor::mayBeCut(int index) {
    try {
        QPDFPageObjectHelper* page = state_->page(index);
        if (page == nullptr || state_->pdf.isEncrypted()) return false;
        QPDFObjectHandle pageObject = page->getObjectHandle();
        if (!pageObject.isIndirect() || !cuttableLayout(pageObject)) return false;
        if (plainTableAt(*state_->source) < 0) return false;
        std::vector<QPDFObjectHandle> streams = contentStreams(pageObject);
        // The content as stored: what it inflates to is known only once it is read, and stored
        // content is seldom larger than what it inflates to.
        long long stored = 0;
        for (QPDFObjectHandle& stream : streams) {
            if (!stream.isStream()) return false;
            QPDFObjectHandle length = stream.getDict().getKey("/Length");
            if (length.isInteger() && length.getIntValue() > 0) stored += length.getIntValue();
        }
        return stored >= static_cast<long long>(kCutContentBytes);
    } catch (const std::exception&) {
        return false;
    }
}

QByteArray AnnotationEditor::writeForPrinting() {
    try {
        QPDF copy;
        copy.setSuppressWarnings(true);
        QByteArray current;
        if (revision_ == 0) {
            // Nothing changed yet: read the original bytes again.
            copy.processInputSource(std::make_shared<SourceInput>(state_->source));
        } else {
            current = write();
            if (current.isEmpty()) return {};
            copy.processMemoryFile("PDF document", current.constData(),
                                   static_cast<size_t>(current.size()));
        }
        QPDFAcroFormDocumentHelper acroForm(copy);
        try {
            acroForm.generateAppearancesIfNeeded();
        } catch (const std::exception&) {
        }
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(copy).getAllPages()) {
            flattenPage(copy, page, acroForm, an_print, an_invisible | an_hidden);
            // What is left has no appearance of its own; the renderer draws those that ask to
            // be printed and the others go.
            QPDFObjectHandle annots = annotationList(page);
            if (annots.isNull()) continue;
            for (int i = annots.getArrayNItems() - 1; i >= 0; --i) {
                QPDFObjectHandle annot = annots.getArrayItem(i);
                if (!annot.isDictionary() ||
                    (QPDFAnnotationObjectHelper(annot).getFlags() & an_print) == 0) {
                    annots.eraseItem(i);
                }
            }
        }
        return writeDocument(copy);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace qmrk_raster
