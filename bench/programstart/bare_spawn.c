/* The bare baseline of the program-start benchmark: a small C program that
   starts the given program with posix_spawn, `count` times, and prints for
   each start, in microseconds, how long its thread was held by the call and
   how long it took until the program had written its byte.

     bench_bare_spawn <count> <program>  */
#include <poll.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static double nowUs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const int count = atoi(argv[1]);
    char *programArgv[] = {argv[2], NULL};
    const int savedStderr = dup(2);
    for (int i = 0; i < count; ++i) {
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        dup2(fds[1], 2);
        close(fds[1]);
        pid_t pid = 0;
        const double start = nowUs();
        const int failed = posix_spawn(&pid, argv[2], NULL, NULL, programArgv, environ);
        const double returned = nowUs();
        dup2(savedStderr, 2);
        if (failed)
            return 1;
        char byte;
        struct pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, 10000) != 1 || read(fds[0], &byte, 1) != 1)
            return 1;
        const double started = nowUs();
        close(fds[0]);
        waitpid(pid, NULL, 0);
        printf("sample %.1f %.1f\n", started - start, returned - start);
    }
    return 0;
}
