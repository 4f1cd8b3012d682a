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
//
// A line longer than MaxColouredLineLength (a minified document on one line)
// stays plain, as in code editors: Qt's text views draw a line's colour ranges
// at a cost that grows with the line's length for every range, which froze the
// window for minutes. Its comment state is still followed, so the lines after
// it are coloured exactly as they would be otherwise.
class XmlSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    // No formatted XML comes near this; minified files go far beyond it.
    static constexpr int MaxColouredLineLength = 10000;

    explicit XmlSyntaxHighlighter(QTextDocument *parent);
    ~XmlSyntaxHighlighter() override;

protected:
    void highlightBlock(const QString &text) override;

private:
    void applyRules(const QString &text);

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
