/*
 * Turns each file report into a two-level tree. appendErrors adds a top row for the document,
 * carrying its native path, record count, schema and success flag, then either one child per
 * record or a single conformance child. A running count of failing files feeds the
 * invalidFileCount property, and reset clears both the rows and the count. getXmlLine and
 * getFilename read these roles back from any row for the interface.
 */
#include "validationerrormodel.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardItem>

namespace {
const QString conformsText = QStringLiteral("Модуль данных соответствует требованиям ГОСТ Р 2.621-2024");
}

ValidationErrorModel::ValidationErrorModel(QObject *parent)
    : QStandardItemModel(parent)
{
    m_roleNames = {
        {Qt::DisplayRole, QByteArrayLiteral("display")},
        {LineNumRole, QByteArrayLiteral("lineNum")},
        {FilePathRole, QByteArrayLiteral("filePath")},
        {ValidationSuccessRole, QByteArrayLiteral("validationSuccess")},
        {ErrCountRole, QByteArrayLiteral("errCount")},
        {SchemaFilenameRole, QByteArrayLiteral("schemaFilename")},
    };
    // Child rows count too: the interface re-reads its cards whenever anything is inserted.
    connect(this, &QAbstractItemModel::rowsInserted, this, &ValidationErrorModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ValidationErrorModel::rowCountChanged);
}

QHash<int, QByteArray> ValidationErrorModel::roleNames() const
{
    return m_roleNames;
}

void ValidationErrorModel::setCurrentIndex(const QModelIndex &index)
{
    // An equal index emits nothing, so a repeated selection does not make the interface react.
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

int ValidationErrorModel::getXmlLine(const QModelIndex &index) const
{
    const QStandardItem *item = itemFromIndex(index);
    if (!item)
        return -1;
    return item->data(LineNumRole).toInt() - 1;
}

QString ValidationErrorModel::getFilename(const QModelIndex &index) const
{
    const QStandardItem *item = itemFromIndex(index);
    if (!item)
        return QString();
    return item->data(FilePathRole).toString();
}

void ValidationErrorModel::appendErrors(FileValidationReport report)
{
    const QString nativePath = QDir::toNativeSeparators(report.xmlPath);
    const QString fileName = QFileInfo(nativePath).fileName();
    // Any record, even a warning, makes the document fail.
    const bool conforms = report.errors.isEmpty();

    auto *document = new QStandardItem(fileName);
    document->setData(0, LineNumRole);
    document->setData(nativePath, FilePathRole);
    document->setData(conforms, ValidationSuccessRole);
    document->setData(report.errors.size(), ErrCountRole);
    document->setData(report.schemaPath, SchemaFilenameRole);

    if (!conforms)
        ++m_invalidFileCount;
    // Emitted for every report, even when the count did not change.
    emit invalidFileCountChanged(m_invalidFileCount);

    // The document row is inserted before its children are attached.
    appendRow(document);

    if (conforms) {
        auto *success = new QStandardItem(conformsText);
        success->setData(true, ValidationSuccessRole);
        // The success child holds the bare file name, not the native path, in FilePathRole.
        success->setData(fileName, FilePathRole);
        success->setData(0, LineNumRole);
        document->appendRow(success);
        return;
    }

    for (const ValidationError &record : qAsConst(report.errors)) {
        auto *row = new QStandardItem(record.message());
        // Only the low 32 bits of the parser's line survive, as the interface expects.
        row->setData(static_cast<quint32>(record.line()), LineNumRole);
        row->setData(false, ValidationSuccessRole);
        row->setData(record.file(), FilePathRole);
        document->appendRow(row);
    }
}

void ValidationErrorModel::reset()
{
    beginResetModel();
    // Removing the top-level rows also drops their children.
    const int rows = rowCount();
    if (rows > 0)
        removeRows(0, rows);
    m_invalidFileCount = 0;
    emit invalidFileCountChanged(0);
    endResetModel();
}
