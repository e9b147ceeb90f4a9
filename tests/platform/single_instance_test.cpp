/*
 * Checks how a further start of the program finds the running one and hands its files over. A hash
 * of the upper-cased path gives a name, and the name gives a lock file and a Unix socket in a
 * folder private to the user. Paths travel over the socket as one block of UTF-16 code units and
 * are answered with a number. Lock tests fork, because the lock works between processes. Server
 * tests keep the server on the Qt event loop of the main thread and run blocking clients on a
 * second thread, since the server answers only while events are served.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string_view>
#include <thread>

using namespace quillmark::platform;

namespace {

// Every test gets its own runtime folder, so that tests running in parallel never share a name.
class RuntimeFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        runtime_ = dir_.path().toStdString() + "/run";
        // The mode matters: a session folder open to others is passed over for a fallback in the
        // temporary folder.
        ASSERT_EQ(::mkdir(runtime_.c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    QTemporaryDir dir_;
    std::string runtime_;
};

QCoreApplication& app() {
    // QCoreApplication keeps references to argc and argv, so both must live as long as the
    // application does.
    static int argc = 1;
    static char name[] = "single_instance_test";
    static char* argv[] = {name, nullptr};
    // Made on first use and left alive until the process ends, because only one application object
    // may exist at a time.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    return *QCoreApplication::instance();
}

// Runs a blocking client on its own thread while this thread serves events.
template <typename F>
auto whileServing(F client) {
    // The application must exist before events can be served.
    app();
    auto future = std::async(std::launch::async, client);
    // Alternates a wait of 1 ms for the client with up to 10 ms of events. The server's handler
    // therefore runs on this thread, and the variables it changes need no lock.
    while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Returns the client's result, or rethrows here what the client threw.
    return future.get();
}

// A client that sends raw bytes, for messages the real client never makes.
int sendRaw(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = socketPath(name);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address starts zeroed and the last byte is never written, so the path stays
    // NUL-terminated even if it is cut.
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    // Limits each read to 5 seconds, so a server that neither answers nor closes gives -1 instead
    // of a hang.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    uint8_t reply[4];
    size_t got = 0;
    while (got < 4) {
        // A stream may deliver the four bytes in pieces, hence the loop; 0 means closed and a
        // negative value means failed or timed out.
        ssize_t n = ::recv(fd, reply + got, 4 - got, 0);
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    // Keeps "no answer" apart from an answer of 0, which is a refusal that the server did send.
    if (got < 4) return -1;
    // The reply has its lowest byte first: 01 00 00 00 is 1. Widening each byte before the shift
    // keeps the top one out of the sign bit.
    return int(uint32_t(reply[0]) | uint32_t(reply[1]) << 8 | uint32_t(reply[2]) << 16 |
               uint32_t(reply[3]) << 24);
}

// Eight bytes in two byte orders: the tag has its highest byte first, the size its lowest. A size
// of 100 becomes 64 00 00 00 in hex.
std::vector<uint8_t> header(uint32_t tagBigEndian, uint32_t size) {
    return {uint8_t(tagBigEndian >> 24),
            uint8_t(tagBigEndian >> 16),
            uint8_t(tagBigEndian >> 8),
            uint8_t(tagBigEndian),
            uint8_t(size),
            uint8_t(size >> 8),
            uint8_t(size >> 16),
            uint8_t(size >> 24)};
}

}  // namespace

TEST(InstanceName, HashIsFnv1aOverUpperCasedCodeUnits) {
    // "/a" upper-cases to "/A", code units 0x002F 0x0041:
    //   h = 0xcbf29ce484222325 ^ 0x2f = 0xcbf29ce48422230a; h *= 0x100000001b3
    //   h ^= 0x41;                                          h *= 0x100000001b3
    EXPECT_EQ(instanceHash(u"/a"), 0x07d68707b49d0f8dULL);
    // Sixteen hex digits with the leading zero kept, so names all have the same length.
    EXPECT_EQ(instanceName(0x07d68707b49d0f8dULL), "Quillmark-07d68707b49d0f8d");
    // Whole code units, not bytes: U+00E9 upper-cases to U+00C9 and is hashed as one unit.
    EXPECT_EQ(instanceHash(u"/a\u00e9"), 0xee96b617e6e0f08cULL);
    EXPECT_EQ(instanceHash(u"/A\u00c9"), instanceHash(u"/a\u00e9"));
}

// The path keeps its length when upper-cased: each code unit maps to one code unit.
TEST(InstanceName, UpperCasingMapsEachCodeUnitToOne) {
    // A second FNV-1a to compare with: XOR first, then multiply, wrapping at 64 bits. It changes
    // no case, so the expected texts are written already upper-cased.
    auto fnv = [](std::u16string_view units) {
        uint64_t h = 0xcbf29ce484222325ULL;
        for (char16_t u : units) {
            h ^= uint64_t(u);
            h *= 0x100000001b3ULL;
        }
        return h;
    };
    // "ß" and the ligature "ﬁ" have no one-unit capital and stay as they are.
    EXPECT_EQ(instanceHash(u"/opt/stra\u00dfe/q"), fnv(u"/OPT/STRA\u00dfE/Q"));
    EXPECT_EQ(instanceHash(u"/\ufb01le"), fnv(u"/\ufb01LE"));
    // A character outside the basic plane is hashed as its two halves, unchanged.
    EXPECT_EQ(instanceHash(u"/\U00010428"), fnv(u"/\U00010428"));
    EXPECT_EQ(instanceHash(u"/\u0444"), fnv(u"/\u0424"));
}

TEST(InstanceName, CaseDoesNotMatterButFoldersDo) {
    EXPECT_EQ(instanceHash(u"/opt/Quillmark/Quillmark"), instanceHash(u"/OPT/quillmark/QUILLMARK"));
    EXPECT_NE(instanceHash(u"/opt/a/Quillmark"), instanceHash(u"/opt/b/Quillmark"));
    EXPECT_EQ(instanceName(1), "Quillmark-0000000000000001");
    EXPECT_EQ(instanceName(instanceHash(u"/x")).size(), std::string("Quillmark-").size() + 16);
}

TEST(ForwardedBlock, SplitTable) {
    struct Case {
        std::vector<uint8_t> block;
        std::vector<std::u16string> paths;
    };
    // Code units have their low byte first: 3d d8 00 de reads as 0xD83D 0xDE00, the surrogate pair
    // of U+1F600.
    const Case cases[] = {
        {{}, {}},
        {{'a', 0, 0, 0}, {u"a"}},
        {{'a', 0}, {u"a"}},                                        // last path without NUL
        {{0, 0, 0, 0, 'b', 0, 0, 0, 0, 0, 'c', 0}, {u"b", u"c"}},  // empty entries ignored
        {{0xe9, 0x00, 0x3d, 0xd8, 0x00, 0xde, 0, 0}, {u"\u00e9\U0001F600"}},
        {{'a', 0, 0}, {u"a"}},  // a stray odd byte is no code unit
    };
    for (const Case& c : cases) EXPECT_EQ(splitForwardedBlock(c.block), c.paths);
}

TEST(ForwardedBlock, BuildWritesEachPathWithOneNul) {
    EXPECT_TRUE(buildForwardedBlock({}).empty());
    // Each path ends with one NUL unit of two bytes, and no extra one closes the block: "/a" takes
    // six bytes and "é" four.
    EXPECT_EQ(buildForwardedBlock({u"/a", u"\u00e9"}),
              (std::vector<uint8_t>{'/', 0, 'a', 0, 0, 0, 0xe9, 0, 0, 0}));
    const std::vector<std::u16string> paths{u"/home/u/plot 1.qmk", u"/tmp/\u09AC.json"};
    EXPECT_EQ(splitForwardedBlock(buildForwardedBlock(paths)), paths);
}

TEST_F(RuntimeFolder, UsesThePrivateSessionFolder) {
    EXPECT_EQ(runtimeFolder(), runtime_);
    EXPECT_EQ(socketPath("Quillmark-1"), runtime_ + "/Quillmark-1.sock");
    EXPECT_EQ(lockPath("Quillmark-1"), runtime_ + "/Quillmark-1.lock");
}

TEST_F(RuntimeFolder, OpenSessionFolderFallsBackToPrivateTempFolder) {
    // Mode 0755 lets other users look inside, which is enough for the session folder to be
    // rejected.
    ASSERT_EQ(::chmod(runtime_.c_str(), 0755), 0);
    const std::string tmp = dir_.path().toStdString() + "/tmp";
    ASSERT_EQ(::mkdir(tmp.c_str(), 0777), 0);
    setenv("TMPDIR", tmp.c_str(), 1);
    const std::string folder = runtimeFolder();
    // rfind() with position 0 matches only at the start, so this tests for a prefix.
    EXPECT_EQ(folder.rfind(tmp + "/", 0), 0u) << folder;
    struct stat st {};
    // lstat() describes the entry itself; stat() would follow a link and report on its target.
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A fallback folder left open is closed again before use.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    EXPECT_EQ(runtimeFolder(), folder);
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A link in its place is refused.
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    // The link leads to a folder this same user owns and is refused all the same. The empty result
    // means that no folder can be used.
    ASSERT_EQ(::symlink(runtime_.c_str(), folder.c_str()), 0);
    EXPECT_EQ(runtimeFolder(), "");
    unsetenv("TMPDIR");
}

TEST_F(RuntimeFolder, FolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    const std::string tmp = dir_.path().toStdString() + "/tmp";
    ASSERT_EQ(::mkdir(tmp.c_str(), 0777), 0);
    setenv("TMPDIR", tmp.c_str(), 1);
    // Without a session folder, only the fallback under TMPDIR is left to try.
    unsetenv("XDG_RUNTIME_DIR");
    const std::string folder = tmp + "/quillmark-runtime-0";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // Any owner other than the current user would do; the private mode alone must not be enough.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_EQ(runtimeFolder(), "");
    // Without a folder nothing can be locked; the program starts normally.
    EXPECT_TRUE(acquireInstanceLock("Quillmark-0000000000000002"));
    EXPECT_EQ(sendForwardedFiles("Quillmark-0000000000000002", {}, 500), -1);
    unsetenv("TMPDIR");
}

TEST_F(RuntimeFolder, LockIsExclusiveBetweenProcesses) {
    const std::string name = "Quillmark-00000000000000aa";
    ASSERT_TRUE(acquireInstanceLock(name));
    // Tries the lock in a forked child. The exit status is 1 if the child got it and 0 if the name
    // was taken; -1 means that the child did not exit normally.
    auto childResult = [](const std::string& n) {
        pid_t pid = ::fork();
        // _exit() skips destructors and exit handlers, so the child cannot remove the temporary
        // folder that the parent still uses.
        if (pid == 0) _exit(acquireInstanceLock(n) ? 1 : 0);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(childResult(name), 0) << "a second process must find the name taken";
    EXPECT_EQ(childResult("Quillmark-00000000000000bb"), 1) << "another name is free";
    struct stat st {};
    ASSERT_EQ(::stat(lockPath(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RuntimeFolder, FurtherInstanceKeepsTheNameTakenAfterTheFirstEnds) {
    const std::string name = "Quillmark-00000000000000cc";
    // first instance in a child that ends when told; a further instance in this process.
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    // Forked before this process has tried the name, so the child is the one that finds it free.
    pid_t first = ::fork();
    if (first == 0) {
        char c = acquireInstanceLock(name) ? 'y' : 'n';
        (void)!::write(fromChild[1], &c, 1);
        (void)!::read(toChild[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    // Blocks until the child reports, which makes the attempt below surely the second one.
    ASSERT_EQ(::read(fromChild[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    // The result is false, but the failed attempt still leaves a claim: the third process, started
    // after the first has ended, must find the name taken.
    EXPECT_FALSE(acquireInstanceLock(name));
    (void)!::write(toChild[1], &c, 1);
    ::waitpid(first, nullptr, 0);
    pid_t third = ::fork();
    if (third == 0) _exit(acquireInstanceLock(name) ? 1 : 0);
    int status = 0;
    ::waitpid(third, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the further instance still holds the name";
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
}

TEST_F(RuntimeFolder, NoServerMeansMinusOne) {
    EXPECT_FALSE(instanceListening("Quillmark-0000000000000003"));
    EXPECT_EQ(sendForwardedFiles("Quillmark-0000000000000003", {}, 500), -1);
}

TEST_F(RuntimeFolder, ServerPassesTheBlockAndSendsTheAnswer) {
    const std::string name = "Quillmark-0000000000000004";
    std::vector<std::vector<uint8_t>> seen;
    // Captured by reference, so the test can change the server's answer between two messages.
    int reply = 1;
    app();
    ForwardedFilesServer server(name, [&](const std::vector<uint8_t>& block) {
        seen.push_back(block);
        return reply;
    });
    ASSERT_TRUE(server.listening());
    struct stat st {};
    ASSERT_EQ(::stat(socketPath(name).c_str(), &st), 0);
    // Masks the bits for group and others; the user's own bits are not checked.
    EXPECT_EQ(st.st_mode & 0077, 0u) << "only the user may connect";

    EXPECT_TRUE(whileServing([&] { return instanceListening(name); }));
    const auto block = buildForwardedBlock({u"/home/u/a.qmk", u"/home/u/\u09AC.json"});
    EXPECT_EQ(whileServing([&] { return sendForwardedFiles(name, block); }), 1);
    // An empty block is a message too.
    EXPECT_EQ(whileServing([&] { return sendForwardedFiles(name, {}); }), 1);
    reply = 0;
    EXPECT_EQ(whileServing([&] { return sendForwardedFiles(name, block); }), 0);
    // Three messages were sent. The instanceListening() probe also reached the server but must not
    // show up as a block.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], block);
    EXPECT_TRUE(seen[1].empty());
}

TEST_F(RuntimeFolder, ServerRefusesMalformedMessages) {
    const std::string name = "Quillmark-0000000000000005";
    int calls = 0;
    app();
    ForwardedFilesServer server(name, [&](const std::vector<uint8_t>&) {
        ++calls;
        return 1;
    });
    ASSERT_TRUE(server.listening());

    // Three bytes cannot be whole 16-bit code units, so the server answers 0 without calling the
    // handler.
    auto odd = header(kForwardedFilesTag, 3);
    odd.insert(odd.end(), {'a', 0, 0});
    EXPECT_EQ(whileServing([&] { return sendRaw(name, odd); }), 0);
    // Declared too big: refused from the header alone, nothing more needs to come.
    EXPECT_EQ(whileServing([&] {
                  // Two bytes over the limit keep the size even, so the limit is the only ground
                  // for refusal.
                  return sendRaw(name, header(kForwardedFilesTag, kForwardedFilesMaxBytes + 2));
              }),
              0);
    // Not our tag: closed without an answer.
    auto wrongTag = header(0x514D4B47, 2);
    wrongTag.insert(wrongTag.end(), {'a', 0});
    EXPECT_EQ(whileServing([&] { return sendRaw(name, wrongTag); }), -1);
    // Too big and really sent by the real client.
    std::vector<uint8_t> big(kForwardedFilesMaxBytes + 2, 'x');
    EXPECT_EQ(whileServing([&] { return sendForwardedFiles(name, big); }), 0);
    EXPECT_EQ(calls, 0);

    // A client that gives up in the middle of a block leaves the server serving others.
    auto cut = header(kForwardedFilesTag, 100);
    // The header promises 100 bytes, but only two follow before the socket is closed.
    cut.insert(cut.end(), {'a', 0});
    whileServing([&] {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, socketPath(name).c_str(), sizeof(addr.sun_path) - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0)
            (void)!::send(fd, cut.data(), cut.size(), MSG_NOSIGNAL);
        ::close(fd);
        return 0;
    });
    // The largest block allowed is taken.
    std::vector<uint8_t> largest(kForwardedFilesMaxBytes, 'y');
    // Exactly the limit is accepted, while two bytes more were refused above; this also shows that
    // the broken client did not block the server.
    EXPECT_EQ(whileServing([&] { return sendForwardedFiles(name, largest); }), 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(RuntimeFolder, StaleSocketOfACrashedInstanceIsReplaced) {
    const std::string name = "Quillmark-0000000000000006";
    // A socket file that nobody listens on, as a crashed instance leaves it.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath(name).c_str(), sizeof(addr.sun_path) - 1);
    // bind() creates the socket file, and closing the descriptor does not remove it. With no
    // listen() call, nobody can ever answer there.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
    app();
    ForwardedFilesServer server(name, [](const std::vector<uint8_t>&) { return 1; });
    EXPECT_TRUE(server.listening());
    EXPECT_EQ(whileServing([&] { return sendForwardedFiles(name, {}); }), 1);
}

TEST_F(RuntimeFolder, FurtherServerTakesTheNameOverWhenTheFirstEnds) {
    const std::string name = "Quillmark-0000000000000007";
    app();
    // Held by pointer so that the first server can be ended in mid-test while the second lives on.
    auto first =
        std::make_unique<ForwardedFilesServer>(name, [](const std::vector<uint8_t>&) { return 1; });
    ASSERT_TRUE(first->listening());
    int secondCalls = 0;
    ForwardedFilesServer second(name, [&](const std::vector<uint8_t>&) {
        ++secondCalls;
        return 1;
    });
    // The constructor does not fail when the name is taken; the server waits, and messages go on
    // reaching the first one.
    EXPECT_FALSE(second.listening());
    EXPECT_EQ(whileServing([&] { return sendForwardedFiles(name, {}); }), 1);
    EXPECT_EQ(secondCalls, 0);
    first.reset();
    QElapsedTimer clock;
    clock.start();
    // The takeover happens while events are served, so the test keeps serving them, for 10 seconds
    // at most.
    while (!second.listening() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(second.listening());
    EXPECT_EQ(whileServing([&] { return sendForwardedFiles(name, {}); }), 1);
    EXPECT_EQ(secondCalls, 1);
}
