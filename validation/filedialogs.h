#ifndef FILEDIALOGS_H
#define FILEDIALOGS_H

#include <QFileDialog>
#include <QString>
#include <QStringList>

// The one place where the program opens file dialogs. Production code asks
// FileDialogs::instance(), which opens the real dialogs (without a parent
// window); a test installs its own answers with setInstance, so that choices
// and saves can be exercised without a window.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    virtual QStringList getOpenFileNames(const QString &caption, const QString &dir,
                                         const QString &filter, QString *selectedFilter = nullptr,
                                         QFileDialog::Options options = {});
    virtual QString getOpenFileName(const QString &caption, const QString &dir,
                                    const QString &filter, QString *selectedFilter = nullptr,
                                    QFileDialog::Options options = {});
    virtual QString getSaveFileName(const QString &caption, const QString &dir,
                                    const QString &filter, QString *selectedFilter = nullptr,
                                    QFileDialog::Options options = {});
    virtual QString getExistingDirectory(const QString &caption, const QString &dir,
                                         QFileDialog::Options options = QFileDialog::ShowDirsOnly);

    // The dialogs in use: the system's unless a test installed others.
    static FileDialogs *instance();
    // Not owned; nullptr restores the system's dialogs.
    static void setInstance(FileDialogs *dialogs);
};

#endif // FILEDIALOGS_H
