#include "launchfolder.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace suspectra::package {

namespace {

constexpr mode_t OwnerOnly = S_IRWXU;
// Our folder in the runtime or cache folder, and the names of the launch
// folders in it.
const char OurFolder[] = "quibb-suspectra";
const char LaunchPrefix[] = "launch-";
// As many links as the system itself follows in one path.
constexpr int MostLinks = 40;

// Closes its descriptor when it goes, leaving errno as it was.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (m_fd >= 0) {
            const int saved = errno;
            ::close(m_fd);
            errno = saved;
        }
        m_fd = fd;
    }

private:
    int m_fd;
};

int failWith(int error)
{
    errno = error;
    return -1;
}

bool ownedByUsOrTheSystem(const struct stat &st)
{
    return st.st_uid == 0 || st.st_uid == ::geteuid();
}

// Whether no one but this user and the system can make, rename or remove
// entries in the folder. Others may write to it only as to the shared
// temporary folder: sticky and the system's, where none of them can take away
// or replace an entry that is not theirs.
bool othersCannotChange(const struct stat &st)
{
    if (!ownedByUsOrTheSystem(st))
        return false;
    if (!(st.st_mode & (S_IWGRP | S_IWOTH)))
        return true;
    return (st.st_mode & S_ISVTX) && st.st_uid == 0;
}

// Takes `fd` over and gives it back if it is a folder that others cannot
// change; otherwise closes it and gives -1 with errno set.
int checkedFolder(int fd)
{
    if (fd < 0)
        return -1;
    Descriptor held(fd);
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return -1;
    if (!S_ISDIR(st.st_mode))
        return failWith(ENOTDIR);
    if (!othersCannotChange(st))
        return failWith(EPERM);
    return held.release();
}

