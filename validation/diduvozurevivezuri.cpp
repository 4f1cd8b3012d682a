#include "diduvozurevivezuri.h"

#include "translatingdomparser.h"

#include <xercesc/framework/XMLErrorReporter.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <cstdio>

namespace {

ValidationError entityRecord(const QString &file, const TranslatingDomParser::Problem &problem)
{
    return ValidationError(file, QStringLiteral("Не удалось использовать схему или подключаемый файл %1 (строка %2, столбец %3): %4")
                                     .arg(problem.systemId)
                                     .arg(problem.line)
                                     .arg(problem.column)
                                     .arg(problem.message));
}

} // namespace

DidUvozurEvivezuri::DidUvozurEvivezuri() = default;
DidUvozurEvivezuri::~DidUvozurEvivezuri() = default;

void DidUvozurEvivezuri::setSchema(const XmlString &schema)
{
    m_schema = schema;
}

bool DidUvozurEvivezuri::validate(const XmlString &xmlPath)
{
    if (xmlPath.length() == 0) {
        std::fputs("empty filename\n", stderr);
        return false;
    }
    if (m_schema.length() == 0) {
        std::fputs("schema isn't set\n", stderr);
        m_schemaNotSet = true;
        return false;
    }

    TranslatingDomParser parser(xercesc::XMLPlatformUtils::fgMemoryManager);

    if (parser.loadGrammar(m_schema.data(), xercesc::Grammar::SchemaGrammarType, true))
        parser.useCachedGrammarInParse(true);
    else
        std::fputs("couldn't load schema\n", stderr);

    // The grammar is loaded before the handler is installed, and the parse resets the
    // error count, so whatever went wrong with the schema itself would otherwise be
    // lost and a document could look conforming against a schema that never loaded.
    QVector<TranslatingDomParser::Problem> grammarProblems;
    for (const auto &problem : parser.problems()) {
        if (problem.type != xercesc::XMLErrorReporter::ErrType_Warning)
            grammarProblems.append(problem);
    }
    parser.clearProblems();

    parser.setExternalNoNamespaceSchemaLocation(m_schema.data());
    parser.setValidationScheme(xercesc::XercesDOMParser::Val_Always);
    m_handler.setCurrentFile(xmlPath);
    m_handler.resetErrors();
    parser.setErrorHandler(&m_handler);
    parser.setValidateAnnotations(false);
    parser.setDoNamespaces(true);
    parser.setDoXInclude(true);
    parser.setDoSchema(true);
    parser.setValidationConstraintFatal(true);
    parser.setExitOnFirstFatalError(false);

    parser.parse(xmlPath.data());
    m_errorCount = parser.getErrorCount();

    const QString file = xmlPath.toQString();
    for (const auto &problem : qAsConst(grammarProblems))
        m_handler.appendRecord(entityRecord(file, problem));
    m_errorCount += quint64(grammarProblems.size());

    // Fatal errors in another entity are counted by the parser but not recorded by
    // the handler; give the document a record that says why it did not pass.
    for (const auto &problem : parser.problems()) {
        if (problem.type == xercesc::XMLErrorReporter::ErrType_Fatal && problem.systemId != file)
            m_handler.appendRecord(entityRecord(file, problem));
    }

    if (m_errorCount == 0) {
        std::fputs("XML file validated against the schema successfully\n", stdout);
        return true;
    }
    std::fputs("XML file doesn't conform to the schema\n", stdout);
    return false;
}
