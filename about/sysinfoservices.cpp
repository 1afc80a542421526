#include "sysinfoservices.h"

#include "formserror.h"
#include "programstart.h"
#include "programtree.h"
#include "registry.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <sys/stat.h>

namespace suspectra {

namespace {

// A path handed on as a C string must not stop early at a 0 character and so
// name something other than the text it came from.
bool hasNul(const QString &path)
{
    return path.contains(QChar(u'\0'));
}

// Only a path from the root names the same file whatever the working folder
// is. QDir::isAbsolutePath will not do: it also takes a name beginning with
// ":" (a Qt resource) for absolute, which the system looks up in the working
// folder.
bool isFromRoot(const QString &path)
{
    return path.startsWith(u'/');
}

} // namespace

QString registryStorePath(const QString &treeStore)
{
    // A store named by the build is the only one; otherwise the one of the
    // program's own tree, so that a build that is never installed, or an
    // installation moved to another prefix, reads the store that came with it.
    const QString configured = QStringLiteral(SUSPECTRA_REGISTRY_STORE);
    if (!configured.isEmpty())
        return configured;
    if (isVisiblePlainFile(treeStore))
        return treeStore;
    return QStringLiteral(SUSPECTRA_INSTALLED_REGISTRY_STORE);
}

QString registryStorePath()
{
    return registryStorePath(
        forms::programTreePath(forms::configFolder() + QStringLiteral("/registry.reg")));
}

SysInfoServices SysInfoServices::system()
{
    static registry::Registry registry(registryStorePath());
    static SystemProgramStarter starter;
    static SystemMessageBoxes messages;
    return {&registry, &starter, &messages};
}

bool SystemProgramStarter::start(const QString &path)
{
    if (!isFromRoot(path) || hasNul(path))
        return false;
    return forms::startProgram(QFile::encodeName(path)).started;
}

void SystemMessageBoxes::showMessage(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, forms::applicationTitle(), text, QMessageBox::Ok, owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool isVisiblePlainFile(const QString &path)
{
    if (!isFromRoot(path) || hasNul(path))
        return false;
    struct stat st;
    if (stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return !QFileInfo(path).fileName().startsWith(u'.');
}

} // namespace suspectra
