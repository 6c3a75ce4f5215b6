/*
 * Engine backend without a window, drawing through SDL's software renderer into a surface it owns.
 * The clock chosen at construction decides the timing: on the manual clock pacing and waiting
 * return at once, on the real clock frames are paced and WaitForEvents sleeps until its timeout or
 * a Wake. Wake and WaitForEvents share a flag under a mutex, while PixelAt reads the surface back.
 */
#include "engine/headless/headless_backend.hpp"

#include <SDL.h>

#include <chrono>
#include <stdexcept>

namespace velmora::engine {

HeadlessBackend::HeadlessBackend(int width, int height, HeadlessClock clock)
    : width_(width), height_(height), realTime_(clock == HeadlessClock::Real) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(std::string("software surface: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        // A constructor that throws gets no destructor call, so the surface has to be freed here.
        SDL_FreeSurface(surface_);
        throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    }
}

HeadlessBackend::~HeadlessBackend() {
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

const Clock& HeadlessBackend::GetClock() const {
    if (realTime_) return realClock_;
    return clock_;
}

// Real-time runs have no display to wait for, so the target alone paces them.
void HeadlessBackend::PaceFrame(int targetFrameRate, int) {
    if (realTime_) pacer_.Pace(realClock_, targetFrameRate);
}

void HeadlessBackend::WaitForEvents(double seconds, InputQueue&) {
    if (!realTime_) return;
    std::unique_lock lock(wakeMutex_);
    // The flag is tested before sleeping, so a Wake that came earlier ends the wait at once, and a
    // spurious wakeup does not. Clearing it afterwards uses up that wake; several wakes before one
    // wait count as one.
    woken_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return wakePending_; });
    wakePending_ = false;
}

void HeadlessBackend::Wake() {
    {
        std::lock_guard lock(wakeMutex_);
        wakePending_ = true;
    }
    // Notified after the lock is released, so the woken thread does not run straight into a held
    // mutex.
    woken_.notify_one();
}

Color HeadlessBackend::PixelAt(int x, int y) const {
    // Points outside the surface read as fully transparent black.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // SDL may batch draw calls; without the flush the surface could lack the latest ones.
    SDL_RenderFlush(renderer_);
    // The pitch is in bytes and may include padding, so the row is found through a byte pointer
    // before it is read as 32-bit pixels.
    auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, surface_->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace velmora::engine
