#ifndef HTTPSFILEDOWNLOADER_H
#define HTTPSFILEDOWNLOADER_H

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>

class QFile;
class QNetworkReply;
class QUrl;

// Fetches a list of files lying under one base address into one folder: one
// GET per name, all started at once, each reply streamed into its own file as
// the data arrives. Every arrived file, every failure (as a finished Russian
// text) and the end of the whole download (once, with one overall result) are
// reported through signals. Everything runs on the GUI thread.
//
// A file counts as arrived only when the transfer ended without a network
// error, the server answered with a 2xx status and every byte reached the
// disk; anything else removes the file, so no partial or foreign content
// (an HTML error page, a redirect notice) is ever left behind as a schema.
class HttpsFileDownloader : public QObject
{
    Q_OBJECT

public:
    explicit HttpsFileDownloader(QObject *parent = nullptr);
    ~HttpsFileDownloader() override;

    // Starts one GET per name at baseAddress + "/" + name, writing into
    // targetDir (a temporary folder of our own when empty). Returns false only
    // when no target folder could be made; requestComplete(false) has then
    // been emitted already. A download whose files all fail to open ends
    // through the event loop, after this call has returned.
    bool download(QString baseAddress, const QStringList &fileNames, const QString &targetDir);

signals:
    void error(QString msg);
    void fileDownloaded(QString filePath);
    void requestComplete(bool success);
    void cancelDownloadInternal();

public slots:
    void cancelDownload();

private:
    // What one running transfer writes to and which download it belongs to.
    struct Transfer
    {
        QFile *file = nullptr;
        quint64 download = 0;
        bool writeFailed = false;
    };

    void downloadFile(const QUrl &url, QFile *file);
    void onReplyReadyRead(QNetworkReply *reply);
    void onReplyFinished(QNetworkReply *reply);
    // Stops every transfer still running, removing its incomplete file,
    // without any of them reporting.
    void dropTransfers();
    // Marks the current download as ended and announces it.
    void finishDownload(bool success);
    void completionCheck();

    QNetworkAccessManager m_manager;
    int m_total = 0;
    int m_succeeded = 0;
    int m_done = 0;
    QStringList m_temporaryDirs;

    // Downloads are numbered; m_activeDownload is 0 once the current one has
    // ended, so that late transfers can tell they no longer count.
    quint64 m_lastDownload = 0;
    quint64 m_activeDownload = 0;
    QHash<QNetworkReply *, Transfer> m_transfers;
};

#endif // HTTPSFILEDOWNLOADER_H
