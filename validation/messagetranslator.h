#ifndef MESSAGETRANSLATOR_H
#define MESSAGETRANSLATOR_H

#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QVector>

#include <xercesc/util/XercesDefs.hpp>

// Turns a finished English message of the XML library into the Russian text of
// the program's catalogue. The library's English template for the message's
// (domain, code) becomes an anchored pattern with one capture per "{n}"; the
// particulars captured from the English text fill the Russian row. The library
// cuts a message that a long particular makes too long for its buffer: such a text
// is matched against the beginning of the template, and what the cut took away is
// shown as an ellipsis. A particular is shortened for the same reason, so that the
// Russian sentence around it stays whole. Where the catalogue has no row, or the
// English text does not follow its template, the English text is kept. Keeps a
// cache of patterns; not shared between threads.
class MessageTranslator
{
public:
    MessageTranslator();
    ~MessageTranslator();

    QString translate(const XMLCh *domain, unsigned int code, const XMLCh *englishText);

    MessageTranslator(const MessageTranslator &) = delete;
    MessageTranslator &operator=(const MessageTranslator &) = delete;

private:
    // A run of the template: literal text, or a placeholder ("{n}", literal empty).
    struct Piece
    {
        QString literal;
        int placeholder = -1;
    };

    struct Template
    {
        QRegularExpression pattern;
        int groupOfPlaceholder[4] = {0, 0, 0, 0}; // capture group of {0}..{3}; 0: not in the template
        QVector<Piece> pieces;
    };

    const Template *templateFor(const XMLCh *domain, unsigned int code);
    // The particulars of a text that the library cut short; false when the text is
    // not the beginning of the template.
    static bool matchCutText(const Template &entry, const QString &text, QString particulars[4]);

    QHash<QPair<QString, unsigned int>, Template> m_templates;
};

#endif // MESSAGETRANSLATOR_H
