/*
 * Defines the input module's registration function, which does nothing.
 */
#include "engine/input/register.h"

namespace engine {

void register_input_components() {}

}  // namespace engine
