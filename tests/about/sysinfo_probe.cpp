// Stands in for the system information tool: writes how it was started (its
// argument count and the name it was started by) to the file named by
// SYSINFO_PROBE_REPORT, then ends. The report appears whole or not at all.

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char *argv[])
{
    const char *report = std::getenv("SYSINFO_PROBE_REPORT");
    if (!report)
        return 1;
    const std::string partial = std::string(report) + ".part";
    std::FILE *f = std::fopen(partial.c_str(), "w");
    if (!f)
        return 1;
    std::fprintf(f, "%d\n%s\n", argc, argv[0]);
    if (std::fclose(f) != 0)
        return 1;
    return std::rename(partial.c_str(), report) == 0 ? 0 : 1;
}
