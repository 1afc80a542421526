#pragma once

#include <QString>

class QWidget;

namespace suspectra {

namespace registry {
class Registry;
}

// Starts a program by its path, in a process of its own, without waiting for it.
class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;
    // Whether the program started.
    virtual bool start(const QString &path) = 0;
};

// A message box with an OK button only and no icon, titled with the
// application's title and modal to the whole application.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    // Returns when the user has closed the box. `owner` is the window it shows over.
    virtual void showMessage(QWidget *owner, const QString &text) = 0;
};

// What the About box's System Info button works with.
struct SysInfoServices
{
    registry::Registry *registry = nullptr;
    ProgramStarter *starter = nullptr;
    MessageBoxes *messages = nullptr;

    // The registry store named by the build, the system's program starter and
    // real message boxes.
    static SysInfoServices system();
};

// The registry store file the program reads: the one the build names, else the
// one of this program's own tree (forms/programtree.h) when it is there, else
// the one in the installation's configuration folder.
QString registryStorePath();
// The same choice, with `treeStore` as the store of the program's tree.
QString registryStorePath(const QString &treeStore);

// Starts programs through the forms runtime: no shell, no splitting of the
// path, only the standard streams inherited. The path must begin with "/":
// any other (a relative one, or one beginning with ":") would be looked up in
// the working folder.
class SystemProgramStarter : public ProgramStarter
{
public:
    bool start(const QString &path) override;
};

class SystemMessageBoxes : public MessageBoxes
{
public:
    void showMessage(QWidget *owner, const QString &text) override;
};

// Whether `path` names a plain file that a listing would show: not a folder or
// any other kind of file system entry, and not hidden (its name does not start
// with "."). Symbolic links count as what they point to. As for a start, only
// a path beginning with "/" is looked at, never the working folder.
bool isVisiblePlainFile(const QString &path);

} // namespace suspectra
