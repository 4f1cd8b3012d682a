#ifndef UTILS_H
#define UTILS_H

#include <QObject>
#include <QString>

class QClipboard;

// Small services for the QML interface: the clipboard, the user manual that
// ships beside the executable, and reading text files. Failures are reported
// as finished Russian messages through error().
class Utils : public QObject
{
    Q_OBJECT

public:
    explicit Utils(QObject *parent = nullptr);
    ~Utils() override;

    Q_INVOKABLE void copy(const QString &text);
    Q_INVOKABLE void openUserManual();
    Q_INVOKABLE QString readFile(const QString &filePath);
    Q_INVOKABLE QString fileName(const QString &filePath);

    // Where the user manual is expected: beside the executable.
    static QString userManualPath();

signals:
    void error(const QString &msg);

private:
    QClipboard *m_clipboard = nullptr;
};

#endif // UTILS_H
