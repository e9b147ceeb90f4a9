#pragma once
// The PDF host's side of the conversation: the documents it holds open, the pixel memory it
// shares with the plug-in, and the answer to each request, made with the PDF engine's entry
// points. The host program serves it from its socket; the fuzz target drives it directly.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "plugin/pdf/host/pdf_host_protocol.h"
#include "plugin/pdf/pdf_engine_api.h"

namespace quillmark::pdfhost {

class PdfHostSession {
  public:
    // `bind` answers the engine's entry points, or null while the engine is unavailable (it is
    // asked again on each request that needs the engine).
    explicit PdfHostSession(std::function<const PdfEngineApi*()> bind);
    ~PdfHostSession();
    PdfHostSession(const PdfHostSession&) = delete;
    PdfHostSession& operator=(const PdfHostSession&) = delete;

    // Answers one request. `fd` is the descriptor that came with it (or -1); the session owns it
    // from here on. A close has no reply: `answered` is false then.
    Reply handle(const Request& request, int fd, bool& answered);

    // The shared pixel memory, for the fuzz target, which has no plug-in to read it.
    uint8_t* pixels() const { return pixels_; }
    size_t pixelBytes() const { return pixelBytes_; }

  private:
    struct Document;
    Reply open(const Request& request, int fd);
    Reply loadPage(Document& document, int32_t index);
    Reply pageSize(Document& document, int32_t index);
    Reply render(Document& document, const Request& request);
    void prepareAhead(Document& document, const Request& request);
    bool drawInto(Document& document, const Request& request, uint8_t* pixels, int32_t height,
                  float dy);
    Reply printBand(Document& document, const Request& request);
    bool takePixels(const Request& request, int fd);
    void closeDocument(uint32_t id);

    std::function<const PdfEngineApi*()> bind_;
    const PdfEngineApi* api_ = nullptr;
    std::map<uint32_t, Document*> documents_;
    uint32_t nextDocument_ = 1;
    uint8_t* pixels_ = nullptr;
    size_t pixelBytes_ = 0;
};

}  // namespace quillmark::pdfhost
