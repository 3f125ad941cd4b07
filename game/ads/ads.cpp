#include "game/ads/ads.h"

namespace recess {

void register_ads_types() {}

}  // namespace recess
