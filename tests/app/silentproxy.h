#ifndef SILENTPROXY_H
#define SILENTPROXY_H

#include <QHostAddress>
#include <QList>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

// A proxy on 127.0.0.1 that takes every connection and never answers. Made the
// application's proxy, it keeps a download's transfers running for as long as a
// test needs, and nothing leaves the machine. Its newConnection tells that the
// transfers have reached the network.
class SilentProxy : public QTcpServer
{
public:
    SilentProxy()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                m_held << socket;
        });
    }

    // Listens and becomes the application's proxy; false when it cannot listen.
    bool start()
    {
        if (!listen(QHostAddress::LocalHost, 0))
            return false;
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), serverPort()));
        return true;
    }

private:
    QList<QTcpSocket *> m_held;
};

#endif // SILENTPROXY_H
