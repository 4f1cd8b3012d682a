// Qt's own file dialog speaks the desktop's language: the QML engine that start-up
// creates loads Qt's translations (from Qt's translation package) for the locale that
// the environment names. Each case runs the real start-up in a child process with
// that environment, the way a desktop session starts the program; the language comes
// from LANG and LC_ALL alone, so the case holds also where the system has no compiled
// locales.

#include "startup.h"

#include <QApplication>
#include <QFileDialog>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QStandardPaths>
#include <QTest>
#include <QTextStream>

namespace {

const char *const kDialogTexts = "--dialog-texts";

// The child: the real start-up, then the texts of Qt's own open and save dialogs, one
// a line, in UTF-8.
int printDialogTexts(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    prepareProcess();
    QApplication app(argc, argv);
    QQmlApplicationEngine engine;
    startUp(app, engine);
    if (engine.rootObjects().isEmpty())
        return 2;

    QFileDialog open(nullptr, QStringLiteral("Открыть"));
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.setAcceptMode(QFileDialog::AcceptOpen);
    QFileDialog save(nullptr, QStringLiteral("Сохранить"));
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);

    QTextStream out(stdout);
    out.setCodec("UTF-8");
    out << open.labelText(QFileDialog::LookIn) << '\n'
        << open.labelText(QFileDialog::FileName) << '\n'
        << open.labelText(QFileDialog::FileType) << '\n'
        << open.labelText(QFileDialog::Accept) << '\n'
        << open.labelText(QFileDialog::Reject) << '\n'
        << save.labelText(QFileDialog::Accept) << '\n';
    return 0;
}

} // namespace

class TstQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void fileDialogFollowsTheLocale_data();
    void fileDialogFollowsTheLocale();
};

void TstQtTranslations::fileDialogFollowsTheLocale_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QStringList>("texts");

    const QStringList russian{QStringLiteral("Перейти к:"), QStringLiteral("&Имя файла:"),
                              QStringLiteral("Типы файлов:"), QStringLiteral("&Открыть"),
                              QStringLiteral("Отмена"), QStringLiteral("&Сохранить")};
    const QStringList english{QStringLiteral("Look in:"), QStringLiteral("File &name:"),
                              QStringLiteral("Files of type:"), QStringLiteral("&Open"),
                              QStringLiteral("Cancel"), QStringLiteral("&Save")};
    QTest::newRow("Russian desktop") << "ru_RU.UTF-8" << "" << russian;
    QTest::newRow("Russian, set for all categories") << "en_US.UTF-8" << "ru_RU.UTF-8" << russian;
    QTest::newRow("no language") << "C.UTF-8" << "" << english;
    QTest::newRow("language without Qt translation") << "xx_XX.UTF-8" << "" << english;
}

void TstQtTranslations::fileDialogFollowsTheLocale()
{
    QFETCH(QString, lang);
    QFETCH(QString, lcAll);
    QFETCH(QStringList, texts);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), lang);
    if (!lcAll.isEmpty())
        env.insert(QStringLiteral("LC_ALL"), lcAll);

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kDialogTexts)});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QStringList printed =
        QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(printed, texts);
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kDialogTexts) == 0)
        return printDialogTexts(1, argv);
    QCoreApplication app(argc, argv);
    TstQtTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qttranslations.moc"
