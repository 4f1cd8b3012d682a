/*
 * Test double for FileDialogs that shows nothing. Every open request returns filesAnswer or
 * fileAnswer as set by the test. calls counts every request across the three methods, while
 * caption, dir, filter and options keep only the latest one.
 */
#ifndef FAKEFILEDIALOGS_H
#define FAKEFILEDIALOGS_H

#include "filedialogs.h"

#include <QString>
#include <QStringList>

// Dialogs that answer at once with what the test set, and remember how they
// were asked. Installed with FileDialogs::setInstance for the life of the
// object.
class FakeFileDialogs : public FileDialogs
{
public:
    FakeFileDialogs() { FileDialogs::setInstance(this); }
    ~FakeFileDialogs() override { FileDialogs::setInstance(nullptr); }

    // The selected-filter pointer is ignored and never written.
    QStringList getOpenFileNames(const QString &caption, const QString &dir, const QString &filter,
                                 QString *, QFileDialog::Options options) override
    {
        remember(caption, dir, filter, options);
        return filesAnswer;
    }

    QString getOpenFileName(const QString &caption, const QString &dir, const QString &filter,
                            QString *, QFileDialog::Options options) override
    {
        remember(caption, dir, filter, options);
        return fileAnswer;
    }

    // A directory request also answers with fileAnswer and records an empty filter.
    QString getExistingDirectory(const QString &caption, const QString &dir,
                                 QFileDialog::Options options) override
    {
        remember(caption, dir, QString(), options);
        return fileAnswer;
    }

    QStringList filesAnswer;
    QString fileAnswer;

    int calls = 0;
    QString caption;
    QString dir;
    QString filter;
    QFileDialog::Options options;

private:
    void remember(const QString &c, const QString &d, const QString &f, QFileDialog::Options o)
    {
        ++calls;
        caption = c;
        dir = d;
        filter = f;
        options = o;
    }
};

#endif // FAKEFILEDIALOGS_H
