// Test tool for the runner on a virtual X display.
//   screen_grab grab <file.png> [x y w h]   saves the whole screen as PNG and prints
//                                           "colours <n>": the distinct colours inside the
//                                           rectangle (the whole screen without one)
//   screen_grab close <window id>           asks the window to close as a window manager
//                                           does (WM_DELETE_WINDOW)
//   screen_grab bands <a.png> <b.png>       prints "band x0 y0 x1 y1" for each horizontal band
//                                           of rows in which the two pictures differ (rows
//                                           at most 4 apart join one band), top to bottom

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

int closeWindow(const char* idText) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "screen_grab: no X display\n");
        return 2;
    }
    const auto window = xcb_window_t(std::strtoul(idText, nullptr, 0));
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                           reinterpret_cast<const char*>(&event)));
    const int result = error ? 1 : 0;
    if (error) std::fprintf(stderr, "screen_grab: close failed (X error %d)\n", error->error_code);
    std::free(error);
    xcb_disconnect(connection);
    return result;
}

}  // namespace

// Where two pictures of the same screen differ, as bands of rows: a field whose focus outline
// came or went shows as one band, so a test finds the field without knowing the page's layout.
int printBands(const char* first, const char* second) {
    const QImage a(QString::fromLocal8Bit(first));
    const QImage b(QString::fromLocal8Bit(second));
    if (a.isNull() || a.size() != b.size()) {
        std::fprintf(stderr, "screen_grab: two pictures of one size are needed\n");
        return 2;
    }
    QRect band;
    int lastRow = -100;
    auto flush = [&] {
        if (band.isValid()) {
            std::printf("band %d %d %d %d\n", band.left(), band.top(), band.right(), band.bottom());
        }
        band = QRect();
    };
    for (int y = 0; y < a.height(); ++y) {
        int x0 = -1;
        int x1 = -1;
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            if (x0 < 0) x0 = x;
            x1 = x;
        }
        if (x0 < 0) continue;
        if (y - lastRow > 4) flush();
        band = band.united(QRect(QPoint(x0, y), QPoint(x1, y)));
        lastRow = y;
    }
    flush();
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "close") == 0) return closeWindow(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "bands") == 0) return printBands(argv[2], argv[3]);
    if (argc < 3 || std::strcmp(argv[1], "grab") != 0) {
        std::fprintf(
            stderr,
            "usage: screen_grab grab <file.png> [x y w h] | close <window> | bands <a> <b>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 2;
    const QImage image = screen->grabWindow(0).toImage();
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "screen_grab: cannot grab or save the screen\n");
        return 2;
    }
    QRect area = image.rect();
    if (argc >= 7) {
        area = QRect(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]))
                   .intersected(image.rect());
    }
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y));
    }
    std::printf("colours %lld\n", static_cast<long long>(colours.size()));
    return 0;
}
