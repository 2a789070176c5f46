/*
 * Implements the host side of the OFX C API in memory, so that a test can load a plug-in binary,
 * send it actions and look at what it left behind. Opaque handles are plain pointers to this
 * code's own structs, cast back inside the suite functions. The constructor hands the plug-in a
 * fetchSuite callback, through which it gets static tables of those functions. createInstance then
 * fills one Effect by description and copies it into a second, the live instance that render works
 * on. Suite functions receive no host pointer, so they find host-wide state through Host::current,
 * which allows one Host at a time.
 */
#include "MiniHost.h"

#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxParam.h"
#include "ofxProperty.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "ofxGPURender.h"

namespace minihost {

Host* Host::current = nullptr;

namespace {

PropSet* ps(OfxPropertySetHandle h) { return reinterpret_cast<PropSet*>(h); }

// T picks the variant alternative that is stored, so int, double, std::string and void* share this
// one function. Writing over an existing index may also change its type.
template <class T> OfxStatus setOne(OfxPropertySetHandle h, const char* name, int index, T v)
{
    if (!h)
        return kOfxStatErrBadHandle;
    std::vector<Value>& values = ps(h)->props[name];
    // An index equal to the size is allowed and appends, so the elements of a new property must be
    // written in order: 0, then 1, then 2. Starting at 1 gives kOfxStatErrBadIndex.
    if (index < 0 || size_t(index) > values.size())
        return kOfxStatErrBadIndex;
    if (size_t(index) == values.size())
        values.emplace_back(v);
    else
        values[size_t(index)] = v;
    return kOfxStatOK;
}

template <class T> OfxStatus getOne(OfxPropertySetHandle h, const char* name, int index, T* v)
{
    if (!h)
        return kOfxStatErrBadHandle;
    auto it = ps(h)->props.find(name);
    if (it == ps(h)->props.end())
        return kOfxStatErrUnknown;
    if (index < 0 || size_t(index) >= it->second.size())
        return kOfxStatErrBadIndex;
    // Nothing is converted: asking for a double where an int is stored gives kOfxStatErrUnknown,
    // the same answer as for an absent name.
    const T* p = std::get_if<T>(&it->second[size_t(index)]);
    if (!p)
        return kOfxStatErrUnknown;
    *v = *p;
    return kOfxStatOK;
}

// Separate from getOne because the stored type is std::string while the caller wants a char*. The
// pointer goes into the stored string, so the set keeps ownership and it holds only until that
// value is changed or removed.
OfxStatus getString(OfxPropertySetHandle h, const char* name, int index, char** v)
{
    if (!h)
        return kOfxStatErrBadHandle;
    auto it = ps(h)->props.find(name);
    if (it == ps(h)->props.end())
        return kOfxStatErrUnknown;
    if (index < 0 || size_t(index) >= it->second.size())
        return kOfxStatErrBadIndex;
    std::string* s = std::get_if<std::string>(&it->second[size_t(index)]);
    if (!s)
        return kOfxStatErrUnknown;
    *v = s->data();
    return kOfxStatOK;
}

OfxStatus unsupported() { return kOfxStatErrUnsupported; }

// Entries are positional and must follow the member order of OfxPropertySuiteV1. The array forms
// answer kOfxStatErrUnsupported, so callers have to set and get element by element.
const OfxPropertySuiteV1 kPropertySuite = {
    [](OfxPropertySetHandle h, const char* n, int i, void* v) { return setOne(h, n, i, v); },
    [](OfxPropertySetHandle h, const char* n, int i, const char* v) { return setOne(h, n, i, std::string(v)); },
    [](OfxPropertySetHandle h, const char* n, int i, double v) { return setOne(h, n, i, v); },
    [](OfxPropertySetHandle h, const char* n, int i, int v) { return setOne(h, n, i, v); },
    [](OfxPropertySetHandle, const char*, int, void* const*) { return unsupported(); },
    [](OfxPropertySetHandle, const char*, int, const char* const*) { return unsupported(); },
    [](OfxPropertySetHandle, const char*, int, const double*) { return unsupported(); },
    [](OfxPropertySetHandle, const char*, int, const int*) { return unsupported(); },
    [](OfxPropertySetHandle h, const char* n, int i, void** v) { return getOne(h, n, i, v); },
    getString,
    [](OfxPropertySetHandle h, const char* n, int i, double* v) { return getOne(h, n, i, v); },
    [](OfxPropertySetHandle h, const char* n, int i, int* v) { return getOne(h, n, i, v); },
    [](OfxPropertySetHandle, const char*, int, void**) { return unsupported(); },
    [](OfxPropertySetHandle, const char*, int, char**) { return unsupported(); },
    [](OfxPropertySetHandle, const char*, int, double*) { return unsupported(); },
    [](OfxPropertySetHandle, const char*, int, int*) { return unsupported(); },
    [](OfxPropertySetHandle h, const char* n) {
        if (!ps(h)->props.count(n))
            return kOfxStatErrUnknown;
        // The name stays in the map with no elements, so a later read reports kOfxStatErrBadIndex,
        // not kOfxStatErrUnknown.
        ps(h)->props[n].clear();
        return kOfxStatOK;
    },
    [](OfxPropertySetHandle h, const char* n, int* count) {
        *count = int(ps(h)->props[n].size()); // an unset property has dimension 0
        return kOfxStatOK;
    },
};

Effect* fx(OfxImageEffectHandle h) { return reinterpret_cast<Effect*>(h); }
// A parameter set handle is the address of its Effect, as the effect suite's getParamSet hands it
// out, so both handle types lead to the same object.
Effect* fxOfParams(OfxParamSetHandle h) { return reinterpret_cast<Effect*>(h); }
Param* prm(OfxParamHandle h) { return reinterpret_cast<Param*>(h); }

// Shared by both getters, which own va_start and va_end. The caller must pass one pointer per
// stored value, of the matching type: an RGB parameter holding three doubles consumes three
// double*. A string yields a pointer into the parameter's own storage, valid until the next set.
OfxStatus getValues(OfxParamHandle h, va_list ap)
{
    Param& p = *prm(h);
    if (p.type == kOfxParamTypeString) {
        *va_arg(ap, char**) = std::get<std::string>(p.value.at(0)).data();
        return kOfxStatOK;
    }
    for (const Value& v : p.value) {
        if (const int* i = std::get_if<int>(&v))
            *va_arg(ap, int*) = *i;
        else
            *va_arg(ap, double*) = std::get<double>(v);
    }
    return kOfxStatOK;
}

OfxStatus paramGetValue(OfxParamHandle h, ...)
{
    va_list ap;
    va_start(ap, h);
    const OfxStatus st = getValues(h, ap);
    va_end(ap);
    return st;
}

OfxStatus paramGetValueAtTime(OfxParamHandle h, OfxTime t, ...) // values are constant in time
{
    va_list ap;
    // The variable arguments start after the time, so t must be the last named parameter here.
    va_start(ap, t);
    const OfxStatus st = getValues(h, ap);
    va_end(ap);
    return st;
}

// The values already held decide how many arguments are read and as what type, so an RGB parameter
// with three doubles reads three. Because of this a numeric parameter needs its default in place
// before it can be set.
OfxStatus paramSetValue(OfxParamHandle h, ...)
{
    Param& p = *prm(h);
    va_list ap;
    va_start(ap, h);
    if (p.type == kOfxParamTypeString)
        p.value = {std::string(va_arg(ap, const char*))};
    else
        for (Value& v : p.value)
            v = std::holds_alternative<int>(v) ? Value(va_arg(ap, int)) : Value(va_arg(ap, double));
    va_end(ap);
    return kOfxStatOK;
}

const OfxParameterSuiteV1 kParamSuite = {
    [](OfxParamSetHandle set, const char* type, const char* name, OfxPropertySetHandle* props) {
        // Indexing creates an empty pointer for a new name, so a non-null one means the name was
        // already defined.
        auto& p = fxOfParams(set)->params[name];
        if (p)
            return kOfxStatErrExists;
        p = std::make_unique<Param>();
        p->type = type;
        // The type is also kept as a property, so the plug-in can query it through the property
        // suite.
        p->props.props[kOfxParamPropType] = {std::string(type)};
        if (props)
            *props = p->props.handle();
        return kOfxStatOK;
    },
    [](OfxParamSetHandle set, const char* name, OfxParamHandle* param, OfxPropertySetHandle* props) {
        auto it = fxOfParams(set)->params.find(name);
        if (it == fxOfParams(set)->params.end())
            return kOfxStatErrUnknown;
        *param = reinterpret_cast<OfxParamHandle>(it->second.get());
        if (props)
            *props = it->second->props.handle();
        return kOfxStatOK;
    },
    [](OfxParamSetHandle set, OfxPropertySetHandle* props) {
        *props = fxOfParams(set)->paramSetProps.handle();
        return kOfxStatOK;
    },
    [](OfxParamHandle h, OfxPropertySetHandle* props) {
        *props = prm(h)->props.handle();
        return kOfxStatOK;
    },
    paramGetValue,
    paramGetValueAtTime,
    nullptr, nullptr,
    paramSetValue,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Builds a new property set for each fetch, but its data pointer refers to the clip's own pixels.
// What the plug-in writes to the output image therefore shows up directly in the clip, and the
// pixel vector must not be resized while an image is held. The time only matters for missingTimes,
// which needs an exact match; the requested region is ignored. The plug-in must give each image
// back through the release function, which deletes the set and lowers liveImages.
OfxStatus clipGetImage(OfxImageClipHandle h, OfxTime t, const OfxRectD*, OfxPropertySetHandle* image)
{
    Clip& c = *reinterpret_cast<Clip*>(h);
    if (c.missingTimes.count(t) || c.pixels.empty())
        return kOfxStatFailed;
    PropSet* img = new PropSet;
    img->props = {
        {kOfxPropType, {std::string(kOfxTypeImage)}},
        {kOfxImagePropData, {static_cast<void*>(c.pixels.data())}},
        {kOfxImagePropRowBytes, {c.width * 16}},
        {kOfxImagePropBounds, {0, 0, c.width, c.height}},
        {kOfxImagePropRegionOfDefinition, {0, 0, c.width, c.height}},
        {kOfxImagePropPixelAspectRatio, {1.0}},
        {kOfxImageEffectPropComponents, {std::string(kOfxImageComponentRGBA)}},
        {kOfxImageEffectPropPixelDepth, {std::string(kOfxBitDepthFloat)}},
        {kOfxImageEffectPropPreMultiplication, {std::string(kOfxImagePreMultiplied)}},
        {kOfxImagePropField, {std::string(kOfxImageFieldNone)}},
        {kOfxImagePropUniqueIdentifier, {std::string("image")}},
        {kOfxImageEffectPropRenderScale, {1.0, 1.0}},
    };
    ++Host::current->liveImages;
    *image = img->handle();
    return kOfxStatOK;
}

const OfxImageEffectSuiteV1 kEffectSuite = {
    [](OfxImageEffectHandle h, OfxPropertySetHandle* props) {
        *props = fx(h)->props.handle();
        return kOfxStatOK;
    },
    [](OfxImageEffectHandle h, OfxParamSetHandle* params) {
        *params = reinterpret_cast<OfxParamSetHandle>(fx(h));
        return kOfxStatOK;
    },
    [](OfxImageEffectHandle h, const char* name, OfxPropertySetHandle* props) {
        // Defining a name again replaces the clip and ends the life of the former one's handles,
        // whereas a repeated parameter is refused.
        auto& c = fx(h)->clips[name];
        c = std::make_unique<Clip>();
        *props = c->props.handle();
        return kOfxStatOK;
    },
    [](OfxImageEffectHandle h, const char* name, OfxImageClipHandle* clip, OfxPropertySetHandle* props) {
        auto it = fx(h)->clips.find(name);
        if (it == fx(h)->clips.end())
            return kOfxStatErrUnknown;
        *clip = reinterpret_cast<OfxImageClipHandle>(it->second.get());
        if (props)
            *props = it->second->props.handle();
        return kOfxStatOK;
    },
    nullptr,
    clipGetImage,
    [](OfxPropertySetHandle image) {
        delete ps(image);
        --Host::current->liveImages;
        return kOfxStatOK;
    },
    nullptr,
    [](OfxImageEffectHandle h) { return int(fx(h)->abort.load()); },
    nullptr, nullptr, nullptr, nullptr,
};

struct ThreadCall {
    OfxThreadFunctionV1* func;
    void* arg;
};

const OfxMultiThreadSuiteV1 kThreadSuite = {
    [](OfxThreadFunctionV1 func, unsigned int n, void* arg) {
        // The count is recorded before any thread starts. Even a count of 1 runs on a new thread,
        // not on the caller's.
        Host::current->threadCalls.push_back(n);
        std::vector<std::thread> threads;
        // An exception that leaves func would end the process, as it would leave a std::thread, so
        // the plug-in has to catch it inside func and carry it back itself.
        for (unsigned int i = 0; i < n; ++i)
            threads.emplace_back([=] { func(i, n, arg); });
        // Joining every thread before returning lets the caller keep arg on its stack.
        for (std::thread& t : threads)
            t.join();
        return kOfxStatOK;
    },
    [](unsigned int* n) {
        *n = Host::current->cpus;
        return kOfxStatOK;
    },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// These tables exist so that fetching the suites succeeds; their functions are null, so the
// plug-in may look for them but not call them.
const OfxMemorySuiteV1 kMemorySuite = {nullptr, nullptr};
const OfxMessageSuiteV1 kMessageSuite = {nullptr};

const void* fetchSuite(OfxPropertySetHandle, const char* name, int version)
{
    const std::string n = name;
    // The omitted suite is tested before the known names, so it looks to the plug-in just like one
    // the host has never heard of. Version 1 is the only one offered.
    if (n == Host::current->omittedSuite() || version != 1)
        return nullptr;
    if (n == kOfxPropertySuite)
        return &kPropertySuite;
    if (n == kOfxParameterSuite)
        return &kParamSuite;
    if (n == kOfxImageEffectSuite)
        return &kEffectSuite;
    if (n == kOfxMultiThreadSuite)
        return &kThreadSuite;
    if (n == kOfxMemorySuite)
        return &kMemorySuite;
    if (n == kOfxMessageSuite)
        return &kMessageSuite;
    return nullptr;
}

} // namespace

// A binary that cannot be used throws, while a failing Load action does not: its status is kept
// for loadStatus(), so a test can check it.
Host::Host(const std::string& binary, const std::string& omitSuite) : _omitSuite(omitSuite)
{
    // Must come before the Load action, since fetchSuite reads current as soon as the plug-in asks
    // for a suite.
    current = this;
    _library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!_library)
        throw std::runtime_error(dlerror());
    auto count = reinterpret_cast<int (*)()>(dlsym(_library, "OfxGetNumberOfPlugins"));
    auto get = reinterpret_cast<OfxPlugin* (*)(int)>(dlsym(_library, "OfxGetPlugin"));
    if (!count || !get || count() != 1)
        throw std::runtime_error("not a one-plug-in binary");
    _plugin = get(0);
    _hostProps.props[kOfxPropName] = {std::string("minihost")};
    _host = {_hostProps.handle(), fetchSuite};
    // The plug-in needs the host struct before its first action, because Load is where it can
    // start fetching suites. The struct is a member, so the pointer stays valid for the plug-in's
    // whole life.
    _plugin->setHost(&_host);
    _loadStatus = action(kOfxActionLoad, nullptr);
}

// Undoes the set-up in reverse and only as far as it succeeded: a failed create gets no destroy, a
// failed load no unload. The library is closed last because both actions run code inside it.
Host::~Host()
{
    if (_created)
        action(kOfxActionDestroyInstance, &_instance);
    if (_loadStatus == kOfxStatOK)
        action(kOfxActionUnload, nullptr);
    dlclose(_library);
    current = nullptr;
}

OfxStatus Host::action(const char* name, const void* handle, PropSet* in, PropSet* out)
{
    return _plugin->mainEntry(name, handle, in ? in->handle() : nullptr, out ? out->handle() : nullptr);
}

// Runs the describing actions in the order the plug-in expects and stops at the first status other
// than kOfxStatOK; kOfxStatReplyDefault stops it too.
OfxStatus Host::createInstance(int w, int h)
{
    OfxStatus st = action(kOfxActionDescribe, &_descriptor);
    if (st != kOfxStatOK)
        return st;
    PropSet in;
    in.props[kOfxImageEffectPropContext] = {std::string(kOfxImageEffectContextFilter)};
    if ((st = action(kOfxImageEffectActionDescribeInContext, &_descriptor, &in)) != kOfxStatOK)
        return st;
    // The instance gets the described parameters at their defaults and the described clips.
    for (const auto& [name, p] : _descriptor.params) {
        auto& q = _instance.params[name];
        // A copy, so that values set on the instance leave the descriptor as described. A
        // parameter without a default keeps an empty value list.
        q = std::make_unique<Param>(*p);
        auto def = p->props.props.find(kOfxParamPropDefault);
        if (def != p->props.props.end())
            q->value = def->second;
    }
    for (const auto& [name, c] : _descriptor.clips) {
        auto& d = _instance.clips[name];
        d = std::make_unique<Clip>(*c);
        d->width = w;
        d->height = h;
        // Inputs are filled with 0.5 and the output with -1, so pixels a render did not write
        // stand out. A 16 x 8 clip gets 16 * 8 * 4 = 512 floats.
        d->pixels.assign(size_t(w) * size_t(h) * 4, name == "Output" ? -1.0f : 0.5f);
        d->props.props[kOfxImageEffectPropPixelDepth] = {std::string(kOfxBitDepthFloat)};
        d->props.props[kOfxImageEffectPropComponents] = {std::string(kOfxImageComponentRGBA)};
        // Mask is reported as unconnected although it has pixels, so a test that wants it must set
        // this property to 1.
        d->props.props[kOfxImageClipPropConnected] = {int(name != "Mask")};
    }
    _instance.props.props[kOfxImageEffectPropContext] = {std::string(kOfxImageEffectContextFilter)};
    // The entry has to exist even while null, because reading an unknown name fails with
    // kOfxStatErrUnknown.
    _instance.props.props[kOfxPropInstanceData] = {static_cast<void*>(nullptr)};
    st = action(kOfxActionCreateInstance, &_instance);
    _created = st == kOfxStatOK;
    return st;
}

// The output is not cleared first, so pixels outside the window keep what an earlier render left
// there.
OfxStatus Host::render(OfxRectI window, double t, const char* gpuFlag)
{
    PropSet in;
    in.props = {
        {kOfxPropTime, {t}},
        {kOfxImageEffectPropRenderScale, {1.0, 1.0}},
        {kOfxImageEffectPropRenderWindow, {window.x1, window.y1, window.x2, window.y2}},
        {kOfxImageEffectPropFieldToRender, {std::string(kOfxImageFieldNone)}},
    };
    // Without a flag the property is left out altogether, so a plug-in that reads it gets
    // kOfxStatErrUnknown and not 0.
    if (gpuFlag)
        in.props[gpuFlag] = {1};
    return action(kOfxImageEffectActionRender, &_instance, &in);
}

} // namespace minihost
