// reference_loop.cpp -- the simplest SDL program that presents 60 frames a second: the yardstick for
// the game's own pacing in the same X server
//
//   reference_loop [--seconds S]
//
// An 800 x 600 window whose surface is filled with a slowly changing colour and presented on an
// absolute 60 Hz schedule (each deadline the one before plus 1/60 s, slept towards in 1 ms steps).
// It draws nearly nothing, so whatever it misses is the machine's and the X server's, not its own.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    double seconds = 60;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            seconds = atof(argv[++i]);
        } else {
            fprintf(stderr, "usage: reference_loop [--seconds S]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "reference_loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("reference loop", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        fprintf(stderr, "reference_loop: %s\n", SDL_GetError());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration<double, std::milli>(1000.0 / 60.0);
    const auto start = Clock::now();
    auto deadline = start;
    long frames = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                seconds = 0;
        }
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 20, 40, static_cast<Uint8>(frames & 255)));
        deadline += std::chrono::duration_cast<Clock::duration>(period);
        while (Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        SDL_UpdateWindowSurface(window);
        frames++;
    }
    printf("RESULT bench=reference_loop frames=%ld seconds=%.1f\n", frames, seconds);
    SDL_Quit();
    return 0;
}
