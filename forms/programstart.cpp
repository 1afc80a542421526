#include "programstart.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace suspectra::forms {

namespace {

// The new process runs on a stack of its own until it becomes the program; it
// needs little, as it only makes system calls.
constexpr std::size_t ChildStackSize = 256 * 1024;
constexpr std::size_t ReaperStackSize = 256 * 1024;

// Everything the new process needs, made ready before it exists: until it
// becomes the program it shares our memory, so it must not allocate, take a
// lock or touch anything another thread of ours may be changing.
struct Launch
{
    int programFd = -1;
    const char *path = nullptr;
    char *const *argv = nullptr;
    char *const *envp = nullptr;
    sigset_t callerMask;
    long maxFd = 0;
    // errno of the failure, when the process could not become the program.
    int error = 0;
};

// Closes every descriptor from 3 up except `keep` (may be -1).
void closeDescriptorsExcept(int keep, long maxFd)
{
#ifdef SYS_close_range
    const auto closeRange = [](long first, long last) {
        return first > last ? 0L : syscall(SYS_close_range, unsigned(first), unsigned(last), 0u);
    };
    const long k = keep < 3 ? 2 : keep;
    if (closeRange(3, k - 1) == 0 && closeRange(k + 1, long(~0u)) == 0)
        return;
#endif
    for (long fd = 3; fd < maxFd; ++fd) {
        if (fd != keep)
            close(int(fd));
    }
}

// The new process, from its start to the program's: only async-signal-safe
// calls, on memory it shares with the caller, whose thread waits meanwhile.
int becomeProgram(void *data)
{
    Launch &launch = *static_cast<Launch *>(data);

    // Our handlers would run on the caller's memory: every caught signal goes
    // back to its default, as it would at exec; SIGPIPE too, which a caller
    // may ignore for itself. Signals are blocked all the while.
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction action;
        if (sigaction(sig, nullptr, &action) != 0 || action.sa_handler == SIG_DFL
            || (action.sa_handler == SIG_IGN && sig != SIGPIPE))
            continue;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = SIG_DFL;
        sigaction(sig, &action, nullptr);
    }
    // A session of its own: a terminal's interrupt or hang-up meant for us
    // does not reach it.
    setsid();
    sigprocmask(SIG_SETMASK, &launch.callerMask, nullptr);
    closeDescriptorsExcept(launch.programFd, launch.maxFd);
    if (launch.programFd >= 0)
        fexecve(launch.programFd, launch.argv, launch.envp);
    else
        execve(launch.path, launch.argv, launch.envp);
    launch.error = errno;
    _exit(127);
}

// Started programs whose reaper could not be made, reaped at the next start.
std::mutex unreapedLock;
std::vector<pid_t> unreaped;

void *reap(void *pid)
{
    int status = 0;
    while (waitpid(pid_t(reinterpret_cast<std::intptr_t>(pid)), &status, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

// Waits for the started program on a small thread of its own, so that it
// leaves no zombie behind; only that one process is waited for. Called with
// every signal blocked, which the thread keeps.
void reapWhenItEnds(pid_t pid)
{
    pthread_attr_t attributes;
    bool made = pthread_attr_init(&attributes) == 0;
    if (made) {
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_attr_setstacksize(&attributes, ReaperStackSize);
        pthread_t thread;
        made = pthread_create(&thread, &attributes, reap, reinterpret_cast<void *>(std::intptr_t(pid))) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!made) {
        const std::lock_guard<std::mutex> locked(unreapedLock);
        unreaped.push_back(pid);
    }
}

void reapThoseThatEnded()
{
    const std::lock_guard<std::mutex> locked(unreapedLock);
    for (auto it = unreaped.begin(); it != unreaped.end();) {
        const pid_t done = waitpid(*it, nullptr, WNOHANG);
        it = done == 0 || (done < 0 && errno == EINTR) ? it + 1 : unreaped.erase(it);
    }
}

ProgramStart start(int programFd, const QByteArray &path, const QList<QByteArray> &arguments)
{
    ProgramStart result;
    reapThoseThatEnded();

    std::vector<QByteArray> args;
    args.reserve(std::size_t(arguments.size()) + 1);
    args.push_back(path);
    for (const QByteArray &a : arguments)
        args.push_back(a);
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Launch launch;
    launch.programFd = programFd;
    launch.path = path.constData();
    launch.argv = argv.data();
    launch.envp = environ;
    const long max = sysconf(_SC_OPEN_MAX);
    launch.maxFd = max > 0 ? max : 65536;

    void *stack = mmap(nullptr, ChildStackSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) {
        result.errorCode = errno;
        return result;
    }

    // The new process shares our memory and waits for nothing of ours, and
    // our thread is held until it has become the program or given up: the
    // start costs the same however large the caller is. No handler of ours
    // may run in it before its signals are back to their defaults.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &launch.callerMask);
    const pid_t pid = clone(becomeProgram, static_cast<char *>(stack) + ChildStackSize,
                            CLONE_VM | CLONE_VFORK | SIGCHLD, &launch);
    const int cloneError = errno;
    if (pid > 0 && launch.error == 0)
        reapWhenItEnds(pid);
    pthread_sigmask(SIG_SETMASK, &launch.callerMask, nullptr);
    munmap(stack, ChildStackSize);

    if (pid < 0) {
        result.errorCode = cloneError;
        return result;
    }
    if (launch.error != 0) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        result.errorCode = launch.error;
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
