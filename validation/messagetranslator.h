#ifndef MESSAGETRANSLATOR_H
#define MESSAGETRANSLATOR_H

#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QString>

#include <xercesc/util/XercesDefs.hpp>

// Turns a finished English message of the XML library into the Russian text of
// the program's catalogue. The library's English template for the message's
// (domain, code) becomes an anchored pattern with one capture per "{n}"; the
// particulars captured from the English text fill the Russian row. Where the
// catalogue has no row, or the English text does not match its template, the
// English text is kept. Keeps a cache of patterns; not shared between threads.
class MessageTranslator
{
public:
    MessageTranslator();
    ~MessageTranslator();

    QString translate(const XMLCh *domain, unsigned int code, const XMLCh *englishText);

    MessageTranslator(const MessageTranslator &) = delete;
    MessageTranslator &operator=(const MessageTranslator &) = delete;

private:
    struct Template
    {
        QRegularExpression pattern;
        int groupOfPlaceholder[4] = {0, 0, 0, 0}; // capture group of {0}..{3}; 0: not in the template
    };

    const Template *templateFor(const XMLCh *domain, unsigned int code);

    QHash<QPair<QString, unsigned int>, Template> m_templates;
};

#endif // MESSAGETRANSLATOR_H
