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

// A file address as a local path. "localhost" names this machine (RFC 8089), as an
// empty host does; any other host is a share of another machine.
QString fileAddressPath(const QString &address)
{
    QUrl url(address);
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        url.setHost(QString());
    return url.toLocalFile();
}

// A clean absolute path with the ".." that climb above the root taken out: the system
// reads the root's parent as the root, and QDir::cleanPath keeps them.
QString withinRoot(const QString &cleanPath, bool *climbed = nullptr)
{
    static const QRegularExpression aboveRoot(QStringLiteral("^(/|[A-Za-z]:/)(\\.\\.(/|$))+"));
    const QRegularExpressionMatch match = aboveRoot.match(cleanPath);
    if (climbed)
        *climbed = match.hasMatch();
    if (!match.hasMatch())
        return cleanPath;
    return QDir::cleanPath(match.captured(1) + cleanPath.mid(match.capturedEnd()));
}

// Where a reference leads: a local file, or an address that is not one.
struct Target
{
    QString path;    // clean absolute path of a local file
    QString address; // anything else, as it would have been fetched
    QString name;    // the local file as a message names it
};

Target localTarget(const QString &path, const QString &reference)
{
    bool climbed = false;
    const QString clean = withinRoot(QDir::cleanPath(path), &climbed);
    // A path that climbs above the root means nothing more than the one without the
    // climb, but a message names it as it was written, where it can be found.
    return {clean, QString(), climbed ? reference : QDir::toNativeSeparators(clean)};
}

Target locate(const QString &reference, const QString &base)
{
    const QString scheme = schemeOf(reference);
    if (scheme == QLatin1String("file")) {
        const QString path = fileAddressPath(reference);
        if (path.isEmpty())
            return {QString(), reference, QString()};
        return localTarget(path, reference);
    }
    if (!scheme.isEmpty())
        return {QString(), reference, QString()};

    const QString relative = QDir::fromNativeSeparators(reference);
    if (QDir::isAbsolutePath(relative))
        return localTarget(relative, reference);

    QString basePath = base;
    const QString baseScheme = schemeOf(base);
    if (baseScheme == QLatin1String("file"))
        basePath = fileAddressPath(base);
    else if (!baseScheme.isEmpty())
        return {QString(), QUrl(base).resolved(QUrl(reference)).toString(), QString()};
    const QDir folder = basePath.isEmpty() ? QDir::current() : QFileInfo(basePath).absoluteDir();
    return localTarget(folder.absoluteFilePath(relative), reference);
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
    const QString path = schemeOf(pathOrUrl) == QLatin1String("file") ? fileAddressPath(pathOrUrl)
                                                                     : QDir::fromNativeSeparators(pathOrUrl);
    return withinRoot(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

// Whether a path lies in a folder (canonical) or below it. Links are followed, so
// that a link in the folder cannot lead out of it; a file that does not exist is
// judged by the folder it would be in, and then reported by the parser as missing.
bool isInside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo file(path);
    QString resolved = file.canonicalFilePath();
    if (resolved.isEmpty()) {
        const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
        resolved = parent.isEmpty() ? path : parent + QLatin1Char('/') + file.fileName();
    }
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return resolved.startsWith(prefix, kPathCase);
}

} // namespace

EntityReferenceResolver::EntityReferenceResolver(const QString &documentPath, const QString &allowedFolder,
                                                 const QString &schemaPath, Handlers handlers)
    : m_documentPath(localPath(documentPath))
    , m_allowedFolder(QDir(allowedFolder).canonicalPath())
    , m_schemaPath(localPath(schemaPath))
    , m_schemaFolder(schemaPath.isEmpty() ? QString() : QFileInfo(m_schemaPath).dir().canonicalPath())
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

    const bool chosenSchema = !m_schemaPath.isEmpty() && target.path.compare(m_schemaPath, kPathCase) == 0;
    const bool schemaFile = chosenSchema || isSchemaReference(resource->getResourceIdentifierType());
    const Origin referrer = originOf(base);
    Origin origin = Origin::Document;
    if (chosenSchema || referrer == Origin::SchemaSet)
        origin = Origin::SchemaSet;
    else if (schemaFile || referrer == Origin::DocumentSchema)
        origin = Origin::DocumentSchema;

    // A file that the document has reached keeps the document's rules, however it is
    // reached later.
    const QString key = pathKey(target.path);
    const auto previous = m_origins.constFind(key);
    if (origin == Origin::SchemaSet && previous != m_origins.constEnd() && previous.value() != Origin::SchemaSet)
        origin = previous.value();

    if (origin == Origin::SchemaSet) {
        if (!schemaFile && !isInside(target.path, m_schemaFolder)) {
            return refuse(QStringLiteral("Файл %1 не подключён: схема может подключать только файлы "
                                         "из папки набора схем и вложенных в неё папок")
                              .arg(target.name),
                          target.name, *resource);
        }
    } else if (!isInside(target.path, m_allowedFolder)) {
        return refuse(QStringLiteral("Файл %1 не подключён: документ может подключать только файлы "
                                     "из своей папки и вложенных в неё папок")
                          .arg(target.name),
                      target.name, *resource);
    }

    m_origins.insert(key, origin);

    if (schemaFile) {
        if (m_handlers.schemaRefusal) {
            const auto known = m_schemaRefusals.constFind(key);
            if (known == m_schemaRefusals.constEnd()) {
                const QString folder = origin == Origin::SchemaSet ? m_schemaFolder : m_allowedFolder;
                const QString refusal = m_handlers.schemaRefusal(target.path, folder);
                m_schemaRefusals.insert(key, refusal);
                if (!refusal.isEmpty())
                    return refuse(refusal, target.name, *resource);
            } else if (!known.value().isEmpty()) {
                return emptySource(target.name); // refused and reported before
            }
        }
    } else if (origin == Origin::Document) {
        if (!resource->getLocator()) {
            // Only an inclusion comes without a position: the scanner tells where it
            // reads every other reference.
            if (m_handlers.inclusionAllowed && !m_handlers.inclusionAllowed(target.path))
                return emptySource(target.name);
        } else if (m_handlers.documentFileRead) {
            m_handlers.documentFileRead(QFileInfo(target.path).size());
        }
    }
    const XmlString path(target.path);
    return new xercesc::LocalFileInputSource(path.data());
}

// A reference made from a file that was not handed out here is the document's: the
// document itself, or a name that the library made up.
EntityReferenceResolver::Origin EntityReferenceResolver::originOf(const QString &base) const
{
    return m_origins.value(pathKey(localPath(base)), Origin::Document);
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
