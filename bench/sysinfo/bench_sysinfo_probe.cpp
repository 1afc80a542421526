// Stands in for the system information tool: writes the monotonic clock as it
// starts to the file named by BENCH_PROBE_REPORT, then ends. The report appears
// whole or not at all.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

int main()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char *report = std::getenv("BENCH_PROBE_REPORT");
    if (!report)
        return 1;
    const std::string partial = std::string(report) + ".part";
    std::FILE *f = std::fopen(partial.c_str(), "w");
    if (!f)
        return 1;
    std::fprintf(f, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (std::fclose(f) != 0)
        return 1;
    return std::rename(partial.c_str(), report) == 0 ? 0 : 1;
}
