#include "programstart.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <poll.h>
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

// The new process's stack, kept from one start to the next: mapping it afresh,
// and faulting its pages in, cost each start about a quarter of the time it
// held the caller.
std::mutex childStackLock;
void *childStack = nullptr;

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
    // Straight to the system: the C library's exit path is not for a child on
    // a borrowed stack (a sanitizer's hook on it would take that stack for a
    // thread's of its own and say so).
    syscall(SYS_exit_group, 127);
    return 127;
}

// Reaps the programs we start, each by its own id and no other, on one thread
// made at the first start: it waits on a descriptor of each (a pidfd) and
// reaps each as it ends. Where the system gives no such descriptor, it looks
// at those once a second instead. Never destroyed: the thread outlives main.
class Reaper
{
public:
    static Reaper &instance()
    {
        static Reaper *reaper = new Reaper;
        return *reaper;
    }

    // Called with every signal blocked, so that the thread, when it is made
    // here, keeps them all blocked and handles none of the caller's signals.
    void watch(pid_t pid)
    {
#ifdef SYS_pidfd_open
        const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
#else
        const int pidfd = -1;
#endif
        const std::lock_guard<std::mutex> locked(m_lock);
        m_handedOver.push_back({pid, pidfd});
        // A thread that could not be made is tried again at the next start.
        if (!m_running && pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) == 0) {
            pthread_attr_t attributes;
            if (pthread_attr_init(&attributes) == 0) {
                pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
                pthread_attr_setstacksize(&attributes, ReaperStackSize);
                pthread_t thread;
                m_running = pthread_create(&thread, &attributes, run, this) == 0;
                pthread_attr_destroy(&attributes);
            }
            if (!m_running) {
                close(m_wake[0]);
                close(m_wake[1]);
            }
        }
        if (m_running) {
            const char byte = 0;
            (void)!write(m_wake[1], &byte, 1);
        }
    }

private:
    struct Watched
    {
        pid_t pid;
        int pidfd; // -1 where the system gives none
    };

    static void *run(void *reaper)
    {
        static_cast<Reaper *>(reaper)->reapAsTheyEnd();
        return nullptr;
    }

    void reapAsTheyEnd()
    {
        std::vector<Watched> watched;
        std::vector<pollfd> polled;
        for (;;) {
            {
                const std::lock_guard<std::mutex> locked(m_lock);
                watched.insert(watched.end(), m_handedOver.begin(), m_handedOver.end());
                m_handedOver.clear();
            }
            polled.assign(1, pollfd{m_wake[0], POLLIN, 0});
            bool blind = false;
            for (const Watched &w : watched) {
                polled.push_back(pollfd{w.pidfd, POLLIN, 0});
                blind = blind || w.pidfd < 0;
            }
            if (poll(polled.data(), polled.size(), blind ? 1000 : -1) < 0)
                continue;
            char drained[64];
            while (read(m_wake[0], drained, sizeof drained) > 0) {
            }
            for (std::size_t i = watched.size(); i-- > 0;) {
                if (watched[i].pidfd >= 0 && !polled[i + 1].revents)
                    continue;
                const pid_t done = waitpid(watched[i].pid, nullptr, WNOHANG);
                if (done == 0 || (done < 0 && errno == EINTR))
                    continue;
                if (watched[i].pidfd >= 0)
                    close(watched[i].pidfd);
                watched.erase(watched.begin() + std::ptrdiff_t(i));
            }
        }
    }

    std::mutex m_lock;
    std::vector<Watched> m_handedOver;
    int m_wake[2] = {-1, -1};
    bool m_running = false;
};

ProgramStart start(int programFd, const QByteArray &path, const QList<QByteArray> &arguments)
{
    ProgramStart result;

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

    // Starts from several threads take turns with the one stack.
    const std::lock_guard<std::mutex> turn(childStackLock);
    if (!childStack) {
        void *mapped = mmap(nullptr, ChildStackSize, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (mapped == MAP_FAILED) {
            result.errorCode = errno;
            return result;
        }
        childStack = mapped;
    }

    // The new process shares our memory rather than copying it, and our
    // thread is held only until it has become the program or given up: the
    // start costs the same however large the caller is. No handler of ours
    // may run in it before its signals are back to their defaults.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &launch.callerMask);
    const pid_t pid = clone(becomeProgram, static_cast<char *>(childStack) + ChildStackSize,
                            CLONE_VM | CLONE_VFORK | SIGCHLD, &launch);
    const int cloneError = errno;
    if (pid > 0 && launch.error == 0)
        Reaper::instance().watch(pid);
    pthread_sigmask(SIG_SETMASK, &launch.callerMask, nullptr);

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
