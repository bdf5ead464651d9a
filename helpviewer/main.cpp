// zintok-help: the help viewer; one runs per user and display and serves every program that asks.
#include <cstdio>
#include <string>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringList>
#include <QTimer>

#include "helpviewer/help_log.h"
#include "helpviewer/help_server.h"
#include "helpviewer/help_window.h"
#include "desktop/toolkit_start.h"
#include "helpchannel/request.h"
#include "helpchannel/socket_place.h"

namespace {

// A viewer started for a program that then never asks for anything does not linger.
constexpr int kIdleGraceMs = 10000;
constexpr int kLockWaitMs = 3000;
constexpr int kHandOverMs = 3000;

struct Options {
    QString socketPath;
    QString file;
};

bool ParseArguments(const QStringList& arguments, Options& options) {
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--socket") && i + 1 < arguments.size()) {
            options.socketPath = arguments[++i];
        } else if (!argument.startsWith(QLatin1Char('-')) && options.file.isEmpty()) {
            options.file = QFileInfo(argument).absoluteFilePath();
        } else {
            return false;
        }
    }
    return true;
}

// The socket that the game's help client uses for this user and display, or the one asked for.
bool ResolveSocketPath(Options& options) {
    std::string path, error;
    if (!help_channel::ResolveSocketPath(QFile::encodeName(options.socketPath).toStdString(), path,
                                         error)) {
        HelpLog(QString::fromLocal8Bit(error.c_str()));
        return false;
    }
    options.socketPath = QFile::decodeName(path.c_str());
    return true;
}

// Another viewer already listens: pass it our file, if any, and leave.
int HandOver(QLocalSocket& viewer, const QString& file) {
    if (file.isEmpty()) {
        return 0;
    }
    const QByteArray request = "OPEN " + QFile::encodeName(file) + '\n';
    viewer.write(request);
    while (viewer.bytesToWrite() > 0) {
        if (!viewer.waitForBytesWritten(kHandOverMs)) {
            HelpLog(QStringLiteral("the running viewer did not take the request"));
            return 1;
        }
    }
    while (!viewer.canReadLine()) {
        if (!viewer.waitForReadyRead(kHandOverMs)) {
            HelpLog(QStringLiteral("the running viewer did not answer"));
            return 1;
        }
    }
    const QByteArray answer = viewer.readLine(help_channel::kMaxLineBytes).trimmed();
    if (answer != "OK") {
        HelpLog(QStringLiteral("%1: %2").arg(file, QString::fromUtf8(answer)));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // The game that starts the viewer passes its choice on in the environment.
    desktop::ChooseToolkit("Zintok Help");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zintok-help"));
    QApplication::setQuitOnLastWindowClosed(false);

    Options options;
    if (!ParseArguments(QApplication::arguments(), options)) {
        std::fprintf(stderr, "usage: zintok-help [--socket PATH] [FILE.hlp]\n");
        return 2;
    }
    if (!ResolveSocketPath(options)) {
        return 1;
    }

    HelpWindow window;
    HelpServer server(window);
    {
        // Only one viewer at a time decides whether a viewer already runs.
        QLockFile lock(options.socketPath + QStringLiteral(".lock"));
        if (!lock.tryLock(kLockWaitMs)) {
            HelpLog(QStringLiteral("cannot lock %1").arg(lock.fileName()));
            return 1;
        }
        QLocalSocket running;
        running.connectToServer(options.socketPath);
        if (running.waitForConnected(kHandOverMs)) {
            return HandOver(running, options.file);
        }
        QLocalServer::removeServer(options.socketPath); // left behind by a viewer that crashed
        QString error;
        if (!server.Listen(options.socketPath, error)) {
            HelpLog(QStringLiteral("cannot listen on %1: %2").arg(options.socketPath, error));
            return 1;
        }
    }

    const auto quit = [&server] {
        server.Close(); // new requests go to a new viewer, not to this one on its way out
        QCoreApplication::quit();
    };
    server.SetUnheldHandler(quit);
    window.SetClosedHandler([&server] { server.ReleaseWindow(); });

    if (!options.file.isEmpty()) {
        QString error;
        if (!window.ShowContents(options.file, error)) {
            HelpLog(QStringLiteral("%1: %2").arg(options.file, error));
            return 1;
        }
        server.HoldForWindow();
    } else {
        QTimer::singleShot(kIdleGraceMs, &window, [&server, quit] {
            if (server.Holders() == 0) {
                quit();
            }
        });
    }
    return QApplication::exec();
}
