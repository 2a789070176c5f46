// A small effect for testing the support library and the host: gain and tint on a Source frame some frames
// back, mixed through an optional Mask, with switches that make each kind of failure happen on purpose.

#include "ExampleEffect.h"

#include "ofxsImageEffect.h"
#include "ofxsProcessing.h"

#include <memory>
#include <new>
#include <stdexcept>

namespace {

// Registers one effect whose render reads its parameters at the frame's time, fetches the images
// and hands them to a processor that works through bands of rows. The factory describes clips and
// parameters by name, and each plugin instance later fetches them by those same names, so the two
// lists must agree. Two choice parameters select which fault to raise and in which action. Most
// actions call faultAt before doing their work; the Band place is instead passed on to the
// processor, which throws from inside a band.
const char* const kFaultOptions[] = {
    "None", "Status", "Memory", "Missing Suite", "Missing Host Property", "Runtime Error", "Unknown Property"};
// The position in the list is the value the parameter returns, and faultAt compares it with the
// example::eAt constants, so the order here must follow that enum. The same holds for
// kFaultOptions and the eFault constants.
const char* const kFaultPlaceOptions[] = {"Render", "Band", "Identity", "Frames Needed", "Button"};

// Throws the exception that the fault choice names; "Unknown Property" really reads a property no host has.
void raiseFault(OFX::ImageEffect& effect, int fault, int status) {
    // "None" reaches the default case and returns, so the calling action carries on as usual.
    switch (fault) {
        case example::eFaultStatus:
            OFX::throwSuiteStatusException(status);
            break;
        case example::eFaultMemory:
            throw std::bad_alloc();
        case example::eFaultMissingSuite:
            OFX::fetchSuite(example::kMissingSuite, 1);
            break;
        case example::eFaultMissingHostProperty:
            throw OFX::Exception::PropertyUnknownToHost(example::kMissingProperty);
        case example::eFaultRuntimeError:
            throw std::runtime_error("example fault");
        case example::eFaultUnknownProperty:
            effect.getPropertySet().propGetInt(example::kMissingProperty);
            break;
        default:
            break;
    }
}

// Borrows its images: render owns them and keeps them until process() has returned. Bands may run
// on several threads at once; they share these members but just read them, and each writes its own
// rows.
class ExampleProcessor : public OFX::ImageProcessor {
public:
    ExampleProcessor(OFX::ImageEffect& effect, const OFX::Image& src, const OFX::Image* mask, double gain,
                     const double tint[3], bool bandFault)
        : OFX::ImageProcessor(effect),
          _src(src),
          _mask(mask),
          _gain(gain),
          _tint{tint[0], tint[1], tint[2]},
          _bandFault(bandFault) {}

    // One band of rows: each row starts with the abort test.
    void multiThreadProcessImages(OfxRectI window) override {
        // Spares the band that starts at the top of the render window, so the fault needs a window
        // split into at least two. With rows 0 to 100 cut at 50, the second band throws because 50
        // > 0.
        if (_bandFault && window.y1 > _renderWindow.y1) throw std::runtime_error("example band fault");
        for (int y = window.y1; y < window.y2; ++y) {
            // Returning leaves the remaining rows of this band unwritten and raises no error.
            if (_effect.abort()) return;
            // One lookup per row is enough because the pixels of a row are adjacent. Stepping by
            // four floats relies on the format check in render.
            float* out = static_cast<float*>(_dstImg->getPixelAddress(window.x1, y));
            for (int x = window.x1; x < window.x2; ++x, out += 4) {
                // Looked up per pixel, since the Source may not cover the whole window; outside
                // its bounds the address is null and the pixel counts as zero.
                const float* s = static_cast<const float*>(_src.getPixelAddress(x, y));
                const float* m = _mask ? static_cast<const float*>(_mask->getPixelAddress(x, y)) : nullptr;
                // Without a mask the effect applies fully. With one, its first channel is the
                // amount, and a pixel outside its bounds gets 0, leaving the Source unchanged
                // there.
                const float k = _mask ? (m ? m[0] : 0.0f) : 1.0f;
                for (int c = 0; c < 4; ++c) {
                    const float in = s ? s[c] : 0.0f;
                    // Alpha passes through. With in = 0.25, gain 2 and tint 1, eff is 0.5; a mask
                    // value of 0.5 then gives 0.25 + 0.25 * 0.5 = 0.375. Nothing is clamped, so
                    // results above 1 are kept.
                    const float eff = c < 3 ? float(in * _gain * _tint[c]) : in;
                    out[c] = in + (eff - in) * k;
                }
            }
        }
    }

private:
    const OFX::Image& _src;
    // Null when there is no mask to apply.
    const OFX::Image* _mask;
    double _gain;
    double _tint[3];
    bool _bandFault;
};

// Clips and parameters are fetched once per instance and belong to the support library, so there
// is no destructor to release them. The factory declares rendering fully safe, which holds as long
// as render keeps its working state in locals.
class ExamplePlugin : public OFX::ImageEffect {
public:
    explicit ExamplePlugin(OfxImageEffectHandle handle)
        : OFX::ImageEffect(handle),
          _dst(fetchClip(kOfxImageEffectOutputClipName)),
          _src(fetchClip(kOfxImageEffectSimpleSourceClipName)),
          _mask(fetchClip("Mask")),
          _gain(fetchDoubleParam("gain")),
          _lookBack(fetchIntParam("lookBack")),
          _fault(fetchChoiceParam("fault")),
          _faultPlace(fetchChoiceParam("faultPlace")),
          _faultStatus(fetchIntParam("faultStatus")),
          _passThrough(fetchBooleanParam("passThrough")),
          _note(fetchStringParam("note")),
          _tint(fetchRGBParam("tint")),
          _press(fetchPushButtonParam("press")) {}

