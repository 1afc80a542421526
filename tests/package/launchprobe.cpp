// Started by the launch tests to activate the stored game package once with a
// temporary folder that allows no program to run from it.
//
//   launchprobe <empty folder> [private]
//
// In a private mount namespace of its own (so nothing of it is seen outside),
// it mounts a fresh file system over the folder with the noexec option, makes
// it the temporary folder and the user's runtime folder, then starts the game,
// from the private file alone when "private" is given (the cache folder is
// the one the environment names). It prints "noexec 1" when the folder really refuses
// to run programs, then "started <pid>" or "failed <message>". It exits with 77
// when this machine gives it no private mount namespace.
#include "packagegamestarter.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

int cannot(const char *what)
{
    std::printf("unavailable: %s (%s)\n", what, std::strerror(errno));
    return 77;
}

bool writeFile(const char *path, const std::string &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// A mount namespace of our own: as root directly, otherwise inside a user
// namespace in which we are root.
bool privateMountNamespace()
{
    if (::unshare(CLONE_NEWNS) == 0)
        return true;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    return writeFile("/proc/self/setgroups", "deny")
        && writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
        && writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 2)
        return 2;
    const char *folder = argv[1];
    const bool privateOnly = argc > 2 && std::strcmp(argv[2], "private") == 0;

    // Before any thread exists: a user namespace cannot be entered after.
    if (!privateMountNamespace())
        return cannot("a private mount namespace");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return cannot("keeping its mounts private");
    if (::mount("tmpfs", folder, "tmpfs", MS_NOEXEC | MS_NOSUID | MS_NODEV, "mode=0700") != 0)
        return cannot("a noexec mount");
    ::setenv("TMPDIR", folder, 1);
    ::setenv("XDG_RUNTIME_DIR", folder, 1);
    struct statvfs fs = {};
    std::printf("noexec %d\n", ::statvfs(folder, &fs) == 0 && (fs.f_flag & ST_NOEXEC) ? 1 : 0);

    QCoreApplication app(argc, argv);
    suspectra::PackageGameStarter starter;
    if (privateOnly)
        starter.setProgramFiles({suspectra::PackageGameStarter::ProgramFile::Private});
    QString error;
    if (!starter.startGame(&error)) {
        std::printf("failed %s\n", qPrintable(error));
        return 1;
    }
    std::printf("started %lld\n", static_cast<long long>(starter.lastProcessId()));
    return 0;
}
