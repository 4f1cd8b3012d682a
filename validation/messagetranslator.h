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
// captured particulars fill the Russian row. Where the catalogue has no row, or the
// English text does not match its template, the English text is kept.
class MessageTranslator
{
public:
    MessageTranslator();
    ~MessageTranslator();

    QString translate(const XMLCh *domain, unsigned int code, const XMLCh *englishText);

private:
    struct Template
    {
        QRegularExpression pattern;
        int groupOfPlaceholder[4]; // capture group of {0}..{3}, 0 when the template lacks it
        bool valid = false;
    };

    const Template &templateFor(const QString &domain, const XMLCh *domainId, unsigned int code);

    QHash<QPair<QString, unsigned int>, Template> m_templates;
};

#endif // MESSAGETRANSLATOR_H
