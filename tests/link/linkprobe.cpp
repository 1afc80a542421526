// A stand-in for either end of the channel, for the tests that check who may
// use it:
//   linkprobe connect NAME   connects as the browser program would
//   linkprobe serve NAME     listens as the title program would, and sends a
//                            request (take, show and drop the window)
// It prints "listening" once it listens, each message it receives as
// "<kind> <serial> <text>", and "closed" when the other end closes the channel
// or refuses it; then it ends.

#include "linkmessage.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cstdio>

using namespace suspectra::link;

namespace {

void print(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void talk(QLocalSocket *socket)
{
    auto *reader = new MessageReader;
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, reader] {
        reader->append(socket->readAll());
        while (std::optional<Message> m = reader->next())
            print(QByteArray::number(int(m->kind)) + ' ' + QByteArray::number(m->serial) + ' '
                  + m->text.toUtf8());
    });
    QObject::connect(socket, &QLocalSocket::disconnected, [reader] {
        delete reader;
        print("closed");
        QCoreApplication::exit(0);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    // Never outlives a test that forgot it.
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });

    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    QLocalServer server;
    server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (args.at(1) == QLatin1String("connect")) {
        talk(&socket);
        QObject::connect(&socket, &QLocalSocket::errorOccurred, [&socket] {
            if (socket.state() == QLocalSocket::UnconnectedState) {
                print("closed");
                QCoreApplication::exit(0);
            }
        });
        socket.connectToServer(args.at(2));
    } else if (args.at(1) == QLatin1String("serve")) {
        if (!server.listen(args.at(2)))
            return 1;
        QObject::connect(&server, &QLocalServer::newConnection, [&server] {
            QLocalSocket *peer = server.nextPendingConnection();
            talk(peer);
            peer->write(encode({Kind::TakeWindow, 1, {}}) + encode({Kind::ShowWindow, 2, {}})
                        + encode({Kind::DropWindow, 3, {}}));
        });
        print("listening");
    } else {
        return 2;
    }
    return app.exec();
}
