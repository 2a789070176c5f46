#ifndef OFX_EXAMPLE_EFFECT_H
#define OFX_EXAMPLE_EFFECT_H

// What tests need to know to drive the example effect: its identity and the option indexes of its fault
// parameters. Parameters: gain (Double), lookBack (Int, the Source is read lookBack frames back), tint (RGB),
// passThrough (Boolean, identity on the Source), note (String), press (PushButton, appends "+" to note),
// fault and faultPlace (Choice), faultStatus (Int, the status a Status fault throws). Clips: Source (temporal),
// Output, Mask (optional; its red channel mixes the effect in).

namespace example {

inline constexpr const char* kPluginID = "org.orvane.test.ExampleEffect";
inline constexpr unsigned int kVersionMajor = 1;
inline constexpr unsigned int kVersionMinor = 2;

// A suite and a property that no host has.
inline constexpr const char* kMissingSuite = "OfxExampleMissingSuite";
inline constexpr const char* kMissingProperty = "OfxExampleMissingProperty";

// Options of "fault", with the status each must end its action with.
enum Fault {
    eFaultNone,                 // no fault
    eFaultStatus,               // status exception: the value of "faultStatus"
    eFaultMemory,               // std::bad_alloc: kOfxStatErrMemory
    eFaultMissingSuite,         // a mandatory suite the host lacks: kOfxStatErrMissingHostFeature
    eFaultMissingHostProperty,  // the library's unknown-property exception: kOfxStatErrMissingHostFeature
    eFaultRuntimeError,         // std::runtime_error: kOfxStatFailed
    eFaultUnknownProperty,      // reads kMissingProperty on the instance: kOfxStatErrMissingHostFeature
};

// Options of "faultPlace": the action that throws. eAtBand throws a std::runtime_error in every band but the
// first during render, on the host's threads when there are two or more bands (kOfxStatFailed).
enum FaultPlace { eAtRender, eAtBand, eAtIdentity, eAtFramesNeeded, eAtButton };

}  // namespace example

#endif
