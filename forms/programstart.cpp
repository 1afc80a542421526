#include "programstart.h"

#include "fileio.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace suspectra::forms {

namespace {

// Closes every descriptor from 3 up except `keepA` and `keepB` (either may be
// -1); only async-signal-safe calls, since it runs between fork and exec.
void closeDescriptorsExcept(int keepA, int keepB)
{
    if (keepA > keepB) {
        const int t = keepA;
        keepA = keepB;
        keepB = t;
    }
#ifdef SYS_close_range
    const auto closeRange = [](long first, long last) {
        return first > last ? 0L : syscall(SYS_close_range, unsigned(first), unsigned(last), 0u);
    };
    const long a = keepA < 3 ? 2 : keepA;
    const long b = keepB < 3 ? 2 : keepB;
    if (closeRange(3, a - 1) == 0 && closeRange(a + 1, b - 1) == 0
        && closeRange(b + 1, long(~0u)) == 0)
        return;
#endif
    const long max = sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (max > 0 ? max : 65536); ++fd) {
        if (fd != keepA && fd != keepB)
            close(int(fd));
    }
}

ssize_t readAll(int fd, void *data, size_t size)
{
    char *p = static_cast<char *>(data);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, p + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    return ssize_t(got);
}

struct Report
{
    pid_t pid;
    int error;
};

ProgramStart start(int programFd, const QByteArray &path, const QList<QByteArray> &arguments)
{
    ProgramStart result;

    // Everything the children use is prepared before forking.
    std::vector<QByteArray> args;
    args.reserve(std::size_t(arguments.size()) + 1);
    args.push_back(path);
    for (const QByteArray &a : arguments)
        args.push_back(a);
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The grandchild reports its pid, or why exec failed, through this pipe;
    // a successful exec closes it with nothing more written.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        result.errorCode = errno;
        return result;
    }

    const pid_t middle = fork();
    if (middle < 0) {
        result.errorCode = errno;
        close(report[0]);
        close(report[1]);
        return result;
    }
    if (middle == 0) {
        // The middle process only forks the program and leaves at once, so the
        // program is adopted away from us and never needs reaping here.
        setsid();
        const pid_t program = fork();
        if (program < 0) {
            const Report r{0, errno};
            writeAll(report[1], &r, sizeof r);
            _exit(1);
        }
        if (program == 0) {
            signal(SIGPIPE, SIG_DFL);
            closeDescriptorsExcept(report[1], programFd);
            if (programFd >= 0)
                fexecve(programFd, argv.data(), environ);
            else
                execve(path.constData(), argv.data(), environ);
            const Report r{0, errno};
            writeAll(report[1], &r, sizeof r);
            _exit(127);
        }
        const Report r{program, 0};
        writeAll(report[1], &r, sizeof r);
        _exit(0);
    }

    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // Up to two reports, in either order: the middle process's (the program's
    // pid, or why it could not fork) and the program's own if its exec failed.
    Report reports[2] = {{0, 0}, {0, 0}};
    const ssize_t got = readAll(report[0], reports, sizeof reports);
    close(report[0]);

    const int count = int(got / ssize_t(sizeof(Report)));
    pid_t pid = 0;
    for (int i = 0; i < count; ++i) {
        if (reports[i].error != 0) {
            result.errorCode = reports[i].error;
            return result;
        }
        pid = reports[i].pid ? reports[i].pid : pid;
    }
    if (pid == 0) {
        result.errorCode = ECHILD;
        return result;
    }
    result.pid = pid;
    result.started = true;
    return result;
}

} // namespace

QString ProgramStart::errorText() const
{
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

ProgramStart startProgram(const QByteArray &path, const QList<QByteArray> &arguments)
{
    return start(-1, path, arguments);
}

ProgramStart startProgramFromFile(int programFd, const QByteArray &argv0,
                                  const QList<QByteArray> &arguments)
{
    return start(programFd, argv0, arguments);
}

} // namespace suspectra::forms
