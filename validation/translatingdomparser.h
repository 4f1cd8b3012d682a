#ifndef TRANSLATINGDOMPARSER_H
#define TRANSLATINGDOMPARSER_H

#include <QString>
#include <QVector>

#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <memory>

class MessageTranslator;

// The DOM parser of the validator. Every message the library reports passes
// through error(): its English text is replaced by the Russian text of the
// program's catalogue before it reaches the installed error handler, and the
// message is also kept in a log, so that the validator can see problems that the
// error handler does not record (those met while a grammar is loaded, and fatal
// errors in the schema or another entity).
class TranslatingDomParser : public xercesc::XercesDOMParser
{
public:
    struct Problem
    {
        xercesc::XMLErrorReporter::ErrTypes type;
        QString message; // as passed on to the handler (Russian where the catalogue has it)
        QString systemId;
        quint64 line;
        quint64 column;
        bool own; // the program's own record, final, never passed to the error handler
    };

    explicit TranslatingDomParser(xercesc::MemoryManager *manager = xercesc::XMLPlatformUtils::fgMemoryManager);
    ~TranslatingDomParser() override;

    void error(const unsigned int errCode, const XMLCh *const msgDomain,
               const xercesc::XMLErrorReporter::ErrTypes errType, const XMLCh *const errorText,
               const XMLCh *const systemId, const XMLCh *const publicId,
               const XMLFileLoc lineNum, const XMLFileLoc colNum) override;

    // A problem found by the program itself while the parser runs, kept in its place
    // among the parser's own.
    void addOwnProblem(const QString &message, quint64 line, quint64 column, const QString &systemId = QString());

    const QVector<Problem> &problems() const { return m_problems; }
    void clearProblems() { m_problems.clear(); }

private:
    std::unique_ptr<MessageTranslator> m_translator;
    QVector<Problem> m_problems;
};

#endif // TRANSLATINGDOMPARSER_H
