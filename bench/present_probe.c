/* present_probe.c -- an LD_PRELOAD library that notes the time of every frame a program presents
 *
 * Wraps SDL's three ways of showing a frame (SDL_GL_SwapWindow, SDL_UpdateWindowSurface,
 * SDL_RenderPresent) and appends the wall-clock time of each call, in nanoseconds as one text line,
 * to the file named by PRESENT_PROBE_LOG. Used by bench/present_rate.sh to compare the game's
 * presents per second with a reference loop's in the same X server, from outside either program.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static FILE* ProbeLog;
static int ProbeTried;

static void NotePresent(void)
{
    if (!ProbeTried) {
        ProbeTried = 1;
        const char* path = getenv("PRESENT_PROBE_LOG");
        if (path && *path)
            ProbeLog = fopen(path, "w");
    }
    if (!ProbeLog)
        return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    fprintf(ProbeLog, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    fflush(ProbeLog);
}

#define FORWARD(ret, name, params, args)                                   \
    ret name params                                                       \
    {                                                                     \
        static ret(*real) params;                                         \
        if (!real)                                                        \
            *(void**)(&real) = dlsym(RTLD_NEXT, #name);                   \
        NotePresent();                                                    \
        return real args;                                                 \
    }

typedef struct SDL_Window SDL_Window;
typedef struct SDL_Renderer SDL_Renderer;

FORWARD(void, SDL_GL_SwapWindow, (SDL_Window* window), (window))
FORWARD(int, SDL_UpdateWindowSurface, (SDL_Window* window), (window))
FORWARD(void, SDL_RenderPresent, (SDL_Renderer* renderer), (renderer))
