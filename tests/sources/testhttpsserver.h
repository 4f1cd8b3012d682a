#ifndef TESTHTTPSSERVER_H
#define TESTHTTPSSERVER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

// A small HTTPS server for tests, listening on 127.0.0.1 on a free port. Its
// certificate is made at start with the openssl tool (for the address
// 127.0.0.1) and is trusted only where trustInThisProcess() was called.
// Every request path is recorded; paths that were not given an answer get 404.
class TestHttpsServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit TestHttpsServer(QObject *parent = nullptr);

    // Makes the certificate and starts listening; false with a reason on failure.
    bool start(QString *failure);
    // "https://127.0.0.1:<port>" followed by path (which starts with "/").
    QString url(const QString &path) const;
    // Adds this server's certificate to the process's default CA list.
    void trustInThisProcess() const;

    void addFile(const QString &path, const QByteArray &body);
    void addStatus(const QString &path, int status, const QByteArray &reason,
                   const QByteArray &extraHeaders = QByteArray(),
                   const QByteArray &body = QByteArray());
    // Sends the headers announcing `announced` bytes and `sent` of them, then
    // nothing more while the connection stays open.
    void addStall(const QString &path, const QByteArray &sent, int announced);

    QStringList requestPaths() const { return m_paths; }

protected:
    void incomingConnection(qintptr handle) override;

private:
    struct Answer
    {
        QByteArray head;
        QByteArray body;
        bool stall = false;
    };

    void onReadyRead(QSslSocket *socket);

    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QString, Answer> m_answers;
    QHash<QSslSocket *, QByteArray> m_buffers;
    QStringList m_paths;
};

#endif // TESTHTTPSSERVER_H
