#include "utils.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

Utils::Utils(QObject *parent)
    : QObject(parent)
    , m_clipboard(QGuiApplication::clipboard())
{
}

Utils::~Utils() = default;

void Utils::copy(const QString &text)
{
    m_clipboard->setText(text, QClipboard::Clipboard);
}

QString Utils::userManualPath()
{
    return QStringLiteral("%1/Инструкция по эксплуатации_v1_0.pdf")
        .arg(QCoreApplication::applicationDirPath());
}

void Utils::openUserManual()
{
    const QString path = userManualPath();
    if (!QFile::exists(path)) {
        emit error(QStringLiteral("Не найден файл руководства"));
        // A missing file cannot be opened by any handler. Handing it to the
        // desktop anyway would only start a viewer that shows an error of its own
        // (on Linux the launch of xdg-open itself succeeds).
        emit error(QStringLiteral("Не удалось открыть файл руководства"));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        emit error(QStringLiteral("Не удалось открыть файл руководства"));
}

QString Utils::readFile(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        emit error(QStringLiteral("Ошибка чтения файла %1").arg(filePath));
        return QString();
    }
    const QByteArray bytes = file.readAll();
    // The text ends at the first zero byte, as a C string would.
    return QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

QString Utils::fileName(const QString &filePath)
{
    return QFileInfo(filePath).fileName();
}
