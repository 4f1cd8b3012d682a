// The document and schema views inside the real interface: an error line that
// the user jumps to is shown whole, also where the horizontal scroll bar lies
// over the bottom of the document view.

#include "e2eharness.h"
#include "startup.h"
#include "xmlcomponent.h"
#include "xmlsyntaxhighlighter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// The line of longLineDocument() that is too long to colour.
constexpr int kLongLine = 80;

// A document with one minified part: a line of steps longer than any line that
// is coloured, among ordinary lines.
QString longLineDocument()
{
    QStringList lines = E2eDocuments::documentWithBadSteps(100).split(QLatin1Char('\n'));
    QString steps;
    for (int i = 1; steps.size() <= XmlSyntaxHighlighter::MaxColouredLineLength; ++i)
        steps += QStringLiteral("<step>%1</step>").arg(i);
    lines.insert(kLongLine - 1, steps);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TstE2eTextViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void errorLineIsWhollyVisible_data();
    void errorLineIsWhollyVisible();

private:
    QQuickItem *childOfType(QQuickItem *root, const char *className) const;
    // Follows an error line as a click on it in the results does.
    void jumpToErrorLine(const QString &path, int lineNum);

    E2eHarness m_h;
    E2eDocuments m_docs;
    QTemporaryDir m_dir;
    QString m_longLinePath;
    XmlComponent *m_xml = nullptr;
};

QQuickItem *TstE2eTextViews::childOfType(QQuickItem *root, const char *className) const
{
    const QList<QObject *> all = m_h.objectsWithPrefix(root, QString());
    for (QObject *object : all) {
        if (object->inherits(className))
            return qobject_cast<QQuickItem *>(object);
    }
    return nullptr;
}

void TstE2eTextViews::jumpToErrorLine(const QString &path, int lineNum)
{
    QObject *pane = m_h.object(QStringLiteral("errorView"));
    QVERIFY(pane);
    QVERIFY(QMetaObject::invokeMethod(pane, "focusLine", Q_ARG(QVariant, path), Q_ARG(QVariant, lineNum),
                                      Q_ARG(QVariant, QString())));
    m_h.settle();
}

void TstE2eTextViews::initTestCase()
{
    QVERIFY(m_docs.isValid());
    QVERIFY(m_dir.isValid());
    m_longLinePath = QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("long.xml")));
    QFile longLine(m_longLinePath);
    QVERIFY(longLine.open(QIODevice::WriteOnly));
    longLine.write(longLineDocument().toUtf8());
    longLine.close();
    QVERIFY(m_h.start());
    m_xml = qobject_cast<XmlComponent *>(m_h.context("xmlComponent"));
    QVERIFY(m_xml);
    QVERIFY(m_h.useSchemaDir(m_docs.schemaDir()));
    QVERIFY(m_h.dropFiles(m_docs.standardSet()));
    QTRY_VERIFY(m_h.visibleItemWithText(QStringLiteral("Проверить")));
    QVERIFY(m_h.click(m_h.visibleItemWithText(QStringLiteral("Проверить"))));
    QTRY_VERIFY_WITH_TIMEOUT(m_xml->hasResults(), 60000);
}

void TstE2eTextViews::cleanupTestCase()
{
    const QStringList warnings = E2eHarness::paneWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void TstE2eTextViews::errorLineIsWhollyVisible_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("lineNum");
    QTest::addColumn<int>("plainLine"); // the line shown without colours; 0 for none
    // a.xml: 155 lines; its second line is wider than the view, so the
    // horizontal scroll bar lies over the view's bottom.
    const QString a = QDir::toNativeSeparators(m_docs.path(QStringLiteral("a.xml")));
    QTest::newRow("below the shown lines") << a << 60 << 0;
    QTest::newRow("further down") << a << 120 << 0;
    QTest::newRow("back up") << a << 20 << 0;
    QTest::newRow("the last line") << a << 155 << 0;
    QTest::newRow("an over-long line") << m_longLinePath << kLongLine << kLongLine;
    // The shading of the line above the reported one lies on the long line.
    QTest::newRow("below an over-long line") << m_longLinePath << kLongLine + 1 << kLongLine;
}

void TstE2eTextViews::errorLineIsWhollyVisible()
{
    QFETCH(QString, path);
    QFETCH(int, lineNum);
    QFETCH(int, plainLine);
    jumpToErrorLine(path, lineNum);
    QTRY_COMPARE(m_xml->fileName(), path);

    QQuickItem *view = m_h.item(QStringLiteral("xmlTextEdit"));
    QQuickItem *flickable = childOfType(view, "QQuickFlickable");
    QQuickItem *textArea = childOfType(view, "QQuickTextEdit");
    QVERIFY(flickable && textArea);
    QList<QQuickItem *> bars;
    for (QObject *object : m_h.objectsWithPrefix(view, QString())) {
        auto *item = qobject_cast<QQuickItem *>(object);
        if (item && item->inherits("QQuickScrollBar") && item->property("orientation").toInt() == Qt::Horizontal)
            bars << item;
    }
    QCOMPARE(bars.size(), 1);
    QQuickItem *bar = bars.first();
    QVERIFY2(bar->isVisible() && bar->property("policy").toInt() == 2, "the horizontal scroll bar is shown");

    QTextDocument *document = m_xml->mainTextEdit()->textDocument();
    // The reported line and the lines around it keep their colours, all but a
    // line too long to colour.
    for (int line = lineNum - 1; line <= lineNum + 1; ++line) {
        const QTextBlock block = document->findBlockByNumber(line - 1);
        if (block.isValid() && !block.text().isEmpty())
            QCOMPARE(block.layout()->formats().isEmpty(), line == plainLine);
    }
    if (plainLine > 0)
        QVERIFY(document->findBlockByNumber(plainLine - 1).length() > XmlSyntaxHighlighter::MaxColouredLineLength);

    const int position = document->findBlockByNumber(lineNum - 1).position();
    QCOMPARE(textArea->property("cursorPosition").toInt(), position);
    QRectF line;
    QVERIFY(QMetaObject::invokeMethod(textArea, "positionToRectangle", Q_RETURN_ARG(QRectF, line),
                                      Q_ARG(int, position)));
    // The line in the window's coordinates lies between the view's top and the
    // scroll bar's top.
    const QRectF shown = textArea->mapRectToScene(line);
    const qreal viewTop = flickable->mapToScene(QPointF(0, 0)).y();
    const qreal barTop = bar->mapToScene(QPointF(0, 0)).y();
    QVERIFY2(shown.top() >= viewTop - 0.5 && shown.bottom() <= barTop + 0.5,
             qPrintable(QStringLiteral("line %1..%2, view from %3, bar from %4")
                            .arg(shown.top()).arg(shown.bottom()).arg(viewTop).arg(barTop)));
}

int main(int argc, char *argv[])
{
    return runE2eTests<TstE2eTextViews>(argc, argv);
}

#include "tst_e2e_textviews.moc"
