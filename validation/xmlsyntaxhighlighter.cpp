#include "xmlsyntaxhighlighter.h"

#include <QBrush>
#include <QColor>
#include <QTextDocument>

namespace {

enum BlockState { OutsideComment = 0, InsideComment = 1 };

QRegExp makeRegExp(const QString &pattern)
{
    return QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp);
}

QTextCharFormat foregroundFormat(const QColor &color)
{
    QTextCharFormat format;
    format.setForeground(QBrush(color, Qt::SolidPattern));
    return format;
}

} // namespace

XmlSyntaxHighlighter::XmlSyntaxHighlighter(QTextDocument *parent)
    : QSyntaxHighlighter(parent)
{
    m_tagCharFormat = foregroundFormat(QColor(QStringLiteral("#0D47A1")));
    m_nameCharFormat = foregroundFormat(QColor(QStringLiteral("#1B5E20")));
    m_valueCharFormat = foregroundFormat(QColor(QStringLiteral("#BF360C")));
    m_commentCharFormat = foregroundFormat(QColor(Qt::black));
    m_commentCharFormat.setFontItalic(true);

    // Order matters: a later rule overrides an earlier one where both match,
    // so a ">" inside a quoted value ends up in the value colour.
    m_rules.append({makeRegExp(QStringLiteral(
                        "(<[a-zA-Z:]+\\b|<\\?[a-zA-Z:]+\\b|\\?>|>|/>|</[a-zA-Z:]+>)")),
                    m_tagCharFormat});
    m_rules.append({makeRegExp(QStringLiteral("[a-zA-Z:]+=")), m_nameCharFormat});
    m_rules.append({makeRegExp(QStringLiteral("(\"[^\"]*\"|'[^']*')")), m_valueCharFormat});

    m_commentOpening = makeRegExp(QStringLiteral("<!--"));
    m_commentClosing = makeRegExp(QStringLiteral("-->"));
}

XmlSyntaxHighlighter::~XmlSyntaxHighlighter() = default;

void XmlSyntaxHighlighter::highlightBlock(const QString &text)
{
    // An over-long line gets no format; only its comment state is worked out.
    const bool coloured = text.length() <= MaxColouredLineLength;
    if (coloured)
        applyRules(text);

    setCurrentBlockState(OutsideComment);

    int startIndex = 0;
    if (previousBlockState() != InsideComment)
        startIndex = text.indexOf(m_commentOpening);

    while (startIndex >= 0) {
        // Searching from the comment's own start lets "<!-->" close itself.
        const int endIndex = text.indexOf(m_commentClosing, startIndex);
        int commentLength;
        if (endIndex == -1) {
            setCurrentBlockState(InsideComment);
            commentLength = text.length() - startIndex;
        } else {
            commentLength = endIndex - startIndex + m_commentClosing.matchedLength();
        }
        if (coloured)
            setFormat(startIndex, commentLength, m_commentCharFormat);
        startIndex = text.indexOf(m_commentOpening, startIndex + commentLength);
    }
}

void XmlSyntaxHighlighter::applyRules(const QString &text)
{
    for (const HighlightingRule &rule : qAsConst(m_rules)) {
        // A copy per block: matching records state in the expression, and the
        // stored rules must stay untouched.
        QRegExp expression(rule.regExp);
        int index = text.indexOf(expression);
        while (index >= 0) {
            const int length = expression.matchedLength();
            setFormat(index, length, rule.charFormat);
            // A zero-length match cannot occur with these patterns, but guard
            // against an endless loop all the same.
            index = text.indexOf(expression, index + qMax(length, 1));
        }
    }
}
