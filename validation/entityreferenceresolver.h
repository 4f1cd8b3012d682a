#ifndef ENTITYREFERENCERESOLVER_H
#define ENTITYREFERENCERESOLVER_H

#include <QSet>
#include <QString>

#include <xercesc/util/XMLEntityResolver.hpp>

#include <functional>

// Decides, for every file that the parser of one check is about to read besides the
// document itself, whether it may be read, and opens it.
//
// - Nothing is fetched from the network: an address with any scheme other than
//   "file" is refused, whoever names it (entity, document type, inclusion, schema
//   location hint, schema include, import or redefine).
// - The document's external entities, its document type and its inclusions may read
//   only files in the document's own folder or below it; anything else could put
//   the contents of any readable file into a message.
// - Schemas, and the entities of schemas, may read local files anywhere, as a
//   schema set refers to its parts by relative paths.
//
// A refused reference is read as empty, under the name it was refused by, so that
// what the parser has to say about it can be told apart.
class EntityReferenceResolver : public xercesc::XMLEntityResolver
{
public:
    struct Handlers
    {
        // A reference was refused: a Russian message that names it, the name, and
        // where the document makes it (0 when the reference is made elsewhere).
        std::function<void(const QString &message, const QString &name, quint64 line, quint64 column)> refused;
        // The size of every file that the document's own references read.
        std::function<void(qint64 bytes)> documentFileRead;
        // Whether a file that an inclusion names may be handed to the library, which
        // reads inclusions with a parser of its own; when it may not, it is read as
        // empty, and the handler has said why. Absent: every such file may.
        std::function<bool(const QString &path)> inclusionAllowed;
    };

    // The document and the folder whose files it may read (its own, unless it is
    // itself read for another document); the schema, whose own references are free.
    EntityReferenceResolver(const QString &documentPath, const QString &allowedFolder, const QString &schemaPath,
                            Handlers handlers);
    ~EntityReferenceResolver() override;

    xercesc::InputSource *resolveEntity(xercesc::XMLResourceIdentifier *resource) override;

    EntityReferenceResolver(const EntityReferenceResolver &) = delete;
    EntityReferenceResolver &operator=(const EntityReferenceResolver &) = delete;

private:
    bool insideAllowedFolder(const QString &path) const;
    xercesc::InputSource *refuse(const QString &message, const QString &name,
                                 const xercesc::XMLResourceIdentifier &resource) const;

    QString m_documentPath; // clean absolute path
    QString m_allowedFolder; // canonical
    QString m_schemaPath;
    QSet<QString> m_schemaFiles; // every schema file handed out, as its clean absolute path
    Handlers m_handlers;
};

#endif // ENTITYREFERENCERESOLVER_H
