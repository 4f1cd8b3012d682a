#ifndef ENTITYREFERENCERESOLVER_H
#define ENTITYREFERENCERESOLVER_H

#include <QHash>
#include <QString>

#include <xercesc/util/XMLEntityResolver.hpp>

#include <functional>

// Decides, for every file that the parser of one check is about to read besides the
// document itself, whether it may be read, and opens it. What a file may read
// follows from where it comes from:
//
// - Nothing is fetched from the network: an address with any scheme other than
//   "file" is refused, whoever names it (entity, document type, inclusion, schema
//   location hint, schema include, import or redefine).
// - The document, and every file it reaches, may read only files in the document's
//   own folder or below it; anything else could put the contents of any readable
//   file into a message. That holds for the schemas it names in location hints too,
//   and for all that those schemas include, import, redefine or declare.
// - The chosen schema set is trusted with its parts: its schemas may include, import
//   and redefine local files anywhere, as a set refers to its parts by relative
//   paths. Their document types and external entities may read only files in the
//   folder of the chosen schema or below it, as a set received from someone else may
//   try the same tricks as a document.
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
        // Why a schema file may not be handed to the library (empty: it may). The
        // folder is the one whose files that schema's document type and entities may
        // read. Asked once a file; absent: every schema may.
        std::function<QString(const QString &path, const QString &folder)> schemaRefusal;
    };

    // The document and the folder whose files it may read (its own, unless it is
    // itself read for another document); the chosen schema, whose folder holds the set.
    EntityReferenceResolver(const QString &documentPath, const QString &allowedFolder, const QString &schemaPath,
                            Handlers handlers);
    ~EntityReferenceResolver() override;

    xercesc::InputSource *resolveEntity(xercesc::XMLResourceIdentifier *resource) override;

    EntityReferenceResolver(const EntityReferenceResolver &) = delete;
    EntityReferenceResolver &operator=(const EntityReferenceResolver &) = delete;

private:
    enum class Origin {
        Document,       // the document's own entities, document type and inclusions
        DocumentSchema, // a schema the document names, and what that schema reads
        SchemaSet,      // the chosen schema, and what the set reads
    };

    Origin originOf(const QString &base) const;
    xercesc::InputSource *refuse(const QString &message, const QString &name,
                                 const xercesc::XMLResourceIdentifier &resource) const;

    QString m_documentPath; // clean absolute path
    QString m_allowedFolder; // canonical
    QString m_schemaPath;
    QString m_schemaFolder; // canonical
    QHash<QString, Origin> m_origins; // every file handed out, by its path key
    QHash<QString, QString> m_schemaRefusals; // every schema file asked about: why it is refused, or nothing
    Handlers m_handlers;
};

#endif // ENTITYREFERENCERESOLVER_H
