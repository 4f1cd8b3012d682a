#include "startup.h"

#include <QApplication>
#include <QFont>
#include <QQmlApplicationEngine>
#include <QString>

int main(int argc, char *argv[])
{
    prepareProcess();

    QApplication app(argc, argv);
    setApplicationIcon();

    loadApplicationFonts();
    const QFont font = applicationFont();
    QApplication::setFont(font);
    const QString schemaDir = defaultSchemaDir();

    // Besides the documents, the engine installs Qt's own translations for the
    // system's language (Qt's translations folder, "qt_<language>.qm"): Qt's file
    // dialogs then speak the desktop's language.
    QQmlApplicationEngine engine;
    publishContext(app, engine, schemaDir);
    loadRootDocument(app, engine, mainDocumentUrl());

    // The engine goes first (with every object the documents made), then the
    // application object with the context objects, its children.
    return app.exec();
}
