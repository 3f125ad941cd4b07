#pragma once
// The sky chooser: six buttons, six sky materials.
#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/resource_refs.h"

namespace recess {

template <class T>
class Schema;

class SkyBoxManage : public Behaviour {
    RECESS_BEHAVIOUR(SkyBoxManage, Behaviour)
  public:
    ResourceRef Mat1, Mat2, Mat3, Mat4, Mat5, Mat6;  // sky material assets
    EntityRef SkyBox;       // the chooser panel, hidden once a sky is chosen
    EntityRef RestartScor;  // shown once a sky is chosen
    EntityRef Scor;         // shown once a sky is chosen

    static void describe(Schema<SkyBoxManage>& s);
    void start() override;

    void Material1();
    void Material2();
    void Material3();
    void Material4();
    void Material5();
    void Material6();

  private:
    void choose(const ResourceRef& material);
};

}  // namespace recess