    void render(const OFX::RenderArguments& args) override {
        // Comes before any image is fetched, so a fault here leaves nothing to release.
        faultAt(example::eAtRender, args.time);
        if (_dst->getPixelDepth() != OFX::eBitDepthFloat || _dst->getPixelComponents() != OFX::ePixelComponentRGBA)
            OFX::throwSuiteStatusException(kOfxStatErrUnsupported);

        // fetchImage hands over ownership; the smart pointers release the images on each way out,
        // including an exception from process().
        std::unique_ptr<OFX::Image> dst(_dst->fetchImage(args.time));
        // At time 10 with a look back of 3 this asks for frame 7. If there is no image that far
        // back, the next line falls back to the current frame.
        std::unique_ptr<OFX::Image> src(_src->fetchImage(args.time - _lookBack->getValueAtTime(args.time)));
        if (!src) src.reset(_src->fetchImage(args.time));
        if (!dst || !src) OFX::throwSuiteStatusException(kOfxStatFailed);
        std::unique_ptr<OFX::Image> mask(_mask->isConnected() ? _mask->fetchImage(args.time) : nullptr);

        double tint[3];
        _tint->getValueAtTime(args.time, tint[0], tint[1], tint[2]);
        int fault = 0, place = 0;
        _fault->getValueAtTime(args.time, fault);
        _faultPlace->getValueAtTime(args.time, place);

        // Values are read once, so the bands all work with the same gain and tint. For the Band
        // place the kind of fault does not matter: anything but "None" gives the same runtime
        // error.
        ExampleProcessor proc(*this, *src, mask.get(), _gain->getValueAtTime(args.time), tint,
                              place == example::eAtBand && fault != example::eFaultNone);
        // The destination and the window must be set before process(), which splits that window
        // into bands.
        proc.setDstImg(dst.get());
        proc.setGPURenderArgs(args);
        proc.setRenderWindow(args.renderWindow);
        proc.process();
    }

    // When this returns true the host takes the Source at the current time in place of a render,
    // so gain, tint and look back have no effect.
    bool isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& identityClip, double& identityTime) override {
        faultAt(example::eAtIdentity, args.time);
        if (!_passThrough->getValueAtTime(args.time)) return false;
        identityClip = _src;
        identityTime = args.time;
        return true;
    }

    void getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeededSetter& frames) override {
        faultAt(example::eAtFramesNeeded, args.time);
        const int back = _lookBack->getValueAtTime(args.time);
        // Asks for both ends because render may fall back to the current frame: time 10 and look
        // back 3 give 7 to 10.
        frames.setFramesNeeded(*_src, OfxRangeD{args.time - back, args.time});
    }

    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override {
        // Also ends the nested call that setting the note can cause, as that one arrives with the
        // name "note".
        if (paramName != "press") return;
        // Raised before the note is touched, so a failed press leaves it as it was; a good one
        // turns "note" into "note+".
        faultAt(example::eAtButton, args.time);
        std::string note;
        _note->getValue(note);
        _note->setValue(note + "+");
    }

private:
    void faultAt(int here, double t) {
        int fault = 0, place = 0;
        _fault->getValueAtTime(t, fault);
        _faultPlace->getValueAtTime(t, place);
        // Band is left out because the processor raises that one. The status is read just when the
        // place matches.
        if (place == here && place != example::eAtBand) raiseFault(*this, fault, _faultStatus->getValueAtTime(t));
    }

    OFX::Clip* _dst;
    OFX::Clip* _src;
    OFX::Clip* _mask;
    OFX::DoubleParam* _gain;
    OFX::IntParam* _lookBack;
    OFX::ChoiceParam* _fault;
    OFX::ChoiceParam* _faultPlace;
    OFX::IntParam* _faultStatus;
    OFX::BooleanParam* _passThrough;
    OFX::StringParam* _note;
    OFX::RGBParam* _tint;
    OFX::PushButtonParam* _press;
};

class ExampleFactory : public OFX::PluginFactoryHelper<ExampleFactory> {
public:
    ExampleFactory() : OFX::PluginFactoryHelper<ExampleFactory>(example::kPluginID, 1, 2) {}

