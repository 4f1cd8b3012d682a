#include "httpsfiledownloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QUrl>

namespace {

QString connectionFailedText()
{
    return QStringLiteral("Не удалось установить соединение.\n"
                          "Пожалуйста, проверьте ваше\n"
                          "подключение к интернету!");
}

bool isConnectionFailure(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

// Qt 5 does not follow redirects unless asked to and reports a 3xx as a
// success, so the status decides whether the body is the file we asked for.
bool hasSuccessStatus(const QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return false;
    const int code = status.toInt();
    return code >= 200 && code < 300;
}

// A name is a plain file name: it must not lead out of the target folder.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

HttpsFileDownloader::HttpsFileDownloader(QObject *parent)
    : QObject(parent)
{
}

HttpsFileDownloader::~HttpsFileDownloader()
{
    dropTransfers();
    for (const QString &dir : qAsConst(m_temporaryDirs)) {
        QDir folder(dir);
        if (folder.exists())
            folder.removeRecursively();
    }
}

bool HttpsFileDownloader::download(QString baseAddress, const QStringList &fileNames,
                                   const QString &targetDir)
{
    m_total = fileNames.size();
    m_succeeded = 0;
    m_done = 0;
    const quint64 thisDownload = ++m_lastDownload;
    m_activeDownload = thisDownload;

    if (!baseAddress.endsWith(QLatin1Char('/')))
        baseAddress.append(QLatin1Char('/'));

    QString target = targetDir;
    if (target.isEmpty()) {
        QTemporaryDir tempDir;
        if (!tempDir.isValid()) {
            emit error(QStringLiteral("Ошибка загрузки: невозможно создать временную папку"));
            finishDownload(false);
            return false;
        }
        tempDir.setAutoRemove(false);
        m_temporaryDirs.append(tempDir.path());
        target = tempDir.path();
    }
    const QDir folder(target);

    for (const QString &name : fileNames) {
        auto *file = new QFile(folder.absoluteFilePath(name), this);
        if (isPlainFileName(name) && file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const QUrl url(QStringLiteral("%1%2").arg(baseAddress, name), QUrl::TolerantMode);
            downloadFile(url, file);
            continue;
        }
        delete file;
        emit error(QStringLiteral("Ошибка записи файла %1").arg(name));
        ++m_done;
        if (m_done >= m_total && m_activeDownload == thisDownload) {
            // The caller announces the start only after this call returns, so
            // the end must not overtake it: deliver it through the event loop.
            m_activeDownload = 0;
            QMetaObject::invokeMethod(this, [this] { emit requestComplete(false); },
                                      Qt::QueuedConnection);
        }
    }
    return true;
}

void HttpsFileDownloader::dropTransfers()
{
    // A reply is stopped by deleting it, not by abort(): when its request has
    // failed already (all requests to an unknown host fail together), the
    // failure is on its way to the reply, and Qt warns when an aborted reply
    // receives an error after the cancellation. Deleting a reply ends its
    // request and drops what was still on its way.
    const auto transfers = m_transfers;
    m_transfers.clear();
    for (auto it = transfers.cbegin(); it != transfers.cend(); ++it) {
        QNetworkReply *reply = it.key();
        reply->disconnect(this);
        disconnect(this, nullptr, reply, nullptr);
        delete reply;
        it->file->close();
        it->file->remove();
        delete it->file;
    }
}

void HttpsFileDownloader::cancelDownload()
{
    emit cancelDownloadInternal();
}

void HttpsFileDownloader::downloadFile(const QUrl &url, QFile *file)
{
    QNetworkReply *reply = m_manager.get(QNetworkRequest(url));
    Transfer transfer;
    transfer.file = file;
    transfer.download = m_activeDownload;
    m_transfers.insert(reply, transfer);

    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReplyReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onReplyFinished(reply); });
    // In the reply's context, so the connection goes with the reply. A reply
    // that has failed already finishes on its own and needs no abort.
    connect(this, &HttpsFileDownloader::cancelDownloadInternal, reply, [reply] {
        if (reply->error() == QNetworkReply::NoError)
            reply->abort();
    });
}

void HttpsFileDownloader::onReplyReadyRead(QNetworkReply *reply)
{
    auto it = m_transfers.find(reply);
    if (it == m_transfers.end() || it->writeFailed)
        return;
    const QByteArray data = reply->readAll();
    // An error page or a redirect notice is not the file; it is never written.
    if (!hasSuccessStatus(reply))
        return;
    QFile *file = it->file;
    if (file->write(data) == data.size() && file->flush())
        return;
    // Disk full, folder gone: a truncated schema must never count as arrived.
    it->writeFailed = true;
    reply->abort(); // finishes the reply; `it` may be gone after this
}

void HttpsFileDownloader::onReplyFinished(QNetworkReply *reply)
{
    const auto it = m_transfers.find(reply);
    if (it == m_transfers.end())
        return;
    const Transfer transfer = *it;
    m_transfers.erase(it);
    QFile *file = transfer.file;
    const QString name = QFileInfo(file->fileName()).fileName();

    bool writeOk = !transfer.writeFailed;
    if (writeOk && file->isOpen())
        writeOk = file->flush();
    file->close();
    writeOk = writeOk && file->error() == QFileDevice::NoError;

    const QNetworkReply::NetworkError code = reply->error();
    const bool arrived = writeOk && code == QNetworkReply::NoError && hasSuccessStatus(reply);
    reply->deleteLater();
    if (!arrived)
        file->remove();
    delete file;

    if (transfer.download != m_activeDownload)
        return; // its download has ended already

    if (arrived) {
        ++m_succeeded;
        ++m_done;
        emit fileDownloaded(name);
        // A receiver may have cancelled, ending the download meanwhile.
        if (transfer.download == m_activeDownload)
            completionCheck();
        return;
    }

    if (transfer.writeFailed) {
        ++m_done;
        emit error(QStringLiteral("Ошибка записи файла %1").arg(name));
    } else if (isConnectionFailure(code)) {
        // Without a connection no other file can arrive either: end now, so
        // the user reads one text however many files were asked for. The
        // other transfers stop at once and leave nothing behind.
        m_activeDownload = 0;
        emit error(connectionFailedText());
        dropTransfers();
        emit cancelDownloadInternal();
        emit requestComplete(false);
        return;
    } else if (code == QNetworkReply::OperationCanceledError) {
        m_done = m_total;
        finishDownload(false);
        return;
    } else {
        ++m_done;
        QString reason;
        if (code != QNetworkReply::NoError) {
            reason = reply->errorString();
        } else {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QString phrase =
                reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            reason = QStringLiteral("сервер ответил кодом %1 %2").arg(status).arg(phrase).trimmed();
        }
        emit error(QStringLiteral("Ошибка загрузки файла %1: %2").arg(name, reason));
    }
    if (transfer.download == m_activeDownload)
        completionCheck();
}

void HttpsFileDownloader::completionCheck()
{
    if (m_done >= m_total)
        finishDownload(m_succeeded == m_done);
}

void HttpsFileDownloader::finishDownload(bool success)
{
    m_activeDownload = 0;
    emit requestComplete(success);
}
