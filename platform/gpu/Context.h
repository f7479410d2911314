#pragma once

#include <memory>

#include "base/Result.h"

namespace gpu {

// The one EGL display and OpenGL ES 3 context of the process, made on first use.
// It renders only into framebuffer objects, so it needs no window and no pbuffer:
// Mesa's surfaceless platform serves where there is no display, llvmpipe where
// there is no GPU.
//
// Threads: the program drives the whole pipeline from one serial queue
// ("filterSerialQueue"), so calls come from one thread at a time, but that queue
// may hop between pool threads. Each GPU step therefore makes the context current
// on the calling thread for the length of a `Scope` and releases it afterwards;
// the scope also holds a lock, so a texture freed on another thread (its last
// owner dropped elsewhere) waits its turn instead of racing a run.
class Context {
public:
    static Context& shared();

    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Where the filters that also have CPU kernels make their frames.
    // Automatic takes the CPU kernels when the GL device is a software
    // renderer (llvmpipe): there one fused pass over tiles costs less than the
    // upload, the shader passes and the read-back.
    enum class Processor { Automatic, Gpu, Cpu };

    // Unavailable, saying why, when EGL or OpenGL ES 3 could not start (tried
    // once, and logged once).
    const base::Result<void>& availability();
    int maxTextureSize();
    // True when the GL device draws with the processor (llvmpipe, softpipe).
    bool isSoftwareRenderer();

    Processor processor() const;
    void setProcessor(Processor processor);
    // What Automatic settles to on this device.
    bool usesCpuKernels();

    // The system forbids GPU work in the background: Refused unless the
    // application is active.
    static base::Result<void> checkApplicationActive();

    // While it lives, the shared context is current on this thread. Scopes nest.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // False when there is no context: do no GL work then; `error` says why.
        explicit operator bool() const { return status_.ok(); }
        const base::Error& error() const { return status_.error(); }

    private:
        base::Result<void> status_;
    };

private:
    Context();
    ~Context();

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace gpu
