// Started by the tests as a program of its own: writes the descriptors it holds
// and the arguments it got, one per line, to the file named by its first
// argument, then exits.
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    std::set<int> fds;
    if (DIR *d = opendir("/proc/self/fd")) {
        const int own = dirfd(d);
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] != '.' && std::atoi(e->d_name) != own)
                fds.insert(std::atoi(e->d_name));
        }
        closedir(d);
    }
    const std::string tmp = std::string(argv[1]) + ".part";
    FILE *out = std::fopen(tmp.c_str(), "w");
    if (!out)
        return 3;
    std::fprintf(out, "fds");
    for (int fd : fds)
        std::fprintf(out, " %d", fd);
    std::fprintf(out, "\n");
    for (int i = 2; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    return std::rename(tmp.c_str(), argv[1]) == 0 ? 0 : 4;
}
