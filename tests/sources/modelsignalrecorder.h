#ifndef MODELSIGNALRECORDER_H
#define MODELSIGNALRECORDER_H

#include "filechoosermodel.h"

#include <QObject>
#include <QStringList>

// Records the file-list model's signals in the order they come, each as
// "name:argument", so that a test can compare the whole sequence at once.
class ModelSignalRecorder : public QObject
{
public:
    explicit ModelSignalRecorder(FileChooserModel *model)
    {
        connect(model, &FileChooserModel::curDirChanged, this,
                [this](const QString &v) { seen << QStringLiteral("curDirChanged:") + v; });
        connect(model, &FileChooserModel::error, this,
                [this](const QString &v) { seen << QStringLiteral("error:") + v; });
        connect(model, &FileChooserModel::filesSelectedChanged, this, [this](bool v) {
            seen << QStringLiteral("filesSelectedChanged:") + (v ? QStringLiteral("true") : QStringLiteral("false"));
        });
        connect(model, &FileChooserModel::fileCountChanged, this,
                [this](int v) { seen << QStringLiteral("fileCountChanged:") + QString::number(v); });
        connect(model, &FileChooserModel::displayPathChanged, this,
                [this](const QString &v) { seen << QStringLiteral("displayPathChanged:") + v; });
    }

    QStringList seen;
};

#endif // MODELSIGNALRECORDER_H
