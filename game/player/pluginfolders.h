#pragma once

#include <QByteArray>
#include <QStringList>

namespace suspectra {

// Keeps the game's Qt plugins to Qt's installed plugin folder and the folders the
// user names in QT_PLUGIN_PATH.
//
// When the application object is made, Qt adds "the program's folder" to the
// folders it loads plugins from: the folder of the program's file as the system
// names it, or the working folder when that name leads nowhere (as for a program
// run from an anonymous file, or one whose file was removed). Neither is ours to
// trust: the working folder is wherever the player started the shell, and the
// name of a removed file can be made again by someone else. Qt also keeps that
// folder after setLibraryPaths() unless it was on the list replaced, so:
//
//     PluginFolders folders;        // before the application object
//     QApplication app(argc, argv);
//     folders.applicationMade();    // at once after it
class PluginFolders
{
public:
    PluginFolders();
    ~PluginFolders();
    PluginFolders(const PluginFolders &) = delete;
    PluginFolders &operator=(const PluginFolders &) = delete;

    // Puts back the working folder and QT_PLUGIN_PATH as they were and leaves
    // the trusted folders as the only ones.
    void applicationMade();

private:
    void restore();

    QStringList m_trusted;
    int m_workingFolder = -1;
    bool m_pathChanged = false;
    bool m_pathWasSet = false;
    QByteArray m_oldPath;
};

} // namespace suspectra
