#pragma once

// A small HTTP server on 127.0.0.1 for tests and benchmarks that load real
// pages: it answers GET requests from a table of paths, counts the requests for
// each path, and can hold a response open half sent, or answer late, as a slow
// page does.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace suspectra::test {

class LoopbackHttpServer
{
public:
    struct Response
    {
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        // Sends the headers and the first half of the body, then nothing more
        // until the client gives up.
        bool hold = false;
        // Sends nothing for this long after the request.
        int delayMs = 0;
    };
    using Page = std::function<Response()>;

    LoopbackHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    ~LoopbackHttpServer()
    {
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_held)) {
            if (socket)
                socket->abort();
        }
    }

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
    }

    void route(const QString &path, Page page) { m_pages.insert(path, std::move(page)); }
    void route(const QString &path, Response response)
    {
        m_pages.insert(path, [response] { return response; });
    }

    int requests(const QString &path) const { return m_requests.value(path); }
    // Held responses whose client has closed the connection.
    int abandoned() const { return m_abandoned; }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (!buffer->contains("\r\n\r\n"))
                    return;
                const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
                buffer->clear();
                answer(socket, requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1))
                                                      : QString());
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void answer(QTcpSocket *socket, const QString &target)
    {
        const QString path = QUrl(target).path();
        ++m_requests[path];
        const auto page = m_pages.constFind(path);
        if (page == m_pages.cend()) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const Response r = (*page)();
        if (r.delayMs > 0) {
            QPointer<QTcpSocket> later(socket);
            QTimer::singleShot(r.delayMs, &m_server, [this, later, r] {
                if (later)
                    send(later, r);
            });
            return;
        }
        send(socket, r);
    }

    void send(QTcpSocket *socket, const Response &r)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + r.contentType
                          + "\r\nContent-Length: " + QByteArray::number(r.body.size())
                          + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
        if (!r.hold) {
            socket->write(head + r.body);
            socket->disconnectFromHost();
            return;
        }
        socket->write(head + r.body.left(r.body.size() / 2));
        m_held.append(socket);
        QObject::connect(socket, &QTcpSocket::disconnected, &m_server, [this] { ++m_abandoned; });
    }

    QTcpServer m_server;
    QHash<QString, Page> m_pages;
    QHash<QString, int> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
    int m_abandoned = 0;
};

} // namespace suspectra::test
