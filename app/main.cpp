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

    QQmlApplicationEngine engine;
    publishContext(app, engine, schemaDir);
    loadRootDocument(app, engine, mainDocumentUrl());

    // The engine goes first (with every object the documents made), then the
    // application object with the context objects, its children.
    return app.exec();
}
