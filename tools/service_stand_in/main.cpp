// The local stand-in of the maker's web service, started by the run script when no service
// address is set. Prints "listening <origin>" as its first line, then the lines meant for the
// user (verification codes). It ends with the process that started it.
//   quillmark-service-stand-in [--data FOLDER] [--port N] [--log FILE]
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <string>

#include "tools/service_stand_in/service_stand_in.h"

int main(int argc, char** argv) {
    // The stand-in never outlives the script (and so the program) that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const pid_t parent = ::getppid();
    QCoreApplication app(argc, argv);
    if (parent == 1) return 1;

    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/quillmark-service-stand-in");
    quint16 port = 0;
    QString logPath;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--data")) {
            folder = args[i + 1];
        } else if (args[i] == QLatin1String("--port")) {
            port = quint16(args[i + 1].toUInt());
        } else if (args[i] == QLatin1String("--log")) {
            logPath = args[i + 1];
        } else {
            std::fprintf(stderr, "usage: %s [--data FOLDER] [--port N] [--log FILE]\n", argv[0]);
            return 2;
        }
    }

    quillmark::stand_in::ServiceStandIn service(
        folder,
        [](const std::string& line) {
            std::fprintf(stderr, "%s\n", line.c_str());
            std::fflush(stderr);
        },
        port);
    if (!service.listening()) {
        std::fprintf(stderr, "stand-in service: cannot listen on 127.0.0.1\n");
        return 1;
    }
    QFile log(logPath);
    if (!logPath.isEmpty() && log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        service.web().onServed = [&log](const quillmark::stand_in::RecordedRequest& request,
                                        int status) {
            const bool signedIn = request.header("authorization").rfind("Bearer ", 0) == 0;
            log.write(QByteArray::fromStdString(request.method + " " + request.path + " " +
                                                std::to_string(status) +
                                                (signedIn ? " bearer\n" : "\n")));
            log.flush();
        };
    }
    std::printf("listening %s\n", service.origin().c_str());
    std::fflush(stdout);
    return app.exec();
}
