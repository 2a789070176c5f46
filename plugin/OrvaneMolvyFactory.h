// The one effect of the bundle: its identity, capabilities, clips and parameters.
#ifndef MOLVY_ORVANE_MOLVY_FACTORY_H
#define MOLVY_ORVANE_MOLVY_FACTORY_H

#include "ofxsImageEffect.h"

class OrvaneMolvyFactory : public OFX::PluginFactoryHelper<OrvaneMolvyFactory> {
public:
    OrvaneMolvyFactory();
    void load() override;
    void unload() override;
    void describe(OFX::ImageEffectDescriptor& desc) override;
    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum context) override;
};

// The effect's identifier; the part after the last dot is the effect's name.
extern const char* const kOrvaneMolvyPluginId;

#endif
