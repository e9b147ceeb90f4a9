#include "plugin/pdf/pdf_host_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "plugin/pdf/host/pdf_host_wire.h"
#include "plugin/pdf/pdf_document.h"
#include "plugin/pdf/pdf_engine_api.h"

extern char** environ;

namespace quillmark {

namespace {

constexpr size_t kPixelGrain = size_t{1} << 20;
// How long the host may take over one request before it counts as stuck. Opening reads only a
// document's structure; a drawing request is one band or tile of bounded size, which takes
// seconds even for a dense A0 sheet.
constexpr int kOpenPatienceMs = 60 * 1000;
constexpr int kDrawPatienceMs = 180 * 1000;
// Pixel memory above this that a request needs less than a quarter of is given back.
constexpr size_t kPixelKeep = size_t{64} << 20;

// Waits until the socket has something to read (an answer, or the end of a host that ended);
// false when the time passes first.
bool answerArrives(int socket, int milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        pollfd entry{socket, POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return true;
    }
}

}  // namespace

PdfHostClient& PdfHostClient::instance() {
    // Never destroyed, so that no document closing late finds it gone. The host ends with the
    // program: it is stopped at exit (a host busy with a long drawing would otherwise go on
    // until it read the end of its input), and waited for, so that its time counts as the
    // program's.
    static PdfHostClient* client = [] {
        auto* made = new PdfHostClient();
        std::atexit([] { instance().endAtExit(); });
        return made;
    }();
    return *client;
}

void PdfHostClient::endAtExit() {
    // Without the engine's lock, which a thread still at work may hold: that thread's request
    // then ends as the host does.
    const pid_t pid = pid_;
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool PdfHostClient::ensureRunning() {
    const std::string folder = pdfEngineFolder();
    if (socket_ >= 0 && folder == folder_) return true;
    stop();
    if (folder.empty()) return false;
    const std::string program = folder + pdfhost::kHostProgramFile;
    const std::string library = folder + kPdfRasterLibraryFile;
    if (access(program.c_str(), X_OK) != 0) return false;

    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
    // The host's end becomes its descriptor 3; one that already is 3 is moved first, since a
    // copy onto itself would keep its close-on-exec mark.
    int hostEnd = ends[1];
    if (hostEnd == pdfhost::kHostSocket) {
        hostEnd = fcntl(ends[1], F_DUPFD_CLOEXEC, pdfhost::kHostSocket + 1);
        ::close(ends[1]);
        if (hostEnd < 0) {
            ::close(ends[0]);
            return false;
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, hostEnd, pdfhost::kHostSocket);
    // The program's output may be a protocol of its own (the channel probe answers there); the
    // host keeps only the diagnostics stream.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string programArg = program;
    std::string libraryArg = library;
    char* argv[] = {programArg.data(), libraryArg.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(hostEnd);
    if (spawned != 0) {
        ::close(ends[0]);
        return false;
    }
    socket_ = ends[0];
    pid_ = pid;
    folder_ = folder;
    pixelsSent_ = false;
    borrowedHeld_ = 0;
    ++generation_;
    return true;
}

void PdfHostClient::stop() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    if (pid_ > 0) {
        // A host that hangs on a document must not outlive its welcome.
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = 0;
    pixelsSent_ = false;
    borrowedHeld_ = 0;
}

PdfHostClient::Sent PdfHostClient::call(pdfhost::Request request, int fd, pdfhost::Reply& reply,
                                        const Borrowed* borrowed) {
    if (socket_ < 0) return Sent::hostGone;
    const bool drawing = request.op == pdfhost::Op::render || request.op == pdfhost::Op::printBand;
    const bool bringBorrowed = drawing && borrowed != nullptr && borrowedHeld_ != borrowed->id;
    const bool bringPixels = drawing && borrowed == nullptr && !pixelsSent_ && pixelsFd_ >= 0;
    if (bringBorrowed) {
        request.pixelBytes = borrowed->bytes;
        fd = borrowed->fd;
    } else if (bringPixels) {
        request.pixelBytes = pixelBytes_;
        fd = pixelsFd_;
    }
    if (!pdfhost::sendMessage(socket_, request, fd)) {
        stop();
        return Sent::hostGone;
    }
    // The host holds one piece of pixel memory at a time.
    if (bringBorrowed) {
        borrowedHeld_ = borrowed->id;
        pixelsSent_ = false;
    } else if (bringPixels) {
        borrowedHeld_ = 0;
        pixelsSent_ = true;
    }
    const int patience = patienceForTesting_ > 0 ? patienceForTesting_
                         : drawing               ? kDrawPatienceMs
                                                 : kOpenPatienceMs;
    if (!answerArrives(socket_, patience)) {
        stop();
        return Sent::hostEnded;
    }
    int replyFd = -1;
    if (!pdfhost::receiveMessage(socket_, reply, replyFd)) {
        stop();
        return Sent::hostEnded;
    }
    if (replyFd >= 0) ::close(replyFd);
    reply.message[sizeof reply.message - 1] = '\0';
    return Sent::answered;
}

void PdfHostClient::giveBack(uint64_t id) {
    if (id == 0 || borrowedHeld_ != id) return;
    pdfhost::Request request;
    request.op = pdfhost::Op::dropPixels;
    borrowedHeld_ = 0;
    tell(request);
}

void PdfHostClient::tell(const pdfhost::Request& request) {
    if (socket_ < 0) return;
    if (!pdfhost::sendMessage(socket_, request)) stop();
}

uint8_t* PdfHostClient::pixels(size_t bytes) {
    if (pixels_ != nullptr && bytes <= pixelBytes_ &&
        !(pixelBytes_ > kPixelKeep && bytes < pixelBytes_ / 4)) {
        return pixels_;
    }
    if (pixels_ != nullptr) munmap(pixels_, pixelBytes_);
    if (pixelsFd_ >= 0) ::close(pixelsFd_);
    pixels_ = nullptr;
    pixelBytes_ = 0;
    pixelsFd_ = -1;
    pixelsSent_ = false;
    if (bytes > SIZE_MAX - kPixelGrain) return nullptr;
    const size_t size = (bytes + kPixelGrain - 1) / kPixelGrain * kPixelGrain;
    const int fd = memfd_create("quillmark-pdf-pixels", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        return nullptr;
    }
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapping == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    pixelsFd_ = fd;
    pixels_ = static_cast<uint8_t*>(mapping);
    pixelBytes_ = size;
    return pixels_;
}

}  // namespace quillmark
