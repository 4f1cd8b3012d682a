/*
 * Serves fixed HTTPS answers to tests from 127.0.0.1. start() has the openssl command write a
 * self-signed certificate and key into a temporary folder, loads them and then listens, so every
 * accepted connection already has them. addFile, addStatus and addStall fill a table of answers
 * keyed by decoded path before requests arrive. Each connection becomes a server-side QSslSocket
 * whose bytes are buffered per socket until a blank line ends the request head; the path of the
 * request line is recorded and answered, and the connection is closed except for stalls.
 * trustInThisProcess() belongs after start(), since only then is the certificate loaded.
 */
#include "testhttpsserver.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QUrl>

TestHttpsServer::TestHttpsServer(QObject *parent)
    : QTcpServer(parent)
{
}

// failure must not be null: every failing branch writes through it.
bool TestHttpsServer::start(QString *failure)
{
    if (!m_dir.isValid()) {
        *failure = QStringLiteral("no temporary folder");
        return false;
    }
    const QString certPath = m_dir.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = m_dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    // Merged channels put openssl's error output into the text that readAll() returns for the
    // failure message.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key without a passphrase, so QSslKey can read it without one; the
    // subjectAltName entry makes the certificate match the IP address that url() uses.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   keyPath, QStringLiteral("-out"), certPath, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0) {
        *failure = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        *failure = QStringLiteral("cannot read the certificate or key");
        return false;
    }
    m_certificate = QSslCertificate(&certFile, QSsl::Pem);
    // Read as RSA in PEM, matching the rsa:2048 key that openssl was asked to make.
    m_key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
    if (m_certificate.isNull() || m_key.isNull()) {
        *failure = QStringLiteral("certificate or key not understood");
        return false;
    }
    // Port 0 lets the system choose a free port, which serverPort() then reports.
    if (!listen(QHostAddress::LocalHost, 0)) {
        *failure = errorString();
        return false;
    }
    return true;
}

QString TestHttpsServer::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

void TestHttpsServer::trustInThisProcess() const
{
    // Changes the process-wide default, so only sockets configured after this call trust the
    // certificate.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    auto cas = config.caCertificates();
    cas.append(m_certificate);
    config.setCaCertificates(cas);
    QSslConfiguration::setDefaultConfiguration(config);
}

void TestHttpsServer::addFile(const QString &path, const QByteArray &body)
{
    Answer answer;
    // The head has no blank line yet; onReadyRead appends Content-Length, Connection: close and
    // the blank line.
    answer.head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    answer.body = body;
    m_answers.insert(path, answer);
}

void TestHttpsServer::addStatus(const QString &path, int status, const QByteArray &reason,
                                const QByteArray &extraHeaders, const QByteArray &body)
{
    Answer answer;
    // Each header in extraHeaders must end with "\r\n", because the text is joined straight onto
    // what onReadyRead appends; for example 302, "Found" and "Location: /y\r\n".
    answer.head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n"
        + "Content-Type: text/html\r\n" + extraHeaders;
    answer.body = body;
    m_answers.insert(path, answer);
}

void TestHttpsServer::addStall(const QString &path, const QByteArray &sent, int announced)
{
    Answer answer;
    // Unlike the other answers, this head is complete, because onReadyRead writes stall answers
    // unchanged; with 10 bytes sent and 100 announced, the client waits for 90 that never come.
    answer.head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                  "Content-Length: " + QByteArray::number(announced) + "\r\n\r\n";
    answer.body = sent;
    answer.stall = true;
    m_answers.insert(path, answer);
}

void TestHttpsServer::incomingConnection(qintptr handle)
{
    auto *socket = new QSslSocket(this);
    // A descriptor the socket cannot take is dropped without an answer.
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // Certificate and key have to be in place before startServerEncryption() begins the handshake.
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    // deleteLater, because the socket is the one emitting this signal.
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
    // A client that refuses our certificate just goes away.
    connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), socket,
            [socket] { socket->abort(); });
    socket->startServerEncryption();
}

void TestHttpsServer::onReadyRead(QSslSocket *socket)
{
    // operator[] creates an empty buffer on a socket's first data.
    QByteArray &buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    // Nothing is answered until the whole head has arrived; bytes after it, such as a request
    // body, are dropped with the buffer.
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // From "GET /a%20b.rar HTTP/1.1", the path "/a%20b.rar" is recorded as sent and looked up
    // decoded as "/a b.rar".
    const QByteArray requestLine = buffer.left(buffer.indexOf("\r\n"));
    buffer.clear();
    const QList<QByteArray> parts = requestLine.split(' ');
    const QString path = parts.size() >= 2 ? QString::fromUtf8(parts.at(1)) : QString();
    m_paths.append(path);

    Answer answer = m_answers.value(QUrl::fromPercentEncoding(path.toUtf8()));
    // An Answer made by default has an empty head, so a path that was never added gets this 404.
    if (answer.head.isEmpty()) {
        answer.head = "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n";
        answer.body = "<html><body>Not found</body></html>";
    }
    // No disconnect here: the connection stays open until the client ends it.
    if (answer.stall) {
        socket->write(answer.head + answer.body);
        return;
    }
    socket->write(answer.head + "Content-Length: " + QByteArray::number(answer.body.size())
                  + "\r\nConnection: close\r\n\r\n" + answer.body);
    socket->disconnectFromHost();
}
