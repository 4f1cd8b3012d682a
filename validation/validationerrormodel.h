#ifndef VALIDATIONERRORMODEL_H
#define VALIDATIONERRORMODEL_H

#include "filevalidationreport.h"

#include <QHash>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QStandardItemModel>

// Results of a check as the interface shows them: one top-level row per
// validated document and under it one row per error record, or a single row
// saying that the document conforms.
class ValidationErrorModel : public QStandardItemModel
{
    Q_OBJECT
    Q_PROPERTY(int invalidFileCount READ invalidFileCount NOTIFY invalidFileCountChanged)
    Q_PROPERTY(QModelIndex currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowCountChanged)

public:
    enum Roles {
        LineNumRole = Qt::UserRole + 1, // 257
        FilePathRole,
        ValidationSuccessRole,
        ErrCountRole,
        SchemaFilenameRole,
    };

    explicit ValidationErrorModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    int invalidFileCount() const { return m_invalidFileCount; }
    QModelIndex currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(const QModelIndex &index);

    Q_INVOKABLE int getXmlLine(const QModelIndex &index) const;
    Q_INVOKABLE QString getFilename(const QModelIndex &index) const;

signals:
    void error(QString text);
    void invalidFileCountChanged(int newCount);
    void rowCountChanged();
    void currentIndexChanged();

public slots:
    void appendErrors(FileValidationReport report);
    void reset();

private:
    QHash<int, QByteArray> m_roleNames;
    int m_invalidFileCount = 0;
    QPersistentModelIndex m_currentIndex;
};

#endif // VALIDATIONERRORMODEL_H