    void describe(OFX::ImageEffectDescriptor& desc) override {
        desc.setLabels("Example", "Example", "Example Effect");
        desc.setPluginGrouping("Testing");
        desc.setPluginDescription("Gain and tint, for testing hosts.");
        desc.addSupportedContext(OFX::eContextFilter);
        desc.addSupportedContext(OFX::eContextGeneral);
        desc.addSupportedBitDepth(OFX::eBitDepthFloat);
        desc.setSingleInstance(false);
        desc.setHostFrameThreading(false);
        desc.setSupportsMultiResolution(false);
        desc.setSupportsTiles(false);
        // Needed here and on the Source clip, since look back reads frames other than the current
        // one.
        desc.setTemporalClipAccess(true);
        desc.setSupportsMultipleClipPARs(false);
        desc.setRenderThreadSafety(OFX::eRenderFullySafe);
        desc.setNoSpatialAwareness(false);
    }

    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) override {
        OFX::ClipDescriptor* src = desc.defineClip(kOfxImageEffectSimpleSourceClipName);
        src->addSupportedComponent(OFX::ePixelComponentRGBA);
        src->setTemporalClipAccess(true);
        src->setSupportsTiles(false);
        OFX::ClipDescriptor* dst = desc.defineClip(kOfxImageEffectOutputClipName);
        dst->addSupportedComponent(OFX::ePixelComponentRGBA);
        dst->setSupportsTiles(false);
        OFX::ClipDescriptor* mask = desc.defineClip("Mask");
        mask->addSupportedComponent(OFX::ePixelComponentRGBA);
        mask->setOptional(true);
        mask->setIsMask(true);

        OFX::PageParamDescriptor* page = desc.definePageParam("Controls");
        OFX::GroupParamDescriptor* group = desc.defineGroupParam("faultGroup");
        group->setLabels("Faults", "Faults", "Faults");
        group->setOpen(false);

        OFX::DoubleParamDescriptor* gain = desc.defineDoubleParam("gain");
        gain->setLabels("Gain", "Gain", "Gain");
        gain->setHint("Multiplies the colour.");
        gain->setDefault(1.0);
        gain->setRange(0.0, 4.0);
        gain->setIncrement(0.01);
        gain->setDisplayRange(0.0, 4.0);
        page->addChild(*gain);

        OFX::IntParamDescriptor* lookBack = desc.defineIntParam("lookBack");
        lookBack->setLabels("Look Back", "Look Back", "Frames back to take the Source from");
        lookBack->setDefault(0);
        // The lower limit of 0 makes the range built in getFramesNeeded run forwards in time.
        lookBack->setRange(0, 8);
        lookBack->setDisplayRange(0, 8);
        page->addChild(*lookBack);

        OFX::RGBParamDescriptor* tint = desc.defineRGBParam("tint");
        tint->setLabels("Tint", "Tint", "Tint");
        tint->setDefault(1.0, 1.0, 1.0);
        page->addChild(*tint);

        OFX::BooleanParamDescriptor* pass = desc.defineBooleanParam("passThrough");
        pass->setLabels("Pass Through", "Pass Through", "Identity on the Source");
        pass->setDefault(false);
        page->addChild(*pass);

        OFX::StringParamDescriptor* note = desc.defineStringParam("note");
        note->setLabels("Note", "Note", "Note");
        note->setStringType(OFX::eStringTypeSingleLine);
        note->setDefault("note");
        page->addChild(*note);

        OFX::PushButtonParamDescriptor* press = desc.definePushButtonParam("press");
        press->setLabels("Press", "Press", "Appends + to the note");
        page->addChild(*press);

        OFX::ChoiceParamDescriptor* fault = desc.defineChoiceParam("fault");
        fault->setLabels("Fault", "Fault", "Exception to throw");
        for (const char* option : kFaultOptions) fault->appendOption(option);
        fault->setDefault(0);
        fault->setAnimates(false);
        fault->setParent(*group);
        page->addChild(*fault);

        OFX::ChoiceParamDescriptor* place = desc.defineChoiceParam("faultPlace");
        place->setLabels("Fault Place", "Fault Place", "Action that throws");
        for (const char* option : kFaultPlaceOptions) place->appendOption(option);
        place->setDefault(0);
        place->setParent(*group);
        page->addChild(*place);

        OFX::IntParamDescriptor* status = desc.defineIntParam("faultStatus");
        status->setLabels("Fault Status", "Fault Status", "Status of the status exception");
        status->setDefault(kOfxStatErrValue);
        status->setRange(0, 2000);
        status->setDisplayRange(0, 2000);
        status->setParent(*group);
        page->addChild(*status);
    }

    // The support library takes ownership of the instance and deletes it when the host destroys
    // the effect.
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
        return new ExamplePlugin(handle);
    }
};

}  // namespace

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    // Static because the array keeps a bare pointer, so the factory has to outlive this call.
    static ExampleFactory example;
    ids.push_back(&example);
}
