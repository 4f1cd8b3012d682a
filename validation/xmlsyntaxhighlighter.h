#ifndef XMLSYNTAXHIGHLIGHTER_H
#define XMLSYNTAXHIGHLIGHTER_H

#include <QRegExp>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

class QTextDocument;

// Lexical, line-by-line colouring of XML text: tags and processing-instruction
// delimiters, attribute names, quoted values, and comments that may span lines.
// It never parses the XML, so broken documents are coloured as well as they can be.
//
// Block states: 0 = the line ends outside a comment, 1 = the line ends inside
// an unclosed "<!--", so the next line starts in comment.
class XmlSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit XmlSyntaxHighlighter(QTextDocument *parent);
    ~XmlSyntaxHighlighter() override;

protected:
    void highlightBlock(const QString &text) override;

private:
    struct HighlightingRule
    {
        QRegExp regExp;
        QTextCharFormat charFormat;
    };

    QVector<HighlightingRule> m_rules;
    QRegExp m_commentOpening;
    QRegExp m_commentClosing;
    QTextCharFormat m_tagCharFormat;
    QTextCharFormat m_nameCharFormat;
    QTextCharFormat m_valueCharFormat;
    QTextCharFormat m_commentCharFormat;
};

#endif // XMLSYNTAXHIGHLIGHTER_H
