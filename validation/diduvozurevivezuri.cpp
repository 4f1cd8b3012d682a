#include "diduvozurevivezuri.h"

#include "entityreferenceresolver.h"
#include "guardeddomparser.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <xercesc/framework/XMLErrorReporter.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using Problem = TranslatingDomParser::Problem;

// Installed while the grammar is loaded: the parser reports messages only while a
// handler is set, and the schema's problems are taken from the parser's log. Also
// the handler of the parse that looks an inclusion over before the library reads it.
class IgnoringErrorHandler : public xercesc::ErrorHandler
{
public:
    void warning(const xercesc::SAXParseException &) override {}
    void error(const xercesc::SAXParseException &) override {}
    void fatalError(const xercesc::SAXParseException &) override {}
    void resetErrors() override {}
};

bool isError(const Problem &problem)
{
    return problem.type != xercesc::XMLErrorReporter::ErrType_Warning;
}

bool sameProblem(const Problem &a, const Problem &b)
{
    return a.type == b.type && a.line == b.line && a.column == b.column && a.systemId == b.systemId
        && a.message == b.message;
}

QString position(const Problem &problem)
{
    if (problem.line == 0)
        return QString();
    return QStringLiteral(" (строка %1, столбец %2)").arg(problem.line).arg(problem.column);
}

// A problem of the schema met while its grammar was loaded.
ValidationError schemaRecord(const QString &file, const QString &schema, const Problem &problem)
{
    const QString entity = problem.systemId.isEmpty() ? schema : problem.systemId;
    return ValidationError(file, QStringLiteral("Не удалось использовать схему %1%2: %3")
                                     .arg(entity, position(problem), problem.message));
}

// The parser names the document itself without a system identifier when it cannot
// open it, and as a file address when it processes its inclusions.
bool namesDocument(const QString &systemId, const QString &file)
{
    if (systemId.isEmpty() || systemId == file)
        return true;
    const QUrl url(systemId);
    return url.isLocalFile() && url.toLocalFile() == file;
}

// A problem found by the program itself; it has a position only in the document.
ValidationError ownRecord(const QString &file, const Problem &problem)
{
    if (namesDocument(problem.systemId, file))
        return ValidationError(file, problem.message, problem.line, problem.column);
    return ValidationError(file, problem.message);
}

// A fatal error that the handler does not record, met during the parse.
ValidationError entityRecord(const QString &file, const Problem &problem)
{
    if (namesDocument(problem.systemId, file))
        return ValidationError(file, problem.message);
    return ValidationError(file, QStringLiteral("Не удалось использовать схему или подключаемый файл %1%2: %3")
                                     .arg(problem.systemId, position(problem), problem.message));
}

// What a guarded parse of a file found, before the library reads it with a parser
// of its own, which bounds no entity expansion.
struct PreParse
{
    bool withinLimits;
    quint64 textRead; // characters of text and attribute values
};

// Parses a file under the rules of a document in that folder: no network, no file
// outside the folder, bounded expansion in proportion to the file's size. Refused
// references go to the handler; a file without a document type is read only up to
// its root element when that is all that is asked.
PreParse preParse(const QString &path, const QString &folder, const QString &limitMessage, bool wholeFile,
                  const std::function<void(const QString &message)> &refused)
{
    BoundedMemoryManager memory(xercesc::XMLPlatformUtils::fgMemoryManager);
    GuardedDomParser parser(&memory);
    EntityReferenceResolver::Handlers handlers;
    handlers.refused = [&](const QString &message, const QString &, quint64, quint64) { refused(message); };
    handlers.documentFileRead = [&](qint64 bytes) { parser.chargeExternalEntity(bytes); };
    EntityReferenceResolver resolver(path, folder, QString(), handlers);
    parser.setXMLEntityResolver(&resolver);
    parser.setDisableDefaultEntityResolution(true);
    parser.setDoNamespaces(true);
    IgnoringErrorHandler quiet; // the library reports on the file itself
    parser.setErrorHandler(&quiet);
    parser.setExpansionLimitMessage(limitMessage);
    parser.setStopAtRootWithoutDocumentType(!wholeFile);
    parser.limitExpansionFor(QFileInfo(path).size());
    const XmlString systemId(path);
    parser.parseWithinLimits(systemId.data());
    return PreParse{!parser.expansionLimitReached(), parser.textRead()};
}

