#pragma once
// The plug-in's side of the PDF host: the one host process of the program, started on first use
// and again after it ended, and the shared memory that pixels travel in. Call only while holding
// engineMutex(); PdfDocument is its only user.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin/pdf/host/pdf_host_protocol.h"

namespace quillmark {

class PdfHostClient {
  public:
    static PdfHostClient& instance();

    // Starts a host when none runs (or the engine folder changed); false when none can be.
    bool ensureRunning();
    // Sends the request (with `fd` beside it, not taken over) to the running host and waits for
    // the answer. Render and print requests bring the pixel memory along when the host has not
    // mapped it yet. `hostGone`: the host had already ended before the request went out, so the
    // request is not to blame; the next ensureRunning starts another. `hostEnded`: the host ended
    // on the request, or was stopped because it did not answer it in time (a document that
    // holds the engine in a loop must not hold every PDF of the program with it).
    enum class Sent { answered, hostGone, hostEnded };
    // Pixel memory of a caller's own for one drawing request, in place of the shared memory
    // below: a memory file of `bytes` bytes, handed to the host when it holds other memory.
    struct Borrowed {
        int fd = -1;
        size_t bytes = 0;
        uint64_t id = 0;  // never 0; the same memory keeps its id
    };
    Sent call(pdfhost::Request request, int fd, pdfhost::Reply& reply,
              const Borrowed* borrowed = nullptr);
    // Asks the host to let go of borrowed memory when it still holds it.
    void giveBack(uint64_t id);
    // A request without an answer (closing a document); nothing happens when the host is gone.
    void tell(const pdfhost::Request& request);

    // Counts the hosts started; a document opened in an earlier one must be opened again.
    uint64_t generation() const { return generation_; }

    // Shared memory of at least `bytes` bytes for the next render or print request, mapped here
    // and, once the request carries it, in the host. Null when the memory cannot be had.
    uint8_t* pixels(size_t bytes);

    // The host's process id while one runs, else 0 (for tests that end it from outside).
    pid_t processIdForTesting() const { return pid_; }
    // How long a request may keep the host busy before the host counts as stuck on it, in
    // milliseconds; 0 restores the usual patience.
    void setPatienceForTesting(int milliseconds) { patienceForTesting_ = milliseconds; }

  private:
    PdfHostClient() = default;
    void stop();
    void endAtExit();

    int socket_ = -1;
    pid_t pid_ = 0;
    uint64_t generation_ = 0;
    std::string folder_;
    int pixelsFd_ = -1;
    uint8_t* pixels_ = nullptr;
    size_t pixelBytes_ = 0;
    bool pixelsSent_ = false;
    uint64_t borrowedHeld_ = 0;  // the borrowed memory the host holds, 0 for none
    int patienceForTesting_ = 0;
};

}  // namespace quillmark
