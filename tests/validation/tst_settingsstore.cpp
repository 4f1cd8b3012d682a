/*
 * Tests that SettingsStore keeps the last used schema folder in QSettings under the key
 * lastUsedSchemaDir, reads null when nothing is stored, and keeps the value across processes. The
 * custom main runs the tests as usual. When the child variable is set, it only prints the stored
 * folder, so folderSurvivesARestart can start this same executable as a second process. Both runs
 * turn on QStandardPaths test mode, and initTestCase and cleanupTestCase clear the store so that
 * runs do not see each other's values.
 */
#include "settingsstore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

namespace {
const char kChildVariable[] = "KX_SETTINGS_CHILD";
}

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings(QStringLiteral("Brackwater"), QStringLiteral("didUvozurEvivezuri")).clear();
    }

    void cleanupTestCase()
    {
        QSettings(QStringLiteral("Brackwater"), QStringLiteral("didUvozurEvivezuri")).clear();
    }

    void nothingStoredReadsNull()
    {
        QVERIFY(SettingsStore::lastUsedSchemaDir().isNull());
    }

    void storedFolderReadsBack_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("folder") << QStringLiteral("/home/user/схемы");
        // Empty but non-null text must read back as non-null, unlike the nothing-stored case.
        QTest::newRow("empty text") << QString(QLatin1String(""));
    }

    void storedFolderReadsBack()
    {
        QFETCH(QString, folder);
        SettingsStore::setLastUsedSchemaDir(folder);
        QCOMPARE(SettingsStore::lastUsedSchemaDir(), folder);
        QVERIFY(!SettingsStore::lastUsedSchemaDir().isNull());
        // The native store of the organisation and application the program uses.
        QSettings native(QStringLiteral("Brackwater"), QStringLiteral("didUvozurEvivezuri"));
        QCOMPARE(native.value(QStringLiteral("lastUsedSchemaDir")).toString(), folder);
    }

    void folderSurvivesARestart()
    {
        SettingsStore::setLastUsedSchemaDir(QStringLiteral("/data/schemas"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // The parent's writes reach the file when the store syncs; make sure they have.
        QSettings(QStringLiteral("Brackwater"), QStringLiteral("didUvozurEvivezuri")).sync();
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        // The child prints without a line feed, so its output is compared as it is.
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QStringLiteral("/data/schemas"));
    }

    void shippedFolderName()
    {
        QCOMPARE(SettingsStore::defaultSchemaDirName(), QStringLiteral("data_schemas"));
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        // A second run of the program, reading what the first one stored.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication app(argc, argv);
        std::fputs(SettingsStore::lastUsedSchemaDir().toUtf8().constData(), stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestSettingsStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsstore.moc"
