#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace suspectra::forms {

// Starts a program in a process of its own and does not wait for it: no shell
// reads the path or the arguments, and of our open files it inherits only
// standard input, output and error. The environment is passed on unchanged.
// The program runs in a session of its own, so ending either program leaves
// the other be; one thread of ours reaps each started program, by its own id,
// when it ends, so none is left a zombie. Nothing of the caller's memory is
// copied: a start costs the same however large the caller is.
struct ProgramStart
{
    bool started = false;
    qint64 pid = 0;    // the started program's process id
    int errorCode = 0; // errno of the failure when not started
    QString errorText() const;
};

// Runs the program file at `path`, with `arguments` as its arguments after the
// program name (argv[0] is `path`).
ProgramStart startProgram(const QByteArray &path, const QList<QByteArray> &arguments = {});

// Runs the program held by the open file `programFd` (for instance an anonymous
// in-memory file). `argv0` is the name the program sees as its own.
ProgramStart startProgramFromFile(int programFd, const QByteArray &argv0,
                                  const QList<QByteArray> &arguments = {});

} // namespace suspectra::forms
