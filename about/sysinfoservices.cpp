#include "sysinfoservices.h"

#include "formserror.h"
#include "programstart.h"
#include "registry.h"

#include <QDir>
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

} // namespace

QString registryStorePath()
{
    return QStringLiteral(SUSPECTRA_REGISTRY_STORE);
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
    if (path.isEmpty() || hasNul(path) || !QDir::isAbsolutePath(path))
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
    if (path.isEmpty() || hasNul(path))
        return false;
    struct stat st;
    if (stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return !QFileInfo(path).fileName().startsWith(u'.');
}

} // namespace suspectra
