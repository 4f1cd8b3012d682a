#ifndef E2EHARNESS_H
#define E2EHARNESS_H

#include "filedialogs.h"
#include "startup.h"

#include <QApplication>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class QMimeData;
class QQuickItem;


// Answers the file dialogs the way a user would, and counts how often each was opened.
class E2eDialogs : public FileDialogs
{
public:
    QStringList getOpenFileNames(const QString &caption, const QString &dir, const QString &filter,
                                 QString *selectedFilter, QFileDialog::Options options) override;
    QString getOpenFileName(const QString &caption, const QString &dir, const QString &filter,
                            QString *selectedFilter, QFileDialog::Options options) override;
    QString getSaveFileName(const QString &caption, const QString &dir, const QString &filter,
                            QString *selectedFilter, QFileDialog::Options options) override;

    QStringList openFilesAnswer;   // empty: the dialog is cancelled
    QString openFileAnswer;        // empty: the dialog is cancelled
    QString saveFileAnswer;        // empty: the dialog is cancelled
    int openFilesCalls = 0;
    int openFileCalls = 0;
    int saveFileCalls = 0;
};

// The text of every XML part of an .xlsx workbook (a zip archive), joined; empty
// when the file is no readable archive.
QString readWorkbookXml(const QString &path);

// A folder of documents and a folder holding their schema, written for one test run.
//   a.xml  150 steps that are no integers (more than 99 errors)
//   b.xml  two bad steps, on lines 5 and 7
//   0.xml, Z.xml, c.xml  conforming
class E2eDocuments
{
public:
    E2eDocuments();
    bool isValid() const;

    QString documentDir() const;
    QString schemaDir() const;
    QString path(const QString &fileName) const;
    // The five documents above, in name order of the folder listing.
    QStringList standardSet() const;
    // Five documents with data-module names, two of them with errors, in a folder
    // of their own: what a user's folder looks like.
    QStringList writeShowcase();
    // count extra documents named many_0000.xml ... in a folder of their own.
    QStringList writeManyDocuments(int count);

    static QString conformingDocument(const QString &title);
    static QString documentWithBadSteps(int badSteps);
    static QString bDocument();

private:
    bool writeFile(const QString &path, const QString &text);

    QTemporaryDir m_dir;
    bool m_ok = false;
};

// The real interface, started through the program's own start-up function on a
// fresh engine, plus what a test needs to look at it and drive it like a user.
class E2eHarness
{
public:
    E2eHarness();
    ~E2eHarness();

    bool start();

    QQuickWindow *window() const { return m_window; }
    QObject *rootObject() const;
    QObject *context(const char *name) const;

    // Makes dir the schema set, as the schema list's change of folder does.
    bool useSchemaDir(const QString &dir);
    // Drags the files from a file manager onto the drop zone and drops them there;
    // true when the zone took the drop.
    bool dropFiles(const QStringList &paths);

    // What the source of a drag learns from the window: whether the drag may end
    // here, and whether and how the drop was taken.
    struct DropOutcome {
        bool moveAccepted = false;
        Qt::DropAction moveAction = Qt::IgnoreAction;
        bool dropAccepted = false;
        Qt::DropAction dropAction = Qt::IgnoreAction;
    };
    // Delivers a drag's enter, move and drop events with data to the window at the
    // middle of the drop zone, in the order and form in which the window system
    // hands a drag from another program to the window.
    DropOutcome dragAndDrop(const QMimeData &data,
                            Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The data a file manager offers for the dragged files and folders: their
    // addresses as a URI list (percent-encoded, one per line, each line ended by
    // CR LF) and the same lines as plain text.
    static void setFileManagerData(QMimeData &data, const QStringList &paths);

    // Any object below the window (items, popups, their contents) with this objectName.
    // With a scope, only objects below it are searched.
    QObject *object(const QString &objectName, QObject *scope = nullptr) const;
    QQuickItem *item(const QString &objectName, QObject *scope = nullptr) const;
    // Visible items whose "text" property reads text.
    QList<QQuickItem *> visibleItemsWithText(const QString &text) const;
    QQuickItem *visibleItemWithText(const QString &text) const;
    // Popups (open or not) whose "text" property reads text.
    QObject *popupWithText(const QString &text) const;
    // Every object below root whose objectName starts with prefix.
    QList<QObject *> objectsWithPrefix(QObject *root, const QString &prefix) const;

    // A left click in the middle of the item, delivered to the window as a user's click.
    bool click(QQuickItem *item);
    bool doubleClick(QQuickItem *item);
    // Evaluates a JavaScript expression in the QML context of scope.
    QVariant eval(QObject *scope, const QString &expression) const;
    // Lets the scene settle: pending events, bindings and one frame.
    void settle(int ms = 50);

    // Warnings that QML documents of the main view and its panes gave so far
    // (binding errors, undefined names): each one is a fault of the interface.
    static QStringList paneWarnings();

    E2eDialogs dialogs;

private:
    void collect(QObject *root, QList<QObject *> &out) const;

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
};

// The body of an end-to-end test program's main: settings kept apart from the
// user's, the process prepared as the program's start-up prepares it, then the tests.
template<typename Test>
int runE2eTests(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    prepareProcess();
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

#endif // E2EHARNESS_H