int openCheckedRoot()
{
    return checkedFolder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Goes down from the folder `from` (taken over) along `path`, checking each
// folder it enters, so that no one but this user and the system could have
// put any of them there. A link is as safe as the folder it lies in and its
// owner: it is followed when that owner is us or the system, and the folders it
// leads through are checked in turn. Returns a descriptor (O_PATH) of the last
// folder, or -1 with errno set.
int walkDown(int from, const QByteArray &path)
{
    Descriptor here(from);
    if (!here.valid())
        return -1;
    QByteArrayList rest = path.split('/');
    int links = 0;
    while (!rest.isEmpty()) {
        const QByteArray name = rest.takeFirst();
        if (name.isEmpty() || name == ".")
            continue;
        Descriptor next(::openat(here.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st = {};
        if (!next.valid() || ::fstat(next.get(), &st) != 0)
            return -1;
        if (!S_ISLNK(st.st_mode)) {
            here.reset(checkedFolder(next.release()));
            if (!here.valid())
                return -1;
            continue;
        }
        if (!ownedByUsOrTheSystem(st))
            return failWith(EPERM);
        if (++links > MostLinks)
            return failWith(ELOOP);
        char target[PATH_MAX];
        const ssize_t n = ::readlinkat(next.get(), "", target, sizeof target);
        if (n <= 0 || n >= ssize_t(sizeof target))
            return failWith(n < 0 ? errno : ENAMETOOLONG);
        rest = QByteArray(target, n).split('/') + rest;
        if (target[0] == '/') {
            here.reset(openCheckedRoot());
            if (!here.valid())
                return -1;
        }
    }
    return here.release();
}

int walkFromRoot(const QByteArray &path)
{
    if (!path.startsWith('/'))
        return failWith(ENOENT);
    return walkDown(openCheckedRoot(), path);
}

// The user's runtime folder, when it is as it must be: the user's own and no
// one else's to enter.
int openRuntimeFolder()
{
    Descriptor folder(walkFromRoot(qgetenv("XDG_RUNTIME_DIR")));
    struct stat st = {};
    if (!folder.valid() || ::fstat(folder.get(), &st) != 0)
        return -1;
    if (st.st_uid != ::geteuid() || (st.st_mode & 07777) != OwnerOnly)
        return failWith(EPERM);
    return folder.release();
}

QByteArray homeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (home.startsWith('/'))
        return home;
    struct passwd entry = {};
    struct passwd *found = nullptr;
    char text[4096];
    if (::getpwuid_r(::geteuid(), &entry, text, sizeof text, &found) == 0 && found
        && entry.pw_dir && entry.pw_dir[0] == '/')
        return QByteArray(entry.pw_dir);
    return QByteArray();
}

// The user's cache folder, made (as the user's alone) when it is missing but
// the folder above it is there.
int openCacheFolder()
{
    QByteArray path = qgetenv("XDG_CACHE_HOME");
    if (!path.startsWith('/')) {
        // A relative setting counts as none.
        const QByteArray home = homeFolder();
        if (home.isEmpty())
            return failWith(ENOENT);
        path = home + "/.cache";
    }
    const int folder = walkFromRoot(path);
    if (folder >= 0 || errno != ENOENT)
        return folder;
    while (path.endsWith('/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray last = path.mid(slash + 1);
    if (last.isEmpty() || last == "." || last == "..")
        return failWith(ENOENT);
    Descriptor above(walkFromRoot(path.left(slash + 1)));
    if (!above.valid())
        return -1;
    if (::mkdirat(above.get(), last.constData(), OwnerOnly) != 0 && errno != EEXIST)
        return -1;
    return walkDown(above.release(), last);
}

// Our folder in `base`, made if it is missing: used only if it is a folder of
// this user's (not a link) that no one else may enter, on a file system that
// runs programs.
int openOwnFolder(int base)
{
    if (::mkdirat(base, OurFolder, OwnerOnly) == 0) {
        // Made just now where only we can change anything: the umask may have
        // taken some of its mode.
        if (::fchmodat(base, OurFolder, OwnerOnly, 0) != 0)
            return -1;
    } else if (errno != EEXIST) {
        return -1;
    }
    Descriptor own(::openat(base, OurFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!own.valid())
        return failWith(errno == ELOOP || errno == ENOTDIR ? EPERM : errno);
    struct stat st = {};
    if (::fstat(own.get(), &st) != 0)
        return -1;
    if (st.st_uid != ::geteuid() || (st.st_mode & 07777) != OwnerOnly)
        return failWith(EPERM);
    struct statvfs fs = {};
    if (::fstatvfs(own.get(), &fs) != 0)
        return -1;
    if (fs.f_flag & ST_NOEXEC)
        return failWith(EACCES);
    return own.release();
}

// Our folder in the runtime folder, or else in the cache folder.
int openPrivateFolder()
{
    Descriptor runtime(openRuntimeFolder());
    if (runtime.valid()) {
        const int own = openOwnFolder(runtime.get());
        if (own >= 0)
            return own;
    }
    Descriptor cache(openCacheFolder());
    return cache.valid() ? openOwnFolder(cache.get()) : -1;
}

DIR *openListing(int folder)
{
    const int fd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR *listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!listing && fd >= 0)
        ::close(fd);
    return listing;
}

bool isDotOrDotDot(const char *name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Removes the launch folders that no launch holds any more: those of launches
// killed midway, with the file each may still hold. A launch holds the lock of
// its folder from before anything is put in it until the folder is gone, so
// one in progress, in whatever process, is passed over.
void sweepLeftovers(int own)
{
    DIR *listing = openListing(own);
    if (!listing)
        return;
    while (const dirent *entry = ::readdir(listing)) {
        if (std::strncmp(entry->d_name, LaunchPrefix, sizeof LaunchPrefix - 1) != 0)
            continue;
        Descriptor launch(::openat(own, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // Where the file system keeps no locks, nothing can tell a leftover
        // from a launch in progress, and nothing is removed.
        if (!launch.valid() || ::flock(launch.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (DIR *inside = openListing(launch.get())) {
            while (const dirent *file = ::readdir(inside)) {
                if (!isDotOrDotDot(file->d_name))
                    ::unlinkat(launch.get(), file->d_name, 0);
            }
            ::closedir(inside);
        }
        ::unlinkat(own, entry->d_name, AT_REMOVEDIR);
    }
    ::closedir(listing);
}

QByteArray newLaunchFolderName()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name(LaunchPrefix);
    for (int i = 0; i < 10; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return name;
}

// A new folder for this launch in `own`, locked for as long as the returned
// descriptor is open.
int makeLaunchFolder(int own, QByteArray *name)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = newLaunchFolderName();
        if (::mkdirat(own, name->constData(), OwnerOnly) != 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        if (::fchmodat(own, name->constData(), OwnerOnly, 0) != 0)
            return -1;
        Descriptor launch(::openat(own, name->constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!launch.valid()) {
            if (errno == ENOENT)
                continue;
            return -1;
        }
        // Another launch's sweep may take the new folder for a leftover before
        // it is locked: then the lock is refused, or once it is given the name
        // leads to it no more, and another folder is made.
        if (::flock(launch.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            continue;
        struct stat held = {};
        struct stat named = {};
        if (::fstat(launch.get(), &held) != 0)
            return -1;
        if (::fstatat(own, name->constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
            || held.st_dev != named.st_dev || held.st_ino != named.st_ino)
            continue;
        return launch.release();
    }
    return failWith(EEXIST);
}

} // namespace

int makeLaunchFile(const char *programName)
{
    Descriptor own(openPrivateFolder());
    if (!own.valid())
        return -1;
    sweepLeftovers(own.get());
    QByteArray name;
    Descriptor launch(makeLaunchFolder(own.get(), &name));
    if (!launch.valid())
        return -1;
    Descriptor file(::openat(launch.get(), programName,
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, OwnerOnly));
    const bool made = file.valid() && ::fchmod(file.get(), OwnerOnly) == 0;
    const int saved = errno;
    ::unlinkat(launch.get(), programName, 0);
    ::unlinkat(own.get(), name.constData(), AT_REMOVEDIR);
    errno = saved;
    return made ? file.release() : -1;
}

} // namespace suspectra::package
