#ifndef MAINDOCUMENTVIEW_H
#define MAINDOCUMENTVIEW_H

#include <QPointer>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

class QColor;
class QTextDocument;
class XmlSyntaxHighlighter;

// Fills, colours and marks the text document of the main XML text area.
//
// The text document belongs to the QML text area; the view only keeps a
// guarded pointer to it, and the highlighter it attaches is parented to that
// document. Lines are counted from 1 in focusLine (as validation reports them)
// and from 0 everywhere else (as QTextDocument counts blocks); the text area
// does not wrap, so one block is one line.
class MainDocumentView
{
public:
    MainDocumentView() = default;
    MainDocumentView(const MainDocumentView &) = delete;
    MainDocumentView &operator=(const MainDocumentView &) = delete;

    QTextDocument *document() const;
    // Attaches a fresh highlighter to the new document; the old one is deleted
    // later by the event loop. nullptr leaves the view without a document.
    void setDocument(QTextDocument *document);

    // Replaces the whole text with the file's contents, decoded as its XML
    // declaration says. On failure the text stays as it was and errorMessage
    // gets a message for the user.
    bool load(const QString &path, QString *errorMessage);

    // Restores the previous shading, shades the line above the 1-based line
    // lineNum and returns the position of lineNum's first character (0 when
    // that line does not exist).
    int focusLine(int lineNum);
    void clearHighlight();
    // Position of the 0-based line, 0 when it does not exist.
    int positionForLine(int line) const;

    // Encoding named in the XML declaration; empty when none can be read.
    static QString documentEncoding(const QString &path);
    // The file's text as it will be shown; false when it cannot be opened.
    static bool readDocumentText(const QString &path, QString *text);

    static const char *const ShadingColor;

private:
    QTextBlock blockForLine(int line) const;
    void highlightTextBlock(const QTextBlock &block, const QColor &color);

    QPointer<QTextDocument> m_document;
    QPointer<XmlSyntaxHighlighter> m_highlighter;
    QTextCursor m_highlightCursor;
    QTextCharFormat m_highlightFormat;
    bool m_highlightActive = false;
};

#endif // MAINDOCUMENTVIEW_H
