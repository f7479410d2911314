#include "gpu/Context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <atomic>
#include <mutex>
#include <sstream>
#include <string>

#include "base/Log.h"
#include "device/Device.h"

namespace gpu {

namespace {

bool hasExtension(const char* extensions, const std::string& name)
{
    if (!extensions)
        return false;
    std::istringstream words(extensions);
    std::string word;
    while (words >> word)
        if (word == name)
            return true;
    return false;
}

EGLDisplay initialized(EGLDisplay display)
{
    if (display == EGL_NO_DISPLAY)
        return EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    return eglInitialize(display, &major, &minor) ? display : EGL_NO_DISPLAY;
}

// The surfaceless platform needs no display server; any other platform is the
// fallback for a system whose EGL lacks it.
EGLDisplay openDisplay()
{
    if (hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) {
        const auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            const EGLDisplay display =
                initialized(getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr));
            if (display != EGL_NO_DISPLAY)
                return display;
        }
    }
    return initialized(eglGetDisplay(EGL_DEFAULT_DISPLAY));
}

EGLConfig chooseConfig(EGLDisplay display)
{
    if (hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context"))
        return EGL_NO_CONFIG_KHR;
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
        return nullptr;
    return config;
}

thread_local int scopeDepth = 0;

}  // namespace

struct Context::State {
    std::once_flag started;
    base::Result<void> availability;
    int maxTextureSize = 0;
    bool softwareRenderer = false;
    std::atomic<Processor> processor{Processor::Automatic};
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    std::recursive_mutex mutex;

    // Empty when the context is ready, else why not.
    std::string start();
    std::string createContext();
    std::string readLimits();
};

std::string Context::State::start()
{
    display = openDisplay();
    if (display == EGL_NO_DISPLAY)
        return "no EGL display could be initialised";
    if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return "the EGL display cannot make a context current without a surface";
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return "the EGL display has no OpenGL ES";
    if (auto failure = createContext(); !failure.empty())
        return failure;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return base::format("the context could not be made current (EGL error 0x%x)", eglGetError());
    auto failure = readLimits();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    return failure;
}

std::string Context::State::createContext()
{
    const EGLConfig config = chooseConfig(display);
    if (!config && !hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context"))
        return "the EGL display has no OpenGL ES 3 configuration";
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return base::format("no OpenGL ES 3 context (EGL error 0x%x)", eglGetError());
    return {};
}

std::string Context::State::readLimits()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    if (size <= 0)
        return "the OpenGL ES context answers no texture size";
    maxTextureSize = size;
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    softwareRenderer = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
    base::log("gpu: OpenGL ES on %s (%s)", renderer,
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return {};
}

Context::Context() : state_(std::make_unique<State>()) {}

Context::~Context() = default;

Context& Context::shared()
{
    // Never destroyed: textures held by objects that outlive main still reach it safely.
    static Context* context = new Context();
    return *context;
}

const base::Result<void>& Context::availability()
{
    std::call_once(state_->started, [this] {
        const std::string failure = state_->start();
        if (failure.empty())
            return;
        base::log("gpu: EGL could not start: %s; every GPU filter run answers none", failure);
        state_->availability = base::Error::make(base::ErrorCode::Unavailable,
                                                 "the GPU is unavailable: EGL could not start: %s", failure);
    });
    return state_->availability;
}

base::Result<void> Context::checkApplicationActive()
{
    if (device::applicationState() == device::ApplicationState::Active)
        return {};
    return base::Error{base::ErrorCode::Refused, "GPU work is refused while the application is not active"};
}

int Context::maxTextureSize()
{
    return availability() ? state_->maxTextureSize : 0;
}

bool Context::isSoftwareRenderer()
{
    return availability() && state_->softwareRenderer;
}

Context::Processor Context::processor() const
{
    return state_->processor;
}

void Context::setProcessor(Processor processor)
{
    state_->processor = processor;
}

bool Context::usesCpuKernels()
{
    switch (state_->processor.load()) {
    case Processor::Automatic: return isSoftwareRenderer();
    case Processor::Gpu: return false;
    case Processor::Cpu: return true;
    }
    return false;
}

Context::Scope::Scope()
{
    Context& shared = Context::shared();
    status_ = shared.availability();
    if (!status_)
        return;
    State& state = *shared.state_;
    state.mutex.lock();
    if (scopeDepth == 0 && !eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, state.context)) {
        status_ = base::Error::make(base::ErrorCode::Unavailable,
                                    "the OpenGL ES context could not be made current (EGL error 0x%x)", eglGetError());
        state.mutex.unlock();
        return;
    }
    ++scopeDepth;
}

Context::Scope::~Scope()
{
    if (!status_)
        return;
    State& state = *Context::shared().state_;
    // Released so that the next run may make it current on another pool thread.
    if (--scopeDepth == 0)
        eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    state.mutex.unlock();
}

}  // namespace gpu
