/*
 * Folds the state that an underlay painter depends on into one 64-bit number that can be compared
 * with an earlier one. The values enter a running hash in a fixed order, so reordering the map
 * layers changes the result too. Addresses are hashed along with the contents, which makes a
 * digest meaningful only within one run of the program.
 */
#include "primer_measure/canvas/measure_painter_signature.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cad/cad_drawing_model.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// FNV-1a over the bytes of each value, one value after the other.
class Digest {
  public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // FNV-1a mixes the byte in before it multiplies. The product wraps modulo 2^64, which
            // is well defined for an unsigned type.
            value_ ^= p[i];
            value_ *= 0x100000001B3ULL;
        }
    }
    void number(double v) {
        // One text for both zeros and every NaN, so that equal settings digest equally.
        if (v == 0) v = 0;
        // NaN has many bit patterns, and the hash works on bits, so one pattern stands for them
        // all.
        if (std::isnan(v)) v = std::nan("");
        bytes(&v, sizeof v);
    }
    void integer(std::int64_t v) { bytes(&v, sizeof v); }
    void text(const std::string& s) {
        // The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a",
        // "bc" digest differently.
        integer(static_cast<std::int64_t>(s.size()));
        bytes(s.data(), s.size());
    }
    void pointer(const void* p) {
        const auto v = reinterpret_cast<std::uintptr_t>(p);
        bytes(&v, sizeof v);
    }
    void json(const Json& v) { text(v.dump()); }
    // A hash with its top bit set comes out negative, so the value suits tests for equality, not
    // for order.
    long long value() const { return static_cast<long long>(value_); }

  private:
    std::uint64_t value_ = 0xCBF29CE484222325ULL;
};

// Returns a reference into `settings` or to a shared null, so `settings` must outlive its use. A
// missing key and a stored null digest alike.
const Json& setting(const Json& settings, const char* key) {
    static const Json none;
    if (!settings.is_object()) return none;
    const auto found = settings.find(key);
    return found == settings.end() ? none : *found;
}

}  // namespace

long long measurePainterSignature(const MeasureDocument& document, const cad::CadDrawing* cad,
                                  std::span<const MeasureMapLayer> mapLayers,
                                  const LayerRendererLookup& rendererOf) {
    Digest d;
    d.json(setting(document.drawingStyle, "showMap"));
    d.pointer(cad);
    d.integer(cad ? cad->revision : 0);
    d.json(setting(document.drawingStyle, "canvasColor"));
    if (cad) {
        std::vector<std::string> handles(cad->selection.begin(), cad->selection.end());
        // Sorted so that the same handles selected in another order give the same digest.
        std::sort(handles.begin(), handles.end());
        for (const std::string& h : handles) d.text(h);
        d.json(cad->edits.visibility);
    }
    for (const MeasureMapLayer& layer : mapLayers) {
        // The layer's place in memory counts, so layers moved to other storage change the digest
        // even with equal contents.
        d.pointer(&layer);
        d.integer(layer.visible ? 1 : 0);
        // The lookup is empty by default, and calling an empty std::function throws.
        const auto renderer = rendererOf ? rendererOf(layer) : nullptr;
        // -1 keeps a layer without a renderer apart from one whose count is 0.
        d.integer(renderer ? renderer->deliveredBatches() : -1);
        double opacity = 1;
        const Json& stored = setting(layer.extra, "nativeOpacity");
        if (stored.is_number()) opacity = stored.get<double>();
        // Stored values of 1.7 and 1 digest alike. NaN is tested first because clamp would let it
        // through.
        d.number(std::isnan(opacity) ? 1.0 : std::clamp(opacity, 0.0, 1.0));
        d.number(layer.rotationDeg);
        d.number(layer.drawWidth);
        d.number(layer.drawHeight);
        d.number(layer.x);
        d.number(layer.y);
    }
    return d.value();
}

}  // namespace quillmark::primer
