#pragma once
// The build's version on the first screen, from the one number the build itself carries (the
// same that `recess --version` prints), so the two never disagree.
#include <string>

#include "engine/core/behaviour.h"

namespace recess {

template <class T>
class Schema;

// "v" and the build's version, e.g. "v0.1.0".
std::string version_text();

class VersionLabel : public Behaviour {
    RECESS_BEHAVIOUR(VersionLabel, Behaviour)
  public:
    static void describe(Schema<VersionLabel>& s);
    void awake() override;  // before the first frame is drawn
};

}  // namespace recess
