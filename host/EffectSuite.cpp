// The image-effect suite over Effect, Clip and the images an instance hands out.
#include <cstring>
#include <new>

#include "Effect.h"
#include "Instance.h"
#include "ofxImageEffect.h"
#include "Status.h"
#include "Suites.h"
#include "SuiteGuard.h"

namespace ofxhost {

namespace {

// A handle is the object's own address, and the magic number tells an Effect from another kind of
// object. It is read through the pointer, so h must be null or point at live memory.
Effect* effectFrom(OfxImageEffectHandle h) {
    auto* e = reinterpret_cast<Effect*>(h);
    return e && e->magic() == Effect::kMagic ? e : nullptr;
}

Clip* clipFrom(OfxImageClipHandle h) {
    auto* c = reinterpret_cast<Clip*>(h);
    return c && c->magic() == Clip::kMagic ? c : nullptr;
}

// Hands the status back so that a caller can report and return in one expression; without a
// current host nothing is recorded.
OfxStatus report(OfxStatus st, const std::string& what) {
    if (Host* host = Host::current()) host->strictReport(what + ": " + statusName(st));
    return st;
}

// The handle given out is the address of the effect's own member, so it is good only as long as
// the effect lives.
OfxStatus getPropertySet(OfxImageEffectHandle h, OfxPropertySetHandle* props) {
    return guard("getPropertySet", [&] {
        Effect* e = effectFrom(h);
        if (!e || !props) return kOfxStatErrBadHandle;
        *props = reinterpret_cast<OfxPropertySetHandle>(&e->props());
        return kOfxStatOK;
    });
}

OfxStatus getParamSet(OfxImageEffectHandle h, OfxParamSetHandle* params) {
    return guard("getParamSet", [&] {
        Effect* e = effectFrom(h);
        if (!e || !params) return kOfxStatErrBadHandle;
        *params = reinterpret_cast<OfxParamSetHandle>(&e->params());
        return kOfxStatOK;
    });
}

OfxStatus clipDefine(OfxImageEffectHandle h, const char* name, OfxPropertySetHandle* props) {
    return guard("clipDefine", [&] {
        Effect* e = effectFrom(h);
        if (!e) return kOfxStatErrBadHandle;
        if (!name) return report(kOfxStatErrValue, "clipDefine without a name");
        if (!e->describing() || e->instance())
            return report(kOfxStatErrUnsupported,
                          std::string("clipDefine(\"") + name + "\") outside describe-in-context");
        // Refusing a second definition keeps names unique, which findClip relies on: it returns
        // the first match.
        if (e->findClip(name)) return report(kOfxStatErrExists, std::string("clipDefine(\"") + name + "\") again");
        // Each clip has its own allocation, so the property handle given out below stays good when
        // the vector grows.
        e->clips().push_back(std::make_unique<Clip>(name, Host::current()));
        if (props) *props = reinterpret_cast<OfxPropertySetHandle>(&e->clips().back()->props());
        return kOfxStatOK;
    });
}

OfxStatus clipGetHandle(OfxImageEffectHandle h, const char* name, OfxImageClipHandle* clip,
                        OfxPropertySetHandle* props) {
    return guard("clipGetHandle", [&] {
        Effect* e = effectFrom(h);
        if (!e || !clip) return kOfxStatErrBadHandle;
        if (!e->instance()) return report(kOfxStatErrBadHandle, "clipGetHandle on a descriptor");
        // A null name ends as an unknown clip; the text "(null)" stands in for it because a
        // std::string cannot be built from a null pointer.
        Clip* c = name ? e->findClip(name) : nullptr;
        if (!c) return report(kOfxStatErrUnknown, std::string("clipGetHandle(\"") + (name ? name : "(null)") + "\")");
        *clip = reinterpret_cast<OfxImageClipHandle>(c);
        if (props) *props = reinterpret_cast<OfxPropertySetHandle>(&c->props());
        return kOfxStatOK;
    });
}

OfxStatus clipGetPropertySet(OfxImageClipHandle h, OfxPropertySetHandle* props) {
    return guard("clipGetPropertySet", [&] {
        Clip* c = clipFrom(h);
        if (!c || !props) return kOfxStatErrBadHandle;
        *props = reinterpret_cast<OfxPropertySetHandle>(&c->props());
        return kOfxStatOK;
    });
}

// The region argument is ignored. The clip's instance supplies the image; a descriptor clip has no
// owner and is refused as a bad handle.
OfxStatus clipGetImage(OfxImageClipHandle h, OfxTime time, const OfxRectD*, OfxPropertySetHandle* image) {
    return guard("clipGetImage", [&] {
        Clip* c = clipFrom(h);
        if (!c || !c->owner()) return kOfxStatErrBadHandle;
        return c->owner()->getImage(*c, time, image);
    });
}

OfxStatus clipReleaseImage(OfxPropertySetHandle image) {
    return guard("clipReleaseImage", [&] {
        Host* host = Host::current();
        // The handle is looked up by address and not followed, so one that the host has not
        // registered is refused without touching what it points at.
        ImageSet* owner = host ? host->imageOwner(image) : nullptr;
        if (!owner) return report(kOfxStatErrBadHandle, "clipReleaseImage of an image this host did not hand out");
        return owner->release(image);
    });
}

OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle h, OfxTime time, OfxRectD* bounds) {
    return guard("clipGetRegionOfDefinition", [&] {
        Clip* c = clipFrom(h);
        if (!c || !c->owner() || !bounds) return kOfxStatErrBadHandle;
        *bounds = c->owner()->regionOfDefinition(*c, time);
        return kOfxStatOK;
    });
}

// The effect handle is not used: the question counts against the current action scope. Without a
// host or a scope the answer is 0, and no question is counted.
int abortRender(OfxImageEffectHandle) {
    return guardValue("abortRender", 1, [&] {
        Host* host = Host::current();
        ActionScope* scope = ActionScope::current();
        return host && scope && host->abortRequested(scope->abortQuestions()) ? 1 : 0;
    });
}

// Image memory: a header and the block in one allocation, 16-byte aligned after the header.
struct ImageMemory {
    unsigned magic;
    int locks;
    size_t bytes;
    static constexpr unsigned kMagic = 0x494d454du;
};
// With an 8-byte size_t the header takes 4 + 4 + 8 = 16 bytes, so the block starts 16 past an
// aligned address.
static_assert(sizeof(ImageMemory) % 16 == 0, "the block after the header stays 16-byte aligned");

ImageMemory* memoryFrom(OfxImageMemoryHandle h) {
    auto* m = reinterpret_cast<ImageMemory*>(h);
    return m && m->magic == ImageMemory::kMagic ? m : nullptr;
}

// The handle is the header's address; the plug-in gets at the block behind it through
// imageMemoryLock. A request for 0 bytes still asks for room for the header.
OfxStatus imageMemoryAlloc(OfxImageEffectHandle, size_t bytes, OfxImageMemoryHandle* handle) {
    return guard("imageMemoryAlloc", [&] {
        Host* host = Host::current();
        if (!handle || !host) return kOfxStatErrBadHandle;
        void* block = bytes > SIZE_MAX - sizeof(ImageMemory) ? nullptr : host->allocate(sizeof(ImageMemory) + bytes);
        if (!block) return kOfxStatErrMemory;
        *handle = reinterpret_cast<OfxImageMemoryHandle>(new (block) ImageMemory{ImageMemory::kMagic, 0, bytes});
        return kOfxStatOK;
    });
}

OfxStatus imageMemoryFree(OfxImageMemoryHandle h) {
    return guard("imageMemoryFree", [&] {
        ImageMemory* m = memoryFrom(h);
        Host* host = Host::current();
        if (!m || !host) return kOfxStatErrBadHandle;
        // Cleared before the release, since m must not be touched once its memory has gone back.
        m->magic = 0;
        return host->release(m) ? kOfxStatOK : kOfxStatErrBadHandle;
    });
}

OfxStatus imageMemoryLock(OfxImageMemoryHandle h, void** ptr) {
    return guard("imageMemoryLock", [&] {
        ImageMemory* m = memoryFrom(h);
        if (!m || !ptr) return kOfxStatErrBadHandle;
        // The block never moves, so each lock returns the same pointer; the count is bookkeeping
        // and imageMemoryFree does not consult it.
        ++m->locks;
        *ptr = m + 1;
        return kOfxStatOK;
    });
}

OfxStatus imageMemoryUnlock(OfxImageMemoryHandle h) {
    return guard("imageMemoryUnlock", [&] {
        ImageMemory* m = memoryFrom(h);
        if (!m) return kOfxStatErrBadHandle;
        // An unlock without a lock leaves the count at 0 and still succeeds.
        if (m->locks > 0) --m->locks;
        return kOfxStatOK;
    });
}

// Filled by position, so the order must match the struct in ofxImageEffect.h. imageMemoryFree and
// imageMemoryUnlock share a signature, so swapping them would still compile.
const OfxImageEffectSuiteV1 kImageEffectSuite = {
    getPropertySet,     getParamSet,      clipDefine,       clipGetHandle,
    clipGetPropertySet, clipGetImage,     clipReleaseImage, clipGetRegionOfDefinition,
    abortRender,        imageMemoryAlloc, imageMemoryFree,  imageMemoryLock,
    imageMemoryUnlock,
};

}  // namespace

const void* imageEffectSuite() { return &kImageEffectSuite; }

}  // namespace ofxhost
