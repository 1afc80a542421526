#include "pluginfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

#include <fcntl.h>
#include <unistd.h>

namespace suspectra {

namespace {

const char PluginPathVariable[] = "QT_PLUGIN_PATH";

// The folder Qt takes for the program's own when the application object is
// made, worked out as Qt does it.
QString folderQtTakesForTheProgram()
{
    QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    program.truncate(program.lastIndexOf(u'/'));
    return QDir(program).canonicalPath();
}

} // namespace

PluginFolders::PluginFolders()
{
    // The user's own folders first, then Qt's, as Qt orders them.
    const QString userFolders = qEnvironmentVariable(PluginPathVariable);
    for (const QString &folder : userFolders.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        const QString canonical = QDir(folder).canonicalPath();
        if (!canonical.isEmpty() && !m_trusted.contains(canonical))
            m_trusted << canonical;
    }
    const QString installed = QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).canonicalPath();
    if (!installed.isEmpty() && !m_trusted.contains(installed))
        m_trusted << installed;

    // Where the program's file cannot be named, Qt takes the working folder: for
    // the time the application object is made, that is Qt's own plugin folder,
    // already on the list.
    m_workingFolder = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_workingFolder >= 0 && !installed.isEmpty()
        && ::chdir(QFile::encodeName(installed).constData()) != 0) {
        ::close(m_workingFolder);
        m_workingFolder = -1;
    }

    // Qt drops from its list only the folders that were on the list when it was
    // replaced, and it makes that list, once, from QT_PLUGIN_PATH and its own
    // folder. So the program's folder goes on it through QT_PLUGIN_PATH, just for
    // the replacing.
    const QString programFolder = folderQtTakesForTheProgram();
    if (!programFolder.isEmpty() && !m_trusted.contains(programFolder)) {
        m_pathWasSet = qEnvironmentVariableIsSet(PluginPathVariable);
        m_oldPath = qgetenv(PluginPathVariable);
        QByteArray path = QFile::encodeName(programFolder);
        if (!m_oldPath.isEmpty())
            path += QFile::encodeName(QString(QDir::listSeparator())) + m_oldPath;
        m_pathChanged = qputenv(PluginPathVariable, path);
    }
    QCoreApplication::setLibraryPaths(m_trusted);
}

PluginFolders::~PluginFolders()
{
    restore();
}

void PluginFolders::restore()
{
    if (m_pathChanged) {
        if (m_pathWasSet)
            qputenv(PluginPathVariable, m_oldPath);
        else
            qunsetenv(PluginPathVariable);
        m_pathChanged = false;
    }
    if (m_workingFolder >= 0) {
        if (::fchdir(m_workingFolder) != 0) {
            // Refused the way back, the game goes on from Qt's folder: only a
            // movie named on its command line is read relative to it.
        }
        ::close(m_workingFolder);
        m_workingFolder = -1;
    }
}

void PluginFolders::applicationMade()
{
    restore();
    QCoreApplication::setLibraryPaths(m_trusted);
}

} // namespace suspectra
