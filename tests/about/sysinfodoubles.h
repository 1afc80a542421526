#pragma once

// Test doubles for what the About box's System Info button works with.

#include "sysinfoservices.h"

#include <QFileInfo>
#include <QStringList>

namespace suspectra::test {

// Records every start. A start succeeds where the path names an existing file,
// as a program start would; nothing is run.
class RecordingStarter : public ProgramStarter
{
public:
    bool start(const QString &path) override
    {
        started << path;
        return QFileInfo(path).isFile();
    }
    QStringList started;
};

// Records every message instead of showing it.
class RecordingMessages : public MessageBoxes
{
public:
    void showMessage(QWidget *owner, const QString &text) override
    {
        shown << text;
        owners << owner;
    }
    QStringList shown;
    QList<QWidget *> owners;
};

} // namespace suspectra::test
