/*
 * Forwards each dialog request to the matching static QFileDialog call with no parent window,
 * passing every argument unchanged. A file-level pointer decides which FileDialogs object
 * instance() hands out, so a test that installs a subclass changes what every caller of instance()
 * gets.
 */
#include "filedialogs.h"

namespace {
FileDialogs *installedDialogs = nullptr;
}

QStringList FileDialogs::getOpenFileNames(const QString &caption, const QString &dir,
                                          const QString &filter, QString *selectedFilter,
                                          QFileDialog::Options options)
{
    return QFileDialog::getOpenFileNames(nullptr, caption, dir, filter, selectedFilter, options);
}

QString FileDialogs::getOpenFileName(const QString &caption, const QString &dir,
                                     const QString &filter, QString *selectedFilter,
                                     QFileDialog::Options options)
{
    return QFileDialog::getOpenFileName(nullptr, caption, dir, filter, selectedFilter, options);
}

QString FileDialogs::getSaveFileName(const QString &caption, const QString &dir,
                                     const QString &filter, QString *selectedFilter,
                                     QFileDialog::Options options)
{
    return QFileDialog::getSaveFileName(nullptr, caption, dir, filter, selectedFilter, options);
}

QString FileDialogs::getExistingDirectory(const QString &caption, const QString &dir,
                                          QFileDialog::Options options)
{
    return QFileDialog::getExistingDirectory(nullptr, caption, dir, options);
}

FileDialogs *FileDialogs::instance()
{
    // Built on the first call and kept for the program's life; it is returned whenever no object
    // is installed.
    static FileDialogs systemDialogs;
    return installedDialogs ? installedDialogs : &systemDialogs;
}

void FileDialogs::setInstance(FileDialogs *dialogs)
{
    // Only the pointer is stored. The caller keeps the object alive until it installs another one
    // or nullptr.
    installedDialogs = dialogs;
}