// The library reads an inclusion with a parser of its own, which asks nobody about
// the references in the included file. A file is handed over only when a guarded
// parse of it meets nothing it refuses; what it refuses becomes a record of the
// document. The text that the inclusion adds to the document counts against the
// document's own bound.
bool inclusionIsSafe(const QString &path, const QString &documentFolder, GuardedDomParser &owner)
{
    bool refused = false;
    const QString beyondLimit = QStringLiteral("Файл %1 не подключён: он раскрывает сущности сверх допустимого предела")
                                    .arg(QDir::toNativeSeparators(path));
    const PreParse result = preParse(path, documentFolder, beyondLimit, true, [&](const QString &message) {
        refused = true;
        owner.addOwnProblem(message, 0, 0);
    });
    if (!result.withinLimits) {
        owner.addOwnProblem(beyondLimit, 0, 0);
        return false;
    }
    if (refused)
        return false;
    owner.chargeExternalEntity(qMax<qint64>(QFileInfo(path).size(), qint64(result.textRead)));
    return true;
}

// The library parses a schema with a parser of its own too, which asks the resolver
// about the schema's references but does not bound their expansion. A schema is
// handed over only when a guarded parse of it stays within the bound of a document
// of its size; its refused references are reported once the library reads it.
QString schemaRefusal(const QString &path, const QString &folder)
{
    const QString beyondLimit = QStringLiteral("Схема %1 не загружена: она раскрывает сущности сверх допустимого предела")
                                    .arg(QDir::toNativeSeparators(path));
    if (preParse(path, folder, beyondLimit, false, [](const QString &) {}).withinLimits)
        return QString();
    return beyondLimit;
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

    BoundedMemoryManager memory(xercesc::XMLPlatformUtils::fgMemoryManager);
    GuardedDomParser parser(&memory);
    const QString file = xmlPath.toQString();
    const QString schema = m_schema.toQString();
    const QString documentFolder = QFileInfo(file).absolutePath();

    // Every file besides the document goes through the resolver, and nothing else is
    // ever opened: no address is fetched, and the document reads no file outside its
    // own folder. What it refuses is read as empty and reported in its place.
    QSet<QString> refused;
    EntityReferenceResolver::Handlers handlers;
    handlers.refused = [&](const QString &message, const QString &name, quint64 line, quint64 column) {
        refused.insert(name);
        parser.addOwnProblem(message, line, column);
    };
    handlers.documentFileRead = [&](qint64 bytes) { parser.chargeExternalEntity(bytes); };
    handlers.inclusionAllowed = [&](const QString &path) { return inclusionIsSafe(path, documentFolder, parser); };
    bool schemaBeyondLimit = false;
    handlers.schemaRefusal = [&](const QString &path, const QString &folder) {
        const QString refusal = schemaRefusal(path, folder);
        schemaBeyondLimit = schemaBeyondLimit || !refusal.isEmpty();
        return refusal;
    };
    EntityReferenceResolver resolver(file, documentFolder, schema, handlers);
    parser.setXMLEntityResolver(&resolver);
    parser.setDisableDefaultEntityResolution(true);

    // Validation is switched on before the grammar is loaded: with the parser's
    // defaults the schema would be read without being checked, and a schema with
    // unresolved references would validate every document as conforming.
    parser.setExternalNoNamespaceSchemaLocation(m_schema.data());
    parser.setValidationScheme(xercesc::XercesDOMParser::Val_Always);
    parser.setValidateAnnotations(false);
    parser.setDoNamespaces(true);
    parser.setDoXInclude(true);
    parser.setDoSchema(true);
    parser.setValidationConstraintFatal(true);
    parser.setExitOnFirstFatalError(false);

    IgnoringErrorHandler grammarHandler;
    parser.setErrorHandler(&grammarHandler);
    const bool grammarLoaded =
        parser.loadGrammar(m_schema.data(), xercesc::Grammar::SchemaGrammarType, true) != nullptr;
    if (grammarLoaded)
        parser.useCachedGrammarInParse(true);
    else
        std::fputs("couldn't load schema\n", stderr);

    // The error handler is installed only now, so the schema's own problems do not
    // reach it; and the parse resets the error count. They are kept here instead,
    // so that a document never looks conforming against a schema that is unusable.
    const QVector<Problem> grammarProblems = parser.problems();
    parser.clearProblems();

    m_handler.setCurrentFile(xmlPath);
    m_handler.resetErrors();
    parser.setErrorHandler(&m_handler);
    parser.limitExpansionFor(QFileInfo(file).size());

    // A schema set that expands beyond the bound cannot judge the document: its
    // record is all there is to say.
    if (!schemaBeyondLimit)
        parser.parseWithinLimits(xmlPath.data());

    // The schema's problems arose first, so their records lead the list.
    QVector<ValidationError> records;
    for (const Problem &problem : grammarProblems) {
        if (problem.own)
            records.append(ownRecord(file, problem));
        else if (isError(problem) && !refused.contains(problem.systemId))
            records.append(schemaRecord(file, schema, problem));
    }
    if (!grammarLoaded && records.isEmpty()) {
        // Typically a schema file that cannot be opened: the library only warns.
        for (const Problem &problem : grammarProblems)
            records.append(schemaRecord(file, schema, problem));
        if (records.isEmpty())
            records.append(ValidationError(file, QStringLiteral("Не удалось загрузить схему %1").arg(schema)));
    }
    const quint64 schemaRecords = quint64(records.size());

    // The parse's own problems, in the order they arose. The handler recorded all but
    // the fatal errors in another entity, which the parser does not always count
    // either: each of those gets a record of its own in its place, unless it repeats
    // a problem of the schema already recorded above.
    const QVector<ValidationError> &handled = m_handler.errors();
    int nextHandled = 0;
    quint64 parseErrors = 0;
    for (const Problem &problem : parser.problems()) {
        if (problem.own) {
            records.append(ownRecord(file, problem));
            ++parseErrors;
            continue;
        }
        // What the parser says about a refused reference, read as empty, is covered
        // by the refusal's own record.
        const bool aboutRefused = refused.contains(problem.systemId);
        const bool foreignFatal =
            problem.type == xercesc::XMLErrorReporter::ErrType_Fatal && problem.systemId != file;
        if (!foreignFatal) {
            if (nextHandled < handled.size()) {
                if (!aboutRefused)
                    records.append(handled.at(nextHandled));
                ++nextHandled;
            }
            if (isError(problem) && !aboutRefused)
                ++parseErrors;
            continue;
        }
        if (aboutRefused)
            continue;
        const bool repeated = std::any_of(grammarProblems.cbegin(), grammarProblems.cend(),
                                          [&](const Problem &p) { return sameProblem(p, problem); });
        if (repeated)
            continue;
        records.append(entityRecord(file, problem));
        ++parseErrors;
    }
    while (nextHandled < handled.size())
        records.append(handled.at(nextHandled++));
    m_handler.setRecords(records);

    m_errorCount = qMax<quint64>(parser.getErrorCount(), parseErrors) + schemaRecords;

    if (m_errorCount == 0) {
        std::fputs("XML file validated against the schema successfully\n", stdout);
        return true;
    }
    std::fputs("XML file doesn't conform to the schema\n", stdout);
    return false;
}
