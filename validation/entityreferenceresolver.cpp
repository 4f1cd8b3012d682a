#include "entityreferenceresolver.h"

#include "xmlstring.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// A scheme has two letters or more, so that a Windows drive ("C:") is none.
QString schemeOf(const QString &reference)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch match = scheme.match(reference);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// Where a reference leads: a local file, or an address that is not one.
struct Target
{
    QString path;    // clean absolute path of a local file
    QString address; // anything else, as it would have been fetched
};

Target locate(const QString &reference, const QString &base)
{
    const QString scheme = schemeOf(reference);
    if (scheme == QLatin1String("file")) {
        const QString path = QUrl(reference).toLocalFile();
        if (path.isEmpty())
            return {QString(), reference};
        return {QDir::cleanPath(path), QString()};
    }
    if (!scheme.isEmpty())
        return {QString(), reference};

    const QString relative = QDir::fromNativeSeparators(reference);
    if (QDir::isAbsolutePath(relative))
        return {QDir::cleanPath(relative), QString()};

    QString basePath = base;
    const QString baseScheme = schemeOf(base);
    if (baseScheme == QLatin1String("file"))
        basePath = QUrl(base).toLocalFile();
    else if (!baseScheme.isEmpty())
        return {QString(), QUrl(base).resolved(QUrl(reference)).toString()};
    const QDir folder = basePath.isEmpty() ? QDir::current() : QFileInfo(basePath).absoluteDir();
    return {QDir::cleanPath(folder.absoluteFilePath(relative)), QString()};
}

bool isSchemaReference(xercesc::XMLResourceIdentifier::ResourceIdentifierType type)
{
    return type == xercesc::XMLResourceIdentifier::SchemaGrammar || type == xercesc::XMLResourceIdentifier::SchemaImport
        || type == xercesc::XMLResourceIdentifier::SchemaInclude
        || type == xercesc::XMLResourceIdentifier::SchemaRedefine;
}

// What a refused reference is read as.
xercesc::InputSource *emptySource(const QString &name)
{
    static const XMLByte nothing[] = {0};
    const XmlString systemId(name);
    return new xercesc::MemBufInputSource(nothing, 0, systemId.data(), false);
}

// A path as it is compared with others on this system.
QString pathKey(const QString &path)
{
    return kPathCase == Qt::CaseSensitive ? path : path.toCaseFolded();
}

// A local path or file address as a clean absolute path; what the library reports as
// an entity's or a document's name comes in either form.
QString localPath(const QString &pathOrUrl)
{
    if (pathOrUrl.isEmpty())
        return QString();
    const QString path = schemeOf(pathOrUrl) == QLatin1String("file") ? QUrl(pathOrUrl).toLocalFile()
                                                                     : QDir::fromNativeSeparators(pathOrUrl);
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

EntityReferenceResolver::EntityReferenceResolver(const QString &documentPath, const QString &allowedFolder,
                                                 const QString &schemaPath, Handlers handlers)
    : m_documentPath(localPath(documentPath))
    , m_allowedFolder(QDir(allowedFolder).canonicalPath())
    , m_schemaPath(localPath(schemaPath))
    , m_handlers(std::move(handlers))
{
}

EntityReferenceResolver::~EntityReferenceResolver() = default;

xercesc::InputSource *EntityReferenceResolver::resolveEntity(xercesc::XMLResourceIdentifier *resource)
{
    const QString reference = XmlString(resource->getSystemId()).toQString();
    const QString base = XmlString(resource->getBaseURI()).toQString();
    const Target target = locate(reference, base);

    if (!target.address.isEmpty()) {
        return refuse(QStringLiteral("Адрес %1 не загружен: проверка не обращается к сети").arg(target.address),
                      target.address, *resource);
    }

    // The schema itself, the schemas it refers to, and what those files refer to.
    const bool schemaContext = isSchemaReference(resource->getResourceIdentifierType())
        || (!m_schemaPath.isEmpty() && target.path.compare(m_schemaPath, kPathCase) == 0)
        || m_schemaFiles.contains(pathKey(localPath(base)));
    if (schemaContext) {
        m_schemaFiles.insert(pathKey(target.path));
    } else if (!insideAllowedFolder(target.path)) {
        const QString name = QDir::toNativeSeparators(target.path);
        return refuse(QStringLiteral("Файл %1 не подключён: документ может подключать только файлы "
                                     "из своей папки и вложенных в неё папок")
                          .arg(name),
                      name, *resource);
    } else if (!resource->getLocator()) {
        // Only an inclusion comes without a position: the scanner tells where it
        // reads every other reference.
        if (m_handlers.inclusionAllowed && !m_handlers.inclusionAllowed(target.path))
            return emptySource(QDir::toNativeSeparators(target.path));
    } else if (m_handlers.documentFileRead) {
        m_handlers.documentFileRead(QFileInfo(target.path).size());
    }
    const XmlString path(target.path);
    return new xercesc::LocalFileInputSource(path.data());
}

bool EntityReferenceResolver::insideAllowedFolder(const QString &path) const
{
    if (m_allowedFolder.isEmpty())
        return false;
    // Links are followed, so that a link beside the document cannot lead out of its
    // folder; a file that does not exist is judged by the folder it would be in, and
    // then reported by the parser as missing.
    const QFileInfo file(path);
    QString resolved = file.canonicalFilePath();
    if (resolved.isEmpty()) {
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        resolved = folder.isEmpty() ? path : folder + QLatin1Char('/') + file.fileName();
    }
    const QString folder = m_allowedFolder.endsWith(QLatin1Char('/')) ? m_allowedFolder
                                                                     : m_allowedFolder + QLatin1Char('/');
    return resolved.startsWith(folder, kPathCase);
}

xercesc::InputSource *EntityReferenceResolver::refuse(const QString &message, const QString &name,
                                                      const xercesc::XMLResourceIdentifier &resource) const
{
    quint64 line = 0;
    quint64 column = 0;
    if (const xercesc::Locator *locator = resource.getLocator()) {
        if (localPath(XmlString(locator->getSystemId()).toQString()).compare(m_documentPath, kPathCase)
            == 0) {
            line = locator->getLineNumber();
            column = locator->getColumnNumber();
        }
    }
    if (m_handlers.refused)
        m_handlers.refused(message, name, line, column);
    return emptySource(name);
}
