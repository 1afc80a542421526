// Time and peak memory of one read of the registry store, for stores that
// stress the reader: one key of great depth (16, 64 and 256 KB on its line), an
// ordinary store of 15 MB and one of 50 MB.
//
// Each read runs in a fresh process of this program, so that its peak memory is
// its own; a read of a missing store gives the process's base. A read is capped
// at 6 GB of address space and 120 s, so a reader that runs away is reported
// rather than let loose on the machine.
//
// Usage: bench_registry [folder for the store files, default a temporary one]

#include "registry.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace suspectra::registry;

namespace {

constexpr rlim_t kAddressSpaceCap = rlim_t(6) << 30;
constexpr unsigned kTimeCapSeconds = 120;

const QByteArray kHeader = "Windows Registry Editor Version 5.00\n\n";

// A key of one-letter parts whose line is `lineBytes` long, with one value.
QByteArray deepStore(qsizetype lineBytes, QByteArray *keyUnderRoot)
{
    const QByteArray root = "[HKEY_LOCAL_MACHINE";
    QByteArray parts;
    while (root.size() + parts.size() + 3 <= lineBytes)
        parts += "\\a";
    *keyUnderRoot = parts.mid(1);
    return kHeader + root + parts + "]\n\"PATH\"=\"/usr/bin/true\"\n";
}

// Keys four to seven parts deep with a handful of values each: texts, numbers
// and binary lists over two lines, as an export of a real registry looks.
QByteArray ordinaryStore(qsizetype bytes, QByteArray *keyUnderRoot)
{
    QByteArray out = kHeader;
    out.reserve(bytes + 4096);
    quint32 seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int k = 0; out.size() < bytes; ++k) {
        QByteArray key = "SOFTWARE\\Vendor" + QByteArray::number(k % 97) + "\\Product"
                         + QByteArray::number(k % 1013) + "\\Settings" + QByteArray::number(k);
        for (quint32 d = next() % 4; d > 0; --d)
            key += "\\Part" + QByteArray::number(next());
        if (k == 1000)
            *keyUnderRoot = key;
        out += "\n[HKEY_LOCAL_MACHINE\\" + key + "]\n";
        out += "@=\"default of " + QByteArray::number(k) + "\"\n";
        out += "\"InstallPath\"=\"C:\\\\Program Files\\\\Vendor\\\\Product " + QByteArray::number(next())
               + "\\\\bin\"\n";
        out += "\"Count\"=dword:" + QByteArray::number(next(), 16).rightJustified(8, '0') + "\n";
        out += "\"Blob\"=hex:";
        for (int b = 0; b < 24; ++b)
            out += QByteArray::number(next() & 0xFF, 16).rightJustified(2, '0') + (b == 11 ? ",\\\n  " : b < 23 ? "," : "\n");
        out += "\"Other\"=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,00,00\n";
    }
    return out;
}

bool writeFile(const std::string &path, const QByteArray &contents)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(contents.constData(), 1, size_t(contents.size()), f) == size_t(contents.size());
    return std::fclose(f) == 0 && ok;
}

// The process's peak resident memory in KB. Taken from the process itself:
// the figure that wait4 reports for a child that the parent started can be the
// parent's own, carried over the exec.
long peakResidentKb()
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    long kb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    }
    std::fclose(f);
    return kb;
}

QByteArray readFile(const char *path)
{
    QByteArray bytes;
    if (std::FILE *f = std::fopen(path, "rb")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, qsizetype(n));
        std::fclose(f);
    }
    return bytes;
}

// The child's part: reads the store once and opens the key in it. The key's
// path comes in a file, as one argument could not hold the longest.
int readOnce(const char *store, const char *keyFile)
{
    const rlimit as{kAddressSpaceCap, kAddressSpaceCap};
    setrlimit(RLIMIT_AS, &as);
    alarm(kTimeCapSeconds);
    const QByteArray key = readFile(keyFile);
    Registry reg(QString::fromLocal8Bit(store));
    QElapsedTimer timer;
    timer.start();
    Key handle = 0;
    const bool found = reg.openKey(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle) == ERROR_SUCCESS;
    const double ms = timer.nsecsElapsed() / 1e6;
    reg.closeKey(handle);
    std::printf("%.1f %d %ld\n", ms, found ? 1 : 0, peakResidentKb());
    return 0;
}

struct Run
{
    bool finished = false;
    std::string how; // why not, when it did not finish
    double ms = 0;
    bool found = false;
    long peakKb = 0;
    double wallMs = 0;
};

Run runChild(const std::string &self, const std::string &store, const std::string &keyFile)
{
    Run run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char *> argv{const_cast<char *>(self.c_str()), const_cast<char *>("--read"),
                             const_cast<char *>(store.c_str()), const_cast<char *>(keyFile.c_str()),
                             nullptr};
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        run.how = "not started";
        return run;
    }
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.wallMs = wall.nsecsElapsed() / 1e6;
    int found = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0
        && std::sscanf(text.c_str(), "%lf %d %ld", &run.ms, &found, &run.peakKb) == 3) {
        run.finished = true;
        run.found = found != 0;
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        run.how = "stopped at the time cap";
    } else {
        run.how = "failed (out of the memory cap?)";
    }
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0)
        return readOnce(argv[2], argv[3]);

    char selfPath[4096];
    const ssize_t len = readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
    if (len <= 0)
        return 1;
    const std::string self(selfPath, size_t(len));

    QTemporaryDir temp;
    const std::string folder = argc > 1 ? argv[1] : temp.path().toStdString();

    struct Case
    {
        const char *name;
        QByteArray contents, key;
    };
    std::vector<Case> cases;
    cases.push_back({"no store (the process's base)", {}, "SOFTWARE"});
    for (qsizetype kb : {16, 64, 256}) {
        Case c{nullptr, {}, {}};
        c.contents = deepStore(kb * 1024, &c.key);
        cases.push_back(c);
        cases.back().name = kb == 16 ? "one key line of 16 KB" : kb == 64 ? "one key line of 64 KB" : "one key line of 256 KB";
    }
    for (int mb : {15, 50}) {
        Case c{mb == 15 ? "ordinary store of 15 MB" : "ordinary store of 50 MB", {}, {}};
        c.contents = ordinaryStore(qsizetype(mb) * 1000 * 1000, &c.key);
        cases.push_back(c);
    }

    std::printf("%-32s %12s %10s %8s %12s %14s\n", "store", "size", "read ms", "key", "process ms",
                "peak RSS KB");
    long baseKb = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        const std::string path = folder + "/store" + std::to_string(i) + ".reg";
        const std::string keyFile = path + ".key";
        if ((i > 0 && !writeFile(path, c.contents)) || !writeFile(keyFile, c.key)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        const Run r = runChild(self, path, keyFile);
        if (i == 0)
            baseKb = r.peakKb;
        if (!r.finished) {
            std::printf("%-32s %12lld %s after %.0f ms\n", c.name,
                        static_cast<long long>(c.contents.size()), r.how.c_str(), r.wallMs);
        } else {
            std::printf("%-32s %12lld %10.1f %8s %12.0f %8ld (+%ld)\n", c.name,
                        static_cast<long long>(c.contents.size()), r.ms, r.found ? "found" : "absent",
                        r.wallMs, r.peakKb, r.peakKb - baseKb);
        }
        std::fflush(stdout);
        std::remove(path.c_str());
        std::remove(keyFile.c_str());
    }
    return 0;
}
